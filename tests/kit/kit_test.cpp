/*
 * Tests that makeStationKit fills a station folder with reception files, links to the build tree's
 * programs, coastline bitmaps and text files built from a gmt run and a zone table. Each test
 * makes a KitFixture and may first seed the station with user files or change its sources. It then
 * calls run() and checks the folder's entries, the report's written and kept lists, and the files'
 * bytes. The masks are checked bit by bit through bmpCoast and pbmCoast, which map a navigation
 * line and column onto the mirrored rows and bits of each bitmap. One test uses the real gmt, and
 * only when PATH has one.
 */
#include "tools/kit/coast_masks.h"
#include "tools/kit/kit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "common/xrit_header.h"
#include "viewer/display/picture_files.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/coast_text.h"
#include "tools/kit/reception_files.h"
#include "viewer/scene/navigation.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// A 62-byte header, then 3712 rows of 464 bytes at one bit a pixel: 464 × 8 = 3712 columns.
constexpr std::size_t kBmpSize = 62 + std::size_t{464} * 3712;
// A 38-byte header, then 11136 rows of 1392 bytes: 1392 × 8 = 11136 columns.
constexpr std::size_t kPbmSize = 38 + std::size_t{1392} * 11136;

// Reads a whole file as bytes. A file that cannot be opened gives an empty string.
std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tests bit `bit` of mask row `row`, counting from the most significant bit of each byte; a set
// bit is coast. For example, bit 10 is byte 1 with mask 0x80 >> 2 = 0x20.
bool bmpCoast(const std::string& file, int row, int bit) {
    return (std::uint8_t(file[62 + std::size_t{464} * row + std::size_t(bit / 8)]) &
            (0x80 >> (bit % 8))) != 0;
}
// Same addressing as bmpCoast, but in the PBM a coast pixel is a cleared bit.
bool pbmCoast(const std::string& file, int row, int bit) {
    return (std::uint8_t(file[38 + std::size_t{1392} * row + std::size_t(bit / 8)]) &
            (0x80 >> (bit % 8))) == 0;
}

// A station folder next to a stand-in for gmt and a small zone table, both of our making.
struct KitFixture {
    TempDir tmp;
    // The fixture does not create this folder; the kit or a test's seeded files do.
    fs::path station = tmp / "station";
    kit::KitSources sources;
    std::ostringstream log;

