#include "viewer/analysis/series_reading.h"

#include "common/unpack10.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/line_reader.h"
#include "viewer/scene/navigation.h"
#include "viewer/scene/scene_time.h"

namespace tesmar::analysis {

namespace {

constexpr int kHrv = 12;

// The value of a count as the series keeps it: 0 at or below the channel's zero count plus
// one, else kelvin or albedo in percent with the sun of the location itself.
double cellValue(int channel, const ChannelCalibration& cal, const calib::SolarGeometry& sun, int count,
                 const Location& at) {
    if (cal.slope == 0 || !(count > -cal.offset / cal.slope + 1)) return 0;
    return calib::channelValue(channel, cal, sun, count, at.lon, at.lat).value_or(0);
}

}  // namespace

std::optional<LocationCells> locationCells(const NativeScene& s, const Location& at, LocationPlace* place) {
    const nav::Context ctx{s.p95};
    const auto visIr = nav::geoToVisIr(at.lon, at.lat, ctx);
    const auto hrv = nav::geoToHrv(at.lon, at.lat, ctx);
    if (!visIr || visIr->line < 1 || visIr->column < 1) return std::nullopt;
    const auto sun = calib::geome(s.bsc);
    if (!sun) return std::nullopt;
    auto reader = LineReader::open(s);
    if (!reader) return std::nullopt;
    const std::int64_t lines = std::min<std::int64_t>(s.storedLines(reader->fileBytes()), s.nol - s.sol + 1);

    // Rows run from the south, columns from the east, as the grid is numbered.
    const std::int64_t firstLine = static_cast<std::int64_t>(visIr->line) - s.sol - 1;
    const int firstPixel = visIr->column - s.eac - 1;
    const int hrvOrigin = 3 * visIr->line < s.vis_off_h ? s.hrv_eac : s.hrv_eac_nor;
    const int hrvMiddle = hrv ? hrv->column - hrvOrigin : -10;
    if (firstLine < 0 || firstLine + 2 >= lines) return std::nullopt;
    if (firstPixel < 0 || firstPixel + 2 > s.wec - s.eac || firstPixel + 2 >= s.visir_columns) return std::nullopt;

    LocationCells cells{};
    for (int c = 1; c <= 12; ++c) {
        if (!s.channelPresent(c)) continue;
        const auto& cal = s.calibration[static_cast<std::size_t>(c - 1)];
        for (int row = 0; row < 3; ++row) {
            const std::int64_t u = firstLine + row;
            std::span<const std::uint8_t> record;
            if (c == kHrv) {
                // The southernmost of the block's three HRV lines, three HRV pixels apart.
                const auto all = reader->packedHrv(u);
                if (all.size() >= static_cast<std::size_t>(s.nobyco_hrv))
                    record = all.first(static_cast<std::size_t>(s.nobyco_hrv));
            } else {
                record = reader->packedVisIr(c, u);
            }
            if (record.empty()) return std::nullopt;
            for (int col = 0; col < 3; ++col) {
                const int pixel = c == kHrv ? hrvMiddle - 4 + 3 * col : firstPixel + col;
                // The VIS/IR pixels were checked above; an HRV pixel outside the HRV area
                // (its band does not cover every column) keeps 0.
                if (c == kHrv && (pixel < 0 || pixel >= s.nopico_hrv)) continue;
                const int count = station::unpackPixel(record, static_cast<std::size_t>(pixel));
                cells[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(3 * row + col)] =
                    cellValue(c, cal, *sun, count, at);
            }
        }
    }
    if (place) *place = {visIr->line, visIr->column};
    return cells;
}

station::Result<ReadSeriesFile> readSeriesFile(const std::filesystem::path& path, const std::vector<Location>& locations) {
    using R = station::Result<ReadSeriesFile>;
    auto scene = readNativeHeader(path);
    if (!scene) return R::failure(scene.error());
    if (!sceneEpoch(scene->bsc)) return R::failure("its scene time is not a time");
    ReadSeriesFile out;
    out.file.name = path.string();
    out.file.bsc = scene->bsc;
    for (const auto& at : locations) {
        LocationPlace place;
        auto cells = locationCells(*scene, at, &place);
        out.places.push_back(cells ? std::optional<LocationPlace>(place) : std::nullopt);
        out.file.locations.push_back(std::move(cells));
    }
    return out;
}

}  // namespace tesmar::analysis
