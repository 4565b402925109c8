/*
 * Draws the two-satellite anaglyph into the red, green and blue planes of a raster. Every refusal
 * that needs no pixel data comes first: channels, the window's fit in the older MSG file and, for
 * the visible pair only, the completeness of the Meteosat-7 segments. One pass then builds a Cells
 * grid. It holds the unpacked MSG counts of each cell and the Meteosat-7 line and pixel its
 * navigated position maps to. Only after that pass is the Meteosat-7 line range known, so
 * Meteosat7Lines reads just those lines. The last passes turn counts and bytes into colours and
 * stretch the visible pair.
 */
#include "viewer/missions/two_satellite_anaglyph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

#include "common/slot_time.h"
#include "common/unpack10.h"
#include "viewer/display/picture_fill.h"
#include "viewer/missions/lrit_mapping.h"
#include "viewer/scene/line_reader.h"

namespace tesmar::missions {

namespace fs = std::filesystem;

namespace {

// Marks a cell whose navigation fails or whose mapped position falls off the Meteosat-7 image;
// such a cell keeps green at 0.
constexpr int kNoPosition = -1;

const LritFamily& meteosat7Family(bool visible) {
    return lritFamily(visible ? LritFamilyId::Meteosat7Visible : LritFamilyId::Meteosat7Infrared);
}

// The Meteosat-7 lines a picture needs, each read once from its segment; what a segment does
// not hold reads as zeros and lists the segment.
class Meteosat7Lines {
public:
    // The buffer covers lines first to last, lineBytes each, and starts as zeros, so any part a
    // segment does not supply stays 0. When no cell was mapped, first is f.lines() and last is -1,
    // and the buffer stays empty.
    Meteosat7Lines(const LritFamily& f, int first, int last) : f_(f), first_(first), last_(last) {
        if (last_ >= first_)
            bytes_.assign(static_cast<std::size_t>(last_ - first_ + 1) * static_cast<std::size_t>(f.lineBytes()), 0);
    }

    // Reads the lines of every segment that holds some of them.
    std::vector<int> read(const fs::path& dir, bool visible, const std::string& t15) {
        std::vector<int> missing;
        for (int k = 1; k <= f_.segments; ++k) {
            const int lo = std::max(first_, (k - 1) * f_.linesPerSegment);
            const int hi = std::min(last_, k * f_.linesPerSegment - 1);
            const bool needed = lo <= hi;
            const auto path = dir / meteosat7SegmentName(visible, k, t15);
            std::ifstream in(path, std::ios::binary);
            std::error_code ec;
            const auto size = fs::file_size(path, ec);
            // Every segment is size-checked, even one holding no needed line, so the list
            // describes the whole image. A short segment that opens is still read, and bytes past
            // its end stay zero.
            if (!in || ec || static_cast<std::int64_t>(size) < f_.segmentBytes(f_.header)) missing.push_back(k);
            if (!in || !needed) continue;
            // lo is an image line, so lo % linesPerSegment is its line within this segment. The
            // read lands at row lo - first of the buffer, and hi - lo + 1 whole lines are copied
            // in one call.
            const std::int64_t at = f_.header + static_cast<std::int64_t>(lo % f_.linesPerSegment) * f_.lineBytes();
            auto* out = bytes_.data() + static_cast<std::size_t>(lo - first_) * static_cast<std::size_t>(f_.lineBytes());
            in.seekg(at);
            in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(hi - lo + 1) * f_.lineBytes());
        }
        return missing;
    }

