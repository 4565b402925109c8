// The ozone estimate: the fit of a box, the index, the squares' colours, where the boxes lie,
// the smoothing of the grid, and the whole estimate over synthetic files whose channel 8 was
// made from channel 9 with a known layer.

#include "viewer/formats/ozone_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/synth/native_writer.h"
#include "viewer/compose/colour_scale.h"
#include "viewer/display/picture_geometry.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/channels.h"
#include "viewer/scene/data_window.h"
#include "viewer/scene/line_reader.h"

namespace {

using namespace tesmar;
using namespace tesmar::formats;

// Converts the channel's wavelength from micrometres to metres, the unit every calib call in this
// file is given.
double lambda(int channel) {
    return channels::wavelengthMicrons(channel) * 1e-6;
}
// Radiance at channel 8's wavelength for a temperature. It serves both for a channel-9 cell's
// temperature, giving the clear radiance B the layer sits over, and for the layer's own
// temperature, giving Ic.
double ozoneRadiance(double kelvin) {
    return calib::radiance(lambda(8), kelvin);
}

// Each case feeds fitBox pairs that obey the layer model exactly, so a varied box must give back
// the very tau and Ic it was built with. A box whose B values barely differ must be reported as
// not varied and as not won.
TEST(OzoneFit, FindsTheLayerOfExactBoxes) {
    const struct {
        const char* what;
        std::vector<double> kelvin;  // the channel-9 temperatures of the box's cells
        double tau, icKelvin;
        // Whether fitBox should find enough spread in B to fit; 270 against 270.5 K is still too
        // little.
        bool varied;
    } cases[] = {
        {"thin layer", {250, 260, 270, 280, 290}, 0.30, 215, true},
        {"thick layer", {255, 290, 255, 290, 270}, 0.65, 230, true},
        {"opaque layer", {250, 260, 270, 280, 290}, 1.00, 220, true},
        {"uniform box", {270, 270, 270, 270}, 0.50, 220, false},
        {"too little contrast", {270, 270.5, 270}, 0.50, 220, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoxSums s;
        const double ic = ozoneRadiance(c.icKelvin);
        for (const double k : c.kelvin) {
            const double b = ozoneRadiance(k);
            // Each cell adds its pair {B, L}, with L = (1 - tau) B + tau Ic, so the sums carry no
            // noise at all.
            s.add({b, (1 - c.tau) * b + c.tau * ic});
        }
        const auto fit = fitBox(s);
        EXPECT_EQ(fit.varied, c.varied);
        if (!c.varied) {
            EXPECT_FALSE(fit.won);
            continue;
        }
        ASSERT_TRUE(fit.won);
        // Every case's tau is a whole hundredth, so an exact box lets the fit land on it to within
        // rounding.
        EXPECT_NEAR(fit.tau, c.tau, 1e-9);
        EXPECT_NEAR(fit.ic, ic, 1e-6 * ic);
        // The residual e is judged against the mean of B squared, so the tolerance scales with the
        // radiance level.
        EXPECT_NEAR(std::fabs(fit.e), 0, 1e-6 * s.sumB2 / s.n);
        // Passing the fitted Ic back through channel 8's inverse Planck function must give the
        // layer temperature used to build the case.
        EXPECT_NEAR(calib::temperature(lambda(8), fit.ic), c.icKelvin, 1e-6);
    }
}

// The expected depths are -ln(1 - tau): 0.2 gives -ln 0.8 = 0.22314, 0.5 gives ln 2 and 0.3 gives
// -ln 0.7. An opaque layer would be infinite and is held at 10. The last three rows share that
// depth and differ only in place, so they check the viewing term and the cap; at 0, 0 the index
// would be 400 and is held to 99.
TEST(OzoneIndex, DepthViewingAndTheCap) {
    const struct {
        double lat, lon, tau, depth;
        int index;
    } cases[] = {
        {0, 0, 0.2, 0.22314355131, 9},
        {45, 0, 0.5, 0.69314718056, 18},
        {20, 10, 0.3, 0.35667494394, 12},
        {0, 0, 1.0, 10, 99},  // an opaque layer: round(400 cos theta), at most 99
        {70, 40, 1.0, 10, 91},
        {75, 50, 1.0, 10, 58},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon << " " << c.tau);
        EXPECT_NEAR(opticalDepth(c.tau), c.depth, 1e-9);
        EXPECT_EQ(ozoneIndex(c.lat, c.lon, c.tau), c.index);
    }
}

TEST(OzoneSquares, ColourStepOfTheLayerTemperature) {
    const struct {
        double tc;
        int step;
    } cases[] = {{200, 0}, {190, 0}, {221, 126}, {242.5, 255}, {260, 255}, {210.25, 62}};
    for (const auto& c : cases) EXPECT_EQ(squareColourIndex(c.tc), c.step) << c.tc;
    // Step 0 maps through roveaz to pure blue, so the coldest layers show blue.
    EXPECT_EQ(compose::roveaz(squareColourIndex(200)), (display::Rgb{0, 0, 255}));
}

// Centres are {row, column}. Rows fall every 20 from 20 while below the height. The first row's
// columns start at 20 and the second row's at 10, stepping 20 while below the width. So a width of
// 20 has room for column 10 only, and a height of 20 has no row.
TEST(OzoneBoxes, CentresStaggerAfterTheFirstRow) {
    const struct {
        int width, height;
        std::vector<BoxCentre> centres;
    } cases[] = {
        {61, 41, {{20, 20}, {20, 40}, {20, 60}, {40, 10}, {40, 30}, {40, 50}}},
        {20, 60, {{40, 10}}},  // no room for the first row's column 20
        {60, 20, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(boxCentres(c.width, c.height), c.centres) << c.width;
}

TEST(OzoneGrid, SmoothingOverTheBox) {
    const struct {
        const char* what;
        int imin, imax, jmin, jmax;
        std::vector<int> before, after;  // the box row by row, south first
    } cases[] = {
        // Half empty: W = 4, w = 2.
        {"one row", 10, 10, 0, 3, {10, 0, 30, 0}, {20, 20, 20, 30}},
        // e = 8/9: W = 6, w = 3 held to 2, which takes in the whole box from any cell.
        {"one value", 0, 2, 0, 2, {0, 0, 0, 0, 50, 0, 0, 0, 0}, std::vector<int>(9, 50)},
        // Full: W = 4, w = 2 takes the whole 3 x 3 box, mean 5.
        {"full", -1, 1, 5, 7, {1, 2, 3, 4, 5, 6, 7, 8, 9}, std::vector<int>(9, 5)},
        {"truncated means", 0, 0, 0, 1, {2, 3}, {2, 2}},
        {"no data", 0, 1, 0, 1, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContourGrid g;
        g.imin = c.imin;
        g.imax = c.imax;
        g.jmin = c.jmin;
        g.jmax = c.jmax;
        // k walks the before values in the same order, south row first and west to east, that the
        // check below reads them back.
        std::size_t k = 0;
        for (int lat = c.imin; lat <= c.imax; ++lat)
            for (int lon = c.jmin; lon <= c.jmax; ++lon) g.set(lat, lon, c.before[k++]);
        g.set(c.imax + 1, c.jmin, 77);  // outside the box: neither read nor written
        pofreduction(g);
        std::vector<int> after;
        for (int lat = c.imin; lat <= c.imax; ++lat)
            for (int lon = c.jmin; lon <= c.jmax; ++lon) after.push_back(g.at(lat, lon));
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(g.at(c.imax + 1, c.jmin), 77);
    }
    // A grid that is wholly empty gives no half width. Otherwise the half width is held to one
    // less than the second argument, giving 49 for 50 and 0 for 1.
    EXPECT_EQ(reductionHalfWidth(1.0, 50), std::nullopt);
    EXPECT_EQ(reductionHalfWidth(0.999999, 50), 49);
    EXPECT_EQ(reductionHalfWidth(0.5, 1), 0);
}

// A ground at 290 K around 10 E 20 N dotted with cold discs of channel 9, and channel 8 made
// from channel 9 cell by cell as (1 - tau) B(T9) + tau Ic, rounded to its nearest count.
struct LayerScene {
    synth::SyntheticScene scene;
    // The layer the channel-8 counts were built with, which the estimate must recover.
    double tau = 0, icKelvin = 0;
};

// Turns the model radiance into the header's units and inverts channel 8's linear calibration
// (slope[7] and offset[7] are channel 8, counted from zero). It then rounds to the nearest count,
// which is why the whole-file estimates below are checked only loosely.
std::uint16_t ozoneCount(const synth::SyntheticScene& s, double b, double tau, double ic) {
    const double header = calib::fromSpectral((1 - tau) * b + tau * ic, lambda(8));
    return static_cast<std::uint16_t>(std::lround((header - s.offset[7]) / s.slope[7]));
}

LayerScene layerScene(double tau, double icKelvin, bool dotted) {
    LayerScene l{{}, tau, icKelvin};
    auto& s = l.scene;
    s.south = 2500;
    s.north = 2620;
    s.east = 1450;
    s.west = 1580;
    synth::uniformInfrared(s, 290.0);
    const double ic = ozoneRadiance(icKelvin);
    // B is taken from the temperature channel 9's rounded count reads back as, not from the kelvin
    // asked for, so it matches what the estimate computes from the file.
    const auto b = [&](double kelvin) {
        const auto count = synth::countForTemperature(s, 9, kelvin);
        return ozoneRadiance(calib::brightnessTemperature(9, {s.slope[8], s.offset[8]}, count));
    };
    s.uniformCounts[7] = ozoneCount(s, b(290), tau, ic);
    if (!dotted) return l;
    // The count channel 8 should hold in a disc, as a temperature the writer plants.
    const auto count8 = ozoneCount(s, b(255), tau, ic);
    // The writer plants temperatures, not counts, so the wanted channel-8 count is turned back
    // into the brightness temperature that yields it.
    const double kelvin8 = calib::brightnessTemperature(8, {s.slope[7], s.offset[7]}, count8);
    // Overlapping discs every 0.2 degrees over 17..23 N and 7..13 E. Each disc plants channel 9 at
    // 255 K and channel 8 at the temperature matching the layer over 255 K.
    for (double lat = 17; lat <= 23; lat += 0.2)
        for (double lon = 7; lon <= 13; lon += 0.2) {
            s.plants.push_back({9, lon, lat, 7.0, 255.0});
            s.plants.push_back({8, lon, lat, 7.0, kelvin8});
        }
    return l;
}

// The picture `tesmar show --centre 10 20 --scope 1` makes of the file.
struct ShownFile {
    NativeScene scene;
    DataWindow window;
    display::PictureGeometry geometry;
    display::OverlayContext context() const {
        return {scene, window, geometry, false, nav::Context{scene.p95}, nullptr};
    }
};

// The request is centred on 10, 20 for channel 9. The window and the picture geometry both follow
// from the header's navigation, as the show command's would.
ShownFile shownFile(const std::filesystem::path& path) {
    ShownFile f;
    auto scene = readNativeHeader(path);
    EXPECT_TRUE(scene.ok()) << scene.error();
    f.scene = *scene;
    WindowRequest request;
    request.fi = 10;
    request.la = 20;
    request.ncha = 9;
    f.window = leedatos(f.scene, nav::Context{f.scene.p95}, request);
    f.geometry = display::PictureGeometry::visIr(f.window);
    return f;
}

// For each layer, every box must come back with tau within one search step of 0.01 and the layer
// temperature within 2 K. The looser temperature bound allows for rounding channel 8 to whole
// counts.
TEST(OzoneEstimate, RecoversTheLayerOfEachBox) {
    testing_support::TempDir dir;
    const struct { double tau, icKelvin; } cases[] = {{0.30, 215}, {0.65, 230}, {1.00, 220}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tau " << c.tau);
        const auto l = layerScene(c.tau, c.icKelvin, true);
        const auto file = shownFile(dir.native("layer.nat", l.scene));
        const auto ctx = file.context();
        const auto counts = readOzoneCounts(ctx);
        ASSERT_TRUE(counts.ok()) << counts.error();
        const auto e = show_ozone(*counts, ozoneCalibration(file.scene), ozonePicture(ctx), {});
        // Every centre the picture has room for yields a box, so none is dropped as uniform here.
        ASSERT_EQ(e.boxes.size(), boxCentres(file.geometry.width, file.geometry.height).size());
        for (const auto& b : e.boxes) {
            SCOPED_TRACE(testing::Message() << "box " << b.r << " " << b.c);
            EXPECT_NEAR(b.tau, c.tau, 0.01 + 1e-9);
            EXPECT_NEAR(b.tc, c.icKelvin, 2.0);
            const auto index = ozoneIndex(b.lat, b.lon, b.tau);
            ASSERT_TRUE(index);
            EXPECT_EQ(b.index, *index);
            if (c.tau == 1.00) {
                EXPECT_EQ(b.index, 99);  // d = 10
            }
        }
        EXPECT_TRUE(e.gridFilled);
        // The contour grid must span more than one latitude row.
        EXPECT_LT(e.grid.imin, e.grid.imax);
        // Every index 99: levels would be 0 apart, and none is traced.
        if (c.tau == 1.00) {
            EXPECT_TRUE(e.contours.levels.empty());
        }
        EXPECT_EQ(e.squares.size(), e.boxes.size());
        // A square is filled with the colour step of its box's layer temperature; the first one is
        // checked.
        EXPECT_EQ(e.squares.front().fill, compose::roveaz(squareColourIndex(e.boxes.front().tc)));
        EXPECT_EQ(e.legend.size(), 256u + 3u);
    }
}

// Without discs every box is flat, so nothing is fitted, gridded or squared. The legend still
// appears.
TEST(OzoneEstimate, UniformBoxesGiveNothingToContour) {
    testing_support::TempDir dir;
    const auto l = layerScene(0.4, 220, false);
    const auto file = shownFile(dir.native("plain.nat", l.scene));
    const auto ctx = file.context();
    const auto counts = readOzoneCounts(ctx);
    ASSERT_TRUE(counts.ok()) << counts.error();
    const auto e = show_ozone(*counts, ozoneCalibration(file.scene), ozonePicture(ctx), {});
    EXPECT_TRUE(e.boxes.empty());
    EXPECT_FALSE(e.gridFilled);
    EXPECT_TRUE(e.squares.empty());
    EXPECT_TRUE(e.contours.levels.empty());
    EXPECT_EQ(e.legend.size(), 256u + 3u);  // the legend is drawn all the same
}

// One box fitted again straight from the file: its cells' stored lines and pixels, the counts
// read line by line, the sums and the search written out here.
TEST(OzoneEstimate, OneBoxRedoneFromTheFileCounts) {
    testing_support::TempDir dir;
    const auto l = layerScene(0.45, 225, true);
    const auto file = shownFile(dir.native("layer.nat", l.scene));
    const auto ctx = file.context();
    const auto counts = readOzoneCounts(ctx);
    ASSERT_TRUE(counts.ok()) << counts.error();
    const auto e = show_ozone(*counts, ozoneCalibration(file.scene), ozonePicture(ctx), {});
    ASSERT_GT(e.boxes.size(), 3u);
    const auto& box = e.boxes[3];

    const auto& w = file.window;
    const auto& s = file.scene;
    // Picture rows and columns run opposite to the stored order. Row y is stored line fil +
    // (lastRow - y) x degra, so row 0 is the last stored line of the window, and columns go the
    // same way.
    const int lastRow = (w.lal - w.fil - 1) / w.degra, lastCol = (w.lac - w.fic - 1) / w.degra;
    auto reader = LineReader::open(s);
    ASSERT_TRUE(reader.ok());
    std::vector<std::uint16_t> c8(static_cast<std::size_t>(s.visir_columns)), c9(c8.size());
    const double l8 = lambda(8), l9 = lambda(9);
    int n = 0;
    double sb = 0, sl = 0, sbb = 0, slb = 0;
    // The box covers up to 21 x 21 picture cells centred on its own, clipped at the picture's
    // edges.
    for (int y = std::max(box.r - 10, 0); y <= std::min(box.r + 10, lastRow); ++y) {
        const int line = w.fil + (lastRow - y) * w.degra;
        ASSERT_TRUE(reader->readVisIr(8, line, c8));
        ASSERT_TRUE(reader->readVisIr(9, line, c9));
        for (int x = std::max(box.c - 10, 0); x <= std::min(box.c + 10, lastCol); ++x) {
            const auto p = static_cast<std::size_t>(w.fic + (lastCol - x) * w.degra);
            // Count times slope plus offset is in the header's units; scaling by 1e-5 / lambda^2
            // gives the radiance calib::temperature takes.
            const double t9 = calib::temperature(
                l9, 1e-5 / (l9 * l9) * (c9[p] * s.calibration[8].slope + s.calibration[8].offset));
            // The channel-9 temperature's radiance at channel 8's wavelength is the B the layer
            // would transmit.
            const double b = calib::radiance(l8, t9);
            const double lm =
                1e-5 / (l8 * l8) * (c8[p] * s.calibration[7].slope + s.calibration[7].offset);
            ++n;
            sb += b;
            sl += lm;
            sbb += b * b;
            slb += lm * b;
        }
    }
    EXPECT_EQ(box.n, n);
    // The box counts as varied when the mean of B squared exceeds the squared mean of B by more
    // than 0.1 percent.
    ASSERT_GT(n * sbb - 1.001 * sb * sb, 0);
    const double mb = sb / n, ml = sl / n;
    // best starts far above any squared residual, so the first tau always sets it.
    double best = 1e40, tau = 0, ic = 1e20;
    // Tau steps through 0.01..1.00. For each step, Ic is chosen so the model's mean matches the
    // mean of L: ml = (1 - tt) mb + tt it. en expands to the mean of (L - model)(B - it). The tau
    // with the smallest square wins, and the earliest wins a tie because the comparison is strict.
    for (int t = 1; t <= 100; ++t) {
        const double tt = t / 100.0, it = (tt * mb - mb + ml) / tt;
        const double en =
            tt * it * it - 2 * tt * it * mb + (mb - ml) * it + (tt - 1) * sbb / n + slb / n;
        if (en * en < best) {
            best = en * en;
            tau = tt;
            ic = it;
        }
    }
    // Both searches use the same hundredths, so tau must match exactly, not merely nearly.
    EXPECT_EQ(box.tau, tau);
    EXPECT_NEAR(box.ic, ic, 1e-9 * ic);
    EXPECT_NEAR(tau, 0.45, 0.01 + 1e-9);
    EXPECT_DOUBLE_EQ(box.tc, calib::temperature(l8, ic));
    // The box's line and column are the stored ones shifted by the scene's sol and eac.
    EXPECT_EQ(box.line, w.fil + (lastRow - box.r) * w.degra + s.sol);
    EXPECT_EQ(box.column, w.fic + (lastCol - box.c) * w.degra + s.eac);
    // Its latitude and longitude must be exactly what nav::lintogeo gives for that line and
    // column.
    const auto place = nav::lintogeo(box.line, box.column, nav::Context{s.p95});
    ASSERT_TRUE(place);
    EXPECT_EQ(box.lon, place->lon);
    EXPECT_EQ(box.lat, place->lat);
}

}  // namespace
