// `tesmar bufr`: the observations of a product as JSON, the radar grid as CSV, and the
// refusals of files and options.

#include <gtest/gtest.h>

#include <fstream>

#include "common/json_output.h"
#include "tools/synth/bufr_writer.h"
#include "tests/support/bufr_files.h"
#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/formats/bufr_layouts.h"

using namespace bufr_synth;
using testing_support::giiBufr;
using testing_support::iasiBufr;
using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::TempDir;

namespace {

// Copies the writer's bytes one for one into a string, because TempDir::write is given strings
// throughout these tests.
std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

}  // namespace

// Forty zero bytes come before the message, so reading it depends on the reader finding the
// message past leading bytes that are not BUFR. `--index 3` selects the coded element 19 that is
// reported as "value".
TEST(BufrCommand, InstabilityObservationsAsJson) {
    TempDir dir;
    dir.write("gii.bufr", std::string(40, '\0') + giiBufr());
    const auto run =
        runTesmar({"bufr", (dir / "gii.bufr").string(), "--product", "gii", "--index", "3"});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto j = jsonOut(run.out);
    EXPECT_EQ(j["product"], "gii");
    ASSERT_EQ(j["messages"].size(), 1u);
    const auto& m = j["messages"][0];
    // The offset counts from the start of the file, so it equals the 40-byte prefix.
    EXPECT_EQ(m["offset"], 40);
    EXPECT_EQ(m["edition"], 3);
    EXPECT_EQ(m["subsets"], 2);
    EXPECT_EQ(m["descriptor"], "3 01 071");
    EXPECT_EQ(m["compressed"], true);
    EXPECT_EQ(m["status"], "read");
    ASSERT_EQ(j["observations"].size(), 2u);
    const auto& o = j["observations"][0];
    // Messages are counted from 0, but subsets are counted from 1.
    EXPECT_EQ(o["message"], 0);
    EXPECT_EQ(o["subset"], 1);
    EXPECT_DOUBLE_EQ(o["latitude"].get<double>(), 40.5);
    EXPECT_DOUBLE_EQ(o["longitude"].get<double>(), -3.5);
    // The raw coded integers appear under "coded", keyed by element number. Coded 25 gives the
    // value 5.0 checked below.
    EXPECT_EQ(o["coded"]["19"], 25);
    EXPECT_EQ(o["coded"]["14"], 13'050'000);
    EXPECT_EQ(o["value"], 5.0);
    // A subset whose element is missing gets a null value, not 0.
    EXPECT_TRUE(j["observations"][1]["value"].is_null());
    // "kept" is 1 while "observations" lists both subsets, so only the observation with a value is
    // counted.
    EXPECT_EQ(j["kept"], 1);
}

// With `--profiles`, each IASI observation also carries "levels" and two arrays of pairs.
// "profile2" may hold fewer pairs than "levels": here it has 2 pairs and "profile" has 3.
TEST(BufrCommand, IasiProfiles) {
    TempDir dir;
    dir.write("iasi.bufr", iasiBufr());
    const auto run =
        runTesmar({"bufr", (dir / "iasi.bufr").string(), "--product", "iasi", "--profiles"});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto j = jsonOut(run.out);
    ASSERT_EQ(j["observations"].size(), 1u);
    const auto& o = j["observations"][0];
    EXPECT_DOUBLE_EQ(o["value"].get<double>(), 288.3);
    EXPECT_DOUBLE_EQ(o["latitude"].get<double>(), -30);
    EXPECT_EQ(o["levels"], 3);
    EXPECT_EQ(o["profile"].dump(), "[[10000,7],[20000,8],[30000,9]]");
    EXPECT_EQ(o["profile2"].dump(), "[[10000,7],[20000,8]]");
}