    KitFixture() {
        tmp.write("zone.tab",
                  "# table\nES\t+4024-00341\tEurope/Madrid\nJP\t+3542+13946\tAsia/Tokyo\n");
        // The first table does not exist, so the Madrid entry the tests expect can only come from
        // the second.
        sources.zoneTables = {tmp / "absent.tab", tmp / "zone.tab"};
        // Shorelines through the point under the satellite; the border is told apart by -N1.
        fakeGmt(
            "case \"$*\" in\n"
            "  *-N1*) printf '> Border Bin # 1\\n10\\t45\\n10.5\\t45.5\\n' ;;\n"
            "  *) printf '# gmt\\n> Shore Bin # 1, Level 1\\n-0.5\\t0\\n0.5\\t0\\n> "
            "Shore\\n170\\t0\\n171\\t1\\n' ;;\n"
            "esac\n");
    }
    void fakeGmt(const std::string& body) {
        tmp.write("gmt", "#!/bin/sh\n" + body);
        fs::permissions(tmp / "gmt", fs::perms::owner_all);
        sources.gmt = tmp / "gmt";
    }
    station::Result<kit::KitReport> run() { return kit::makeStationKit(station, log, sources); }
    // Sorted entries of the station folder, so comparisons do not depend on directory order.
    // Folder names here have no trailing slash, unlike "nats/" or "prods/" in the report.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(station))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

// What the reception needs, in the order the kit writes it, then the station's programs:
// `deco` links to the stand-in decompressor of the build tree, `pca` to the principal components.
const std::vector<std::string> kReceptionFiles{
    "cabecero.nat", "cabecerr.nat", "hformat.txt", "hformat2.txt", "hformat3.txt", "hformat4.txt",
    "zeroh",        "zeron",        "pro",         "epi",          "deco",         "pca"};

// Sorted by default to match names(). Unsorted, it matches the report's written list, which ends
// with the reception files.
std::vector<std::string> withReceptionFiles(std::vector<std::string> names, bool sorted = true) {
    names.insert(names.end(), kReceptionFiles.begin(), kReceptionFiles.end());
    if (sorted) std::sort(names.begin(), names.end());
    return names;
}

TEST(StationKit, MakesEveryFileOfAnEmptyStation) {
    KitFixture f;
    const auto r = f.run();
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(f.names(), withReceptionFiles({"cl.bmp", "coast.txt", "coast_heo.txt", "coastline_hrv.pbm", "coastline_m11.bmp",
                                             "creas", "goes_coast.bmp", "himawari_coast.pbm", "label.txt",
                                             "met7_countries.pbm", "mtsat_coast.pbm", "nats", "prods", "scale.jpg",
                                             "town.txt"}));
    // Nothing existed before the run, so every entry, files and folders alike, counts as written.
    EXPECT_EQ(r->written.size(), f.names().size());
    // The drop-size key: 12 x 170, blue at the top (200 K), maroon at the bottom (330 K).
    const auto scale = tesmar::display::readJpeg(f.station / "scale.jpg");
    ASSERT_TRUE(scale) << scale.error();
    EXPECT_EQ(scale->width, 12);
    EXPECT_EQ(scale->height, 170);
    EXPECT_GT(scale->pixel(6, 2)[2], 200);
    EXPECT_GT(scale->pixel(6, 167)[0], 100);
    EXPECT_LT(scale->pixel(6, 167)[2], 60);
    // The Sun tracker's map: 462 pixels square, 24-bit.
    const auto map = contents(f.station / "cl.bmp");
    ASSERT_GE(map.size(), 54U);
    EXPECT_EQ(map.substr(0, 2), "BM");
    // Bytes 18–19 hold the width little-endian: 462 = 206 + 256 × 1.
    EXPECT_EQ(static_cast<unsigned char>(map[18]) + 256 * static_cast<unsigned char>(map[19]), 462);
    EXPECT_TRUE(r->kept.empty());

    EXPECT_EQ(contents(f.station / "label.txt"), "EUMETSAT \n");
    // The zone table's +4024-00341 means 40°24' N, 3°41' W, which is 40.40 and -3.683 degrees,
    // written as 4040 and -368. The Tokyo entry is not listed.
    EXPECT_EQ(contents(f.station / "town.txt"), "LON LAT NAME (x100 degrees)\n-368 4040 Madrid\n");
    EXPECT_EQ(contents(f.station / "coast.txt"),
              ">0\n-50 0\n50 0\n>\n17000 0\n17100 100\n>\n1000 4500\n1050 4550\n>\n");

    const auto bmp = contents(f.station / "coastline_m11.bmp");
    ASSERT_EQ(bmp.size(), kBmpSize);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    const auto pbm = contents(f.station / "coastline_hrv.pbm");
    ASSERT_EQ(pbm.size(), kPbmSize);
    EXPECT_EQ(pbm.substr(0, 3), "P4\n");

    // The shoreline crosses the sub-satellite point, drawn whole: VIS/IR (1856, 1856) and its
    // neighbours along the equator, HRV (5566, 5566).
    for (int column = 1850; column <= 1862; ++column)
        EXPECT_TRUE(bmpCoast(bmp, 1856, 3711 - column)) << column;
    // The line is one pixel thick, so the row below the equator stays clear.
    EXPECT_FALSE(bmpCoast(bmp, 1857, 3711 - 1856));
    EXPECT_TRUE(pbmCoast(pbm, 11132 - 5566, 11133 - 5566));
    EXPECT_FALSE(pbmCoast(pbm, 11132 - 5567, 11133 - 5566));

    // The border is in both masks too.
    const auto border = tesmar::nav::geoToVisIr(10, 45, {});
    EXPECT_TRUE(bmpCoast(bmp, border->line, 3711 - border->column));
    const auto hrvBorder = tesmar::nav::geoToHrv(10, 45, {});
    EXPECT_TRUE(pbmCoast(pbm, 11132 - hrvBorder->line, 11133 - hrvBorder->column));
}

// gmt leaves files in its working folder; it must work in a scratch folder that goes away.
TEST(StationKit, GmtWorksInAScratchFolder) {
    KitFixture f;
    const auto where = f.tmp / "gmt-ran-in";
    f.fakeGmt("pwd > '" + where.string() + "'\necho '> a'; echo '0 0'\n");
    ASSERT_TRUE(f.run().ok());
    auto folder = contents(where);
    ASSERT_FALSE(folder.empty());
    // Drops the newline that pwd writes.
    folder.pop_back();
    EXPECT_NE(fs::path(folder), fs::current_path());
    EXPECT_NE(fs::path(folder), f.station);
    EXPECT_FALSE(fs::exists(folder));
}

TEST(StationKit, NeverReplacesTheUsersFilesAndNeedsNoGmtForThem) {
    KitFixture f;
    // A failing gmt shows that gmt is not needed when coast.txt already exists.
    f.fakeGmt("exit 1\n");
    f.tmp.write("station/label.txt", "My station\n");
    f.tmp.write("station/town.txt", "mine\n");
    f.tmp.write("station/coast.txt", ">0\n0 0\n>\n");
    f.tmp.write("station/nats/scene.nat", "x");
    const auto r = f.run();
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(contents(f.station / "label.txt"), "My station\n");
    EXPECT_EQ(contents(f.station / "town.txt"), "mine\n");
    EXPECT_EQ(contents(f.station / "coast.txt"), ">0\n0 0\n>\n");
    EXPECT_EQ(contents(f.station / "nats/scene.nat"), "x");
    // Kept entries are reported in the order the kit checks them, with folders marked by a
    // trailing slash.
    EXPECT_EQ(r->kept, (std::vector<std::string>{"nats/", "label.txt", "town.txt", "coast.txt"}));
    EXPECT_EQ(r->written, withReceptionFiles({"prods/", "creas/", "coastline_m11.bmp", "coastline_hrv.pbm",
                                              "met7_countries.pbm", "goes_coast.bmp", "mtsat_coast.pbm",
                                              "himawari_coast.pbm", "coast_heo.txt", "cl.bmp", "scale.jpg"},
                                             false));
    // The masks follow the user's coast.txt.
    EXPECT_TRUE(bmpCoast(contents(f.station / "coastline_m11.bmp"), 1856, 3711 - 1856));

    // A second run finds everything and changes nothing.
    const auto again = f.run();
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_TRUE(again->written.empty());
    // On the second run every entry in the folder is reported as kept.
    EXPECT_EQ(again->kept.size(), f.names().size());
}

// The orbit view's coast: a header, then every 20th line of coast.txt; the user's own is kept.
TEST(StationKit, OrbitCoastTakesEveryTwentiethLineOfTheCoast) {
    KitFixture f;
    std::string coast = ">0\n";
    for (int n = 2; n <= 45; ++n) coast += n % 7 == 0 ? ">\n" : std::to_string(n * 100) + " " + std::to_string(n) + "\n";
    f.tmp.write("station/coast.txt", coast);
    ASSERT_TRUE(f.run().ok());
    EXPECT_EQ(contents(f.station / "coast_heo.txt"), ">0\n2000 20\n4000 40\n");

    // A fresh fixture, so the user's coast_heo.txt exists before the first run.
    KitFixture mine;
    mine.tmp.write("station/coast.txt", coast);
    mine.tmp.write("station/coast_heo.txt", "mine\n");
    const auto r = mine.run();
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(contents(mine.station / "coast_heo.txt"), "mine\n");
    EXPECT_NE(std::find(r->kept.begin(), r->kept.end(), "coast_heo.txt"), r->kept.end());
}

// The station's programs link to those of the build tree; a program of the user's, or a link
// to one that is not there (yet), stays as it was.
TEST(StationKit, LinksTheStationsProgramsButNeverReplacesTheUsers) {
    const struct {
        const char* name;
        // Built program paths come from the STATION_DECO_PROGRAM and PCA_PROGRAM macros.
        fs::path built;
    } programs[] = {{"deco", STATION_DECO_PROGRAM}, {"pca", PCA_PROGRAM}};
    {
        KitFixture f;
        ASSERT_TRUE(f.run().ok());
        for (const auto& p : programs) {
            EXPECT_TRUE(fs::is_symlink(f.station / p.name)) << p.name;
            // equivalent follows the link, so this checks the target, not just that a link exists.
            EXPECT_TRUE(fs::equivalent(f.station / p.name, p.built)) << p.name;
        }
    }
    for (const auto& p : programs) {
        KitFixture f;
        f.tmp.write(std::string("station/") + p.name, "#!/bin/sh\n");
        const fs::path elsewhere = f.tmp / "not-installed-yet";
        const auto other = std::string(p.name) == "deco" ? "pca" : "deco";
        // The other program gets a link to a path that is never created; this dangling link must
        // survive as well.
        fs::create_symlink(elsewhere, f.station / other);
        const auto r = f.run();
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(contents(f.station / p.name), "#!/bin/sh\n") << p.name;
        EXPECT_EQ(fs::read_symlink(f.station / other), elsewhere) << other;
        for (const auto* name : {p.name, other}) {
            EXPECT_NE(std::find(r->kept.begin(), r->kept.end(), name), r->kept.end()) << name;
            EXPECT_EQ(std::find(r->written.begin(), r->written.end(), name), r->written.end())
                << name;
        }
    }
}

TEST(StationKit, FailingGmtLeavesNoCoastFileButTheRest) {
    struct Case {
        const char* what;
        std::string gmtBody;  // empty: no gmt at that path
        const char* expected;
    };
    // Cases: no program at the path, a non-zero exit with a message on stderr, empty output, and a
    // segment whose point is not numbers.
    const Case cases[] = {
        {"missing program", "", "No such file"},
        {"error exit", "echo 'coast: cannot find GSHHG data' >&2\nexit 71\n",
         "cannot find GSHHG data"},
        {"no output", "exit 0\n", "no shoreline"},
        {"garbage", "echo '> a'; echo 'not numbers'\n", "not a point"},
    };
    for (const auto& c : cases) {
        KitFixture f;
        if (c.gmtBody.empty())
            f.sources.gmt = f.tmp / "no-gmt-here";
        else
            f.fakeGmt(c.gmtBody);
        const auto r = f.run();
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << c.what << ": " << r.error();
        // Every case except the unparsable output must name the gmt gmt-gshhg-low packages in the
        // error.
        if (std::string(c.what) != "garbage") {
            EXPECT_NE(r.error().find("gmt gmt-gshhg-low"), std::string::npos)
                << c.what << ": " << r.error();
        }
        // Without coast.txt there are no masks, no orbit coast and no cl.bmp, yet the reception
        // files, label, towns, scale and folders are still written.
        EXPECT_EQ(f.names(), withReceptionFiles({"creas", "label.txt", "nats", "prods", "scale.jpg", "town.txt"}))
            << c.what;
    }
}

// The run reports failure and names tzdata, but only town.txt is missing; the masks are still
// made.
TEST(StationKit, MissingZoneTableFailsOnlyTheTowns) {
    KitFixture f;
    f.sources.zoneTables = {f.tmp / "absent.tab"};
    const auto r = f.run();
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("tzdata"), std::string::npos) << r.error();
    EXPECT_FALSE(fs::exists(f.station / "town.txt"));
    EXPECT_TRUE(fs::exists(f.station / "coastline_hrv.pbm"));
}

