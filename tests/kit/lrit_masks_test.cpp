#include "tools/kit/lrit_masks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"
#include "tools/kit/gmt_source.h"
#include "tools/kit/kit.h"
#include "viewer/missions/coast_mask.h"
#include "viewer/missions/lrit_mapping.h"

namespace {

namespace fs = std::filesystem;
namespace m = tesmar::missions;
using F = m::LritFamilyId;
using testing_support::TempDir;

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::uint32_t littleEndian(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v * 256 + static_cast<unsigned char>(s[at + std::size_t(k)]);
    return v;
}

// The width and height a binary PBM header declares, and where its pixels start.
struct PbmHeader {
    int width = 0, height = 0;
    std::size_t pixels = 0;
};
PbmHeader readPbmHeader(const std::string& file) {
    std::istringstream in(file);
    std::string magic;
    in >> magic;
    EXPECT_EQ(magic, "P4");
    in >> std::ws;
    while (in.peek() == '#') {
        std::string comment;
        std::getline(in, comment);
    }
    PbmHeader h;
    in >> h.width >> h.height;
    in.get();  // the one white-space character before the pixels
    h.pixels = static_cast<std::size_t>(in.tellg());
    return h;
}

struct Expected {
    F family;
    const char* file;
    std::size_t bytes;
    std::size_t header;
    int width, height;  // of the picture the header declares
};
const Expected kMasks[] = {
    {F::Meteosat7Infrared, "met7_countries.pbm", 792'536, 36, 2536, 2500},
    {F::Goes, "goes_coast.bmp", 1'143'358, 62, 2816, 3248},
    {F::Mtsat, "mtsat_coast.pbm", 3'860'404, 22222, 2752, 11157},
    {F::Himawari, "himawari_coast.pbm", 3'860'404, 22222, 5504, 5578},
};

TEST(LritMasks, HaveTheSizesAndHeadersTheViewerAccepts) {
    for (const auto& e : kMasks) {
        const auto file = kit::lritMaskFile({}, e.family);
        ASSERT_EQ(file.size(), e.bytes) << e.file;
        EXPECT_EQ(m::lritMaskLayout(e.family)->file, e.file);
        if (e.family == F::Goes) {
            EXPECT_EQ(file.substr(0, 2), "BM");
            EXPECT_EQ(littleEndian(file, 2), e.bytes);
            EXPECT_EQ(littleEndian(file, 10), e.header);
            EXPECT_EQ(littleEndian(file, 18), std::uint32_t(e.width));
            EXPECT_EQ(littleEndian(file, 22), std::uint32_t(e.height));
            EXPECT_EQ(file[e.header], '\0');  // no coast: clear bits
        } else {
            const auto h = readPbmHeader(file);
            EXPECT_EQ(h.pixels, e.header) << e.file;
            EXPECT_EQ(h.width, e.width) << e.file;
            EXPECT_EQ(h.height, e.height) << e.file;
            EXPECT_LE(e.header + std::size_t(e.width / 8) * std::size_t(e.height), e.bytes);
            EXPECT_EQ(static_cast<unsigned char>(file[e.header]), 0xFF) << e.file;  // set bits
        }
    }
}

// Coast lines near each satellite's sub-point, in hundredths of a degree.
std::vector<kit::CoastLine> coastAround(double subLongitude) {
    const int lon = static_cast<int>(subLongitude * 100);
    return {
        {{lon - 1000, 2000}, {lon - 900, 2050}, {lon - 800, 2100}},  // a joined shore
        {{lon + 1500, -3000}},                                       // one lone point
        {{lon - 2000, -1000}, {lon + 2000, -1000}},                  // a step far too long
        {{lon, 0}},
    };
}

// A window of 41 x 41 cells at full resolution around image line u and pixel i.
m::LritWindow windowAround(int u, int i) {
    m::LritWindow w;
    w.filp = u - 20, w.lalp = u + 21, w.ficp = i - 20, w.lacp = i + 21, w.degra = 1;
    return w;
}

bool coloured(const tesmar::display::Raster& g, int row, int col,
              const std::array<std::uint8_t, 3>& c) {
    return g.at(0, row, col) == c[0] && g.at(1, row, col) == c[1] && g.at(2, row, col) == c[2];
}

// Read back by the viewer's own drawing: every point is a coast cell exactly where the image
// mapping puts it, a lone point colours only its own cell (and, for the MTSAT-style masks,
// perhaps the cleared cell to its right), points close together are joined and a gap is not.
TEST(LritMasks, ViewerFindsTheCoastWhereTheMappingPutsIt) {
    TempDir tmp;
    for (const auto& e : kMasks) {
        const auto& family = m::lritFamily(e.family);
        const auto lines = coastAround(family.subLongitude);
        tmp.write(e.file, kit::lritMaskFile(lines, e.family));
        const m::NamedSegment segment{family, "segment", "200601011200", family.header, false};
        const auto colour = m::lritMaskLayout(e.family)->colour;

        for (const auto& line : lines)
            for (const auto& p : line) {
                const auto at = m::geoToImage(family, {p.lon / 100.0, p.lat / 100.0});
                ASSERT_TRUE(at) << e.file << " " << p.lon << " " << p.lat;
                const int u = at->line + 1, i = at->pixel;
                tesmar::display::Raster g;
                const auto r = m::drawLritCoastMask(segment, windowAround(u, i), tmp.path(), g);
                ASSERT_TRUE(r.drawn) << r.note;
                EXPECT_TRUE(coloured(g, 20, 20, colour)) << e.file << " " << p.lon << " " << p.lat;
                if (line.size() == 1) {
                    int cells = 0;
                    for (int row = 0; row < 41; ++row)
                        for (int col = 0; col < 41; ++col) cells += coloured(g, row, col, colour);
                    EXPECT_GE(cells, 1);
                    EXPECT_LE(cells, e.family == F::Mtsat || e.family == F::Himawari ? 2 : 1)
                        << e.file;
                }
            }

        // Halfway along the joined shore, and halfway across the gap.
        const auto cellHalfway = [&](kit::CoastPoint a, kit::CoastPoint b) {
            const auto pa = *m::geoToImage(family, {a.lon / 100.0, a.lat / 100.0});
            const auto pb = *m::geoToImage(family, {b.lon / 100.0, b.lat / 100.0});
            return m::ImagePoint{(pa.line + pb.line) / 2, (pa.pixel + pb.pixel) / 2};
        };
        const auto countNear = [&](m::ImagePoint c) {
            tesmar::display::Raster g;
            m::drawLritCoastMask(segment, windowAround(c.line + 1, c.pixel), tmp.path(), g);
            int cells = 0;
            for (int row = 15; row <= 25; ++row)
                for (int col = 15; col <= 25; ++col) cells += coloured(g, row, col, colour);
            return cells;
        };
        EXPECT_GT(countNear(cellHalfway(lines[0][0], lines[0][1])), 0) << e.file;
        EXPECT_EQ(countNear(cellHalfway(lines[2][0], lines[2][1])), 0) << e.file;
    }
}

// The kit writes the four masks from coast.txt beside the Native ones and keeps a mask the
// user already has.
TEST(LritMasks, KitWritesThemAndKeepsTheUsers) {
    TempDir tmp;
    tmp.write("zone.tab", "ES\t+4024-00341\tEurope/Madrid\n");
    tmp.write("station/coast.txt", ">0\n10000 0\n10100 100\n>\n");
    tmp.write("station/mtsat_coast.pbm", "mine");
    kit::KitSources sources;
    sources.gmt = tmp / "no-gmt";  // coast.txt is there: gmt is not needed
    sources.zoneTables = {tmp / "zone.tab"};
    std::ostringstream log;
    const auto r = kit::makeStationKit(tmp / "station", log, sources);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(contents(tmp / "station/mtsat_coast.pbm"), "mine");
    EXPECT_NE(std::find(r->kept.begin(), r->kept.end(), "mtsat_coast.pbm"), r->kept.end());
    for (const auto& e : kMasks) {
        if (e.family == F::Mtsat) continue;
        EXPECT_EQ(fs::file_size(tmp / "station" / e.file), e.bytes) << e.file;
        EXPECT_NE(std::find(r->written.begin(), r->written.end(), e.file), r->written.end());
    }
    // 100 E is seen from Meteosat-7 and Himawari: the user's line is in their masks.
    for (const auto id : {F::Meteosat7Infrared, F::Himawari}) {
        const auto& family = m::lritFamily(id);
        const auto at = *m::geoToImage(family, {100.0, 0.0});
        const m::NamedSegment segment{family, "segment", "200601011200", family.header, false};
        tesmar::display::Raster g;
        ASSERT_TRUE(
            m::drawLritCoastMask(segment, windowAround(at.line + 1, at.pixel), tmp / "station", g)
                .drawn);
        EXPECT_TRUE(coloured(g, 20, 20, m::lritMaskLayout(id)->colour)) << family.key;
    }
}

bool gmtOnPath() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && ::access((fs::path(d) / "gmt").c_str(), X_OK) == 0) return true;
    return false;
}