    // Valid only for a line between first and last and a pixel below lineBytes. The draw passes
    // only positions it also used to set that range.
    std::uint8_t at(int line, int pixel) const {
        return bytes_[static_cast<std::size_t>(line - first_) * static_cast<std::size_t>(f_.lineBytes()) +
                      static_cast<std::size_t>(pixel)];
    }

private:
    const LritFamily& f_;
    int first_, last_;
    std::vector<std::uint8_t> bytes_;
};

// Whether every segment of the image is there at its whole size.
std::vector<int> absentSegments(const LritFamily& f, const fs::path& dir, bool visible, const std::string& t15) {
    // Uses the same size test as Meteosat7Lines::read but reads nothing. It lets the visible
    // anaglyph be refused before any MSG data is read.
    std::vector<int> missing;
    for (int k = 1; k <= f.segments; ++k) {
        std::error_code ec;
        const auto size = fs::file_size(dir / meteosat7SegmentName(visible, k, t15), ec);
        if (ec || static_cast<std::int64_t>(size) < f.segmentBytes(f.header)) missing.push_back(k);
    }
    return missing;
}

// Joins the numbers with commas, e.g. {2, 7} gives "2, 7". An empty list gives an empty string.
std::string segmentList(const std::vector<int>& segments) {
    std::string s;
    for (const int k : segments) s += (s.empty() ? "" : ", ") + std::to_string(k);
    return s;
}

// The per-cell inputs, gathered before the Meteosat-7 lines are read.
struct Cells {
    // Each vector holds rows * columns entries, indexed row-major by index().
    int rows = 0, columns = 0;
    std::vector<std::uint16_t> red, blue;  // MSG counts
    std::vector<int> line, pixel;          // Meteosat-7 position, kNoPosition off its image
    std::size_t index(int r, int c) const { return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + c; }
};

}  // namespace

// The scene time must be 12 characters ending in '5'. The two older slot times come from
// slot_time::ant_fecha at -15 and -30 minutes, and an empty result means bsc is not a slot time.
// Only the first missing source is named in reason, so an empty reason means both were found.
TwoSatelliteSources twoSatelliteSources(const fs::path& cdo, const std::string& bsc) {
    TwoSatelliteSources s;
    if (bsc.size() != 12 || bsc[11] != '5') {
        s.reason = "two-satellite anaglyphs are made of slots at minutes 15 and 45 only (the scene is of " + bsc + ")";
        return s;
    }
    s.t15 = station::slot_time::ant_fecha(-15, bsc);
    s.t30 = station::slot_time::ant_fecha(-30, bsc);
    if (s.t15.empty() || s.t30.empty()) {
        s.reason = "the scene's time " + bsc + " is not a slot time";
        return s;
    }
    s.msgSource = cdo / "nats" / (s.t30 + ".nat");
    s.meteosat7Dir = cdo / (s.t15 + "_5");
    std::error_code ec;
    if (!fs::is_regular_file(s.msgSource, ec))
        s.reason = "no Native file of 30 minutes before (" + s.msgSource.string() + ")";
    else if (!fs::is_directory(s.meteosat7Dir, ec))
        s.reason = "no Meteosat-7 image of 15 minutes before (" + s.meteosat7Dir.string() + ")";
    return s;
}

// Pads k to two digits, so 3 becomes "03" and 10 stays "10". The visible flag picks one of two
// fixed parts of the name.
std::string meteosat7SegmentName(bool visible, int k, const std::string& t15) {
    std::string number = std::to_string(k);
    if (number.size() < 2) number = "0" + number;
    return std::string("L-000-MTP___-MET7________-") + (visible ? "00_7" : "11_5") + "_057E-0000" + number + "___-" +
           t15 + "-__";
}

// Entries of 11 or less pass through unchanged; the draw's range checks judge them.
int twoSatelliteRedChannel(bool visible, int entry) { return entry > 11 ? (visible ? 2 : 9) : entry; }