// Looks in each non-empty PATH entry for an executable named gmt. An unset PATH gives false.
bool gmtInstalled() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && ::access((fs::path(d) / "gmt").c_str(), X_OK) == 0) return true;
    return false;
}

// With the real data: every visible vertex of coast.txt lies on a coast cell of both masks.
TEST(StationKit, RealGshhgLinesMatchTheirMasks) {
    if (!gmtInstalled()) GTEST_SKIP() << "gmt is not installed (Debian packages gmt gmt-gshhg-low)";
    KitFixture f;
    f.sources.gmt = "gmt";
    const auto r = f.run();
    ASSERT_TRUE(r.ok()) << r.error();
    // coast.txt holds hundredths of a degree, hence the division by 100 below.
    const auto lines = kit::parseCoastText(contents(f.station / "coast.txt"));
    ASSERT_GT(kit::pointCount(lines), 10000U);
    const auto bmp = contents(f.station / "coastline_m11.bmp");
    const auto pbm = contents(f.station / "coastline_hrv.pbm");
    ASSERT_EQ(bmp.size(), kBmpSize);
    ASSERT_EQ(pbm.size(), kPbmSize);
    std::size_t checked = 0;
    for (const auto& line : lines)
        for (const auto& p : line) {
            const auto v = tesmar::nav::geoToVisIr(p.lon / 100.0, p.lat / 100.0, {});
            const auto h = tesmar::nav::geoToHrv(p.lon / 100.0, p.lat / 100.0, {});
            // Skips vertices the navigation cannot place and lines outside the mask rows.
            if (!v || !h || v->line > 3711 || h->line < 0 || h->line > 11132) continue;
            // Cells the read-out's navigation places in space are left out on purpose.
            if (kit::visIrCellOnDisk(v->line, v->column)) {
                ASSERT_TRUE(bmpCoast(bmp, v->line, 3711 - v->column)) << p.lon << " " << p.lat;
            }
            if (kit::hrvCellOnDisk(h->line, h->column)) {
                ASSERT_TRUE(pbmCoast(pbm, 11132 - h->line, 11133 - h->column)) << p.lon << " " << p.lat;
            }
            // Counts vertices that pass the range filter, including those the on-disk checks then
            // skip.
            ++checked;
        }
    EXPECT_GT(checked, 10000U);
}

}  // namespace