// With the real shorelines: every point a family's image shows is coast in its mask, read by
// the viewer's row and bit rule.
TEST(LritMasks, RealGshhgPointsAreCoastInEveryMask) {
    if (!gmtOnPath()) GTEST_SKIP() << "gmt is not installed (Debian packages gmt gmt-gshhg-low)";
    const auto fetched = kit::fetchCoastsAndBorders("gmt");
    ASSERT_TRUE(fetched.ok()) << fetched.error();
    const auto lines = kit::toCoastLines(*fetched);
    for (const auto& e : kMasks) {
        const auto& family = m::lritFamily(e.family);
        const auto file = kit::lritMaskFile(lines, e.family);
        ASSERT_EQ(file.size(), e.bytes);
        std::size_t checked = 0;
        for (const auto& line : lines)
            for (const auto& p : line) {
                const auto at = m::geoToImage(family, {p.lon / 100.0, p.lat / 100.0});
                if (!at) continue;
                const auto row = m::lritMaskRow(e.family, at->line + 1);
                if (!row) continue;
                const auto* bytes =
                    reinterpret_cast<const std::uint8_t*>(file.data()) + row->offset;
                ASSERT_TRUE(m::lritMaskMarks(e.family, {bytes, std::size_t(row->bytes)}, at->pixel))
                    << e.file << " " << p.lon << " " << p.lat;
                ++checked;
            }
        EXPECT_GT(checked, 1000U) << e.file;
    }
}

}  // namespace
