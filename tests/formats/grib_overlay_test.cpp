/*
 * Tests how decoded GRIB fields become marks and texts on the viewer's picture, using fields built
 * in memory by ramp instead of read from files. The first tests call single helpers (scan sense,
 * extremes, window texts, dotted marks, fire squares) with placing lambdas that turn a point into
 * pixels by plain arithmetic. The last test runs drawGribField on a full-disk picture from
 * DiskPicture and follows the caption counter it takes by reference through three calls, so the
 * order of those calls matters.
 */
#include "viewer/formats/grib_overlay.h"

#include <gtest/gtest.h>


#include "tests/support/scene_facts.h"
#include "viewer/compose/colour_scale.h"
#include "viewer/formats/grib_drawing.h"
#include "viewer/scene/data_window.h"

namespace {

using namespace tesmar::formats;

// Boxes are {south, north, west, east} in whole degrees, both ends included; nodes run from the
// south row, west to east, each worth 1000 * lat + lon, so lat 12, lon -5 gives 11995.
DegreeField ramp(DegreeBox box) {
    DegreeField f;
    f.box = box;
    for (int lat = box.south; lat <= box.north; ++lat)
        for (int lon = box.west; lon <= box.east; ++lon) f.nodes.push_back(1000.0 * lat + lon);
    return f;
}

// Each text pairs the i sense with the j sense, and the fifth next() returns to the first state.
TEST(ScanSense, CyclesThroughItsFourStatesAndStartsFromTheMessage) {
    ScanSense s;
    std::vector<std::string> texts;
    for (int i = 0; i < 5; ++i, s = s.next()) texts.push_back(s.text());
    EXPECT_EQ(texts, (std::vector<std::string>{"1-1", "11", "-1-1", "-11", "1-1"}));
    GribMessage m;
    EXPECT_EQ(ScanSense::of(m).text(), "1-1");  // west to east, north to south
    m.jScansPositively = 1;
    EXPECT_EQ(ScanSense::of(m).text(), "11");
    m.iScansNegatively = 1;
    EXPECT_EQ(ScanSense::of(m).text(), "-11");
}

// State 1 flips only the j sense against state 0 and state 3 flips both, so latitudes mirror
// within the box, and longitudes too: node (10, -5) takes f's (12, -2), worth 11998.
TEST(ScanSense, AnotherSenseMirrorsTheFieldInItsBox) {
    const auto f = ramp({10, 12, -5, -2});
    const ScanSense own{0};
    EXPECT_EQ(laidOut(f, own, own).nodes, f.nodes);
    const auto ns = laidOut(f, {1}, own);  // y sense differs
    EXPECT_EQ(ns.at(10, -5), f.at(12, -5));
    EXPECT_EQ(ns.at(12, -2), f.at(10, -2));
    const auto both = laidOut(f, {3}, own);
    EXPECT_EQ(both.at(10, -5), f.at(12, -2));
}

// Zero, kMissing and 2e8 are left out, so the extremes come from 290.5, 305.25 and -3.
TEST(GribOverlay, ExtremesLeaveOutZeroMissingAndHugeValues) {
    DegreeField f;
    f.box = {0, 0, 0, 5};
    f.nodes = {0.0, 290.5, kMissing, 2e8, 305.25, -3.0};
    const auto e = fieldExtremes(f);
    EXPECT_EQ(e.max, 305.25);
    EXPECT_EQ(e.min, -3.0);
    f.nodes = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    EXPECT_FALSE(fieldExtremes(f).drawable()) << "a field of zeros has no minimum";
}

TEST(GribOverlay, TextsOfTheWindow) {
    // Two significant digits and a three-digit exponent, so 305.4 rounds up to 3.1E+002.
    EXPECT_EQ(limitText(290), "2.9E+002");
    EXPECT_EQ(limitText(305.4), "3.1E+002");
    EXPECT_EQ(limitText(-0.05), "-5.0E-002");
    GribMessage m;
    m.parameter = 11;
    m.index = 3;
    m.dataDate = 20190318;
    m.dataTime = 600;
    EXPECT_EQ(infoLine(m, {-90, 90, -180, 179}, false), "Lon:(-180,179)    Lat:  (-90,90)     Parameter=11");
    EXPECT_EQ(infoLine(m, {30, 60, -10, 40}, true), "Long:(-10,40)    Lat:  (30,60)");
    EXPECT_TRUE(isOsiFile("S-OSI_-FRA_-MTOP-GLBSST_FIELD.grb"));
    EXPECT_TRUE(isOsiFile("nar_saf_sst.grib"));
    EXPECT_FALSE(isOsiFile("model.grib"));
    // Time 600 is padded to 0600.
    EXPECT_EQ(captionDate(m), "201903180600");
    // The last argument is the line: y1 = 20 * 2 + 4 = 44.
    const auto before = captionBefore("Your caption for the plot", 3, {0, 0, 255}, 2);
    EXPECT_EQ(before.text, "Your caption for the plot3");
    EXPECT_EQ(before.y1, 44);
    const auto after = captionAfter("SST", m, 3);
    EXPECT_EQ(after.text, "SST_3_Param:11_Date201903180600");
    EXPECT_TRUE(after.boxed);
}

// A 1 degree global field: one disc per whole degree of the box whose value is within the
// limits, coloured by the scale, where the picture places it.
TEST(GribOverlay, DottedDrawsOneDiscPerNodeWithinTheLimits) {
    const auto f = ramp({-90, 90, -180, 180});
    int asked = 0;
    // Limits 0..45000 are inclusive, so lat 0 keeps lon 0..180, lat 45 keeps lon -180..0, and lats
    // 1..44 keep all 361 nodes.
    const auto marks = dottedMarks(f, 0, 45000, false, [&](double lon, double lat) -> std::optional<tesmar::display::PicturePoint> {
        ++asked;
        return tesmar::display::PicturePoint{static_cast<int>(lon) + 200, 100 - static_cast<int>(lat)};
    });
    // Latitude 0 from longitude 0 east, latitudes 1..44 whole, latitude 45 up to longitude 0.
    EXPECT_EQ(static_cast<int>(marks.size()), 181 + 44 * 361 + 181);
    EXPECT_EQ(asked, static_cast<int>(marks.size())) << "nodes outside the limits are not even placed";
    const auto& first = marks.front();
    EXPECT_EQ(first.kind, tesmar::display::DrawOp::Kind::Circle);
    EXPECT_EQ(first.x2 - first.x1, 6);
    // The node at lat 0, lon 0 is placed at (200, 100), and its disc's corner at (197, 97).
    const auto& zero = *std::find_if(marks.begin(), marks.end(), [](const auto& m) { return m.x1 == 197 && m.y1 == 97; });
    EXPECT_EQ(zero.fill, tesmar::compose::roveaz(0));
}

TEST(GribOverlay, FiresAreOutlinedSquaresInTheirColours) {
    const std::vector<Fire> fires = {{100, 200, 1}, {101, 201, 2}, {102, 202, 3}, {5, 5, 1}};
    const auto marks = fireMarks(fires, [](int line, int column) -> std::optional<tesmar::display::PicturePoint> {
        if (line < 50) return std::nullopt;  // outside the picture
        return tesmar::display::PicturePoint{column, line};
    });
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].pen, (tesmar::display::Rgb{255, 255, 0}));
    EXPECT_EQ(marks[1].pen, (tesmar::display::Rgb{255, 0, 0}));
    EXPECT_TRUE(marks[0].outline);
    EXPECT_EQ(marks[0].x2 - marks[0].x1, 4) << "5 x 5 pixels";
}

}  // namespace