// Builds an uncompressed message with descriptor 3 21 001 whose three rows are {1,2,3}, an empty
// row and {4}. The report gives 3 rows and 3 columns, the longest row, while the CSV always covers
// a 256 × 256 grid.
TEST(BufrCommand, RadarGridWrittenAsCsv) {
    TempDir dir;
    dir.write("radar.bufr", text(message({.compressed = false,
                                          .F = 3,
                                          .X = 21,
                                          .Y = 1,
                                          .data = radarData({{{1, 2, 3}, {}, {4}}})})));
    const auto run = runTesmar({"bufr", (dir / "radar.bufr").string(), "--product", "radar",
                                "--dir", dir.path().string()});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto j = jsonOut(run.out);
    EXPECT_EQ(j["rows"], 3);
    EXPECT_EQ(j["columns"], 3);
    // The CSV is put under "creas" inside the `--dir` folder, and the JSON reports its path as
    // "out".
    const auto csv = dir / "creas/radar.csv";
    EXPECT_EQ(j["out"], csv.string());
    std::ifstream in(csv);
    std::vector<int> values;
    // Extraction stops at the first token that is not an integer, so the count below also proves
    // that every one of the 65,536 values was read in order.
    for (int v; in >> v;) values.push_back(v);
    ASSERT_EQ(values.size(), 65'536u);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[2], 3);
    // Row r begins at index r × 256. The empty second row still takes up indices 256..511, so the
    // third row's 4 sits at 512.
    EXPECT_EQ(values[2 * 256], 4);
    // The hidden ".part" name must not be left beside the finished CSV.
    EXPECT_FALSE(std::filesystem::exists(dir / "creas/.radar.csv.part"));
}

// Each case must give its exit code, print nothing on stdout and write exactly one stderr line
// containing `says`. Code 1 marks a file that cannot give the product, and code 2 marks a misused
// option.
TEST(BufrCommand, RefusedFilesAndOptions) {
    TempDir dir;
    const auto gii = giiBufr();
    dir.write("gii.bufr", gii);
    // Dropping the last 9 bytes leaves a message whose declared length runs past the end of the
    // file.
    dir.write("cut.bufr", gii.substr(0, gii.size() - 9));
    dir.write("text.bufr", std::string(700, 'x'));
    const auto file = [&](const char* name) { return (dir / name).string(); };
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;  // part of the one line on stderr
    };
    const std::vector<Case> cases = {
        {{"bufr", file("none.bufr"), "--product", "gii"}, 1, "none.bufr: cannot be opened"},
        {{"bufr", file("text.bufr"), "--product", "gii"}, 1, "text.bufr: not a BUFR file"},
        {{"bufr", file("cut.bufr"), "--product", "gii"},
         1,
         "cut.bufr: no message could be read: its length"},
        {{"bufr", file("gii.bufr"), "--product", "amv"}, 1, "gii.bufr: it holds no motion-vector (AMV) message"},
        {{"bufr", file("gii.bufr"), "--product", "radar", "--dir", dir.path().string()},
         1,
         "gii.bufr: "},
        {{"bufr", file("gii.bufr"), "--product", "sounding", "--channel", "20"},
         2,
         "sounding channel"},
        {{"bufr", file("gii.bufr"), "--product", "gii", "--index", "0"}, 2, "instability product"},
        {{"bufr", file("gii.bufr"), "--product", "tovs"}, 2, "BUFR product"},
        {{"bufr", file("gii.bufr"), "--product", "gii", "--channel", "3"},
         2,
         "--channel is for soundings"},
        {{"bufr", file("gii.bufr"), "--product", "gii", "--profiles"}, 2, "--profiles is for IASI"},
        {{"bufr", file("gii.bufr"), "--product", "gii", "--out", file("x.csv")},
         2,
         "--out and --dir are for the radar"},
    };
    // Every case is checked without stopping at the first failure, so one run reports all the
    // refusals that went wrong.
    for (const auto& c : cases) {
        const auto run = runTesmar(c.args);
        EXPECT_EQ(run.code, c.code) << c.says << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Exactly one newline: one line, with no extra diagnostics after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

namespace {

// A compressed message of `product` whose observations are given by element number.
Bytes productFile(tesmar::formats::BufrProduct product, int X, int Y, const ElementValues& v,
                  int subsets) {
    // Only the descriptor is set on the message, since that is what productLayout is given to
    // choose the layout here. Widths are collected in layout order so that compressedData packs
    // each element at the width the reader will expect.
    tesmar::formats::BufrMessage m;
    m.F = 3, m.X = X, m.Y = Y;
    const auto layout = tesmar::formats::productLayout(product, m, {});
    std::vector<int> widths;
    for (const auto& e : layout->layout.entries) widths.push_back(e.width);
    return message(
        {.subsets = subsets, .F = 3, .X = X, .Y = Y, .data = compressedData(widths, v, subsets)});
}

// HIRS soundings around 10 E 45 N, channel 1 (element 37 + 6) at 278.45 K and 280 K, a
// third without its temperature, on a 3 × 3 patch for the isolines.
Bytes soundingFile() {
    // Nine subsets form a 3 × 3 grid at 44..46 N, 9..11 E. Elements 22 and 23 hold the position.
    // Channel 1's coded value is 27845 at 45 N 10 E, missing at 44 N 9 E, and otherwise 27900 + 50
    // × (lat − 44), that is 27900, 27950 or 28000. That leaves 8 values with data.
    ElementValues v;
    for (int lat = 44; lat <= 46; ++lat)
        for (int lon = 9; lon <= 11; ++lon) {
            v[22].push_back(codedLatitude(lat));
            v[23].push_back(codedLongitude(lon));
            v[37 + 6 * 1].push_back(lat == 45 && lon == 10 ? 27845
                                    : lat == 44 && lon == 9
                                        ? std::nullopt
                                        : std::optional<std::uint64_t>(27900 + 50 * (lat - 44)));
        }
    // Descriptor 3 10 008 selects the sounding layout, with one subset per grid point.
    return productFile(tesmar::formats::BufrProduct::Sounding, 10, 8, v, 9);
}

// One motion vector at 10 E 45 N: 500 hPa, blowing from the east at 15.5 m/s.
Bytes amvFile() {
    const ElementValues v = {{12, {codedLatitude(45)}},
                             {13, {codedLongitude(10)}},
                             {16, {5000}},
                             {17, {90}},
                             {18, {155}}};
    // A single subset under descriptor 3 10 014.
    return productFile(tesmar::formats::BufrProduct::Amv, 10, 14, v, 1);
}

// The same Native file serves as the picture for every overlay case in a test.
std::string nativeEurope(const TempDir& dir) {
    return dir.native("europe.nat", testing_support::smallStandard(3150, 3400)).string();
}

// Channel 9, the centre at 10 E 45 N and the PNG path are fixed. The case's options are appended
// last, so "more" always begins with `--product` and its name.
testing_support::TesmarRun overlay(const std::string& nat, const std::string& bufr,
                                   const std::string& png, std::vector<std::string> more) {
    std::vector<std::string> a{"bufr-overlay", nat,  bufr, "--channel", "9",
                               "--centre",     "10", "45", "--out",     png};
    a.insert(a.end(), more.begin(), more.end());
    return runTesmar(a);
}

}  // namespace

TEST(BufrOverlayCommand, ProductsDrawnOverThePicture) {
    TempDir dir;
    const auto nat = nativeEurope(dir);
    dir.write("s.bufr", text(soundingFile()));
    dir.write("gii.bufr", giiBufr());
    dir.write("amv.bufr", text(amvFile()));
    dir.write("iasi.bufr", iasiBufr());
    const auto png = (dir / "o.png").string();
    using station::Json;
    // "kept" counts the observations with a value, "drawn" those actually marked, "limits" the
    // colour range reported, "contours" whether isolines were traced, and "notice" an optional
    // message (null when absent). With `--fix --limits 270 279`, only the three values at or below
    // 279 K are drawn: 278.45 and the two 279.00 at 44 N.
    const struct {
        std::string bufr;
        std::vector<std::string> more;
        int kept, drawn;
        Json limits;
        bool contours;
        Json notice;
    } cases[] = {
        // The fields 270/290 hold the data (278.45 .. 280.00 K): they become its rounded ends.
        {"s.bufr",
         {"--product", "sounding", "--sounding-channel", "1"},
         8,
         8,
         Json::array({278, 280}),
         false,
         Json()},
        {"s.bufr",
         {"--product", "sounding", "--type", "dots", "--fix", "--limits", "270", "279"},
         8,
         3,
         Json::array({270, 279}),
         false,
         Json()},
        {"s.bufr",
         {"--product", "sounding", "--sparse", "2"},
         8,
         2,
         Json::array({278, 280}),
         false,
         Json()},
        {"s.bufr",
         {"--product", "sounding", "--type", "isolines", "--fix", "--limits", "278", "281",
          "--levels", "4", "--colour", "red"},
         8,
         8,
         Json::array({278, 281}),
         true,
         Json()},
        {"gii.bufr",
         {"--product", "gii", "--index", "3", "--type", "dots"},
         1,
         1,
         Json::array({5, 5}),
         false,
         Json()},  // the lifted index coded 25 at 40 N 3 W; one value, limits left equal
        {"amv.bufr", {"--product", "amv"}, 1, 1, Json::array({0, 1000}), false, Json()},
        {"iasi.bufr",
         {"--product", "iasi"},
         1,
         0,
         Json::array({270, 310}),
         false,
         "IASI data close to (60,-30)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.more));
        // The PNG is removed first, so the existence check proves that this case wrote it.
        std::filesystem::remove(png);
        const auto r = overlay(nat, (dir / c.bufr).string(), png, c.more);
        ASSERT_EQ(r.code, 0) << r.err;
        const auto j = jsonOut(r.out);
        EXPECT_EQ(j["out"], png);
        EXPECT_TRUE(std::filesystem::exists(png));
        // more[1] is the product name, because every case starts with `--product`.
        EXPECT_EQ(j["product"], c.more[1]);
        EXPECT_EQ(j["kept"], c.kept);
        EXPECT_EQ(j["drawn"], c.drawn);
        EXPECT_EQ(j["limits"], c.limits);
        // Only the isolines case traces contours. The other types must report zero.
        EXPECT_EQ(j["contours"].get<int>() > 0, c.contours);
        EXPECT_EQ(j["notice"], c.notice);
        // Besides one mark per drawn observation, at least one more mark is expected, for the
        // caption.
        EXPECT_GE(j["marks"].get<int>(), 1 + c.drawn);  // the caption at least
        if (c.more[1] == "sounding") {
            EXPECT_EQ(j["channel"], 1);
        }
    }
}

// Refusals must leave no PNG behind and print only one stderr line. Code 1 covers what the files
// cannot give, and code 2 covers option combinations the overlay does not accept.
TEST(BufrOverlayCommand, RefusalsAndBadOptions) {
    TempDir dir;
    const auto nat = nativeEurope(dir);
    dir.write("gii.bufr", giiBufr());
    const auto gii = (dir / "gii.bufr").string();
    const auto png = (dir / "p.png").string();
    const struct {
        std::string bufr;
        std::vector<std::string> more;
        int code;
        std::string says;
    } cases[] = {
        {gii, {"--product", "gii", "--zoom", "400", "300"}, 1, "not enabled on zoomed images"},
        {gii, {"--product", "amv"}, 1, "gii.bufr: it holds no motion-vector (AMV) message"},
        {(dir / "none.bufr").string(), {"--product", "gii"}, 1, "none.bufr: cannot be opened"},
        {gii, {"--product", "radar"}, 2, "BUFR product"},
        {gii, {"--product", "amv", "--type", "dots"}, 2, "--type, --levels and --fix"},
        {gii, {"--product", "iasi", "--sparse", "2"}, 2, "--sparse is not for IASI"},
        {gii, {"--product", "gii", "--sounding-channel", "2"}, 2, "--sounding-channel is for"},
        {gii, {"--product", "sounding", "--index", "2"}, 2, "--index is for"},
        {gii, {"--product", "gii", "--fix"}, 2, "--fix needs --limits"},
        {gii, {"--product", "gii", "--limits", "1.5", "3"}, 2, "limit"},
        {gii, {"--product", "gii", "--type", "contours"}, 2, "display type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.more));
        const auto r = overlay(nat, c.bufr, png, c.more);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The output picture must not exist even when the refusal comes from the data rather than
        // the options.
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}
