/*
 * Puts coasts, towns and fires on the shown picture. overl burns coast cells into the raster
 * itself from a bit mask file read one row at a time with pread: the full HRV mask when the
 * picture is HRV and that file exists, else the VIS/IR mask. With a longitude shift in the
 * navigation, each set bit goes to longitude and latitude and back into the shifted grid. overl2,
 * do_town and do_town_fire instead return draw operations placed by picturePosition, which maps
 * longitude and latitude to stored lines and columns, then to raster cells, through any zoom, and
 * finally to picture coordinates.
 */
#include "viewer/display/overlays.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "viewer/display/picture_fill.h"

namespace tesmar::display {

namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kCyan{0, 255, 255};

// Rounds toward minus infinity, so cells left of or above the window get negative indices that
// Burner drops: floorDiv(-1, 3) is -1, where -1 / 3 gives 0.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Rows of a bit mask file, read one at a time.
class MaskFile {
public:
    // The file is opened once and ok() reports whether that worked; header is the byte offset of
    // row 0, and rows are rowBytes long.
    MaskFile(const std::filesystem::path& path, std::int64_t header, int rowBytes, int rows)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), header_(header), rows_(rows), row_(static_cast<std::size_t>(rowBytes)) {}
    ~MaskFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    MaskFile(const MaskFile&) = delete;
    MaskFile& operator=(const MaskFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Loads row r; false (and an all-clear row) outside the mask or past the file's end.
    bool load(int r) {
        // The row is cleared first, so a refused or short read leaves no bits of the previously
        // loaded row.
        std::fill(row_.begin(), row_.end(), 0);
        if (r < 0 || r >= rows_) return false;
        const auto n = ::pread(fd_, row_.data(), row_.size(), static_cast<off_t>(header_ + std::int64_t{r} * static_cast<std::int64_t>(row_.size())));
        return n == static_cast<ssize_t>(row_.size());
    }
    // Bit b of the loaded row, most significant bit first; bits outside the row read as -1.
    int bit(int b) const {
        if (b < 0 || b >= static_cast<int>(row_.size()) * 8) return -1;
        // Bit 0 is the top bit of byte 0: b = 10 reads byte 1 shifted right by 5.
        return (row_[static_cast<std::size_t>(b / 8)] >> (7 - b % 8)) & 1;
    }
    // The byte holding bit b (b inside the row), to pass over runs without a mark at once.
    std::uint8_t byteOf(int b) const { return row_[static_cast<std::size_t>(b / 8)]; }
    bool holds(int b) const { return b >= 0 && b < static_cast<int>(row_.size()) * 8; }

private:
    int fd_;
    std::int64_t header_;
    int rows_;
    std::vector<std::uint8_t> row_;
};

// Marks one raster cell if it lies in the picture (positions outside are dropped).
struct Burner {
    const PictureGeometry& geometry;
    Raster& g;
    int cells = 0;
    // Cells beyond the geometry's last row or column or outside the raster are dropped; cells
    // counts only marked cells, and overl returns that count.
    void mark(int row, int col) {
        if (row < 0 || col < 0 || row > geometry.lastRow || col > geometry.lastCol || !Raster::inside(row, col)) return;
        g.setGrey(row, col, kCoastValue);
        ++cells;
    }
};

void burnVisIr(const OverlayContext& c, MaskFile& mask, Burner& burn) {
    const auto& s = c.scene;
    const auto& w = c.window;
    const auto map = cellMapping(w);
    // Any nonzero longitude shift switches to renavigation: one lon/lat round trip per set bit.
    const bool renavigate = c.nav.lonShift != 0.0;
    // A shifted satellite sees the mask's points further east: look a little beyond the window.
    const int firstColumn = w.fic + s.eac - (renavigate ? 300 : 0);
    for (int row = 0; map.storedLine(row) < w.lal && row <= burn.geometry.lastRow; ++row) {
        const int a = map.storedLine(row) + s.sol;
        if (!mask.load(a)) continue;
        for (int i = std::max(firstColumn, 0); i < w.lac + s.eac; ++i) {
            // Columns run against the bits: a clear byte passes over the rest of its bits.
            if (const int b = 3711 - i; mask.holds(b) && mask.byteOf(b) == 0) {
                i += b % 8;
                continue;
            }
            // Without renavigation only every degra-th column from the window's first column is
            // used, one mask column per raster column.
            if (!renavigate && (i - s.eac - w.fic) % map.degra != 0) continue;
            if (mask.bit(3711 - i) != 1) continue;
            if (!renavigate) {
                burn.mark(row, (i - s.eac - w.fic) / map.degra);
                continue;
            }
            // Points that lintogeo cannot map, or that the shifted navigation cannot place, are
            // skipped.
            const auto geo = nav::lintogeo(a, i, {});
            if (!geo) continue;
            const auto p = nav::geoToVisIr(geo->lon, geo->lat, c.nav);
            if (!p) continue;
            burn.mark(floorDiv(p->line - s.sol - w.fil, map.degra), floorDiv(p->column - s.eac - w.fic, map.degra));
        }
    }
}

void burnHrv(const OverlayContext& c, MaskFile& mask, bool fullHrvMask, Burner& burn) {
    const auto& s = c.scene;
    const auto& w = c.window;
    const bool renavigate = c.nav.lonShift != 0.0;
    // A marked scene moves every full-mask row read by three rows.
    const int flag = s.marked() ? 1 : 0;
    const int firstColumn = w.fic + w.visof - (renavigate ? 900 : 0);
    // Maps VIS/IR line a, HRV column i and sub-row m to a raster cell: three raster rows per line,
    // with m choosing one of them.
    auto place = [&](int a, int i, int m) {
        if (!renavigate) {
            burn.mark(3 * (a - w.fil - s.sol) + m, i - w.fic - w.visof);
            return;
        }
        const auto geo = nav::lintogeo(a, i / 3, {});
        if (!geo) return;
        const auto p = nav::geoToHrv(geo->lon, geo->lat, c.nav);
        if (!p) return;
        burn.mark(3 * (nav::hrvLineToVisIrLine(p->line) - w.fil - s.sol) + m, p->column - w.fic - w.visof);
    };
    for (int a = w.fil + s.sol; a < w.lal + s.sol; ++a) {
        if (fullHrvMask) {
            for (int m = 0; m < 3; ++m) {
                // Full HRV mask rows run in reverse: line a, sub-row m reads row 11135 - 3(a +
                // flag) - m.
                if (!mask.load(11135 - 3 * (a + flag) - m)) continue;
                for (int i = std::max(firstColumn, 0); i < w.lac + w.visof; ++i) {
                    // Here a clear bit is a coast: a full byte passes over the rest of its bits.
                    if (const int b = 11133 - i; mask.holds(b) && mask.byteOf(b) == 0xff) {
                        i += b % 8;
                        continue;
                    }
                    if (mask.bit(11133 - i) == 0) place(a, i, m);
                }
            }
        } else {
            // Without the HRV mask, VIS/IR row a - 1 is used, one bit for three HRV columns, and
            // only sub-row 1 is marked.
            if (!mask.load(a - 1)) continue;
            for (int i = std::max(firstColumn, 0); i < w.lac + w.visof; ++i)
                if (i % 3 != 1 && mask.bit(3712 - i / 3) == 1) place(a, i, 1);
        }
    }
}

}  // namespace

