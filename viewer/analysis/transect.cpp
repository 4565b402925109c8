/*
 * Runs the transect tool. It checks the picture and the chosen channels, then turns the two path
 * ends and every walked step into full-disk grid places. Next it reads each channel the file
 * holds, line by line, and turns each step's packed count into a brightness temperature or an
 * albedo. The values then feed the three chart series, the grey strip from paintStrip, and the
 * letters and marks from placeLetters. placeLetters must run after the strip is painted, because
 * it reads the strip's width.
 */
#include "viewer/analysis/transect.h"

#include <algorithm>
#include <cmath>

#include "common/unpack10.h"
#include "viewer/display/picture_files.h"
#include "viewer/display/picture_fill.h"
#include "viewer/scene/channels.h"
#include "viewer/scene/line_reader.h"

namespace tesmar::analysis {

namespace {

bool onPicture(const display::PictureGeometry& g, TransectPoint p) {
    return p.x >= 0 && p.y >= 0 && p.x < g.width && p.y < g.height;
}

}  // namespace

TransectPlace transectPlace(const display::OverlayContext& picture, TransectPoint p) {
    const auto cells = display::cellMapping(picture.window);
    TransectPlace place;
    place.x = p.x;
    place.y = p.y;
    // Picture row to raster row, then to a stored line through the cell mapping the picture was
    // filled with, then offset by the scene's sol; the column is taken the same way with eac.
    place.line = cells.storedLine(picture.geometry.rasterRow(p.y)) + picture.scene.sol;
    place.column = cells.storedPixel(picture.geometry.rasterCol(p.x)) + picture.scene.eac;
    place.at = nav::lintogeo(place.line, place.column, picture.nav);
    return place;
}

namespace {

// Whether a stored line and pixel lie in the area the header states: a step outside it is
// never read (it would read another line block, or past the record).
bool stored(const NativeScene& s, std::int64_t line, int pixel) {
    // Both upper bounds are inclusive, and the pixel must also fall below visir_columns.
    return line >= 0 && line <= s.nol - s.sol && pixel >= 0 && pixel <= s.wec - s.eac &&
           pixel < s.visir_columns;
}

// Paints rows firstRow to firstRow + rows - 1 of one column; every caller here stays within
// kStripHeight.
void paintColumn(display::Image24& strip, int x, int firstRow, int rows, display::Rgb c) {
    for (int y = firstRow; y < firstRow + rows; ++y) {
        auto* rgb = strip.pixel(x, y);
        rgb[0] = c.r;
        rgb[1] = c.g;
        rgb[2] = c.b;
    }
}

display::Image24 paintStrip(const TransectResult& r, const std::array<int, 3>& chosen) {
    // One column per picture pixel along the axis the line is walked on, up to the last one
    // the walk reached: the fifths of the strip are the fifths of the line on the picture.
    int columns = 1;
    for (const auto& sample : r.samples) columns = std::max(columns, sample.stripX + 1);
    display::Image24 strip(columns, kStripHeight);
    for (int x = 0; x < strip.width; ++x)
        paintColumn(strip, x, kStripHeight - 10, 10, kStripWindowGrey);
    for (int k = 1; k <= kTransectBands; ++k) {
        // An absent channel's band rows are left as the strip was created.
        if (std::find(r.absent.begin(), r.absent.end(), k) != r.absent.end()) continue;
        for (const auto& sample : r.samples) {
            if (sample.stripX < 0) continue;
            // Channel k's band covers rows 10(k - 1) to 10k - 1; for example, channel 3 fills rows
            // 20 to 29.
            const std::uint8_t g = transectGrey(k, sample.values[static_cast<std::size_t>(k - 1)]);
            const display::Rgb grey{g, g, g};
            paintColumn(strip, sample.stripX, kStripBandRows * (k - 1), kStripBandRows, grey);
            // A channel chosen more than once fills each of its enlarged bands; with {3, 1, 2},
            // channel 3 fills rows 110 to 125.
            for (int j = 0; j < 3; ++j)
                if (chosen[static_cast<std::size_t>(j)] == k)
                    paintColumn(strip, sample.stripX, kStripFirstDetailRow + j * kStripDetailRows,
                                kStripDetailRows, grey);
        }
    }
    // The green step marks on row 110 are painted last, over the first enlarged band.
    for (const auto& sample : r.samples)
        if (sample.stripX >= 0)
            paintColumn(strip, sample.stripX, kStripFirstDetailRow, 1, kStripMarkGreen);
    return strip;
}

void placeLetters(TransectResult& r) {
    const auto& a = r.path.start;
    const auto& f = r.path.end;
    // Six points at fifths of the path, A at the start (i = 0) and F at the end (i = 5), each
    // rounded to the nearest pixel.
    for (int i = 0; i <= 5; ++i) {
        const int x = static_cast<int>(std::lround(a.x + (f.x - a.x) * i / 5.0));
        const int y = static_cast<int>(std::lround(a.y + (f.y - a.y) * i / 5.0));
        // Beside the line, above and to the right of its point.
        r.pictureLetters.push_back({static_cast<char>('A' + i), x + 4, y - 14});
    }
    const int w = r.strip.width;
    // The strip gets no A: B to F sit at fifths of its width, 6 pixels to the left and never below
    // 0; for example, width 200 puts B at x 34.
    for (int i = 1; i <= 5; ++i)
        r.stripLetters.push_back(
            {static_cast<char>('A' + i), std::max(0, w * i / 5 - 6), kStripLetterRow});

    using Op = display::DrawOp;
    // A 7 by 7 circle centred on an end of the line.
    auto circle = [](TransectPoint p) {
        return Op{Op::Kind::Circle, p.x - 3,      p.y - 3,      p.x + 3,
                  p.y + 3,          kTransectRed, kTransectRed, {}};
    };
    // The picture marks go in this order: the line, the two end circles, then the six letters.
    r.pictureMarks.push_back(
        Op{Op::Kind::Line, a.x, a.y, f.x, f.y, kTransectRed, kTransectRed, {}});
    r.pictureMarks.push_back(circle(a));
    r.pictureMarks.push_back(circle(f));
    for (const auto& l : r.pictureLetters)
        r.pictureMarks.push_back(Op{Op::Kind::Text, l.x, l.y, 0, 0, kTransectRed, kTransectRed,
                                    std::string(1, l.letter)});
    for (const auto& l : r.stripLetters)
        r.stripMarks.push_back(Op{Op::Kind::Text, l.x, l.y, 0, 0, kTransectRed, kTransectRed,
                                  std::string(1, l.letter)});
}

}  // namespace

bool transectPossible(const display::OverlayContext& picture, int channel) {
    // A picture counts as zoomed only when a zoom is present and its depth is above 0.
    const bool zoomed = picture.zoom && picture.zoom->depth() > 0;
    return channel >= 1 && channel <= kTransectBands && !picture.hrv && !zoomed &&
           !picture.geometry.empty() && !picture.window.empty();
}

bool transectChannelsValid(const std::array<int, 3>& chosen) {
    return std::all_of(chosen.begin(), chosen.end(),
                       [](int c) { return c >= 1 && c <= kTransectBands; });
}

double transectValue(int channel, const ChannelCalibration& calibration,
                     const calib::SolarGeometry& sun, int count,
                     const std::optional<nav::GeoPoint>& sunAt) {
    // A count whose radiance is not positive, or is NaN, gives 0, the no-value mark the strip and
    // chart share.
    if (!(calib::countRadiance(calibration, count) > 0)) return 0;
    double v = 0;
    if (channels::infrared(channel)) {
        v = calib::brightnessTemperature(channel, calibration, count);
    } else {
        // A non-infrared channel needs a sun place; without one the value is 0.
        if (!sunAt) return 0;
        v = 100.0 * calib::albe(channel, calibration, sun, count, sunAt->lon, sunAt->lat);
    }
    return std::isfinite(v) ? v : 0;
}

std::uint8_t transectGrey(int channel, double value) {
    if (!(value > 0) || !std::isfinite(value)) return 1;
    // Infrared runs from white at 185 K to black at 330 K: 257.5 K gives (1 - 0.5) x 255,
    // truncated to 127. A reflectance of 40 % gives 102.
    const double g = channels::infrared(channel) ? (1 - (value - 185) / 145) * 255 : 2.55 * value;
    return static_cast<std::uint8_t>(std::clamp(std::trunc(g), 0.0, 255.0));
}

std::filesystem::path transectChartFile(const std::filesystem::path& chosen) {
    auto file = chosen;
    // The suffix is appended to the whole name, so "chart.png" becomes "chart.png.bmp".
    file += ".bmp";
    return file;
}

station::Result<std::filesystem::path> saveTransectChart(const display::Image24& chart,
                                                         const std::filesystem::path& chosen) {
    using R = station::Result<std::filesystem::path>;
    if (chart.width <= 0 || chart.height <= 0) return R::failure("The chart is empty");
    const auto file = transectChartFile(chosen);
    const auto written = display::writeBmp(chart, file);
    if (!written) return R::failure(written.error());
    return file;
}

station::Result<TransectResult> runTransect(const display::OverlayContext& picture,
                                            const TransectRequest& request) {
    using R = station::Result<TransectResult>;
    const auto& s = picture.scene;
    // Channel 1 only passes the channel test, so this checks the picture alone: not HRV, not
    // zoomed, not empty.
    if (!transectPossible(picture, 1)) return R::failure(kTransectNotPossibleText);
    // The entries index the bands: a number outside 1..11 is refused before any use.
    if (!transectChannelsValid(request.chosen))
        return R::failure("The channels of the enlarged bands are numbered 1 to 11");
    for (const int c : request.chosen)
        if (!s.channelPresent(c))
            return R::failure("Channel " + std::to_string(c) + " is not in this file");
    if (!onPicture(picture.geometry, request.first) || !onPicture(picture.geometry, request.second))
        return R::failure("A point of the transect lies outside the picture");
    // The solar geometry is required even when every chosen channel is infrared, because channels
    // 1 to 3 are always sampled when present.
    const auto sun = calib::geome(s.bsc);
    if (!sun)
        return R::failure("The scene time \"" + s.bsc + "\" cannot be read; no albedo without it");
    auto reader = LineReader::open(s);
    if (!reader) return R::failure(reader.error());

    TransectResult r;
    r.path = transectPath(request.first, request.second, picture.window, picture.geometry);
    r.start = transectPlace(picture, r.path.start);
    r.end = transectPlace(picture, r.path.end);
    r.midpoint.x = (r.start.x + r.end.x) / 2;
    r.midpoint.y = (r.start.y + r.end.y) / 2;
    // The midpoint is the integer average of the two ends; its geographic place is the sun
    // position for every albedo sample.
    r.midpoint.line = (r.start.line + r.end.line) / 2;
    r.midpoint.column = (r.start.column + r.end.column) / 2;
    r.midpoint.at = nav::lintogeo(r.midpoint.line, r.midpoint.column, picture.nav);
    // The distance is left empty unless both ends lie on the disk.
    if (r.start.at && r.end.at) r.km = nav::greatCircleKm(*r.start.at, *r.end.at);

    r.samples.reserve(r.path.steps.size());
    // Each sample's grid line and column are its stored position shifted by sol and eac; all its
    // values start at 0.
    for (const auto& step : r.path.steps)
        r.samples.push_back({step.t,
                             static_cast<int>(step.storedLine) + s.sol,
                             step.storedPixel + s.eac,
                             step.stripX,
                             {}});

    for (int k = 1; k <= kTransectBands; ++k) {
        // An absent channel is not read at all: its position in the line block belongs to
        // the next channel the file holds.
        if (!s.channelPresent(k)) {
            r.absent.push_back(k);
            continue;
        }
        const auto& cal = s.calibration[static_cast<std::size_t>(k - 1)];
        // -1 forces a read at the first stored step of each channel.
        std::int64_t lineRead = -1;
        std::span<const std::uint8_t> record;
        for (std::size_t i = 0; i < r.samples.size(); ++i) {
            const auto& step = r.path.steps[i];
            if (!stored(s, step.storedLine, step.storedPixel)) continue;  // stays 0
            // Neighbouring steps mostly share their line: it is read once for them.
            if (step.storedLine != lineRead) {
                record = reader->packedVisIr(k, step.storedLine);
                lineRead = step.storedLine;
            }
            // An empty record from the reader leaves the value at 0.
            if (record.empty()) continue;
            const int count =
                station::unpackPixel(record, static_cast<std::size_t>(step.storedPixel));
            r.samples[i].values[static_cast<std::size_t>(k - 1)] =
                transectValue(k, cal, *sun, count, r.midpoint.at);
        }
    }
    r.incomplete = reader->incomplete();

    // Each series takes its chosen channel's value at every sample, so unread steps appear as
    // zeros.
    for (std::size_t j = 0; j < 3; ++j) {
        const int c = request.chosen[j];
        r.series[j].channel = c;
        r.series[j].points.reserve(r.samples.size());
        for (const auto& sample : r.samples)
            r.series[j].points.push_back(
                {static_cast<double>(sample.t), sample.values[static_cast<std::size_t>(c - 1)]});
    }
    // The strip comes before the letters, whose strip positions depend on its width.
    r.strip = paintStrip(r, request.chosen);
    placeLetters(r);
    return r;
}

}  // namespace tesmar::analysis
