/*
 * Finds missed slots from the names of the segments in the received folder and keeps
 * slots_tried.txt, the list of slots whose decompression has begun. receivedSegment is the one
 * filter shared by receivedSlotOf and pendingSlots: a name counts only for the configured
 * satellite and scan mode, with compression matching its part and a start on the service's refresh
 * grid. pendingSlots then drops the slots at or after the closed one, those over a day old, and
 * those already tried, being worked on or assembled. addTriedSlot rewrites the list whole and
 * drops old lines as it goes.
 */
#include "station/catch_up.h"

#include <fstream>

#include "common/atomic_file.h"
#include "common/segment_name.h"
#include "common/slot_time.h"

namespace station {

namespace fs = std::filesystem;
namespace seg = segments;

namespace {

// The link itself is looked at, so a link whose target is gone still counts as present; an error
// reading the status counts as absent.
bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

std::optional<seg::SegmentName> receivedSegment(std::string_view name, const SlotService& service) {
    auto n = seg::parse(name);
    if (!n || n->service != 'H' || n->satellite != service.satellite ||
        n->rapidScan != service.rapidScan)
        return std::nullopt;
    // Image segments arrive compressed, the prologue and epilogue as they are.
    if (n->compressed != (n->part == seg::Part::Image)) return std::nullopt;
    // The start must lie on the refresh grid: with 15-minute slots the epoch seconds must divide
    // by 900, so 1215 passes and 1210 is refused; rapid scan uses 300. A slot string that is no
    // real time is refused too.
    const auto start = slot_time::epochSeconds(n->slot);
    if (!start || *start % (std::int64_t{service.refresh()} * 60) != 0) return std::nullopt;
    return n;
}

}  // namespace

std::optional<std::string> receivedSlotOf(std::string_view name, const SlotService& service) {
    auto n = receivedSegment(name, service);
    if (!n) return std::nullopt;
    return std::move(n->slot);
}

bool hasNative(const fs::path& outputRoot, const std::string& slot) {
    const auto name = slot + ".nat";
    return present(outputRoot / "nats" / name) || present(outputRoot / "natstemp" / name);
}

std::set<std::string> readTriedSlots(const fs::path& cdo) {
    std::set<std::string> slots;
    std::ifstream in(cdo / kTriedSlotsFile);
    std::string line;
    while (std::getline(in, line)) {
        // One trailing carriage return is dropped so a list with CR LF endings still matches;
        // lines that are not slot times are ignored.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (slot_time::epochSeconds(line)) slots.insert(line);
    }
    return slots;
}

Result<bool> addTriedSlot(const fs::path& cdo, const std::string& slot, std::int64_t now) {
    auto slots = readTriedSlots(cdo);
    // A slot already listed leaves the file untouched, so old lines are not pruned on that call.
    if (slots.contains(slot)) return true;
    slots.insert(slot);
    const auto written = writeFileAtomically(
        cdo / kTriedSlotsFile,
        [&](std::ostream& out) {
            for (const auto& s : slots)
                if (*slot_time::epochSeconds(s) >= now - kCatchUpSeconds) out << s << '\n';
            return static_cast<bool>(out);
        },
        IfExists::Replace);
    // On a failed write the old file stays as it was, and the error is passed on.
    if (!written) return Result<bool>::failure(written.error());
    return true;
}

std::vector<std::string> pendingSlots(const CatchUpScope& scope) {
    std::set<std::string> seen;
    std::error_code ec;
    // An error opening or walking the folder ends the scan with what was seen so far, so a missing
    // received folder gives no pending slots.
    for (fs::directory_iterator it(scope.received, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        // A prologue or an epilogue alone makes no Native file.
        auto n = receivedSegment(it->path().filename().string(), scope.service);
        if (n && n->part == seg::Part::Image) seen.insert(std::move(n->slot));
    }
    std::vector<std::string> pending;
    // Nothing seen means slots_tried.txt is not even read.
    if (seen.empty()) return pending;
    const auto tried = readTriedSlots(scope.cdo);
    // The set is sorted, so once a slot reaches the closed slot every later one does too and the
    // loop stops.
    for (const auto& slot : seen) {
        // Slot times order as their strings do.
        if (slot >= scope.closedSlot) break;
        // epochSeconds succeeded in receivedSegment, so the dereference has a value. Example: with
        // now at 1000000, a slot starting at 913600 (exactly a day earlier) is kept, one at 913599
        // is skipped.
        if (scope.now - *slot_time::epochSeconds(slot) > kCatchUpSeconds) continue;
        if (tried.contains(slot) || present(scope.cdo / slot) || hasNative(scope.outputRoot, slot))
            continue;
        pending.push_back(slot);
    }
    return pending;
}

}  // namespace station