namespace {

TEST(StationKit, ReceptionFilesHaveTheSizesTheAssemblyNeeds) {
    std::map<std::string, std::size_t> sizes;
    // Reception files are name and byte pairs kept in memory; a name that is absent would read as
    // size 0 here.
    for (const auto& f : kit::receptionFiles()) sizes[f.name] = f.bytes.size();
    EXPECT_EQ(sizes["cabecero.nat"], 5153u);
    EXPECT_EQ(sizes["cabecerr.nat"], 5153u);
    EXPECT_EQ(sizes["zeroh"], 3235638u);
    EXPECT_EQ(sizes["zeron"], 2159158u);
    EXPECT_EQ(sizes["pro"], 425551u);
    EXPECT_EQ(sizes["epi"], 380415u);
    // 112 lines of 62 bytes each.
    EXPECT_EQ(sizes["hformat.txt"], 112u * 62);  // 61 characters and a newline a line
    for (const auto& f : kit::receptionFiles())
        if (f.name == "zeroh") {
            // zeroh must parse as an xRIT header with an image part: uncompressed and 5568 columns
            // wide.
            const auto header = station::xrit::parseHeader(f.bytes);
            ASSERT_TRUE(header && header->image);
            EXPECT_EQ(header->image->compression, 0);
            EXPECT_EQ(header->image->columns, 5568);
        }
}

}  // namespace
