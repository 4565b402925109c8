// `tesmar bufr`: the observations of a product as JSON, the radar grid as CSV, and the
// refusals of files and options.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/formats/bufr_writer.h"
#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/formats/bufr_layouts.h"

using namespace bufr_testing;
using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::TempDir;

namespace {

std::string text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Two observations; the lifted index (reference −20) coded 25 and 3.
Bytes giiFile() {
    const ElementValues v = {{14, {codedLatitude(40.5), codedLatitude(-12.25)}},
                             {15, {codedLongitude(-3.5), codedLongitude(170)}},
                             {19, {25, std::nullopt}}};
    return message(
        {.subsets = 2, .F = 3, .X = 1, .Y = 71, .data = compressedData(kGiiWidths, v, 2)});
}

// One IASI observation with three temperature levels and two humidity levels.
Bytes iasiFile() {
    const auto layout = tesmar::formats::productLayout(tesmar::formats::BufrProduct::Iasi,
                                                       [] {
                                                           tesmar::formats::BufrMessage m;
                                                           m.F = 3, m.X = 40, m.Y = 7;
                                                           return m;
                                                       }(),
                                                       {});
    BitWriter w;
    int number = 0;
    auto element = [&](std::uint64_t value, int width) { w.put(value, width), w.put(0, 6); };
    for (const auto& e : layout->layout.entries) {
        ++number;
        if (e.group.empty()) {
            const std::uint64_t value = number == 13   ? codedLatitude(-30)
                                        : number == 14 ? codedLongitude(60)
                                        : number == 35 ? 2883
                                                       : 0;
            element(value, e.width);
            continue;
        }
        const int levels = e.group[1] == 16 ? 3 : 2;
        element(static_cast<std::uint64_t>(levels), e.width);
        for (int l = 0; l < levels; ++l)
            element(static_cast<std::uint64_t>(10000 * (l + 1)), e.group[0]),
                element(static_cast<std::uint64_t>(l + 7), e.group[1]);
    }
    return message({.subsets = 1, .F = 3, .X = 40, .Y = 7, .data = w.bytes()});
}

}  // namespace

TEST(BufrCommand, InstabilityObservationsAsJson) {
    TempDir dir;
    dir.write("gii.bufr", text(joined({Bytes(40, 0), giiFile()})));
    const auto run =
        runTesmar({"bufr", (dir / "gii.bufr").string(), "--product", "gii", "--index", "3"});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto j = jsonOut(run.out);
    EXPECT_EQ(j["product"], "gii");
    ASSERT_EQ(j["messages"].size(), 1u);
    const auto& m = j["messages"][0];
    EXPECT_EQ(m["offset"], 40);
    EXPECT_EQ(m["edition"], 3);
    EXPECT_EQ(m["subsets"], 2);
    EXPECT_EQ(m["descriptor"], "3 01 071");
    EXPECT_EQ(m["compressed"], true);
    EXPECT_EQ(m["status"], "read");
    ASSERT_EQ(j["observations"].size(), 2u);
    const auto& o = j["observations"][0];
    EXPECT_EQ(o["message"], 0);
    EXPECT_EQ(o["subset"], 1);
    EXPECT_DOUBLE_EQ(o["latitude"].get<double>(), 40.5);
    EXPECT_DOUBLE_EQ(o["longitude"].get<double>(), -3.5);
    EXPECT_EQ(o["coded"]["19"], 25);
    EXPECT_EQ(o["coded"]["14"], 13'050'000);
    EXPECT_EQ(o["value"], 5.0);
    EXPECT_TRUE(j["observations"][1]["value"].is_null());
    EXPECT_EQ(j["kept"], 1);
}

TEST(BufrCommand, IasiProfiles) {
    TempDir dir;
    dir.write("iasi.bufr", text(iasiFile()));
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
    const auto csv = dir / "creas/radar.csv";
    EXPECT_EQ(j["out"], csv.string());
    std::ifstream in(csv);
    std::vector<int> values;
    for (int v; in >> v;) values.push_back(v);
    ASSERT_EQ(values.size(), 65'536u);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[2], 3);
    EXPECT_EQ(values[2 * 256], 4);
    EXPECT_FALSE(std::filesystem::exists(dir / "creas/.radar.csv.part"));
}

TEST(BufrCommand, RefusedFilesAndOptions) {
    TempDir dir;
    const auto gii = giiFile();
    dir.write("gii.bufr", text(gii));
    dir.write("cut.bufr", text(Bytes(gii.begin(), gii.end() - 9)));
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
        {{"bufr", file("gii.bufr"), "--product", "amv"}, 1, "gii.bufr: it holds no amv message"},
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
    for (const auto& c : cases) {
        const auto run = runTesmar(c.args);
        EXPECT_EQ(run.code, c.code) << c.says << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}