namespace {
std::optional<PicturePoint> cellPosition(const OverlayContext& c, RasterCell cell) {
    // With a zoom of some depth, the cell is first mapped into the zoomed raster; a cell that the
    // zoom leaves out gets no position.
    if (c.zoom && c.zoom->depth() > 0) {
        const auto zoomed = c.zoom->forward(cell, c.geometry);
        if (!zoomed) return std::nullopt;  // it has left the zoomed picture
        cell = *zoomed;
    }
    return PicturePoint{c.geometry.pictureX(cell.col), c.geometry.pictureY(cell.row)};
}

std::optional<PicturePoint> hrvPosition(const OverlayContext& c, int hrvLine, int hrvColumn) {
    const int line = nav::hrvLineToVisIrLine(hrvLine);
    if (line < 1 || hrvColumn < 1) return std::nullopt;
    // sub is the HRV line less three times the VIS/IR lines before its own; it picks the raster
    // row inside the line's three.
    const int sub = hrvLine - 3 * (line - 1);
    return cellPosition(c, {3 * (line - c.scene.sol - c.window.fil) + sub, hrvColumn - c.window.visof - c.window.fic});
}
}  // namespace

std::optional<PicturePoint> storedPosition(const OverlayContext& c, int line, int column) {
    if (line < 1 || column < 1) return std::nullopt;
    // On an HRV picture, the middle of the nine HRV pixels of the cell.
    if (c.hrv) return hrvPosition(c, 3 * line - 1, 3 * column - 1);
    // degra is held at 1 or more, so the floor divisions below never divide by zero.
    const int d = std::max(1, c.window.degra);
    return cellPosition(c, {floorDiv(line - c.scene.sol - c.window.fil, d), floorDiv(column - c.scene.eac - c.window.fic, d)});
}