TwoSatelliteResult drawTwoSatelliteAnaglyph(const TwoSatelliteRequest& r, display::Raster& g) {
    TwoSatelliteResult out;
    const auto& w = r.window;
    const auto& s = r.source;
    const auto map = display::cellMapping(w);
    const auto refuse = [&](std::string why) {
        out.error = std::move(why);
        return out;
    };
    if (w.empty()) return refuse("The chosen centre lies outside the stored image");
    // The visible blue channel is red's channel + 8, so 1 pairs with 9, 2 with 10 and 3 with 11.
    // Infrared uses 0, which later loops skip. This check runs before the 1 to 11 check, so
    // visible channel 5 gets the partner message.
    const int blueChannel = r.visible ? r.channel + 8 : 0;
    if (r.visible && (blueChannel < 9 || blueChannel > 11))
        return refuse("channel " + std::to_string(r.channel) +
                      " has no infrared partner 8 channels on (9 to 11): the visible anaglyph takes channels 1 to 3");
    if (r.channel < 1 || r.channel > 11) return refuse("channel " + std::to_string(r.channel) + " is not a channel 1 to 11");
    for (const int ch : {r.channel, blueChannel})
        if (ch != 0 && !s.channelPresent(ch))
            return refuse(s.fich.string() + ": channel " + std::to_string(ch) + " is not in the file of 30 minutes before");

    // The older file is read with its own offsets, over the grid positions of the window.
    const int dLine = r.sol - s.sol, dPixel = r.eac - s.eac;
    const int lastLine = w.lal - 1 + dLine, lastPixel = w.lac - 1 + dPixel;
    if (w.fil + dLine < 1 || lastLine > s.nol - s.sol || w.fic + dPixel < 1 || lastPixel > s.wec - s.eac ||
        lastPixel >= s.visir_columns)
        return refuse(s.fich.string() + ": the file of 30 minutes before does not hold the window");

    // Only the visible pair is refused for a missing segment; infrared goes on and lists the gaps
    // after reading.
    const auto& f = meteosat7Family(r.visible);
    if (r.visible) {
        if (const auto missing = absentSegments(f, r.meteosat7Dir, true, r.t15); !missing.empty()) {
            out.missingSegments = missing;
            return refuse("Meteosat-7 visible segment " + segmentList(missing) + " of " + r.t15 +
                          " is missing or short in " + r.meteosat7Dir.string());
        }
    }

    // Rows and columns grow while the stored line or pixel of the next index still lies inside the
    // window, capped at the raster's size.
    Cells cells;
    while (map.storedLine(cells.rows) < w.lal && cells.rows < display::kRasterRows) ++cells.rows;
    while (map.storedPixel(cells.columns) < w.lac && cells.columns < display::kRasterCols) ++cells.columns;
    const std::size_t n = static_cast<std::size_t>(cells.rows) * static_cast<std::size_t>(cells.columns);
    cells.red.assign(n, 0);
    cells.blue.assign(n, 0);
    cells.line.assign(n, kNoPosition);
    cells.pixel.assign(n, kNoPosition);

    auto reader = LineReader::open(s);
    if (!reader) return refuse(reader.error());
    // Starts as an empty range, first above last, so the line range stays empty when no cell maps
    // onto Meteosat-7.
    int firstLine = f.lines(), lastMet7Line = -1;
    for (int row = 0; row < cells.rows; ++row) {
        const int u = map.storedLine(row);
        // One older-file record per row and channel. Its pixels are unpacked at the window's
        // stored pixel shifted by dPixel.
        for (const auto& [channel, plane] : {std::pair{r.channel, &cells.red}, std::pair{blueChannel, &cells.blue}}) {
            if (channel == 0) continue;
            const auto record = reader->packedVisIr(channel, u + dLine);
            for (int col = 0; col < cells.columns; ++col)
                (*plane)[cells.index(row, col)] =
                    station::unpackPixel(record, static_cast<std::size_t>(map.storedPixel(col) + dPixel));
        }
        for (int col = 0; col < cells.columns; ++col) {
            // Navigation takes the loaded scene's grid position, stored line plus sol and pixel
            // plus eac, not the older file's.
            const auto geo = nav::lintogeo(u + r.sol, map.storedPixel(col) + r.eac, r.nav);
            if (!geo) continue;
            const auto p = geoToImage(f, *geo);
            // The grid's last line scales to one past the image: no segment holds it.
            if (!p || p->line < 0 || p->line >= f.lines() || p->pixel < 0 || p->pixel >= f.lineBytes()) continue;
            cells.line[cells.index(row, col)] = p->line;
            cells.pixel[cells.index(row, col)] = p->pixel;
            firstLine = std::min(firstLine, p->line);
            lastMet7Line = std::max(lastMet7Line, p->line);
        }
    }
    // Checked after every row is read and before any Meteosat-7 segment is opened, so a short
    // older file costs no segment reads.
    if (reader->incomplete())
        return refuse(s.fich.string() + ": the file of 30 minutes before ends early");
    Meteosat7Lines met7(f, firstLine, lastMet7Line);
    // For the visible pair this list is empty, since absentSegments already refused any gap. For
    // infrared, missing or short segments read as zeros.
    out.missingSegments = met7.read(r.meteosat7Dir, r.visible, r.t15);

    // Only the first columns bytes of each of the first rows rows are cleared; raster cells
    // outside the window keep their contents.
    for (int p = 0; p < 3; ++p)
        for (int row = 0; row < cells.rows; ++row)
            std::memset(g.row(p, row), 0, static_cast<std::size_t>(cells.columns));
    for (int row = 0; row < cells.rows; ++row)
        for (int col = 0; col < cells.columns; ++col) {
            const auto i = cells.index(row, col);
            // Counts are 10-bit: visible red is count / 4, so 1020 gives 255. Counts 0 and 1023
            // are kept out of the stretch extremes. Infrared red is inverted, so count 400 gives
            // 155, with blue fixed at 150.
            const int count = cells.red[i];
            int red, blue;
            if (r.visible) {
                red = count / 4;
                if (count > 0 && count < 1023) {
                    out.minRed = std::min<double>(out.minRed, red);
                    out.maxRed = std::max<double>(out.maxRed, red);
                }
                // 255 ((255 - c) / 255)^(1/gamma) with gamma 1, in whole numbers.
                blue = 255 - cells.blue[i] / 4;
            } else {
                red = 255 - count / 4;
                blue = 150;
            }
            int green = 0;
            // A cell with no red is drawn black: blue is cleared and green is left at 0, whatever
            // Meteosat-7 holds.
            if (red == 0) {
                blue = 0;
            } else if (cells.line[i] != kNoPosition) {
                const int byte = met7.at(cells.line[i], cells.pixel[i]);
                // Infrared green is inverted like infrared red. Visible bytes 0 and 255 are left
                // out of the green extremes.
                green = r.visible ? byte : 255 - byte;
                if (r.visible && byte != 0 && byte != 255) {
                    out.minGreen = std::min<double>(out.minGreen, byte);
                    out.maxGreen = std::max<double>(out.maxGreen, byte);
                }
            }
            g.at(0, row, col) = static_cast<std::uint8_t>(red);
            g.at(1, row, col) = static_cast<std::uint8_t>(green);
            g.at(2, row, col) = static_cast<std::uint8_t>(blue);
        }

    // The visible pair is spread over the whole range, red and green each between its extremes.
    if (r.visible && out.maxGreen > out.minGreen && out.maxRed > out.minRed) {
        out.stretched = true;
        // Values are clamped to the truncated extremes, then mapped linearly. With minRed 20 and
        // maxRed 220, 120 gives trunc(255 * 100 / 200) = 127, and 10 clamps to 20 and gives 0.
        // Blue is never stretched.
        const auto spread = [](std::uint8_t& v, double lo, double hi) {
            const double x = std::clamp<double>(v, std::trunc(lo), std::trunc(hi));
            v = static_cast<std::uint8_t>(std::clamp(std::trunc(255 * (x - lo) / (hi - lo)), 0.0, 255.0));
        };
        for (int row = 0; row < cells.rows; ++row)
            for (int col = 0; col < cells.columns; ++col) {
                spread(g.at(0, row, col), out.minRed, out.maxRed);
                spread(g.at(1, row, col), out.minGreen, out.maxGreen);
            }
    }
    // Reports the drawn extent so callers know which cells of the raster hold the picture.
    out.rows = cells.rows;
    out.columns = cells.columns;
    out.drawn = true;
    return out;
}

}  // namespace tesmar::missions
