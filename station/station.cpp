#include "station/station.h"

#include "common/slot_time.h"
#include "station/path_checks.h"
#include "station/purge.h"
#include "station/segment_decompression.h"

namespace station {

Result<std::unique_ptr<Station>> Station::open(const std::filesystem::path& dir, const Clock& clock,
                                               CycleSettings settings) {
    using R = Result<std::unique_ptr<Station>>;
    // Checked first: a lock that cannot be made in a missing folder is no other processor.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return R::failure(dir.string() + " is not a directory: name the station directory with --dir");
    // Nor is a lock that cannot be made in a folder this user cannot write into.
    if (const auto refusal = folderRefusal(dir, "The station directory")) return R::failure(*refusal);
    // The configuration is read before the lock is taken: a start refused for it leaves no
    // lock file behind in the station.
    auto paths = readCd(dir);
    if (!paths)
        return R::failure((dir / "cd.txt").string() +
                          " is missing or incomplete: it needs three lines, the station directory and the two "
                          "folders the reception client writes into (received files and other missions)");
    auto lock = StationLock::tryAcquire(dir, kReceptionJob);
    if (!lock) return R::failure("Another reception processor is running on " + dir.string());
    // The station is where it is now, whatever directory the file was written in.
    paths->cdo = dir;
    std::unique_ptr<Station> s(new Station(dir, std::move(*lock)));
    s->cycle_ = std::make_unique<ReceptionCycle>(*paths, clock, settings, stationDeco(dir));
    s->cycle_->remoteDir = readCdr(dir);
    auto& cycle = *s->cycle_;
    s->otherProducts_ = std::make_unique<OtherProducts>(*paths, clock, cycle.log());
    s->meteosat7_ = std::make_unique<Meteosat7>(*paths, clock, cycle.log());
    Station* self = s.get();
    cycle.afterDecompression = [self] {
        auto& c = *self->cycle_;
        self->otherProducts_->settle = self->meteosat7_->settle = c.settings().settle;
        if (otherProductsDue(c.closedSlot())) self->otherProducts_->deco_lrit(c.outputRoot());
        if (const auto r = self->meteosat7_->deco_ana(c.closedSlot()); r.started) c.receivedMessage = r.message;
    };
    cycle.afterAssembly = [self, &clock] {
        auto& c = *self->cycle_;
        if (const auto k = self->meteosat7_->doma_ana(c.closedSlot()); k.reported) c.missingMessage = k.message;
        if (c.settings().purge) purgeFor(c, clock);
    };
    return s;
}

PurgeReport purgeFor(ReceptionCycle& c, const Clock& clock) {
    // The slot being received is the one after the closed slot.
    const auto receiving = slot_time::ant_fecha(c.settings().refresh(), c.closedSlot(), c.settings().refresh());
    const auto catchUpService = c.settings().noNats ? std::nullopt : std::optional(c.settings().service());
    return purga(PurgeContext{c.paths(), clock, c.closedSlot(), receiving, [&c](const std::string& t) { c.log().line(t); },
                              {}, c.catchingUp().value_or(""), catchUpService, c.outputRoot()});
}

}  // namespace station