std::optional<PicturePoint> picturePosition(const OverlayContext& c, double lon, double lat) {
    if (c.hrv) {
        const auto p = nav::geoToHrv(lon, lat, c.nav);
        if (!p) return std::nullopt;
        return hrvPosition(c, p->line, p->column);
    }
    const auto p = nav::geoToVisIr(lon, lat, c.nav);
    if (!p) return std::nullopt;
    return storedPosition(c, p->line, p->column);
}

station::Result<int> overl(const OverlayContext& c, const std::filesystem::path& visIrMask,
                           const std::filesystem::path& hrvMask, Raster& g) {
    using R = station::Result<int>;
    // An empty window or geometry burns nothing and returns 0.
    if (c.window.empty() || c.geometry.empty()) return 0;
    Burner burn{c.geometry, g};
    if (c.hrv && std::filesystem::exists(hrvMask)) {
        MaskFile mask(hrvMask, 38, 1392, 11136);
        if (!mask.ok()) return R::failure("Cannot read the coast mask " + hrvMask.string());
        burnHrv(c, mask, true, burn);
        return burn.cells;
    }
    MaskFile mask(visIrMask, 62, 464, 3712);
    if (!mask.ok()) return R::failure("Cannot read the coast mask " + visIrMask.string());
    // An HRV picture without its own mask falls back to the VIS/IR mask, read through burnHrv.
    if (c.hrv) burnHrv(c, mask, false, burn);
    else burnVisIr(c, mask, burn);
    return burn.cells;
}

DrawList overl2(const OverlayContext& c, const std::vector<Polyline>& coast, const std::string& fich) {
    DrawList out;
    // Files of the first satellite after its move to 41.5 E, when their navigation does not
    // already carry the shift.
    const bool moved = fich.find("MSG1-") != std::string::npos && c.nav.lonShift == 0.0 &&
                       c.scene.bsc.size() >= 6 && c.scene.bsc.substr(0, 6) > "201608" &&
                       std::all_of(c.scene.bsc.begin(), c.scene.bsc.begin() + 6, [](char ch) { return ch >= '0' && ch <= '9'; });
    for (const auto& line : coast) {
        std::optional<PicturePoint> last;
        for (const auto& pt : line) {
            const auto p = picturePosition(c, moved ? pt.lon - 41.5 : pt.lon, pt.lat);
            // After a skipped point, the next placed point is joined to the last placed one, so a
            // gap is bridged by one straight segment.
            if (!p || p->x < 1 || p->y < 1) continue;  // skipped; the polyline goes on
            if (last) out.push_back({DrawOp::Kind::Line, last->x, last->y, p->x, p->y, kWhite, kWhite, {}});
            last = p;
        }
    }
    return out;
}

DrawList do_town(const OverlayContext& c, const std::vector<Town>& towns) {
    DrawList out;
    for (const auto& t : towns) {
        const auto p = picturePosition(c, t.at.lon, t.at.lat);
        if (!p) continue;
        // A town is a 7-pixel square centred on its point, with its name written at the point.
        out.push_back({DrawOp::Kind::Square, p->x - 3, p->y - 3, p->x + 3, p->y + 3, kBlue, kWhite, {}});
        out.push_back({DrawOp::Kind::Text, p->x, p->y, 0, 0, kBlue, kWhite, t.name});
    }
    return out;
}

DrawList do_town_fire(const OverlayContext& c, const std::vector<Fire>& fires) {
    DrawList out;
    for (const auto& f : fires) {
        const auto p = picturePosition(c, f.at.lon, f.at.lat);
        if (!p) continue;
        // On HRV pictures a fire is drawn in cyan with its value written at the point, instead of
        // being coloured by value.
        if (c.hrv) {
            out.push_back({DrawOp::Kind::Square, p->x - 3, p->y - 3, p->x + 3, p->y + 3, kCyan, kWhite, {}});
            out.push_back({DrawOp::Kind::Text, p->x, p->y, 0, 0, kCyan, kWhite, std::to_string(f.value)});
            continue;
        }
        // Red rises with value/500 and green is (1 - value/500)^0.4, both clamped: value 0 gives
        // 0, 255, 127, and value 500 or more gives 255, 0, 127.
        const double q = std::clamp(1.0 - f.value / 500.0, 0.0, 1.0);
        const double r = std::clamp(f.value / 500.0, 0.0, 1.0);
        const Rgb fill{static_cast<std::uint8_t>(255 * r), static_cast<std::uint8_t>(255 * std::pow(q, 0.4)), 127};
        out.push_back({DrawOp::Kind::Square, p->x - 3, p->y - 3, p->x + 3, p->y + 3, kCyan, fill, {}});
    }
    return out;
}

}  // namespace tesmar::display
