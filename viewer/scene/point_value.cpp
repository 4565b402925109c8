/*
 * Turns a channel plus either a stored position or a geographic point into the count held in the
 * Native file and, for the geographic point, its calibrated value. pointValue navigates longitude
 * and latitude to a grid line and column and subtracts the scene's first line and first column to
 * get the stored line and pixel. It then hands these to storedCount, which checks the bounds,
 * opens a LineReader, reads one packed line and unpacks the one pixel. The count is finally
 * calibrated with the channel's slope and offset and with solar geometry taken from the scene
 * time.
 */
#include "viewer/scene/point_value.h"

#include <string>

#include "common/unpack10.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/channels.h"
#include "viewer/scene/line_reader.h"

namespace tesmar {

using station::Result;

station::Result<int> storedCount(const NativeScene& s, int channel, const StoredPoint& at) {
    using R = Result<int>;
    if (!channels::valid(channel)) return R::failure("Channels are numbered 1 to 12");
    if (!s.channelPresent(channel)) return R::failure("Channel " + std::to_string(channel) + " is not in this file");
    const bool hrv = channel == channels::kHrv;
    // An HRV pixel must lie below nopico_hrv. A VIS/IR pixel must lie inside both the header's
    // inclusive column span wec - eac and the pixels per stored line. For example, eac 0, wec 3711
    // and 3712 columns admit pixels 0 to 3711.
    const bool pixelStored = hrv ? at.pixel >= 0 && at.pixel < s.nopico_hrv
                                 : at.pixel >= 0 && at.pixel <= s.wec - s.eac && at.pixel < s.visir_columns;
    // Stored lines run from 0 to nol - sol inclusive. The sub-line is 0 to 2 because each stored
    // line holds three HRV lines.
    if (!pixelStored || at.line < 0 || at.line > s.nol - s.sol || at.hrvSubLine < 0 || at.hrvSubLine > 2)
        return R::failure("The point lies outside the stored area");

    auto reader = LineReader::open(s);
    if (!reader) return R::failure(reader.error());
    // The bound here is the lines actually present as complete blocks, so a truncated file fails
    // here instead of being read past its end.
    if (at.line >= s.storedLines(reader->fileBytes()))
        return R::failure("The file is shorter than its header states; that line is missing");
    // Only the one pixel is unpacked.
    std::span<const std::uint8_t> record;
    if (hrv) {
        const auto all = reader->packedHrv(at.line);
        const auto step = static_cast<std::size_t>(s.layout().hrvSubLineStep());
        const auto first = static_cast<std::size_t>(at.hrvSubLine) * step;
        if (all.size() >= first + static_cast<std::size_t>(s.nobyco_hrv))
            record = all.subspan(first, static_cast<std::size_t>(s.nobyco_hrv));
    } else {
        record = reader->packedVisIr(channel, at.line);
    }
    if (record.empty()) return R::failure("Channel " + std::to_string(channel) + " is not in this file");
    // Only the count at the requested pixel index is unpacked from the packed record.
    return static_cast<int>(station::unpackPixel(record, static_cast<std::size_t>(at.pixel)));
}

station::Result<PointValue> pointValue(const NativeScene& s, int channel, double lon, double lat) {
    using R = Result<PointValue>;
    if (!channels::valid(channel)) return R::failure("Channels are numbered 1 to 12");
    if (!s.channelPresent(channel)) return R::failure("Channel " + std::to_string(channel) + " is not in this file");
    const nav::Context ctx{s.p95};
    PointValue p;
    StoredPoint at;
    if (channel == channels::kHrv) {
        const auto g = nav::geoToHrv(lon, lat, ctx);
        if (!g) return R::failure("The point is not on the Earth's disk");
        p.hrvLine = g->line;
        p.line = nav::hrvLineToVisIrLine(g->line);
        p.column = g->column;
        const int visof = 3 * p.line < s.vis_off_h ? s.hrv_eac : s.hrv_eac_nor;
        p.pixel = p.column - visof;
        // HRV line 3L-3+i of VIS/IR line L is its i-th HRV line, southernmost first.
        at.hrvSubLine = p.hrvLine - 3 * (p.line - 1);
    } else {
        const auto g = nav::geoToVisIr(lon, lat, ctx);
        if (!g) return R::failure("The point is not on the Earth's disk");
        p.line = g->line;
        p.column = g->column;
        p.pixel = p.column - s.eac;
    }
    p.storedLine = p.line - s.sol;
    at.line = p.storedLine;
    at.pixel = p.pixel;
    // Bounds and the short-file check happen only inside storedCount, which the mouse read-out
    // also uses.
    const auto count = storedCount(s, channel, at);
    if (!count) return R::failure(count.error());
    p.count = *count;

    // Only the non-infrared channels need the solar geometry; infrared channels go on with a
    // default-built geometry even when the time is unreadable.
    const auto geometry = calib::geome(s.bsc);
    if (!geometry && !channels::infrared(channel))
        return R::failure("The scene time \"" + s.bsc + "\" cannot be read; no albedo without it");
    // The calibration array starts at channel 1, so channel 12 uses index 11.
    const auto value = calib::channelValue(channel, s.calibration[static_cast<std::size_t>(channel - 1)],
                                           geometry.value_or(calib::SolarGeometry{}), p.count, lon, lat);
    if (!value) return R::failure("The calibration of this channel gives no value");
    p.value = *value;
    return p;
}

}  // namespace tesmar
