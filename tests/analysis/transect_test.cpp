#include "viewer/analysis/transect.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/scene_facts.h"
#include "tests/support/scenes.h"
#include "tests/support/temp_dir.h"
#include "viewer/analysis/transect_clicks.h"
#include "viewer/display/picture_fill.h"

namespace {

using namespace tesmar;
using namespace tesmar::analysis;
using testing_support::TempDir;

// A step as offsets from the start: (t, line - o, pixel - m, strip column).
using Offsets = std::array<long long, 4>;

std::vector<Offsets> offsets(const TransectPath& p) {
    std::vector<Offsets> out;
    for (const auto& s : p.steps)
        out.push_back({s.t, s.storedLine - p.o, s.storedPixel - p.m, s.stripX});
    return out;
}

TEST(TransectPath, StepsAlongTheLongerAxis) {
    const struct {
        const char* what;
        int degra;
        TransectPoint first, second;
        TransectPoint start;
        double slope;
        int n;
        std::vector<Offsets> steps;
    } cases[] = {
        {"horizontal, west to east",
         1,
         {10, 20},
         {14, 20},
         {10, 20},
         0,
         4,
         {{1, 0, 0, 0}, {2, 0, -1, 1}, {3, 0, -2, 2}, {4, 0, -3, 3}}},
        {"horizontal, clicked east to west",
         1,
         {14, 20},
         {10, 20},
         {10, 20},
         0,
         4,
         {{1, 0, 0, 0}, {2, 0, -1, 1}, {3, 0, -2, 2}, {4, 0, -3, 3}}},
        // Vertical: the slope 10000, walked along lines, every step in the column clicked.
        {"vertical, downwards",
         1,
         {30, 10},
         {30, 14},
         {30, 10},
         kVerticalSlope,
         4,
         {{1, 0, 0, 0}, {2, -1, 0, 1}, {3, -2, 0, 2}, {4, -3, 0, 3}}},
        {"vertical, upwards",
         1,
         {30, 14},
         {30, 10},
         {30, 10},
         kVerticalSlope,
         4,
         {{1, 0, 0, 0}, {2, -1, 0, 1}, {3, -2, 0, 2}, {4, -3, 0, 3}}},
        // Scope 2: twice the steps, every second one on a cell of the picture.
        {"horizontal at scope 2",
         2,
         {10, 20},
         {12, 20},
         {10, 20},
         0,
         2,
         {{1, 0, 0, 0}, {3, 0, -2, 1}}},
        {"vertical at scope 2",
         2,
         {30, 10},
         {30, 12},
         {30, 10},
         kVerticalSlope,
         2,
         {{1, 0, 0, 0}, {3, -2, 0, 1}}},
        // 45 degrees counts as mostly vertical; every cell on the diagonal.
        {"diagonal down to the east",
         1,
         {0, 0},
         {3, 3},
         {0, 0},
         1,
         4,
         {{1, 0, 0, 0}, {2, -1, -1, 1}, {3, -2, -2, 2}, {4, -3, -3, 3}}},
        // Leaning to the west: walked north from its lower, western end.
        {"steep, leaning west",
         1,
         {12, 10},
         {10, 14},
         {10, 14},
         -2,
         4,
         {{1, 0, 0, 0}, {2, 1, 0, 1}, {3, 2, -1, 2}, {4, 3, -1, 3}}},
        {"gentle slope",
         1,
         {0, 0},
         {4, 1},
         {0, 0},
         0.25,
         4,
         {{1, 0, 0, 0}, {2, 0, -1, 1}, {3, 0, -2, 2}, {4, -1, -3, 3}}},
        {"neighbouring points", 1, {5, 5}, {6, 5}, {5, 5}, 0, 1, {{1, 0, 0, 0}}},
        // One point clicked twice: no step and no division by x2 - x1 = 0 after the nudge.
        {"identical points", 1, {5, 5}, {5, 5}, {5, 5}, kVerticalSlope, 0, {}},
        {"identical points at scope 3", 3, {7, 2}, {7, 2}, {7, 2}, kVerticalSlope, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto w =
            testing_support::makeWindow(100, 100 + 60 * c.degra, 200, 200 + 80 * c.degra, c.degra);
        const auto geometry = display::PictureGeometry::visIr(w);
        const auto p = transectPath(c.first, c.second, w, geometry);
        EXPECT_EQ(p.start, c.start);
        EXPECT_EQ(p.end, p.start == c.first ? c.second : c.first);
        EXPECT_DOUBLE_EQ(p.slope, c.slope);
        EXPECT_EQ(p.n, c.n);
        EXPECT_EQ(offsets(p), c.steps);
        // The walk starts on the cell the picture shows under the start.
        EXPECT_EQ(p.m, w.fic + (geometry.width - 1 - p.start.x) * c.degra);
        EXPECT_EQ(p.o, w.fil + (geometry.height - 1 - p.start.y) * c.degra);
    }
}

// A Pattern file whose counts are known by position, and a picture of it.
struct PatternPicture {
    explicit PatternPicture(const synth::SyntheticScene& synthetic, double lat = 0)
        : file(dir.native("pattern.nat", synthetic)), scene(testing_support::loadScene(file)) {
        WindowRequest request;
        request.fi = 0;
        request.la = lat;
        request.ncha = 9;
        window = leedatos(scene, {scene.p95}, request);
        geometry = display::PictureGeometry::visIr(window);
    }
    display::OverlayContext context() const {
        return {scene, window, geometry, false, {scene.p95}, nullptr};
    }

    TempDir dir;
    std::filesystem::path file;
    NativeScene scene;
    DataWindow window;
    display::PictureGeometry geometry;
};

synth::SyntheticScene patternBand(const std::string& channels = "XXXXXXXXXXXX") {
    synth::SyntheticScene s;
    s.south = 1820;
    s.north = 1890;
    s.east = 1800;
    s.west = 1899;  // 100 pixels: whole bytes to a record
    s.channels = channels;
    return s;
}

// Channel k at a sample as the file holds it: 0 off the stored area or past the file's end.
double expectedValue(const NativeScene& s, const TransectResult& r, const TransectSample& sample,
                     int k, std::int64_t linesHeld) {
    const std::int64_t u = sample.line - s.sol;
    const int p = sample.column - s.eac;
    if (!s.channelPresent(k) || u < 0 || u >= linesHeld || p < 0 || p >= s.visir_columns) return 0;
    return transectValue(k, s.calibration[static_cast<std::size_t>(k - 1)], *calib::geome(s.bsc),
                         synth::patternCount(k, u, p), r.midpoint.at);
}

TEST(Transect, ValuesAreTheCountsOfEveryChannelAtEachStep) {
    const struct {
        const char* what;
        std::string channels;
        int widen = 0;    // the window reaches this many pixels past the stored area
        int shortBy = 0;  // line blocks cut off the end of the file
        TransectPoint first, second;
        std::vector<int> absent;
        bool incomplete;
    } cases[] = {
        {"across the picture", "XXXXXXXXXXXX", 0, 0, {5, 60}, {95, 10}, {}, false},
        // Channel 7 absent: its band is not read (its place holds channel 8's record).
        {"channel 7 absent", "XXXXXX-XXXXX", 0, 0, {0, 35}, {95, 35}, {7}, false},
        // A window wider than the stored lines: the steps past the west edge are 0, unread.
        {"past the stored area", "XXXXXXXXXXXX", 40, 0, {0, 35}, {140, 35}, {}, false},
        // A short file: the missing line blocks read as zeros, and the result says so.
        {"short file", "XXXXXXXXXXXX", 0, 30, {50, 0}, {50, 65}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PatternPicture pic(patternBand(c.channels));
        auto window = pic.window;
        window.fic -= c.widen;  // further east-west: pixels grow to the west, fic to the east
        window.lac += c.widen;
        const auto geometry = display::PictureGeometry::visIr(window);
        auto linesHeld = static_cast<std::int64_t>(pic.scene.nol - pic.scene.sol + 1);
        if (c.shortBy > 0) {
            const auto size = std::filesystem::file_size(pic.file) -
                              static_cast<std::uintmax_t>(c.shortBy * pic.scene.blocall);
            std::filesystem::resize_file(pic.file, size);
            linesHeld = pic.scene.storedLines(static_cast<std::int64_t>(size));
        }
        const display::OverlayContext ctx{pic.scene, window,          geometry,
                                          false,     {pic.scene.p95}, nullptr};
        const auto r = runTransect(ctx, {c.first, c.second, {9, 1, 4}});
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(r->absent, c.absent);
        EXPECT_EQ(r->incomplete, c.incomplete);
        ASSERT_FALSE(r->samples.empty());
        int zeros = 0, outside = 0;
        for (const auto& sample : r->samples)
            for (int k = 1; k <= kTransectBands; ++k) {
                const double v = sample.values[static_cast<std::size_t>(k - 1)];
                EXPECT_DOUBLE_EQ(v, expectedValue(pic.scene, *r, sample, k, linesHeld))
                    << "channel " << k << " line " << sample.line << " column " << sample.column;
                zeros += v == 0;
                outside += sample.column - pic.scene.eac >= pic.scene.visir_columns ||
                           sample.line - pic.scene.sol >= linesHeld;
            }
        if (c.widen > 0 || c.shortBy > 0) {
            EXPECT_GT(outside, 0) << "the line reaches past the data";
        }
        EXPECT_LT(zeros, 11 * static_cast<int>(r->samples.size())) << "some values are read";
    }
}

TEST(Transect, RefusedChannelsAndPictures) {
    PatternPicture pic(patternBand("XXXXXX-XXXXX"));
    const auto ok = pic.context();
    auto hrv = pic.context();
    hrv.hrv = true;
    display::ZoomState zoomed;
    display::Raster g, gp;
    ASSERT_TRUE(zoomed.zoomIn(g, gp, pic.geometry, 20, 20));
    auto zoomedCtx = pic.context();
    zoomedCtx.zoom = &zoomed;
    const struct {
        const char* what;
        display::OverlayContext ctx;
        std::array<int, 3> chosen;
        TransectPoint second;
        const char* says;
    } cases[] = {
        {"a chosen channel absent", ok, {7, 1, 2}, {40, 40}, "Channel 7 is not in this file"},
        {"channel 0", ok, {0, 1, 2}, {40, 40}, "numbered 1 to 11"},
        {"channel 12", ok, {3, 12, 2}, {40, 40}, "numbered 1 to 11"},
        {"a negative channel", ok, {3, 1, -5}, {40, 40}, "numbered 1 to 11"},
        {"a point off the picture", ok, {3, 1, 2}, {40, 4000}, "outside the picture"},
        {"an HRV picture", hrv, {3, 1, 2}, {40, 40}, "zoomed or hrv"},
        {"a zoomed picture", zoomedCtx, {3, 1, 2}, {40, 40}, "zoomed or hrv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = runTransect(c.ctx, {{10, 10}, c.second, c.chosen});
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
    }
    EXPECT_TRUE(transectPossible(ok, 11));
    EXPECT_FALSE(transectPossible(ok, 12));
}

TEST(Transect, StripSeriesAndLetters) {
    PatternPicture pic(patternBand());
    const std::array<int, 3> chosen{10, 2, 10};
    const auto r = runTransect(pic.context(), {{80, 30}, {5, 50}, chosen});
    ASSERT_TRUE(r) << r.error();
    const auto& strip = r->strip;
    EXPECT_EQ(strip.width, 76);  // the x extent of a mostly horizontal line, both ends in
    EXPECT_EQ(strip.height, kStripHeight);
    const auto rgb = [&](int x, int y) {
        const auto* p = strip.pixel(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    for (const auto& s : r->samples) {
        ASSERT_LT(s.stripX, strip.width);
        for (int k = 1; k <= kTransectBands; ++k) {
            const int g = transectGrey(k, s.values[static_cast<std::size_t>(k - 1)]);
            EXPECT_EQ(rgb(s.stripX, 10 * (k - 1)), (std::array{g, g, g})) << k;
            EXPECT_EQ(rgb(s.stripX, 10 * (k - 1) + 9), (std::array{g, g, g})) << k;
        }
        const int g10 = transectGrey(10, s.values[9]), g2 = transectGrey(2, s.values[1]);
        EXPECT_EQ(rgb(s.stripX, 110), (std::array{0, 250, 0}));  // the step's mark
        EXPECT_EQ(rgb(s.stripX, 111), (std::array{g10, g10, g10}));
        EXPECT_EQ(rgb(s.stripX, 126), (std::array{g2, g2, g2}));
        EXPECT_EQ(rgb(s.stripX, 157), (std::array{g10, g10, g10}));
    }
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(r->series[j].channel, chosen[j]);
        ASSERT_EQ(r->series[j].points.size(), r->samples.size());
        for (std::size_t i = 0; i < r->samples.size(); ++i)
            EXPECT_EQ(r->series[j].points[i],
                      (std::array<double, 2>{
                          static_cast<double>(r->samples[i].t),
                          r->samples[i].values[static_cast<std::size_t>(chosen[j] - 1)]}));
    }
    // A on the western end, F on the eastern one, the others at fifths; on the strip B to F
    // at fifths of its width.
    ASSERT_EQ(r->pictureLetters.size(), 6u);
    EXPECT_EQ(r->pictureLetters[0].letter, 'A');
    EXPECT_EQ(r->pictureLetters[0].x - 4, 5);
    EXPECT_EQ(r->pictureLetters[0].y + 14, 50);
    EXPECT_EQ(r->pictureLetters[5].letter, 'F');
    EXPECT_EQ(r->pictureLetters[5].x - 4, 80);
    EXPECT_EQ(r->pictureLetters[2].x - 4, 35);
    std::vector<int> stripX;
    for (const auto& l : r->stripLetters) stripX.push_back(l.x);
    EXPECT_EQ(stripX, (std::vector<int>{9, 24, 39, 54, 70}));
    EXPECT_EQ(r->stripLetters.back().letter, 'F');
    EXPECT_EQ(r->stripMarks.size(), 5u);
    EXPECT_EQ(r->pictureMarks.size(), 3u + 6u);  // the line, two circles, six letters

    // Clicked on one point: nothing to walk, an empty chart, a strip of one column.
    const auto once = runTransect(pic.context(), {{20, 20}, {20, 20}, chosen});
    ASSERT_TRUE(once) << once.error();
    EXPECT_EQ(once->path.n, 0);
    EXPECT_TRUE(once->samples.empty());
    EXPECT_TRUE(once->series[0].points.empty());
    EXPECT_EQ(once->strip.width, 1);
}

TEST(TransectClicks, TheFirstPointIsTakenWhereNavigationPlacesIt) {
    // Lines about 18 N over the whole width, from a satellite at 9.5 E: the limb and places
    // whose longitude reads 0.00 on one band.
    synth::SyntheticScene band;
    band.south = 2480;
    band.north = 2560;
    band.subSatLon = 9.5F;
    PatternPicture centre(band, 18);
    const auto ctx = centre.context();
    std::optional<TransectPoint> zero;
    for (int y = 0; y < ctx.geometry.height && !zero; ++y)
        for (int x = 0; x < ctx.geometry.width && !zero; ++x)
            if (const auto at = transectPlace(ctx, {x, y}).at;
                at && (std::abs(at->lon) < 0.005 || std::abs(at->lat) < 0.005))
                zero = TransectPoint{x, y};
    ASSERT_TRUE(zero) << "a place that reads 0.00 lies on the picture";

    WindowRequest east;
    east.fi = 85;
    east.la = 18;
    east.scopeSlider = 5;
    const auto limbWindow = leedatos(centre.scene, {centre.scene.p95}, east);
    const auto limbGeometry = display::PictureGeometry::visIr(limbWindow);
    const display::OverlayContext limb{centre.scene, limbWindow,         limbGeometry,
                                       false,        {centre.scene.p95}, nullptr};
    int offDisk = -1;
    for (int x = 0; x < limbGeometry.width && offDisk < 0; ++x)
        if (!transectPlace(limb, {x, 5}).at) offDisk = x;
    ASSERT_GE(offDisk, 0) << "the picture reaches past the limb";

    using O = TransectClicks::Outcome;
    const struct {
        const display::OverlayContext* on;
        TransectPoint at;
        O outcome;
    } clicks[] = {
        {&ctx, {-1, 3}, O::Ignored},
        {&ctx, {3, ctx.geometry.height}, O::Ignored},
        {&limb, {offDisk, 5}, O::FirstRefused},
        {&ctx, *zero, O::FirstTaken},
        {&ctx, {ctx.geometry.width, 0}, O::Ignored},  // still waiting for the other end
        {&ctx, {10, 2}, O::Complete},
        {&ctx, {11, 3}, O::FirstTaken},  // and the next one starts again
    };
    TransectClicks tool;
    bool waiting = false;  // for the other end: the read-out measures distances
    for (const auto& c : clicks) {
        SCOPED_TRACE(std::to_string(c.at.x) + " " + std::to_string(c.at.y));
        const auto result = tool.click(*c.on, c.at.x, c.at.y);
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome != O::Ignored) waiting = c.outcome == O::FirstTaken;
        EXPECT_EQ(tool.measuring(), waiting);
        if (c.outcome == O::FirstTaken) {
            ASSERT_TRUE(result.origin);
            EXPECT_EQ(result.origin->lon, transectPlace(*c.on, c.at).at->lon);
        }
        if (c.outcome == O::Complete) {
            EXPECT_EQ(result.first, *zero);
            EXPECT_EQ(result.second, (TransectPoint{10, 2}));
        }
    }
}

TEST(TransectSave, TheChartGoesToTheNameWithBmpAppended) {
    TempDir dir;
    const display::Image24 chart(4, 3);
    const auto saved = saveTransectChart(chart, dir / "chart.png");
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->filename(), "chart.png.bmp");
    EXPECT_TRUE(std::filesystem::exists(*saved));
    EXPECT_FALSE(saveTransectChart(display::Image24{}, dir / "empty"));
}

}  // namespace
