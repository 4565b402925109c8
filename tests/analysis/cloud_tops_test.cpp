/*
 * Tests for the cloud-top analysis. They cover the three-entry TopList, the indices of one window,
 * the time keys, the results line and filed values, and the CloudTable with its chart. They also
 * analyse whole synthetic files and run them into cloud_analysis.txt. The files are built from
 * synth::SyntheticScene in a TempDir, with cold discs planted in channel 9 and the same discs 10 K
 * colder in channel 7, so the expected tops and indices follow from the planted temperatures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <locale>

#include "tests/support/temp_dir.h"
#include "viewer/analysis/cloud_run.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/navigation.h"
#include "viewer/scene/point_value.h"

namespace {

using namespace tesmar::analysis;
using testing_support::TempDir;

// ---- The top list ----------------------------------------------------------------------------

struct Offer {
    double value;
    int line, column;
};
// `start` is true for an entry that still holds one of the list's start values.
struct Slot {
    double value;
    int line, column;
    bool start;
};

TEST(TopList, OffersAsTheListTakesThem) {
    // A first pixel far from the corner pushes the start entries down: (-400 at 0 0, -401 at 1 1).
    const Offer first{-250, 500, 500};
    const struct {
        const char* what;
        std::vector<Offer> offers;
        std::array<Slot, 3> slots;
    } cases[] = {
        {"nothing offered", {}, {{{-400, 0, 0, true}, {-401, 1, 1, true}, {-402, 2, 2, true}}}},
        {"first pixel",
         {first},
         {{{-250, 500, 500, false}, {-400, 0, 0, true}, {-401, 1, 1, true}}}},
        {"every later pixel near the first: the start entries stay",
         {first, {-260, 510, 510}, {-255, 500, 529}, {-250, 529, 500}},
         {{{-250, 500, 500, false}, {-400, 0, 0, true}, {-401, 1, 1, true}}}},
        {"colder next to slot 1 replaces it in place",
         {first, {-270, 900, 900}, {-280, 1500, 1500}, {-240, 510, 519}},
         {{{-240, 510, 519, false}, {-270, 900, 900, false}, {-280, 1500, 1500, false}}}},
        {"distance 30 is not near",
         {first, {-240, 515, 515}},
         {{{-240, 515, 515, false}, {-250, 500, 500, false}, {-400, 0, 0, true}}}},
        {"colder than slot 1 near slot 2: slot 1 moves down, slot 3 stays",
         {first, {-270, 900, 900}, {-280, 1500, 1500}, {-240, 905, 905}},
         {{{-240, 905, 905, false}, {-250, 500, 500, false}, {-280, 1500, 1500, false}}}},
        {"between slots 1 and 2, near slot 1: dropped",
         {first, {-270, 900, 900}, {-260, 505, 505}},
         {{{-250, 500, 500, false}, {-270, 900, 900, false}, {-400, 0, 0, true}}}},
        {"between slots 1 and 2, near slot 2: replaces it",
         {first, {-270, 900, 900}, {-280, 1500, 1500}, {-260, 910, 910}},
         {{{-250, 500, 500, false}, {-260, 910, 910, false}, {-280, 1500, 1500, false}}}},
        {"between slots 1 and 2, far: slot 2 moves down",
         {first, {-270, 900, 900}, {-280, 1500, 1500}, {-260, 2000, 2000}},
         {{{-250, 500, 500, false}, {-260, 2000, 2000, false}, {-270, 900, 900, false}}}},
        {"between slots 2 and 3: near slot 1 or 2 dropped, far taken",
         {first,
          {-270, 900, 900},
          {-280, 1500, 1500},
          {-275, 510, 510},
          {-275, 890, 890},
          {-275, 2500, 2500}},
         {{{-250, 500, 500, false}, {-270, 900, 900, false}, {-275, 2500, 2500, false}}}},
        {"as cold as slot 3: dropped",
         {first, {-270, 900, 900}, {-280, 1500, 1500}, {-280, 3000, 3000}},
         {{{-250, 500, 500, false}, {-270, 900, 900, false}, {-280, 1500, 1500, false}}}},
        {"as cold as slot 1, far: not above slot 1, so it becomes slot 2",
         {first, {-270, 900, 900}, {-280, 1500, 1500}, {-250, 2000, 2000}},
         {{{-250, 500, 500, false}, {-250, 2000, 2000, false}, {-270, 900, 900, false}}}},
        {"a pixel without a value (-400) still takes a start slot's place far from it",
         {first, {-400, 800, 800}},
         {{{-250, 500, 500, false}, {-400, 0, 0, true}, {-400, 800, 800, false}}}},
    };
    // Each case starts from an empty list, and all three slots are compared in value, position and
    // start flag.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TopList list;
        for (const auto& o : c.offers) list.offer(o.value, {o.line, o.column});
        for (std::size_t k = 0; k < 3; ++k) {
            const auto& got = list.topSlots()[k];
            EXPECT_EQ(got.value, c.slots[k].value) << "slot " << k + 1;
            EXPECT_EQ(got.at.line, c.slots[k].line) << "slot " << k + 1;
            EXPECT_EQ(got.at.column, c.slots[k].column) << "slot " << k + 1;
            EXPECT_EQ(got.startValue, c.slots[k].start) << "slot " << k + 1;
        }
    }
}

// ---- The window's indices --------------------------------------------------------------------

TopWindow filledWindow(double t9, double t10, double t7) {
    // Fills every cell of the three channel windows with one temperature per channel.
    TopWindow w;
    w.t9.fill(t9);
    w.t10.fill(t10);
    w.t7.fill(t7);
    return w;
}

TEST(WindowIndices, BandsEntropyAndRoughnessOfAPlantedWindow) {
    // The top (220 K) at the centre, cells without a value on its line, 240 K to the south
    // (20 K above: not within 20) and 260 K to the north.
    TopWindow w = filledWindow(0, 0, 0);
    // The 3721 cells are 61 x 61. Rows south of the top read 240 K, rows north of it 260 K, and
    // the top's own row stays 0 apart from the top itself.
    for (int dl = -kWindowHalf; dl <= kWindowHalf; ++dl)
        for (int dc = -kWindowHalf; dc <= kWindowHalf; ++dc)
            if (dl != 0) w.t9[TopWindow::cell(dl, dc)] = dl < 0 ? 240 : 260;
    w.t9[TopWindow::cell(0, 0)] = 220;
    w.t7[TopWindow::cell(0, 0)] = 210;   // colder in channel 7
    w.t10[TopWindow::cell(0, 0)] = 215;  // (T - T10)(T7 - T) < 0

    const auto x = windowIndices(w, 220);
    // Empty cells count in every band. The 30 rows at 240 K (1830 cells) fall in n25, and the 30
    // rows at 260 K in n45.
    EXPECT_EQ(x.n50, 3721);
    EXPECT_EQ(x.n20, 61);  // the top and the 60 empty cells
    EXPECT_EQ(x.n5, 61);
    EXPECT_EQ(x.n25, 1830);
    EXPECT_EQ(x.n45, 1830);
    // Shares use n50 + 1 = 3722 as their denominator, and the entropy sums over the bins of 61,
    // 1830 and 1830 cells.
    const double d = 3722;
    EXPECT_NEAR(x.entropy, -(61 / d * std::log(61 / d) + 2 * (1830 / d) * std::log(1830 / d)),
                1e-12);
    // The curvature is (n5 - 2 n25 + n45) x 10 / n50, here (61 - 3660 + 1830) x 10 / 3721.
    EXPECT_NEAR(x.curv, (61 - 2 * 1830 + 1830) * 10.0 / 3721, 1e-12);
    // f79 counts the one cell with channel 7 colder than channel 9, the top, over n20 + 1 = 62.
    EXPECT_NEAR(x.f79, 100.0 / 62, 1e-12);
    EXPECT_NEAR(x.f20, 100.0 * 61 / d, 1e-12);
    // Only the top gives a nonzero product: (220 - 215)(210 - 220) = -50, counted as -1 over 3722.
    EXPECT_NEAR(x.signCorr, -1 / d, 1e-15);
    // The 11 x 11 centre: 55 cells of 240, 55 of 260, the top and 10 empty cells.
    const double mean = (55 * 240 + 55 * 260 + 220) / 121.0;
    const double squares = (55 * 240.0 * 240 + 55 * 260.0 * 260 + 220.0 * 220) / 121.0;
    EXPECT_NEAR(x.roughness, std::sqrt(squares - mean * mean), 1e-9);
}

TEST(WindowIndices, DegenerateWindowsStayFinite) {
    // These cases would divide by zero or take the root of a negative number in a naive formula;
    // each expects fixed values and finite fractions. Where nothing lies within 50 K, every count,
    // the curvature, the entropy and the roughness are 0.
    const struct {
        const char* what;
        TopWindow window;
        double ttop;
        int n50, n5;
        double curv, entropy, roughness;
    } cases[] = {
        // A start slot far from the stored area: every cell empty, all in the first bin.
        {"all empty around 400 K", filledWindow(0, 0, 0), 400, 3721, 3721, 10,
         -(3721 / 3722.0) * std::log(3721 / 3722.0), 0},
        // 12 K above the top: between the bands, so the curvature's denominator is 0.
        {"between the bands", filledWindow(212, 212, 212), 200, 3721, 0, 0,
         -(3721 / 3722.0) * std::log(3721 / 3722.0), 0},
        {"nothing within 50 K", filledWindow(290, 290, 290), 200, 0, 0, 0, 0, 0},
        // A flat centre whose naive variance rounds below 0.
        {"flat centre", filledWindow(200.02, 200, 200), 200.02, 3721, 3721, 10,
         -(3721 / 3722.0) * std::log(3721 / 3722.0), 0},
    };
    // In "all empty around 400 K" every cell reads 0, which counts in every band, so curv = (3721
    // - 0 + 0) x 10 / 3721 = 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto x = windowIndices(c.window, c.ttop);
        EXPECT_EQ(x.n50, c.n50);
        EXPECT_EQ(x.n5, c.n5);
        EXPECT_DOUBLE_EQ(x.curv, c.curv);
        EXPECT_NEAR(x.entropy, c.entropy, 1e-12);
        // Compared exactly: the flat centre must give a roughness of 0, not NaN from the root of a
        // slightly negative variance.
        EXPECT_EQ(x.roughness, c.roughness);
        EXPECT_TRUE(std::isfinite(x.f79) && std::isfinite(x.f20) && std::isfinite(x.signCorr));
    }
}

// ---- Keys, the results line, the filed values --------------------------------------------------

TEST(CloudKeys, FromTheSceneTime) {
    const struct {
        const char* bsc;
        bool shortSpan;
        std::optional<std::array<int, 3>> keys;  // k1, k2, q
    } cases[] = {
        {"201907140000", true, std::array{1, 0, 0}},  // minutes 0, 15, 30, 45: 1, 7, 13, 19
        {"201907140715", true, std::array{7, 7, 1}},
        {"201907141230", true, std::array{13, 12, 2}},
        {"201907142345", true, std::array{19, 23, 3}},
        {"201907141859", true, std::array{24, 18, 3}},
        {"201907140000", false, std::array{7, 4, 0}},  // month, day div 3
        {"201912311800", false, std::array{12, 10, 3}},
        {"201901020600", false, std::array{1, 0, 1}},
        {"201913011200", false, std::nullopt},  // month 13
        {"201903182400", true, std::nullopt},   // hour 24
        {"201903181260", true, std::nullopt},   // minute 60
        {"20190318120a", true, std::nullopt},
        {"2019031812", true, std::nullopt},
    };
    // For short spans, k1 = minute x 2 / 5 + 1 in integers (minute 59 gives 24), k2 is the hour
    // and q is hour / 6 (hour 18 gives 3). For long spans, k1 is the month, k2 is day / 3 (day 31
    // gives 10) and q is again hour / 6. Malformed or out-of-range times give no keys.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bsc);
        const auto k = cloudKeys(c.bsc, c.shortSpan);
        ASSERT_EQ(k.has_value(), c.keys.has_value());
        if (k) {
            EXPECT_EQ((std::array{k->k1, k->k2, k->q}), *c.keys);
        }
    }
}

// Decimal commas in the C++ locale must not reach the results file.
struct CommaDecimals : std::numpunct<char> {
    // Makes the global locale print a decimal comma, so the test can check that resultsLine
    // ignores it.
    char do_decimal_point() const override { return ','; }
};

TEST(ResultsLine, TemperatureTruncatedWhenFiledAndShownWithTwoDecimals) {
    TopIndices x;
    x.ttop = 210.9;
    x.entropy = 0.4567;
    x.roughness = 1.26;
    x.f79 = 12.4;
    x.f20 = 33.6;
    x.signCorr = -0.004;  // shown as 0.00, not -0.00
    x.curv = -1.236;
    x.n5 = 14;
    x.n25 = 3;
    x.n45 = 0;
    // The previous global locale is restored right after the call, so later tests are unaffected.
    const std::locale before =
        std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    const auto line = resultsLine("201903181245", {3153, 1853}, x);
    std::locale::global(before);
    // The line drops the year and shows entropy x 10 with one decimal (4.567 becomes 4.6) and the
    // temperature with two decimals. The two fractions are rounded (33.6 becomes 34), and signCorr
    // and curv get two decimals.
    EXPECT_EQ(line,
              " 03181245 3153 1853 4.6 =10ent 210.90 =btmin 12 %=fr7-9<0en20Ktop 34 %=fr20k/50k "
              "0.00 signCorr 14 "
              "around+5k 3 around+25k 0 around+45k -1.24 curv ");
    // Filed values are truncated: entropy x 10 = 4.567 gives 4, ttop 210, roughness x 10 = 12.6
    // gives 12, f79 12, and f20 33 against 34 in the text. They are followed by n5, n25 and n45.
    EXPECT_EQ(filedIndices({3153, 1853}, x),
              (FiledIndices{3153, 1853, 4, 210, 12, 12, 33, 14, 3, 0}));
}

TEST(FiledIndices, RealsCheckedBeforeTheyBecomeEntries) {
    TopIndices x;
    x.ttop = std::nan("");
    x.entropy = -1;
    x.roughness = 1e9;
    x.f79 = INFINITY;
    // The column 70000 is clamped to 65535, as is roughness x 10 = 1e10. NaN, a negative entropy
    // and an infinite f79 become 0.
    EXPECT_EQ(filedIndices({0, 70000}, x), (FiledIndices{0, 65535, 0, 0, 65535, 0, 0, 0, 0, 0}));
}

// ---- The table and the chart -------------------------------------------------------------------

FiledIndices indices(std::uint16_t first, std::uint16_t rest) {
    // Entry 0 gets `first` and the other nine get `rest`, so a replacement shows in entry 0.
    FiledIndices v;
    v.fill(rest);
    v[0] = first;
    return v;
}

TEST(CloudTable, FiledEntriesReplacedClearedAndRefusedOutsideTheKeys) {
    CloudTable t;
    EXPECT_TRUE(t.file({24, 23, 3}, 3, indices(1, 2)));
    EXPECT_TRUE(t.file({24, 23, 3}, 3, indices(5, 6)));  // the same keys: replaced
    EXPECT_TRUE(t.file({1, 0, 0}, 1, indices(0, 0)));    // a real 0 is still filed
    // Each bad array is k1, k2, q, rank, with one of them outside its range: k1 1..24, k2 0..23, q
    // 0..3, rank 1..3. A refused filing leaves nothing at those keys.
    for (const auto& bad :
         {std::array{0, 0, 0, 1}, std::array{25, 0, 0, 1}, std::array{1, 24, 0, 1},
          std::array{1, -1, 0, 1}, std::array{1, 0, 4, 1}, std::array{1, 0, 0, 0},
          std::array{1, 0, 0, 4}}) {
        EXPECT_FALSE(t.file({bad[0], bad[1], bad[2]}, bad[3], indices(9, 9)));
        EXPECT_EQ(t.at(bad[0], bad[1], bad[2], bad[3]), nullptr);
    }
    // Two of the filings share keys, so only two entries are filled, with the second value 5
    // replacing 1.
    EXPECT_EQ(t.filledCount(), 2);
    EXPECT_EQ(t.at(24, 23, 3, 3)->indices[0], 5);
    // `filled` marks the entry, so a filing of all zeros still counts.
    EXPECT_TRUE(t.at(1, 0, 0, 1)->filled);
    EXPECT_FALSE(t.at(1, 0, 0, 2)->filled);
    t.clear();
    EXPECT_EQ(t.filledCount(), 0);
    EXPECT_TRUE(cloudChart(t, {}, false).points.empty());
}

TEST(CloudChart, TitlesInversionsColoursAndCorrelations) {
    CloudTable t;
    // x = index 2, y = index 4, z = index 6 of three tops; z holds 0 once and is still plotted.
    const std::array<std::array<std::uint16_t, 3>, 3> values = {
        {{100, 220, 0}, {200, 210, 10}, {300, 230, 30}}};
    const std::array<int, 3> k1 = {1, 13, 24};
    for (std::size_t i = 0; i < 3; ++i) {
        FiledIndices v{};
        v[1] = values[i][0];
        v[3] = values[i][1];
        v[5] = values[i][2];
        // Axis numbers are 1-based into FiledIndices: index 2 is v[1], the column (titled
        // longitude); 4 is v[3], the temperature; 6 is v[5], f79.
        t.file({k1[i], 0, 0}, 1, v);
    }
    // The colour argument 0x000000FF gives the left series (255, 0, 0); the right series is
    // expected to follow from it through rgbOfColorRef.
    const auto chart = cloudChart(t, {2, 4, 6}, false, 0x000000FF);
    EXPECT_EQ(chart.bottomTitle, "longitude");
    EXPECT_EQ(chart.leftTitle, "topTemp");
    EXPECT_EQ(chart.rightTitle, "fraction neg 7-9 in 20K");
    EXPECT_TRUE(chart.bottomInverted);
    EXPECT_TRUE(chart.leftInverted);
    EXPECT_FALSE(chart.rightInverted);
    EXPECT_EQ(chart.leftSeries, (Rgb{255, 0, 0}));
    EXPECT_EQ(chart.rightSeries, rgbOfColorRef((0xFF + 13541712) % 16777216));
    ASSERT_EQ(chart.points.size(), 3u);
    EXPECT_EQ(chart.points[0].z, 0);
    // Point colours follow k1: 1, 13 and 24 give magenta, (123, 132, 183) and (2, 253, 117).
    EXPECT_EQ(chart.points[0].colour, (Rgb{255, 0, 255}));
    EXPECT_EQ(chart.points[1].colour, (Rgb{255 - 132, 132, 255 - 72}));
    EXPECT_EQ(chart.points[2].colour, (Rgb{2, 253, 117}));
    EXPECT_EQ(chart.points[2].k1, 24);
    // x 100 200 300 with y 220 210 230: r = 0.5; with z 0 10 30: r = 0.9820; y with z: 0.6547.
    ASSERT_TRUE(chart.rXY && chart.rXZ && chart.rYZ);
    // The x deviations -100, 0, 100 against the y deviations 0, -10, 10 give a covariance sum of
    // 1000. With sums of squares 20000 and 200, r = 1000 / sqrt(4,000,000) = 0.5.
    EXPECT_NEAR(*chart.rXY, 0.5, 1e-12);
    EXPECT_NEAR(*chart.rXZ, 15 / std::sqrt(2.0 * 700.0 / 6), 1e-3);
    EXPECT_NEAR(*chart.rYZ, 0.6546537, 1e-6);

    // The other axes are not inverted; one constant index leaves every coefficient undefined.
    const auto flat = cloudChart(t, {1, 2, 3}, true);
    EXPECT_FALSE(flat.bottomInverted || flat.leftInverted || flat.rightInverted);
    EXPECT_FALSE(flat.rightPoints);
    EXPECT_EQ(flat.points.size(), 3u);
    EXPECT_FALSE(flat.rXY || flat.rXZ || flat.rYZ);
    // Axes outside 1..10 index nothing.
    for (const CloudAxes bad : {CloudAxes{0, 4, 4}, CloudAxes{2, 11, 4}, CloudAxes{2, 4, -1}})
        EXPECT_TRUE(cloudChart(t, bad, false).points.empty());
}

// ---- Files ------------------------------------------------------------------------------------

// A standard file over the Gulf of Valencia with channels 7, 9 and 10 only: 280, 290 and 295 K,
// with cold discs planted in channel 9 (and the same disc in channel 7, 10 K colder).
struct Planted {
    double lon, kelvin;
};
synth::SyntheticScene cloudScene(const std::vector<Planted>& discs, double lat = 40.0) {
    synth::SyntheticScene s;
    s.content = synth::Content::Uniform;
    s.channels = "------X-XX--";
    s.south = 3100;
    s.north = 3220;
    s.east = 1700;
    s.west = 1900;
    for (const auto& [channel, kelvin] : {std::pair{7, 280.0}, {9, 290.0}, {10, 295.0}})
        s.uniformCounts[static_cast<std::size_t>(channel - 1)] =
            synth::countForTemperature(s, channel, kelvin);
    for (const auto& d : discs) {
        s.plants.push_back({9, d.lon, lat, 8.0, d.kelvin});
        s.plants.push_back({7, d.lon, lat, 8.0, d.kelvin - 10});
    }
    return s;
}

double kelvinOf(const synth::SyntheticScene& s, int channel, double kelvin) {
    // Passes a temperature through the scene's count and back, giving the quantised value the
    // analysis will read.
    const auto k = static_cast<std::size_t>(channel - 1);
    return tesmar::calib::brightnessTemperature(channel, {s.slope[k], s.offset[k]},
                                                synth::countForTemperature(s, channel, kelvin));
}

CloudFile analysed(const std::filesystem::path& path, const CloudLimits* limits = nullptr,
                   bool shortSpan = false) {
    // Without limits, the whole stored area is searched.
    const LimitsOf of = [limits](const tesmar::NativeScene& s) {
        return limits ? *limits : storedArea(s);
    };
    auto r = analyseCloudFile(path, of, shortSpan);
    // A failed analysis is reported with its error and yields an empty CloudFile.
    EXPECT_TRUE(r) << r.error();
    return r ? *r : CloudFile{};
}

TEST(CloudFile, ThreeColdTopsFoundWhereTheyArePlantedWithTheirIndices) {
    TempDir dir;
    const auto scene = cloudScene({{4, 210}, {0, 200}, {2, 205}});
    const auto f = analysed(dir.native("tops.nat", scene));
    // With e = 1 the file's numbering is the grid's minus one. The assembled file further on has e
    // = 0 and equal numbering.
    EXPECT_EQ(f.e, 1);
    EXPECT_FALSE(f.incomplete);
    const auto header = tesmar::readNativeHeader(dir / "tops.nat");
    ASSERT_TRUE(header);
    const double warm = kelvinOf(scene, 9, 290);
    // Ranked by value, the 200 K disc at 0 E comes first, then 205 K at 2 E and 210 K at 4 E.
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& top = f.tops[k];
        SCOPED_TRACE(top.rank);
        const double lon = 2.0 * static_cast<double>(k);  // 200 K at 0 E, 205 at 2 E, 210 at 4 E
        EXPECT_DOUBLE_EQ(top.indices.ttop, kelvinOf(scene, 9, 200 + 5 * static_cast<double>(k)));
        EXPECT_FALSE(top.startValue);
        // The top lies on its disc; the file's numbering is one less than the grid's here.
        const auto centre = tesmar::nav::geoToVisIr(lon, 40.0, {});
        ASSERT_TRUE(centre);
        // The top must lie within 6 lines and columns together of the navigated disc centre.
        EXPECT_LE(
            std::abs(top.grid.line - centre->line) + std::abs(top.grid.column - centre->column), 6);
        EXPECT_EQ(top.at.line, top.grid.line - 1);
        EXPECT_EQ(top.at.column, top.grid.column - 1);
        // Channel 9's stored count, read at the grid position minus sol and eac, gives back the
        // top's temperature.
        const auto count = tesmar::storedCount(
            *header, 9, {top.grid.line - header->sol, top.grid.column - header->eac});
        ASSERT_TRUE(count) << count.error();
        EXPECT_DOUBLE_EQ(tesmar::calib::brightnessTemperature(9, header->calibration[8], *count),
                         top.indices.ttop);

        // Only the disc lies within 50 K of the top; channel 7 is colder on it, channel 10
        // warmer, so every cell within 20 K counts in f79 and adds +1 to the sign sum.
        const auto& x = top.indices;
        const int n = x.n50;
        EXPECT_GT(n, 4);
        EXPECT_EQ(x.n20, n);
        EXPECT_EQ(x.n5, n);
        EXPECT_EQ(x.n25 + x.n45, 0);
        EXPECT_DOUBLE_EQ(x.curv, 10);
        EXPECT_NEAR(x.f79, 100.0 * n / (n + 1), 1e-9);
        EXPECT_NEAR(x.f20, 100.0 * n / (n + 1), 1e-9);
        EXPECT_NEAR(x.signCorr, n / (n + 1.0), 1e-12);
        EXPECT_NEAR(x.entropy, -(n / (n + 1.0)) * std::log(n / (n + 1.0)), 1e-12);
        // The disc lies in the 11 x 11 centre, the rest of it at 290 K.
        const double p = n / 121.0;
        // The centre holds n cells at ttop and 121 - n at the warm background. That two-valued set
        // has a standard deviation of (warm - ttop) x sqrt(p(1 - p)).
        EXPECT_NEAR(x.roughness, (warm - x.ttop) * std::sqrt(p * (1 - p)), 1e-6);
        // Filed entry 0 is the file's line and entry 3 the truncated temperature; the text is the
        // results line.
        EXPECT_EQ(top.filed[0], top.at.line);
        EXPECT_EQ(top.filed[3], static_cast<int>(x.ttop));
        EXPECT_EQ(top.text, resultsLine(scene.time, top.at, x));
    }
}

TEST(CloudFile, CellsOutsideTheStoredAreaOrPastAShortFileReadZero) {
    TempDir dir;
    auto scene = cloudScene({{0, 200}});
    const auto whole = analysed(dir.native("whole.nat", scene)).tops[0];
    const int line = whole.grid.line;  // the disc's southernmost line

    // Each case removes window rows from the file, and every missing row adds 61 cells reading 0
    // to n50, n20 and n5.
    const struct {
        const char* what;
        int south, north;
        int cutLines;     // lines missing at the end of the file
        int emptyRows;    // window rows that read 0
        bool sameCentre;  // the 11 x 11 centre reads as in the whole file
    } cases[] = {
        {"south edge", line - 8, 3220, 0, 22, true},
        {"south edge through the centre", line - 2, 3220, 0, 28, false},
        {"north edge", 3100, line + 5, 0, 25, true},
        {"short file", 3100, 3220, 3220 - (line + 5), 25, true},
    };
    // With south at line - 8, rows line - 30 to line - 9 (22 rows) are missing. At line - 2, 28
    // rows are missing, three of them in the 11 x 11 centre, so roughness grows. With north at
    // line + 5, or a file cut to end there, rows line + 6 to line + 30 (25 rows) are missing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene.south = c.south;
        scene.north = c.north;
        const auto path = dir.native("edge.nat", scene);
        if (c.cutLines > 0) {
            const auto header = tesmar::readNativeHeader(path);
            // Removes cutLines whole line blocks, blocall bytes each, from the end of the file.
            std::filesystem::resize_file(
                path, std::filesystem::file_size(path) - c.cutLines * header->blocall);
        }
        const auto f = analysed(path);
        const auto& top = f.tops[0];
        EXPECT_EQ(f.incomplete, c.cutLines > 0);  // the stored area itself is never overrun
        EXPECT_EQ(top.grid.line, line);
        EXPECT_EQ(top.grid.column, whole.grid.column);
        EXPECT_EQ(top.indices.n50 - whole.indices.n50, c.emptyRows * 61);
        EXPECT_EQ(top.indices.n20 - whole.indices.n20, c.emptyRows * 61);
        EXPECT_EQ(top.indices.n5 - whole.indices.n5, c.emptyRows * 61);
        if (c.sameCentre) {
            EXPECT_DOUBLE_EQ(top.indices.roughness, whole.indices.roughness);
        } else {
            EXPECT_GT(top.indices.roughness, whole.indices.roughness);
        }
    }
}

TEST(CloudFile, SlotsNoPixelTookAreAnalysedAtTheirStartPosition) {
    TempDir dir;
    const auto path = dir.native("tops.nat", cloudScene({{0, 200}}));
    // A rectangle of 10 x 10 pixels: every pixel near the first one.
    const CloudLimits small{3120, 3129, 1750, 1759};
    // The first pixel offered, the corner at 3120, 1750, takes slot 1 and keeps it. Every other
    // pixel lies within Manhattan distance 18 of it, so none reaches slots 2 and 3.
    const auto f = analysed(path, &small);
    EXPECT_FALSE(f.tops[0].startValue);
    EXPECT_EQ(f.tops[0].grid.line, 3120);
    EXPECT_EQ(f.tops[0].grid.column, 1750);
    for (std::size_t k = 1; k < 3; ++k) {
        const auto& top = f.tops[k];
        SCOPED_TRACE(top.rank);
        EXPECT_TRUE(top.startValue);
        // After the first pixel pushes them down, the start entries -400 and -401 fill slots 2 and
        // 3. They give temperatures 400 and 401, at file positions 0,0 and 1,1 and grid positions
        // 1,1 and 2,2.
        EXPECT_EQ(top.indices.ttop, 399.0 + static_cast<double>(k));
        EXPECT_EQ(top.at.line, static_cast<int>(k) - 1);
        EXPECT_EQ(top.grid.line, static_cast<int>(k));  // as `tesmar value` numbers it
        // Its window lies far outside the stored area: every cell 0.
        EXPECT_EQ(top.indices.n50, 3721);
        EXPECT_EQ(top.indices.n5, 3721);
        EXPECT_EQ(top.indices.roughness, 0);
        EXPECT_EQ(top.filed[3], 399 + static_cast<int>(k));
        EXPECT_NE(top.text.find(k == 1 ? " 0 0 " : " 1 1 "), std::string::npos) << top.text;
        EXPECT_NE(top.text.find(k == 1 ? "400.00 =btmin" : "401.00 =btmin"), std::string::npos)
            << top.text;
    }
    // A rectangle off the stored area searches nothing: all three keep their start values.
    const CloudLimits outside{100, 200, 100, 200};
    for (const auto& top : analysed(path, &outside).tops) EXPECT_TRUE(top.startValue);
}

TEST(CloudFile, AssembledFilesNumberAsTheGrid) {
    TempDir dir;
    // An assembled file stores every channel from the grid's first line: far in the south,
    // with a narrow HRV window, it stays small.
    auto scene = cloudScene({{0, 200}}, -40.0);
    // Mark 's' with south 1 makes an assembled file, whose e is 0 and whose numbering equals the
    // grid's.
    scene.mark = 's';
    scene.south = 1;
    scene.north = 620;
    scene.hrv = {11136, 1, 4, 1};
    const auto f = analysed(dir.native("asm.nat", scene));
    EXPECT_EQ(f.e, 0);
    EXPECT_EQ(f.tops[0].at.line, f.tops[0].grid.line);
    EXPECT_EQ(f.tops[0].at.column, f.tops[0].grid.column);
    EXPECT_DOUBLE_EQ(f.tops[0].indices.ttop, kelvinOf(scene, 9, 200));
}

TEST(CloudFile, RefusedFiles) {
    TempDir dir;
    auto scene = cloudScene({});
    const auto refusedWith = [&dir](const synth::SyntheticScene& s) {
        const auto r = analyseCloudFile(dir.native("refused.nat", s), storedArea, false);
        return r ? std::string("analysed") : r.error();
    };
    // Each pattern leaves out one of channels 7, 9 and 10.
    for (const char* channels : {"--------XX--", "------X--X--", "------X-X---"}) {
        scene.channels = channels;
        EXPECT_NE(refusedWith(scene).find("is not in this file"), std::string::npos) << channels;
    }
    scene = cloudScene({});
    scene.time = "201913011200";  // twelve digits, but no date
    EXPECT_NE(refusedWith(scene).find("is not a date and time"), std::string::npos);
    // Missing and malformed files are refused too.
    EXPECT_FALSE(analyseCloudFile(dir / "missing.nat", storedArea, false));
    dir.write("junk.nat", std::string(1000, 'x'));
    EXPECT_FALSE(analyseCloudFile(dir / "junk.nat", storedArea, false));
}

TEST(CloudLimits, FromTheDataWindowAndTheStoredArea) {
    tesmar::NativeScene s;
    s.sol = 3100;
    s.nol = 3220;
    s.eac = 1700;
    s.wec = 1900;
    s.visir_columns = 201;
    tesmar::DataWindow w;
    w.fil = 10;  // stored lines 10..19 and pixels 30..49
    w.lal = 20;
    w.fic = 30;
    w.lac = 50;
    const auto l = limitsOfWindow(w, s);
    // lal and lac are one past the last stored line and pixel: 3100 + 20 - 1 = 3119 and 1700 + 50
    // - 1 = 1749.
    EXPECT_EQ((std::array{l.south, l.north, l.east, l.west}), (std::array{3110, 3119, 1730, 1749}));
    const auto all = storedArea(s);
    EXPECT_EQ((std::array{all.south, all.north, all.east, all.west}),
              (std::array{3100, 3220, 1700, 1900}));
}

// ---- A run -------------------------------------------------------------------------------------

TEST(CloudRun, AppendsFourLinesPerFileAndFilesEveryTop) {
    TempDir dir;
    auto scene = cloudScene({{0, 200}, {2, 205}, {4, 210}});
    scene.time = "201907141215";
    const auto a = dir.native("a.nat", scene);
    scene.time = "201907141230";
    const auto b = dir.native("b.nat", scene);
    dir.write("cloud_analysis.txt", "kept\n");
    CloudTable table;
    int progressed = 0;
    // Three paths are given, one of them missing. Progress reports a total of 3 and ends at 3
    // although only two files are analysed.
    const auto run = runCloudTops(dir.path(), {a, dir / "missing.nat", b}, storedArea, true, table,
                                  [&progressed](int done, int total) {
                                      EXPECT_EQ(total, 3);
                                      progressed = done;
                                  });
    ASSERT_TRUE(run) << run.error();
    ASSERT_EQ(run->size(), 3u);
    EXPECT_TRUE((*run)[0].analysed && (*run)[2].analysed);
    EXPECT_FALSE((*run)[1].analysed);
    EXPECT_FALSE((*run)[1].skipped.empty());
    EXPECT_EQ(progressed, 3);

    const auto text = testing_support::readFile(dir / "cloud_analysis.txt");
    // The results are appended after the existing "kept" line, in the order the files were given.
    EXPECT_EQ(text, "kept\n" + cloudResultsText(*(*run)[0].analysed) +
                        cloudResultsText(*(*run)[2].analysed));
    // The file holds 1 + 4 lines per analysed file = 9 lines, and "\n \n" is a line holding a
    // single space.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
    EXPECT_NE(text.find("\n \n"), std::string::npos);
    // Minutes 15 and 30 of hour 12 file under k1 = 7 and 13.
    EXPECT_EQ(table.filledCount(), 6);
    // Each minute becomes k1 = minute x 2 / 5 + 1, with k2 = 12 and q = 12 / 6 = 2, and each key
    // holds three ranks.
    for (const int k1 : {7, 13})
        for (int rank = 1; rank <= 3; ++rank)
            EXPECT_TRUE(table.at(k1, 12, 2, rank)->filled) << k1 << " " << rank;

    // A results file that cannot be written fails the run.
    EXPECT_FALSE(runCloudTops(dir / "no such folder", {a}, storedArea, true, table));
}

}  // namespace
