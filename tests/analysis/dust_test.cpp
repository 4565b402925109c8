/*
 * Tests the dust retrieval from the layer walk up to the area run. The Monte Carlo walk is checked
 * against an exact Markov-chain solution and against a plain step-by-step copy of the walk.
 * Detection and the fit run on synthetic disc scenes: discScene builds them, TempDir writes them
 * as native files and loadScene reads them back. retrieveAt turns a longitude and latitude into a
 * grid point and calls retrieveDust with a seeded FastRandom, so each result repeats exactly. The
 * helpers walkExpectation, walkByThousandths, planted and expectUpdatesFollowTheTrace each
 * recompute on their own what the code under test must give.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "tests/support/scenes.h"
#include "tests/support/temp_dir.h"
#include "viewer/analysis/dust_area.h"
#include "viewer/analysis/dust_layer.h"
#include "viewer/analysis/dust_retrieval.h"
#include "viewer/analysis/fixed_text.h"
#include "viewer/scene/calibration.h"

namespace {

using namespace tesmar;
using namespace tesmar::analysis;
using testing_support::loadScene;
using testing_support::TempDir;

// ---------------------------------------------------------------------------------------------
// The layer walk

// How many draws k = 0..999 give k / 1000 < limit.
int drawsBelow(double limit) {
    // Counts k from 0 while k / 1000 stays below the limit, stopping at 1000. For a limit of
    // 0.0025, k = 0, 1 and 2 pass and 3 fails, giving 3. A limit of 0 or less gives 0, and any
    // limit above 0.999 gives 1000.
    int n = 0;
    while (n < 1000 && n / 1000.0 < limit) ++n;
    return n;
}

// Expected fractions of photons that leave through the top or are absorbed; whatever remains was
// lost below step 1.
struct Shares {
    double transmitted = 0, absorbed = 0;
};

// The exact expectation of the walk as a Markov chain over (step, direction): from step l going
// d, a draw turns it (to l - d, going -d), absorbs it, or moves it on (to l + d). Above the
// top counts as transmitted, below step 1 as lost. Solved by sweeping until nothing changes
// (every photon leaves or is absorbed, so the sweeps converge).
Shares walkExpectation(int steps, const LayerCoefficients& c) {
    // With no steps there is no layer, so every photon passes.
    if (steps == 0) return {1, 0};
    // The probabilities are counted in whole thousandths, the same way the walk draws them.
    // Scattering 3.0 gives 3 / 23 ≈ 0.1304, so draws 0..130 turn the photon: 131 draws, or 0.131.
    const int turnDraws = drawsBelow(c.scattering / 23);
    const double turn = turnDraws / 1000.0;
    // Absorption takes the draws between the two limits. drawsBelow stops at 1000, so turn plus
    // absorb never exceeds 1 and `on` is never negative.
    const double absorb = (drawsBelow(c.scattering / 23 + c.absorption / 23) - turnDraws) / 1000.0;
    const double on = 1 - turn - absorb;
    // [level][0 up, 1 down], levels 0..steps+1 with the boundaries fixed.
    std::vector<std::array<double, 2>> t(static_cast<std::size_t>(steps + 2)), a = t;
    // The row above the top counts as transmitted in both directions. Row 0 and every absorption
    // boundary stay 0, so photons lost below add to neither share.
    t[static_cast<std::size_t>(steps + 1)] = {1, 1};
    // Values are updated in place, so later cells in the same sweep already use this sweep's
    // values. The 100000-sweep cap bounds the loop even if the tolerance is never reached.
    for (int sweep = 0; sweep < 100000; ++sweep) {
        double change = 0;
        for (int l = 1; l <= steps; ++l)
            for (int d = 0; d < 2; ++d) {
                // Index 0 means going up (+1) and index 1 going down (-1).
                const int dir = d == 0 ? 1 : -1;
                const auto back = static_cast<std::size_t>(l - dir),
                           ahead = static_cast<std::size_t>(l + dir);
                const auto self = static_cast<std::size_t>(l);
                // A turn moves the photon to l - dir going the other way, so it reads the opposite
                // direction index at `back`. Moving on reads the same direction at `ahead`.
                const double nt = turn * t[back][1 - d] + on * t[ahead][d];
                // An absorbing draw adds its probability directly; the other two terms carry the
                // absorption expected from wherever the photon goes next.
                const double na = absorb + turn * a[back][1 - d] + on * a[ahead][d];
                change = std::max({change, std::fabs(nt - t[self][d]), std::fabs(na - a[self][d])});
                t[self][d] = nt;
                a[self][d] = na;
            }
        if (change < 1e-15) break;
    }
    // Photons enter at step 1 going up, so that cell holds the answer.
    return {t[1][0], a[1][0]};
}

// Binomial bounds for the count of kDustPhotons draws of probability p: five sigma and one.
void expectBinomial(int count, double p, const char* what) {
    const double n = kDustPhotons;
    const double sigma = std::sqrt(n * p * (1 - p));
    // The allowance is five standard deviations plus one count, so p of 0 or 1, where sigma is 0,
    // still accepts a difference of one.
    EXPECT_LE(std::fabs(count - n * p), 5 * sigma + 1)
        << what << ": " << count << " of " << n << ", p = " << p;
}

TEST(DustLayer, WalkCountsMatchTheMarkovChainExpectation) {
    const DustCoefficients model;
    const struct {
        int steps;
        LayerCoefficients c;
    } cases[] = {
        {1, model.ch10},     {12, model.ch7},  {46, model.ch9}, {124, model.ch10},
        {124, model.ch7},    {80, {3.0, 0.2}},  // much scattering: walks go back and forth
        {300, {0.05, 0.01}},                    // long and nearly clear
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.steps << " steps, s " << c.c.scattering << ", a " << c.c.absorption);
        // A fresh generator with the same seed for each case keeps the counts reproducible.
        FastRandom random(7);
        const auto walk = walkLayer(c.steps, c.c, random);
        const auto expected = walkExpectation(c.steps, c.c);
        EXPECT_EQ(walk.layers, c.steps);
        expectBinomial(walk.transmitted, expected.transmitted, "transmitted");
        expectBinomial(walk.absorbed, expected.absorbed, "absorbed");
        // Photons lost below step 1 are counted in neither tally, so the sum can fall short of
        // kDustPhotons.
        EXPECT_LE(walk.transmitted + walk.absorbed, kDustPhotons);
    }
}

// The same walk as the definition states it: one thousandth drawn per step, divided by 1000.
LayerWalk walkByThousandths(int steps, const LayerCoefficients& c, FastRandom& random) {
    // Starts with the step count and both tallies at zero.
    LayerWalk w{steps, 0, 0};
    for (int photon = 0; photon < kDustPhotons; ++photon) {
        // Each photon starts at step 1 moving up, as in the Markov chain above.
        int level = 1, dir = 1;
        bool absorbed = false;
        // A photon's walk ends when it leaves above the top, leaves below step 1, or is absorbed.
        while (level >= 1 && level <= steps) {
            // Exactly one thousandth is drawn for each step, including the step that absorbs the
            // photon.
            const double u = random.thousandth() / 1000.0;
            // A turn reverses the direction and moves one level in the new direction within the
            // same step.
            if (u < c.scattering / 23) {
                dir = -dir;
                level += dir;
            } else if (u < c.scattering / 23 + c.absorption / 23) {
                absorbed = true;
                break;
            } else {
                level += dir;
            }
        }
        w.absorbed += absorbed;
        // Only a photon that left above the top counts as transmitted. One that left below counts
        // for neither tally.
        w.transmitted += !absorbed && level > steps;
    }
    return w;
}

// Same seed on both sides. The per-case counts must match, and so must the next draw afterwards,
// which holds only if walkLayer used exactly as many draws. Scattering 23.0 puts the turn limit at
// 1, so every draw turns and each photon leaves below after one draw. Scattering 0 never turns.
TEST(DustLayer, DrawsOneThousandthPerStep) {
    const struct {
        int steps;
        LayerCoefficients c;
    } cases[] = {{5, {0.3, 0.6}},
                 {124, {0.25, 0.2}},
                 {40, {0.023, 0.0}},
                 {40, {23.0, 0.0}},
                 {9, {0.0, 0.046}}};
    for (const auto& c : cases) {
        FastRandom a(99), b(99);
        const auto fast = walkLayer(c.steps, c.c, a);
        const auto plain = walkByThousandths(c.steps, c.c, b);
        EXPECT_EQ(fast.transmitted, plain.transmitted) << c.steps;
        EXPECT_EQ(fast.absorbed, plain.absorbed) << c.steps;
        // Both generators started from seed 99, so the next values agree only if both walks used
        // the same number of draws.
        EXPECT_EQ(a.next(), b.next()) << "the walks drew different numbers of draws";
    }
}

TEST(DustLayer, StepsRoundHalfToEvenAndThinLayersGiveTheGround) {
    const struct {
        double th;
        std::optional<int> steps;
    } cases[] = {{0.0, 0},
                 {0.02, 0},
                 {0.5, 12},
                 {1.5, 34},
                 {5.4, 124},
                 {100.0, 2300},
                 {-0.01, std::nullopt},
                 {100.5, std::nullopt},
                 {std::nan(""), std::nullopt},
                 {INFINITY, std::nullopt}};
    // The expected counts follow thickness × 23 rounded half to even: 0.5 gives 11.5 → 12, 1.5
    // gives 34.5 → 34, 0.02 gives 0.46 → 0. Negative thicknesses, those above 100, and non-finite
    // ones have no step count.
    for (const auto& c : cases) EXPECT_EQ(dustLayerSteps(c.th), c.steps) << c.th;

    const DustCoefficients model;
    FastRandom random(3);
    // Thicknesses 0 and 0.02 both have zero steps, so calsi must return the ground temperature for
    // every channel, and a zero-step walk transmits every photon.
    for (const int channel : {7, 9, 10})
        for (const double tg : {230.0, 301.5})
            for (const double th : {0.0, 0.02}) {
                EXPECT_NEAR(calsi(channel, tg, 250.0, th, model.ch9, random), tg, 1e-9) << channel;
                const auto walk = walkLayer(0, model.ch9, random);
                EXPECT_EQ(walk.transmitted, kDustPhotons);
            }
    // Channel 8 is not one of 7, 9 and 10, and neither NaN nor 1e9 has a step count; all three
    // give NaN.
    EXPECT_TRUE(std::isnan(calsi(8, 300, 280, 1, model.ch9, random)));
    EXPECT_TRUE(std::isnan(calsi(9, 300, 280, std::nan(""), model.ch9, random)));
    EXPECT_TRUE(std::isnan(calsi(9, 300, 280, 1e9, model.ch9, random)));
    // A thick layer: less than the ground's temperature over warm ground under cooler dust.
    const double thick = calsi(10, 300, 260, 5.4, model.ch10, random);
    EXPECT_GT(thick, 200);
    EXPECT_LT(thick, 300);
}

// ---------------------------------------------------------------------------------------------
// Scenes: discs of channels 7, 9 and 10 over a plain ground at 290 K.

constexpr double kLon = 10.0, kLat = 20.0;

// A round patch of the given radius in km, with one temperature for each of channels 7, 9 and 10,
// centred on kLon, kLat unless it says otherwise.
struct Disc {
    double radiusKm, t7, t9, t10;
    double lon = kLon, lat = kLat;
};

// Fills the line range and the fixed columns with a uniform 290 K, then plants each disc in list
// order, once for each of channels 7, 9 and 10.
synth::SyntheticScene discScene(const std::vector<Disc>& discs, int south = 2520,
                                int north = 2615) {
    synth::SyntheticScene s;
    s.south = south;
    s.north = north;
    s.east = 1470;
    s.west = 1560;
    synth::uniformInfrared(s, 290.0);
    for (const auto& d : discs) {
        s.plants.push_back({7, d.lon, d.lat, d.radiusKm, d.t7});
        s.plants.push_back({9, d.lon, d.lat, d.radiusKm, d.t9});
        s.plants.push_back({10, d.lon, d.lat, d.radiusKm, d.t10});
    }
    return s;
}

// The temperature a planted kelvin value reads back as (the nearest count's).
double planted(const synth::SyntheticScene& s, int channel, double kelvin) {
    // Temperatures are stored as counts, so a planted value reads back quantised. The tests
    // compare box statistics with this read-back value, not the raw kelvin. Calibration arrays are
    // indexed by channel - 1.
    return calib::brightnessTemperature(channel,
                                        {s.slope[static_cast<std::size_t>(channel - 1)],
                                         s.offset[static_cast<std::size_t>(channel - 1)]},
                                        synth::countForTemperature(s, channel, kelvin));
}

// Listed in this order in discScene, these give ground, a ring of dust, then a cold core at the
// centre.
const Disc kGround{300, 296, 300, 298};  // D = +2
const Disc kRing{40, 292, 294, 296};     // D = -2
const Disc kCore{15, 272, 279.5, 280};   // cold and thick, D = -0.5

nav::GridPoint gridOf(double lon, double lat) {
    // The optional is dereferenced without a check, so only points on the disk may be passed.
    return *nav::geoToVisIr(lon, lat, {});
}

station::Result<DustResult> retrieveAt(const NativeScene& scene, double lon, double lat,
                                       const DustSettings& settings = {},
                                       DustMode mode = DustMode::Point, std::uint64_t seed = 1) {
    // The default seed 1 and point mode make each call reproducible.
    FastRandom random(seed);
    return retrieveDust(scene, gridOf(lon, lat), settings, mode, random);
}

// Checks detection, the box half-size, the threshold and its label, and the box statistics against
// planted values. A plume about 12 pixels away is missed by the half-7 box and found by the
// half-17 one.
TEST(DustDetection, PassesAndBoxStatistics) {
    TempDir dir;
    const struct {
        const char* name;
        std::vector<Disc> discs;
        bool detected;
        int boxHalf;
    } cases[] = {
        {"plain ground", {kGround}, false, 17},
        {"plume at the point", {kGround, {8, 290, 292, 294}}, true, 7},
        // About 12 pixels west: beyond the first box, inside the second.
        {"plume beside the point", {kGround, {8, 290, 292, 294, kLon - 0.36, kLat}}, true, 17},
    };
    // mu0 is checked against a cosine computed separately from this time string.
    const auto sun = calib::geome("201903181200");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = discScene(c.discs);
        const auto scene = loadScene(dir.native(std::string(c.name) + ".nat", s));
        const auto r = retrieveAt(scene, kLon, kLat);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->detected, c.detected);
        EXPECT_EQ(r->boxHalf, c.boxHalf);
        EXPECT_EQ(r->line, gridOf(kLon, kLat).line);
        EXPECT_EQ(r->column, gridOf(kLon, kLat).column);
        EXPECT_DOUBLE_EQ(r->mu0, calib::cosol(*sun, r->lon, r->lat).mu0);
        EXPECT_DOUBLE_EQ(r->umb0, 0.2 * r->mu0 - 1.35);
        // The threshold adds 0.2 × (dwarm - dcold - 1), floored at 0, to umb0. For dwarm 2 and
        // dcold -2 that is 0.2 × 3 = 0.6.
        EXPECT_DOUBLE_EQ(r->threshold,
                         r->umb0 + 0.2 * std::max(0.0, r->box.dwarm - r->box.dcold - 1));
        // The label shows the threshold to three decimals.
        EXPECT_EQ(r->thresholdLabel, "umb0_condiff_es= " + fixedText(r->threshold, 3));
        // The warmest pixel is the ground; the smallest difference that of the plume.
        EXPECT_DOUBLE_EQ(r->box.tmax, planted(s, 10, 298));
        EXPECT_DOUBLE_EQ(r->box.dwarm, planted(s, 9, 300) - planted(s, 10, 298));
        if (c.detected) {
            EXPECT_DOUBLE_EQ(r->box.tdmin, planted(s, 10, 294));
            EXPECT_DOUBLE_EQ(r->box.dmin, planted(s, 9, 292) - planted(s, 10, 294));
            EXPECT_DOUBLE_EQ(r->box.tmin, planted(s, 10, 294));
        } else {
            EXPECT_EQ(r->outcome, DustOutcome::NoDust);
            EXPECT_EQ(r->text, kNoDustText);
            EXPECT_FALSE(r->fitted);
            EXPECT_TRUE(r->trace.empty());
        }
        // A box of half-size h has (2h)² pixels: h = 7 gives 196 scatter points, h = 17 gives
        // 1156.
        EXPECT_EQ(r->scatter.size(), static_cast<std::size_t>(4 * c.boxHalf * c.boxHalf));
    }
}

TEST(DustDetection, CellsWithoutValueAreZeroAndTakePart) {
    TempDir dir;
    // The point four lines above the first stored line: the box's southern rows lie outside.
    const auto at = gridOf(kLon, kLat);
    // The scene starts four lines below the point, so some of the point's box lies outside the
    // stored lines.
    auto s = discScene({kGround, {8, 290, 292, 294}}, at.line - 4, at.line + 30);
    const auto scene = loadScene(dir.native("edge.nat", s));
    const auto r = retrieveAt(scene, kLon, kLat);
    ASSERT_TRUE(r) << r.error();
    // Cells with no value count as zero in the statistics, which drags tmin and dcold down to 0.
    EXPECT_EQ(r->box.tmin, 0.0);
    EXPECT_EQ(r->box.dcold, 0.0);
    EXPECT_FALSE(r->incomplete);  // outside the stored area is not a short file
    // The scatter chart leaves them out.
    EXPECT_EQ(r->scatter.size(), static_cast<std::size_t>(14 * (14 - 3)));

    // A short file: the lines past its end read as zero counts, and the result says so.
    const auto full = dir.native("short.nat", discScene({kGround}, at.line - 20, at.line + 5));
    // Cuts 3 × blocall bytes off the end of the file, so the last stored lines are missing from
    // the file.
    std::filesystem::resize_file(full,
                                 std::filesystem::file_size(full) - 3 * loadScene(full).blocall);
    const auto cut = retrieveAt(loadScene(full), kLon, kLat);
    ASSERT_TRUE(cut) << cut.error();
    EXPECT_TRUE(cut->incomplete);
    EXPECT_EQ(cut->box.tmin, 0.0);
    // The cut removes lines away from the point, so the point's own T10 still reads the planted
    // ground value.
    EXPECT_EQ(cut->t10c, planted(s, 10, 298));  // the point's own line is there
}

// Each refusal's message must contain the phrase naming its cause.
TEST(DustDetection, RefusalsSayWhy) {
    TempDir dir;
    auto s = discScene({kGround});
    const auto scene = loadScene(dir.native("a.nat", s));
    // The seventh position is '-', so the file is written without channel 7.
    s.channels = "XXXXXX-XXXXX";
    const auto no7 = loadScene(dir.native("no7.nat", s));
    auto gone = scene;
    // Points the scene at a file that does not exist.
    gone.fich = dir / "removed.nat";
    auto timeless = scene;
    // A scene time with non-digit characters must be refused.
    timeless.bsc = "2019031812xx";
    const struct {
        const NativeScene& scene;
        nav::GridPoint under;
        const char* says;
    } cases[] = {
        {scene, {1, 1}, "not on the Earth's disk"},
        {scene, gridOf(kLon, 30), "outside the stored area"},
        {no7, gridOf(kLon, kLat), "Channel 7 is not in this file"},
        {gone, gridOf(kLon, kLat), "Cannot open"},
        {timeless, gridOf(kLon, kLat), "scene time"},
    };
    for (const auto& c : cases) {
        FastRandom random(1);
        const auto r = retrieveDust(c.scene, c.under, {}, DustMode::Point, random);
        ASSERT_FALSE(r) << c.says;
        EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
    }
    // Off the disk there is no clicked pixel; on the disk the pixel is the grid point itself.
    EXPECT_FALSE(dustClickedPixel(scene, {1, 1}));
    EXPECT_EQ(dustClickedPixel(scene, gridOf(kLon, kLat))->line, gridOf(kLon, kLat).line);
}

// ---------------------------------------------------------------------------------------------
// First guesses, classes, texts

TEST(DustFirstGuess, Thickness) {
    const struct {
        DustBoxStatistics b;  // tmax, dwarm, tmin, dcold, dmin, tdmin
        double t10c, dc, th0;
    } cases[] = {
        {{298, 2, 250, 0, -2, 298}, 297, 0, 0.14},  // warmest pixel is the dustiest
        {{298, 2, 250, 0, -2, 254}, 297, 0, 0.14},  // q = 4/48 < 0.1
        {{298, 2, 250, 0, -2, 296}, 298, 0, 0.0},   // the point is the warmest: 0
        {{298, 2, 250, 0, -2, 296}, 293, -1, 1.3 * std::pow(2.5, 1.2)},
        {{298, 2, 280, 0, 0, 296}, 280, 1, 0.0},  // colder than the dust, no difference
        {{298, 2, 280, 0, -2, 296}, 280, 1, 3.5 + 1.3 * 0.5},
        {{298, 2, 280, 0, -2, 296}, 280, -1, 1.3 + 2.2 * 0.5},
        {{298, 2, 280, 0, -2, 296}, 280, 0, 1.3 + 2.2},
    };
    // Each expected value is written as the formula of its branch, using the box numbers. Changing
    // any coefficient of dustFirstThickness moves at least one case.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(dustFirstThickness(c.b, c.t10c, c.dc), c.th0) << c.t10c << " " << c.dc;
}

TEST(DustFirstGuess, DustTemperature) {
    // With tdmin 296, dmin -2, the old rule gives 1.05 × (296 - 46) = 262.5 and the new rule 300 -
    // 6.8 = 293.2.
    const DustBoxStatistics b{298, 2, 250, 0, -2, 296};
    const DustBoxStatistics same{298, 2, 250, -2, -2, 296};  // Dmin = Dcold
    const struct {
        const DustBoxStatistics& b;
        bool newRule;
        double td0;
    } cases[] = {
        {b, true, 300 - 2 * 3.4},
        {b, false, 1.05 * (296 - (-2.0) * 46 / (-2.0))},
        {same, false, 300 - 2 * 3.4},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(dustFirstDustTemperature(c.b, 300, c.newRule), c.td0);
}

// The cases sit on both sides of each limit. BA 0.0009 gives code 1 and exactly 0.001 gives 2. T7
// - T9 must be strictly below c79, and the roughness strictly above 1.2.
TEST(DustClass, CodesOfTheTable) {
    const DustSettings s;  // BA limit 0.001, c7-c9 < -6, sd limit 1.2
    const struct {
        DustClassInput in;  // th, ba, t7c, t9c, t10c, sd, tdmin
        int code;
    } cases[] = {
        {{4.0, 0.0009, 280, 290, 290, 0, 290}, 1},
        {{4.0, 0.001, 280, 290, 290, 0, 290}, 2},
        {{3.5, 0.0039, 280, 290, 290, 0, 290}, 3},
        {{3.5, 0.0041, 283, 290, 290, 1.3, 290}, 4},  // T7 - T9 = -7 < -6 and rough
        {{3.5, 0.0041, 284, 290, 290, 1.3, 290}, 5},  // -6 is not below -6
        {{2.0, 0.0041, 283, 290, 290, 1.2, 290}, 5},  // 1.2 is not rougher than 1.2
        {{1.3, 0.0049, 280, 290, 290, 0, 290}, 6},
        {{1.0, 0.0051, 283, 290, 290, 2, 290}, 7},
        {{1.0, 0.0051, 284, 290, 256, 2, 266}, 8},
        {{1.0, 0.0051, 284, 290, 255, 2, 266}, 9},
        {{1.0, 0.0051, 284, 290, 256, 2, 265}, 9},
        {{0.14, 0.5, 284, 290, 256, 2, 265}, 10},
        {{0.0, 0.0, 284, 290, 256, 2, 265}, 10},
    };
    // Cases ending in 256 / 266 versus 255 / 266 and 256 / 265 pin the T10 and tdmin limits
    // between codes 8 and 9.
    for (const auto& c : cases) EXPECT_EQ(dustClass(c.in, s), c.code) << c.in.th << " " << c.in.ba;
}

// TD 290.15 shows as 17C and TG 300.4 as 27C (27.25 rounded). sigS9 0.314 appears as SZ 3.1, ten
// times larger, and BA 0.0123 as 0.012.
TEST(DustClass, TextsOfEachOutcome) {
    const auto with = [](DustOutcome o, int code, double th) {
        DustResult r;
        r.outcome = o;
        r.code = code;
        r.th = th;
        r.td = 290.15;
        r.tg = 300.4;
        r.sigS9 = 0.314;
        r.ba = 0.0123;
        return r;
    };
    const struct {
        DustResult r;
        const char* text;
    } cases[] = {
        {with(DustOutcome::NoDust, 0, 0), kNoDustText},
        {with(DustOutcome::Unusable, 0, 0), "Too uniform and small a sample for calculation"},
        {with(DustOutcome::NoConvergence, 0, 2), "No convergence     BA: 0.012"},
        {with(DustOutcome::Classified, 1, 4.04),
         "Dust TH: 4.0     TD: 17C     TG: 27C     SZ: 3.1     BA: 0.012"},
        {with(DustOutcome::Classified, 2, 5.4),
         "Cloud-dust TH: 5.4     TD: 17C     TG: 27C     SZ: 3.1     BA: 0.012"},
        // TH' = 1.3 - 1.16 / 2.2 x (2.4 - 1.3) = 0.72
        {with(DustOutcome::Classified, 4, 2.4),
         "Ground signal,not TH: 0.7     TD: 17C     TG: 27C     SZ: 3.1     BA: 0.012"},
        {with(DustOutcome::Classified, 5, 3.5),
         "Accepted dust TH: 0.1     TD: 17C     TG: 27C     SZ: 3.1     BA: 0.012"},
        {with(DustOutcome::Classified, 7, 0.96),
         "Ground, not TH: 1.0     TD: 17C     TG: 27C     SZ: 3.1     BA: 0.012"},
        {with(DustOutcome::Classified, 8, 0.5),
         " TH: 0.5     TD: 17C     TG: 27C     SZ: 3.1     BA: 0.012"},
        {with(DustOutcome::Classified, 9, 0.5),
         "cirrus contaminated TH: 0.5     TD: 17C     TG: 27C     SZ: 3.1     BA: 0.012"},
        {with(DustOutcome::Classified, 10, 0.1),
         "Traces of dust on pixel     TG: 27C     BA: 0.012"},
    };
    for (const auto& c : cases) EXPECT_EQ(dustText(c.r), c.text);
    // 1.3 maps to itself while 3.5 maps to 0.14. Code 5 above shows TH 0.1, this 0.14 to one
    // decimal.
    EXPECT_DOUBLE_EQ(dustMappedThickness(1.3), 1.3);
    EXPECT_DOUBLE_EQ(dustMappedThickness(3.5), 0.14);
}

TEST(DustSettings, ReadFromTheEntries) {
    // An empty set of texts gives the defaults; barlim() is barlim1000 / 1000.
    const auto defaults = dustSettingsFromTexts({});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->barlim1000, 1);
    EXPECT_EQ(defaults->c79, -6);
    EXPECT_DOUBLE_EQ(defaults->barlim(), 0.001);
    const struct {
        DustSettingTexts t;
        const char* says;  // nullptr: accepted
    } cases[] = {
        {{" 2", "-7", "3.5", "1", "12", "3", "3"}, nullptr},
        {{"1.5", "-6", "3", "1", "12", "3", "3"},
         "'1.5' is not a valid integer value (barlim1000)"},
        {{"1", "", "3", "1", "12", "3", "3"}, "(c7-c9<)"},
        {{"1", "-6", "3", "abc", "12", "3", "3"},
         "'abc' is not a valid floating point value (smallness atrb100)"},
        {{"1", "-6", "3", "1", "12", "nan", "3"}, "(cambio10 Td <)"},
        {{"1", "-6", "3", "1", "12", "3", "inf"}, "(cambio100 theta <)"},
    };
    // Each refused text gives an error naming the offending entry. An empty text, NaN and infinity
    // are refused like non-numbers.
    for (const auto& c : cases) {
        const auto s = dustSettingsFromTexts(c.t);
        if (!c.says) {
            ASSERT_TRUE(s) << s.error();
            EXPECT_EQ(s->barlim1000, 2);
            EXPECT_DOUBLE_EQ(s->l12, 3.5);
            continue;
        }
        ASSERT_FALSE(s) << c.says;
        EXPECT_NE(s.error().find(c.says), std::string::npos) << s.error();
    }
}

// ---------------------------------------------------------------------------------------------
// The fit

// The step of one parameter recomputed from the traced costs.
double expectedStep(double j0, double j, double delta, double factor, double p) {
    if (j == j0) return 0;
    return -j0 * delta / (j - j0) * factor * p;
}

// Recomputes every traced iteration from its own costs and checks the cost, the steps, the next
// state, the bars and the convergence flag.
void expectUpdatesFollowTheTrace(const DustResult& r, const DustSettings& s, DustMode mode) {
    ASSERT_TRUE(r.fitted);
    ASSERT_FALSE(r.trace.empty());
    ASSERT_EQ(r.iterations, static_cast<int>(r.trace.size()));
    const bool point = mode == DustMode::Point;
    const auto& b = r.box;
    // A box counts as flat when tdmin is close to tmax relative to the box range; the 0.001 avoids
    // division by zero when tmax equals tmin. With tmax 298, tdmin 296 and tmin 250, 2 / 48.001 ≈
    // 0.04 is flat, which doubles the TH factor.
    const bool flat = (b.tmax - b.tdmin) / (b.tmax - b.tmin + 0.001) <= 0.2;
    const double k = point ? (flat ? 2 : 1) : (flat ? 6 : 3);
    // smallness is a percentage.
    const double p = s.smallness / 100;
    const DustParameterValues delta =
        point ? DustParameterValues{1, 0.01, 0.07, 0.8} : DustParameterValues{0.1, 0.01, 0.01, 0.2};
    const DustParameterValues factor =
        point ? DustParameterValues{3, 0.4, k, 1} : DustParameterValues{9, 1.4, k, 3};

    // The fit starts from the first guesses.
    EXPECT_EQ(r.trace[0].th, r.th0);
    EXPECT_EQ(r.trace[0].td, r.td0);
    EXPECT_EQ(r.trace[0].tg, r.tg0);
    // The size starts at 0.3, the same value its cost term pulls towards.
    EXPECT_EQ(r.trace[0].sigS9, 0.3);
    ASSERT_EQ(r.bars.size(), 3 * r.trace.size());
    for (std::size_t i = 0; i < r.trace.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "iteration " << i);
        const auto& it = r.trace[i];
        const double d10 = it.s10 - r.t10c;
        // A sum of squared misses, each over its variance. The T9 and T7 misses are taken relative
        // to the T10 miss (0.25). The T10 miss itself uses 4, and the size's distance from 0.3
        // uses 0.0025.
        const double cost = std::pow((it.s9 - r.t9c) - d10, 2) / 0.25 + d10 * d10 / 4 +
                            std::pow((it.s7 - r.t7c) - d10, 2) / 0.25 +
                            std::pow(it.sigS9 - 0.3, 2) / 0.0025;
        EXPECT_NEAR(it.cost, cost, 1e-9 * cost);
        const double steps[] = {expectedStep(it.cost, it.costs.td, delta.td, factor.td, p),
                                expectedStep(it.cost, it.costs.s, delta.s, factor.s, p),
                                expectedStep(it.cost, it.costs.th, delta.th, factor.th, p),
                                expectedStep(it.cost, it.costs.tg, delta.tg, factor.tg, p)};
        const double traced[] = {it.steps.td, it.steps.s, it.steps.th, it.steps.tg};
        // A relative tolerance, so large and small steps are held to the same precision.
        for (int q = 0; q < 4; ++q)
            EXPECT_NEAR(traced[q], steps[q], 1e-12 * std::fabs(steps[q])) << q;
        // The next iteration starts from the update, with its floors.
        const DustIteration next = i + 1 < r.trace.size() ? r.trace[i + 1] : [&] {
            DustIteration last;
            last.th = r.th;  // clipped at 5.4 at the end
            last.td = r.td;
            last.tg = r.tg;
            last.sigS9 = r.sigS9;
            return last;
        }();
        // Floors apply at every update: TH at 0, TD and TG at 180, size at 0. The 5.4 clip on TH
        // applies only to the final result.
        const double th = std::max(0.0, it.th + it.steps.th);
        EXPECT_EQ(next.th, i + 1 < r.trace.size() ? th : std::min(th, 5.4));
        EXPECT_EQ(next.td, std::max(180.0, it.td + it.steps.td));
        EXPECT_EQ(next.tg, std::max(180.0, it.tg + it.steps.tg));
        EXPECT_EQ(next.sigS9, std::max(0.0, it.sigS9 + it.steps.s));
        // Three bars per iteration start at x = 3i + 1. Each bar is a residual over its standard
        // deviation (0.5, 2, 0.05), so its square is the matching cost term.
        EXPECT_EQ(r.bars[3 * i].x, 3.0 * static_cast<double>(i) + 1);
        EXPECT_DOUBLE_EQ(r.bars[3 * i].y, ((it.s9 - r.t9c) - d10) / 0.5);
        EXPECT_DOUBLE_EQ(r.bars[3 * i + 1].y, d10 / 2);
        EXPECT_DOUBLE_EQ(r.bars[3 * i + 2].y, (it.sigS9 - 0.3) / 0.05);
    }
    const auto& last = r.trace.back();
    // Converged exactly when the last TD step is below tdChange / 10 and the last TH step below
    // thChange / 100. Otherwise the fit runs all 16 iterations.
    const bool settled =
        std::fabs(last.steps.td) < s.tdChange / 10 && std::fabs(last.steps.th) < s.thChange / 100;
    EXPECT_EQ(r.converged, settled);
    if (!settled) {
        EXPECT_EQ(r.iterations, 16);
    }
    // Point mode charts two totals: the TH change before the clip and the TD change. Area mode
    // charts the TH and TG step of each iteration.
    if (point) {
        ASSERT_EQ(r.series1.size(), 2u);
        EXPECT_EQ(r.series1[0].label, "Dth");
        EXPECT_DOUBLE_EQ(r.series1[0].y,
                         std::max(0.0, last.th + last.steps.th) - r.th0);  // before the clip
        EXPECT_EQ(r.series1[1].label, "Dtd");
        EXPECT_DOUBLE_EQ(r.series1[1].y, r.td - r.td0);
        EXPECT_TRUE(r.series2.empty());
    } else {
        ASSERT_EQ(r.series1.size(), r.trace.size());
        ASSERT_EQ(r.series2.size(), r.trace.size());
        for (std::size_t i = 0; i < r.trace.size(); ++i) {
            EXPECT_EQ(r.series1[i].label, "dth");
            EXPECT_EQ(r.series1[i].x, static_cast<double>(i + 1));
            EXPECT_EQ(r.series1[i].y, r.trace[i].steps.th);
            EXPECT_EQ(r.series2[i].y, r.trace[i].steps.tg);
        }
    }
}

TEST(DustFit, UpdatesFollowTheTracedCosts) {
    TempDir dir;
    const auto scene = loadScene(dir.native("thick.nat", discScene({kGround, kRing, kCore})));
    DustSettings never;
    // With both limits at 0, |step| < 0 can never hold, so every run goes the full 16 iterations.
    never.tdChange = 0;  // never converges: all 16 iterations
    never.thChange = 0;
    DustSettings coarse;
    coarse.smallness = 2.5;
    const struct {
        const char* name;
        DustSettings s;
        DustMode mode;
        std::uint64_t seed;
    } cases[] = {
        {"point", {}, DustMode::Point, 1},
        {"point, never settling", never, DustMode::Point, 2},
        {"point, larger steps", coarse, DustMode::Point, 3},
        {"area", {}, DustMode::Area, 4},
        {"area, never settling", never, DustMode::Area, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = retrieveAt(scene, kLon, kLat, c.s, c.mode, c.seed);
        ASSERT_TRUE(r) << r.error();
        ASSERT_TRUE(r->detected && r->usable);
        // The cold core inside warmer dust: the second rule of the first guess.
        EXPECT_DOUBLE_EQ(r->th0, 1.3 + 2.2 * (1 - (r->t9c - r->t10c) / r->box.dmin));
        expectUpdatesFollowTheTrace(*r, c.s, c.mode);
        if (r->converged) {
            EXPECT_EQ(r->outcome, DustOutcome::Classified);
            EXPECT_EQ(r->code,
                      dustClass({r->th, r->ba, r->t7c, r->t9c, r->t10c, r->sd, r->box.tdmin}, c.s));
        } else {
            EXPECT_EQ(r->outcome, DustOutcome::NoConvergence);
            EXPECT_EQ(r->code, 0);
        }
    }
}

// With TH 0 every simulation returns TG. Changing TD or the size leaves the cost unchanged, so
// expectedStep gives them zero steps, while TH still moves.
TEST(DustFit, EqualCostsGiveNoStep) {
    TempDir dir;
    // The point is the warmest pixel of its box (first guess TH 0: no layer), with a plume a
    // few pixels west and a cold cloud a few pixels north making the box varied.
    const auto scene =
        loadScene(dir.native("flat.nat", discScene({kGround,
                                                    {5, 292, 294, 296, kLon + 0.12, kLat},
                                                    {5, 250, 250, 250, kLon, kLat + 0.12}})));
    const auto r = retrieveAt(scene, kLon, kLat);
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(r->fitted);
    EXPECT_EQ(r->th0, 0.0);
    const auto& first = r->trace.front();
    // Without a layer every simulation gives the ground: TD and the size change nothing.
    for (const double simulated : {first.s7, first.s9, first.s10})
        EXPECT_NEAR(simulated, first.tg, 1e-9);
    EXPECT_EQ(first.costs.td, first.cost);
    EXPECT_EQ(first.costs.s, first.cost);
    EXPECT_EQ(first.steps.td, 0.0);
    EXPECT_EQ(first.steps.s, 0.0);
    EXPECT_NE(first.steps.th, 0.0);
    expectUpdatesFollowTheTrace(*r, {}, DustMode::Point);
}

// A first-guess TD below 150 stops the fit before its first iteration and gives no convergence.
TEST(DustFit, RunawayStopsAndThicknessIsClipped) {
    TempDir dir;
    // T9 - T10 of -100 K: the first guess of TD lies far below any air.
    const auto runaway =
        loadScene(dir.native("runaway.nat", discScene({kGround, {8, 280, 200, 300}})));
    const auto r = retrieveAt(runaway, kLon, kLat);
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(r->fitted);
    EXPECT_LT(r->td0, 150);
    EXPECT_EQ(r->iterations, 0);
    EXPECT_FALSE(r->converged);
    EXPECT_EQ(r->outcome, DustOutcome::NoConvergence);
    EXPECT_EQ(r->text, "No convergence     BA: " + fixedText(r->ba, 3));

    // A warm difference at a cold core inside dust: first guess 3.5 + 1.3 x 2 = 6.1; without
    // steps the fit settles there at once, and the result is clipped.
    const auto thick =
        loadScene(dir.native("thick.nat", discScene({kGround, kRing, {15, 276, 284, 280}})));
    DustSettings still;
    // smallness 0 makes p 0, so every step is 0. The fit settles after one iteration, and the
    // final TH is clipped to 5.4 from a first guess above it.
    still.smallness = 0;
    const auto t = retrieveAt(thick, kLon, kLat, still);
    ASSERT_TRUE(t) << t.error();
    EXPECT_GT(t->th0, 5.4);
    EXPECT_EQ(t->iterations, 1);
    EXPECT_TRUE(t->converged);
    EXPECT_EQ(t->th, 5.4);
    EXPECT_EQ(t->trace[0].th, t->th0);
    // A clipped thickness of 5.4 lands in code 1 or 2, depending on BA.
    EXPECT_TRUE(t->code == 1 || t->code == 2) << t->code;
}

TEST(DustFit, BoxWithoutT9AroundThePoint) {
    TempDir dir;
    // Channel 9 reads 0 K over the point's 5 x 5 pixels: no roughness, and BA is 0.
    const auto scene = loadScene(dir.native("hole.nat", discScene({kGround, {14, 290, 1, 294}})));
    const auto r = retrieveAt(scene, kLon, kLat);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->t9c, 0.0);
    EXPECT_EQ(r->sd, 2000.0);
    EXPECT_EQ(r->ba, 0.0);
    EXPECT_EQ(r->clicked.x, 0.0);

    // A uniform T9 has no spread: 1000.
    const auto plain = loadScene(dir.native("plain.nat", discScene({kGround})));
    const auto p = retrieveAt(plain, kLon, kLat);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->sd, 1000.0);
}

// ---------------------------------------------------------------------------------------------
// The area

TEST(DustArea, PaintColoursAndResultLines) {
    const auto with = [](double th, double tg, double td) {
        DustResult r;
        r.th = th;
        r.tg = tg;
        r.td = td;
        return r;
    };
    const struct {
        DustResult r;
        bool byThickness;
        DustRgb colour;
    } cases[] = {
        {with(0.9, 300, 290), true, kDustGreen},    {with(0.92, 300, 290), true, kDustYellow},
        {with(2.03, 300, 290), true, kDustYellow},  {with(2.04, 300, 290), true, kDustRed},
        {with(4.36, 300, 290), true, kDustRed},     {with(4.37, 300, 290), true, kDustBlue},
        {with(5.4, 296.9, 290), false, kDustGreen}, {with(5.4, 297, 290), false, kDustYellow},
        {with(5.4, 302.9, 290), false, kDustRed},   {with(5.4, 303, 290), false, kDustBlack},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dustPaintColour(c.r, c.byThickness), c.colour) << c.r.th << " " << c.r.tg;

    DustResult r;
    r.th = 2.3456;
    r.tg = 300.0;
    r.td = 290.5;
    r.ba = 0.01234;
    r.t7c = 280.25;
    r.t9c = 290.0;
    r.t10c = 291.5;
    r.sigS9 = 0.3125;
    // The fields, in order: TH 2.35, TG - TD 9.50, BA × 1000 12.34, T7 - T9 -9.75, sigS9 × 100
    // 31.25, T7 - T10 -11.25, T9 - T10 -1.50.
    EXPECT_EQ(dustResultLine(r), "2.35   9.50   12.34   -9.75   31.25   -11.25   -1.50");

    const struct {
        DustOutcome outcome;
        int code;
        double th;
        bool painted, written;
    } kept[] = {
        {DustOutcome::Classified, 1, 4, true, true},
        {DustOutcome::Classified, 2, 4, false, false},
        {DustOutcome::Classified, 3, 2, true, true},
        {DustOutcome::Classified, 4, 2, false, false},
        {DustOutcome::Classified, 5, 2, true, true},
        {DustOutcome::Classified, 6, 1, true, true},
        {DustOutcome::Classified, 7, 1, false, false},
        {DustOutcome::Classified, 8, 1, true, true},
        {DustOutcome::Classified, 9, 1, false, false},
        {DustOutcome::Classified, 10, 0.1, true, false},
        {DustOutcome::NoConvergence, 0, 2, false, false},
    };
    // Codes 2, 4, 7 and 9, and a failed fit, are neither painted nor written. Code 10 is painted
    // but not written.
    for (const auto& k : kept) {
        DustResult x;
        x.outcome = k.outcome;
        x.code = k.code;
        x.th = k.th;
        EXPECT_EQ(dustPainted(x), k.painted) << k.code;
        EXPECT_EQ(dustWritten(x), k.written) << k.code;
    }
}

// Reach 1 around display (50, 50) covers x and y from 45 to 55, which is 121 points. Columns
// 52..55 remove 44 and rows 45..47 of the remaining seven columns remove 21, leaving 56 computed.
TEST(DustArea, PointsAreIndependentOfOrderAndCounted) {
    TempDir dir;
    const auto scene = loadScene(dir.native("thick.nat", discScene({kGround, kRing, kCore})));
    const auto centre = gridOf(kLon, kLat);
    // A scope-1 picture with the centre at display (50, 50); columns x > 51 are not on it, and
    // rows y < 48 lie off the disk.
    const DustDisplayToGrid displayToGrid = [&](int x, int y) -> std::optional<nav::GridPoint> {
        if (x > 51) return std::nullopt;
        if (y < 48) return nav::GridPoint{1, 1};
        // Display x and y grow in the opposite direction to column and line, so the centre maps to
        // the clicked grid point.
        return nav::GridPoint{centre.line + 50 - y, centre.column + 50 - x};
    };
    DustAreaRequest request;
    request.x = 50;
    request.y = 50;
    request.reach = 1;
    request.seed = 11;
    std::vector<std::pair<int, int>> told;
    request.workers = 2;
    // The progress callback must end at (computed, computed) with the done count never decreasing,
    // whatever the worker count.
    const auto two = runDustArea(scene, request, displayToGrid,
                                 [&](int done, int total) { told.emplace_back(done, total); });
    request.workers = 1;
    const auto one = runDustArea(scene, request, displayToGrid);
    ASSERT_TRUE(two) << two.error();
    ASSERT_TRUE(one) << one.error();

    EXPECT_EQ(two->points, 121);
    EXPECT_EQ(two->offPicture, 4 * 11);  // x = 52 .. 55
    EXPECT_EQ(two->offDisk, 7 * 3);      // y = 45 .. 47 of the other columns
    EXPECT_EQ(two->computed, 121 - 44 - 21);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), std::make_pair(two->computed, two->computed));
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_LE(told[i - 1].first, told[i].first);

    // One and two workers must give identical lines and pixels, so results cannot depend on which
    // worker computes a point.
    EXPECT_EQ(two->lines, one->lines);
    ASSERT_EQ(two->pixels.size(), one->pixels.size());
    for (std::size_t i = 0; i < two->pixels.size(); ++i) {
        EXPECT_EQ(two->pixels[i].x, one->pixels[i].x);
        EXPECT_EQ(two->pixels[i].y, one->pixels[i].y);
        EXPECT_EQ(two->pixels[i].th, one->pixels[i].th);
    }
    EXPECT_FALSE(two->pixels.empty());
    EXPECT_EQ(two->written, static_cast<int>(two->lines.size()));
    int expectWritten = 0;
    for (const auto& p : two->pixels) {
        EXPECT_TRUE(p.code == 1 || p.code == 3 || p.code == 5 || p.code == 6 || p.code == 8 ||
                    p.code == 10);
        EXPECT_LE(p.x, 51);
        EXPECT_GE(p.y, 48);
        // A pixel is written when its code is not 10 and its TH exceeds 0.14, matching
        // dustWritten's cases above.
        expectWritten += p.code != 10 && p.th > 0.14;
        EXPECT_EQ(p.colour, dustPaintColour(
                                [&] {
                                    DustResult r;
                                    r.th = p.th;
                                    r.tg = p.tg;
                                    r.td = p.td;
                                    return r;
                                }(),
                                true));
    }
    EXPECT_EQ(two->written, expectWritten);
    // The charts show the last point computed, with the area's steps.
    ASSERT_TRUE(two->last);
    EXPECT_EQ(two->last->series2.size(), two->last->trace.size());

    // A point's pixel is its own retrieval: the same as alone, with its seed.
    const auto& p = two->pixels.front();
    // pieceSeed gives each display point its own seed, so retrieving the point alone in area mode
    // reproduces the pixel.
    FastRandom random(pieceSeed(11, p.x, p.y));
    const auto alone = retrieveDust(scene, *displayToGrid(p.x, p.y), {}, DustMode::Area, random);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->th, p.th);
    EXPECT_EQ(alone->code, p.code);
}

TEST(DustArea, ResultsFileRewrittenWhole) {
    TempDir dir;
    // The old three lines must vanish: the file is replaced, not appended.
    dir.write("results_dust.txt", "old line 1\nold line 2\nold line 3\n");
    const auto written = writeDustResults(dir.path(), {"1.00   2.00", "3.00   4.00"});
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, dir / "results_dust.txt");
    EXPECT_EQ(testing_support::readFile(dir / "results_dust.txt"), "1.00   2.00\n3.00   4.00\n");
    // No temporary or backup file is left beside it.
    EXPECT_EQ(testing_support::namesIn(dir.path()), std::vector<std::string>{"results_dust.txt"});
    EXPECT_TRUE(writeDustResults(dir.path(), {}));
    EXPECT_EQ(testing_support::readFile(dir / "results_dust.txt"), "");
    // A directory that does not exist is refused.
    EXPECT_FALSE(writeDustResults(dir / "missing", {"x"}));
}

TEST(DustArea, UnreadableSceneIsRefusedAsAWhole) {
    TempDir dir;
    auto scene = loadScene(dir.native("a.nat", discScene({kGround})));
    scene.fich = dir / "gone.nat";
    // The display callback never yields a point, so the refusal must come from opening the file,
    // before any point is retrieved.
    const auto r = runDustArea(scene, {}, [](int, int) { return std::optional<nav::GridPoint>(); });
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("Cannot open"), std::string::npos) << r.error();
}

}  // namespace