namespace {

// A whole-disk picture at scope 5, as the viewer would make it.
struct DiskPicture {
    tesmar::NativeScene scene = testing_support::standardFullDiskScene();
    tesmar::DataWindow window;
    tesmar::display::PictureGeometry geometry;
    DiskPicture() {
        tesmar::WindowRequest r;
        r.ncha = 9;
        r.scopeSlider = 1;
        window = tesmar::leedatos(scene, {}, r);
        geometry = tesmar::display::PictureGeometry::visIr(window);
    }
    tesmar::display::OverlayContext context() const { return {scene, window, geometry, false, {}}; }
};

// Values become 280 + v / 3000: the south-west node 29990 gives about 289.997, the north-east
// 60030 gives 300.01.
DecodedMessage europe() {
    DecodedMessage d;
    d.facts.index = 2;
    d.facts.parameter = 11;
    d.field = ramp({30, 60, -10, 30});
    for (auto& v : d.field->nodes) v = 280 + v / 3000.0;  // 290 .. 300 from south to north
    return d;
}

}  // namespace

// Each drawing writes its caption before and after, on the next lines of the viewer's counter;
// files of the OSI SAF are lined with the point-data contours, at most 30 levels.
TEST(GribDrawing, CaptionsFollowTheCounterAndOsiFilesTakeThePointDataLines) {
    DiskPicture p;
    int line = 3;
    GribSettings s;
    s.lined = true;
    s.levels = 40;
    const auto model = drawGribField(europe(), s, {}, false, p.context(), line, {});
    EXPECT_EQ(line, 5);
    ASSERT_TRUE(model.why.empty()) << model.why;
    EXPECT_EQ(model.marks.front().y1, 20 * 4 + 4);
    EXPECT_EQ(model.marks.back().y1, 20 * 5 + 4);
    EXPECT_EQ(model.contours->levels.size(), 40u);
    EXPECT_EQ(model.info.rfind("Lon:(-10,30)", 0), 0u);

    // The OSI call caps the 40 levels asked at 30 and moves the counter from 5 to 7.
    const auto osi = drawGribField(europe(), s, {}, true, p.context(), line, {});
    EXPECT_EQ(osi.contours->levels.size(), 30u);
    EXPECT_EQ(osi.info, "Long:(-10,30)    Lat:  (30,60)");

    // A constant field: the first caption only, and the reason.
    auto flat = europe();
    for (auto& v : flat.field->nodes) v = 288;
    const auto none = drawGribField(flat, {}, {}, false, p.context(), line, {});
    // A constant field writes only its first caption, so the counter goes from 7 to 8.
    EXPECT_EQ(line, 8);
    EXPECT_EQ(none.marks.size(), 1u);
    EXPECT_FALSE(none.why.empty());
    EXPECT_EQ(none.lower, "2.9E+002");
}
