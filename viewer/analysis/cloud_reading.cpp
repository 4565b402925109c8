#include "viewer/analysis/cloud_reading.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/unpack10.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/line_reader.h"

namespace tesmar::analysis {

namespace {

constexpr int kSearchChannel = 9;
constexpr std::array<int, 3> kWindowChannels = {9, 10, 7};

// The stored lines and pixels of a file, and how its numbering differs from the grid's.
struct StoredArea {
    std::int64_t lastLine = 0;  // stored lines 0..lastLine
    int lastPixel = 0;          // pixels 0..lastPixel of every record
    int sol = 0, eac = 0, e = 0;

    explicit StoredArea(const NativeScene& s)
        : lastLine(s.nol - s.sol),
          lastPixel(std::min(s.wec - s.eac, s.visir_columns - 1)),
          sol(s.sol),
          eac(s.eac),
          e(s.marked() ? 0 : 1) {}

    // The position of a stored line and pixel in the top list's numbering.
    GridPosition position(std::int64_t u, int i) const {
        return {static_cast<int>(u) + sol - e, i + eac - e};
    }
};

// Unpacks pixels first..last of a record into out[0..].
void unpackRange(std::span<const std::uint8_t> record, int first, int last,
                 std::vector<std::uint16_t>& out) {
    out.resize(static_cast<std::size_t>(last - first + 1));
    station::unpack10From(record, static_cast<std::size_t>(first), out);
}

// Offers every pixel of the rectangle (clipped to the stored area) to a fresh list, reading
// only channel 9 and only the pixels of the rectangle.
TopList searchTops(LineReader& reader, const StoredArea& area, const CloudLimits& limits,
                   const TemperatureTable& t9) {
    // x = -T, and -400 where there is no value: colder pixels have larger values.
    std::array<double, 1024> value{};
    for (std::size_t n = 0; n < value.size(); ++n) value[n] = t9[n] > 0 ? -t9[n] : -400.0;

    TopList list;
    const std::int64_t firstLine = std::max<std::int64_t>(0, std::int64_t{limits.south} - area.sol);
    const std::int64_t lastLine =
        std::min<std::int64_t>(area.lastLine, std::int64_t{limits.north} - area.sol);
    const int firstPixel =
        static_cast<int>(std::max<std::int64_t>(0, std::int64_t{limits.east} - area.eac));
    const int lastPixel = static_cast<int>(
        std::min<std::int64_t>(area.lastPixel, std::int64_t{limits.west} - area.eac));
    if (firstLine > lastLine || firstPixel > lastPixel) return list;

    std::vector<std::uint16_t> counts;
    for (std::int64_t u = firstLine; u <= lastLine; ++u) {
        unpackRange(reader.packedVisIr(kSearchChannel, u), firstPixel, lastPixel, counts);
        const GridPosition origin = area.position(u, firstPixel);
        for (std::size_t p = 0; p < counts.size(); ++p)
            list.offer(value[counts[p] & 1023u],
                       {origin.line, origin.column + static_cast<int>(p)});
    }
    return list;
}

// The window around a top: the cells whose line and pixel the file stores; the others stay 0.
// A start slot in the grid's corner can lie far from the stored area: then every cell is 0.
TopWindow readWindow(LineReader& reader, const StoredArea& area, GridPosition top,
                     const std::array<TemperatureTable, 3>& tables) {
    TopWindow w;
    std::array<TopWindow::Grid*, 3> grids = {&w.t9, &w.t10, &w.t7};
    // Stored line and pixel of the window's first cell (dl = dc = -30).
    const std::int64_t u0 = std::int64_t{top.line} - kWindowHalf - area.sol + area.e;
    const std::int64_t i0 = std::int64_t{top.column} - kWindowHalf - area.eac + area.e;
    const int firstDc = static_cast<int>(std::clamp<std::int64_t>(-i0, 0, kWindowSide));
    const int lastDc =
        static_cast<int>(std::clamp<std::int64_t>(area.lastPixel - i0, -1, kWindowSide - 1));
    if (firstDc > lastDc) return w;

    std::vector<std::uint16_t> counts;
    for (int row = 0; row < kWindowSide; ++row) {
        const std::int64_t u = u0 + row;
        if (u < 0 || u > area.lastLine) continue;
        for (std::size_t c = 0; c < kWindowChannels.size(); ++c) {
            unpackRange(reader.packedVisIr(kWindowChannels[c], u), static_cast<int>(i0 + firstDc),
                        static_cast<int>(i0 + lastDc), counts);
            auto& grid = *grids[c];
            for (int col = firstDc; col <= lastDc; ++col)
                grid[static_cast<std::size_t>(row * kWindowSide + col)] =
                    tables[c][counts[static_cast<std::size_t>(col - firstDc)] & 1023u];
        }
    }
    return w;
}

}  // namespace

CloudLimits limitsOfWindow(const DataWindow& w, const NativeScene& s) {
    // The window's last line and pixel are one before lal and lac.
    return {w.fil + s.sol, w.lal - 1 + s.sol, w.fic + s.eac, w.lac - 1 + s.eac};
}

CloudLimits storedArea(const NativeScene& s) {
    const StoredArea area(s);
    return {s.sol, s.nol, s.eac, s.eac + area.lastPixel};
}

TemperatureTable temperatureTable(int channel, const ChannelCalibration& calibration) {
    TemperatureTable t{};
    for (std::size_t n = 0; n < t.size(); ++n) {
        const double k = calib::brightnessTemperature(channel, calibration, static_cast<double>(n));
        // A calibration that gives no real temperature leaves the count without a value.
        t[n] = std::isfinite(k) && k > 0 ? k : 0.0;
    }
    return t;
}

station::Result<CloudFile> analyseCloudFile(const std::filesystem::path& path,
                                            const LimitsOf& limitsOf, bool shortSpan) {
    using R = station::Result<CloudFile>;
    auto scene = readNativeHeader(path);
    if (!scene) return R::failure(scene.error());
    const auto keys = cloudKeys(scene->bsc, shortSpan);
    if (!keys) return R::failure("its scene time \"" + scene->bsc + "\" is not a date and time");
    for (const int c : {7, 9, 10})
        if (!scene->channelPresent(c))
            return R::failure("channel " + std::to_string(c) + " is not in this file");
    auto reader = LineReader::open(*scene);
    if (!reader) return R::failure(reader.error());

    const StoredArea area(*scene);
    std::array<TemperatureTable, 3> tables;
    for (std::size_t c = 0; c < kWindowChannels.size(); ++c)
        tables[c] =
            temperatureTable(kWindowChannels[c],
                             scene->calibration[static_cast<std::size_t>(kWindowChannels[c] - 1)]);
    const TopList list = searchTops(*reader, area, limitsOf(*scene), tables[0]);

    CloudFile out;
    out.file = path;
    out.bsc = scene->bsc;
    out.e = area.e;
    out.keys = *keys;
    for (std::size_t k = 0; k < 3; ++k) {
        const TopSlot& slot = list.topSlots()[k];
        CloudTop& top = out.tops[k];
        top.rank = static_cast<int>(k) + 1;
        top.at = slot.at;
        top.grid = {slot.at.line + area.e, slot.at.column + area.e};
        top.startValue = slot.startValue;
        top.indices = windowIndices(readWindow(*reader, area, slot.at, tables), -slot.value);
        top.filed = filedIndices(slot.at, top.indices);
        top.text = resultsLine(scene->bsc, slot.at, top.indices);
    }
    out.incomplete = reader->incomplete();
    return out;
}

}  // namespace tesmar::analysis
