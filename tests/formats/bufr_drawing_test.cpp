// BUFR products over the picture: which observations become which marks in which colour, the
// limits the windows leave in their fields, the caption and the IASI notice, the isolines and
// the colour legends.

#include "viewer/formats/bufr_drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

#include "viewer/compose/colour_scale.h"

namespace {

using namespace tesmar::formats;
using tesmar::compose::roveaz;
using tesmar::display::DrawList;
using tesmar::display::DrawOp;
using tesmar::display::PicturePoint;
using tesmar::display::Rgb;

// Picture size for every draw; marks are kept by where they fall against these bounds.
constexpr int kWidth = 400, kHeight = 300;

// A plain plate carrée around (0, 0): 10 pixels a degree, the picture's origin at 20 W 20 N.
// East of 60 E is off the Earth.
std::optional<PicturePoint> place(double lon, double lat) {
    // Worked: (5 E, 5 N) lands at (250, 50), where the sounding and vector tests expect their
    // marks.
    if (lon > 60) return std::nullopt;
    return PicturePoint{static_cast<int>(std::lround(200 + 10 * lon)),
                        static_cast<int>(std::lround(100 - 10 * lat))};
}

// Gives the contour tracer the same placement and picture size as the marks.
ContourPicture contourPlace() {
    ContourPicture p;
    p.place = [](tesmar::nav::GeoPoint g) { return place(g.lon, g.lat); };
    p.width = kWidth, p.height = kHeight;
    p.hrv = true;  // no limb test for this flat picture
    return p;
}

// One synthetic observation. An empty value is written as kMissingCoded and is not counted as
// kept; direction and speed are read by the motion-vector tests.
struct Obs {
    double lat = 0, lon = 0;
    std::optional<std::int64_t> value;  // the shown element, coded
    std::int64_t direction = 0, speed = 0;
};

// Coded in 1e-5 degrees above -90 (latitude) or -180 (longitude); e.g. 40.5 N codes as 13050000.
std::int64_t codedLat(double degrees) {
    return std::llround(degrees * 1e5 + 9e6);
}
std::int64_t codedLon(double degrees) {
    return std::llround(degrees * 1e5 + 18e6);
}

// Wraps the observations in one read message with descriptor 3-10-Y, where Y varies by instrument
// (IASI readings use 7). Coded elements 1 to 5 hold latitude, longitude, value, direction and
// speed.
ProductReading reading(BufrProduct product, const std::vector<Obs>& list, int Y = 8) {
    ProductReading r;
    r.product = product;
    ReadMessage m;
    m.message.F = 3, m.message.X = 10, m.message.Y = Y;
    m.read = true;
    r.messages.push_back(m);
    for (const auto& o : list) {
        BufrObservation b;
        b.latitude = o.lat, b.longitude = o.lon;
        b.coded = {{1, codedLat(o.lat)},
                   {2, codedLon(o.lon)},
                   {3, o.value.value_or(kMissingCoded)},
                   {4, o.direction},
                   {5, o.speed}};
        // kept counts only observations with a value, matching what the drawer reports as kept.
        if (o.value) b.value = static_cast<double>(*o.value), ++r.kept;
        r.observations.push_back(b);
    }
    return r;
}

BufrDrawing draw(const ProductReading& r, const BufrOverlaySettings& s,
                 const std::string& name = "f.bufr", int* line = nullptr) {
    // A scratch line counter for callers that do not watch it; drawBufrProduct advances whichever
    // it is given.
    int own = 0;
    return drawBufrProduct(r, s, name, place, kWidth, kHeight, contourPlace(), line ? *line : own,
                           seededLabelDraw(1));
}

// Starts from the product's defaults. With fix true the limits stay as given; with false they
// follow the data.
BufrOverlaySettings settings(BufrProduct p, BufrDisplay type, bool fix = true) {
    auto s = defaultBufrSettings(p);
    s.type = type;
    s.fixLimits = fix;
    return s;
}

// The pointers point into list and are valid only while that DrawList lives.
std::vector<const DrawOp*> ofKind(const DrawList& list, DrawOp::Kind kind) {
    std::vector<const DrawOp*> out;
    for (const auto& op : list)
        if (op.kind == kind) out.push_back(&op);
    return out;
}

// Worked: 27845 is 278.45 K. With limits 270..290 the step is trunc((27845 - 27000) / 2000 * 255)
// = 107, and the text truncates to 278. Values one hundredth outside the limits draw nothing in
// either display.
TEST(BufrDrawing, SoundingNumbersAndDotsTakeTheirColourStep) {
    const struct {
        std::int64_t coded;
        std::optional<int> step;  // empty: not drawn
        std::string text;
    } cases[] = {
        {27845, 107, "278"},  // trunc(845 / 2000 * 255)
        {27000, 0, "270"},   {29000, 255, "290"}, {26999, {}, ""}, {29001, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coded);
        const auto r = reading(BufrProduct::Sounding, {{5, 5, c.coded}});
        auto s = settings(BufrProduct::Sounding, BufrDisplay::Numbers);
        s.pen = {0, 128, 0};
        const auto numbers = draw(r, s);
        EXPECT_EQ(numbers.kept, 1);
        // Fixed limits report the product's defaults, 270 and 290, whatever the value.
        EXPECT_EQ(numbers.limits, (BufrLimits{270, 290}));
        const auto texts = ofKind(numbers.marks, DrawOp::Kind::Text);
        const auto grounds = ofKind(numbers.marks, DrawOp::Kind::Square);
        s.type = BufrDisplay::Dots;
        const auto dots = draw(r, s);
        const auto discs = ofKind(dots.marks, DrawOp::Kind::Circle);
        if (!c.step) {
            EXPECT_EQ(numbers.drawn, 0);
            EXPECT_TRUE(numbers.marks.empty());
            EXPECT_TRUE(dots.marks.empty());
            continue;
        }
        EXPECT_EQ(numbers.drawn, 1);
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(grounds.size(), 1u);
        EXPECT_EQ(texts[0]->text, c.text);
        EXPECT_EQ(texts[0]->pen, (Rgb{0, 128, 0}));
        EXPECT_EQ(grounds[0]->fill, roveaz(*c.step));
        EXPECT_EQ(texts[0]->x1, 250);
        EXPECT_EQ(texts[0]->y1, 50);
        ASSERT_EQ(discs.size(), 1u);
        EXPECT_EQ(discs[0]->fill, roveaz(*c.step));
        EXPECT_EQ(discs[0]->pen, roveaz(*c.step));
        // The dot's box runs 3 pixels either side of the observation in x and 3 downward in y.
        EXPECT_EQ((std::array{discs[0]->x1, discs[0]->y1, discs[0]->x2, discs[0]->y2}),
                  (std::array{247, 50, 253, 53}));
    }
}

// Whole degrees truncate toward zero, so 4.9 and -4.9 keep 4 and -4. -5.2 becomes -5, which is odd
// and dropped at sparse 2. Sparse 1 keeps everything.
TEST(BufrDrawing, SparseDisplayKeepsMultiplesOfTheWholeDegrees) {
    const struct {
        double lat, lon;
        int sparse;
        bool drawn;
    } cases[] = {
        {4, 6, 2, true},       {5, 6, 2, false},    {4, 7, 2, false}, {-4, -6, 2, true},
        {4.9, 6.7, 2, true},  // whole degrees 4 and 6
        {-4.9, -6.7, 2, true}, {-5.2, 6, 2, false}, {3, 6, 3, true},  {4, 6, 3, false},
        {0, 0, 5, true},       {5, 10, 5, true},    {7, 3, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon << " / " << c.sparse);
        auto s = settings(BufrProduct::Sounding, BufrDisplay::Dots);
        s.sparse = c.sparse;
        const auto d = draw(reading(BufrProduct::Sounding, {{c.lat, c.lon, 28000}}), s);
        EXPECT_EQ(d.drawn, c.drawn ? 1 : 0);
        // The mark stands at the whole degrees, not at the observation's place.
        if (c.drawn) {
            // x1 + 3 is the dot's centre at the truncated longitude: 6.7 E draws at x 260.
            EXPECT_EQ(d.marks[0].x1 + 3, 200 + 10 * static_cast<int>(std::trunc(c.lon)));
        }
    }
}

// Since y = 100 - 10 * lat and x = 200 + 10 * lon, lat 11 and -20 and lon 20 fall outside the 400
// x 300 picture. Both products must drop the same cases, and limits follow the data, so the value
// 40 is never outside them.
TEST(BufrDrawing, MarksOffTheEarthOrOffThePictureAreSkipped) {
    const struct {
        double lat, lon;
        bool drawn;
    } cases[] = {
        {0, 61, false},   // no place on the Earth
        {11, 0, false},   // y = -10
        {10, 0, true},    // y = 0
        {-19, 0, true},   // y = 290
        {-20, 0, false},  // y = 300, the picture's height
        {0, -20, true},   // x = 0
        {0, 20, false},   // x = 400
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
        for (const auto product : {BufrProduct::Sounding, BufrProduct::Gii}) {
            const auto d = draw(reading(product, {{c.lat, c.lon, 40}}),
                                settings(product, BufrDisplay::Numbers, false));
            EXPECT_EQ(d.drawn, c.drawn ? 1 : 0);
        }
    }
}

// followedLimits takes the overlap of the fields and the data, rounded half to even, or the data's
// whole range when they do not overlap. A field touching at b <= dmin counts as apart.
TEST(BufrDrawing, SoundingLimitsFollowTheData) {
    const struct {
        BufrLimits fields;
        double dmin, dmax;
        BufrLimits followed;
    } cases[] = {
        {{270, 290}, 265.4, 301.2, {270, 290}},  // inside the data: kept
        {{300, 320}, 265.4, 301.2, {300, 301}},  // sticking out above
        {{250, 280}, 265.4, 301.2, {265, 280}},  // sticking out below
        {{250, 320}, 265.4, 301.2, {265, 301}},  // holding the data
        {{310, 320}, 265.4, 301.2, {265, 301}},  // apart
        {{250, 265}, 265.4, 301.2, {265, 301}},  // b <= dmin is apart
        {{250, 260}, 264.5, 300.5, {264, 300}},  // halves to even
        {{250, 260}, 265.5, 301.5, {266, 302}}, {{0, 1}, -2.5, -1.5, {-2, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fields.lower << " " << c.fields.upper);
        EXPECT_EQ(followedLimits(c.fields, c.dmin, c.dmax), c.followed);
    }
    // Through the window: 265.40 K and 300.60 K with the fields at 300/320.
    auto s = settings(BufrProduct::Sounding, BufrDisplay::Dots, false);
    s.limits = {300, 320};
    // 265.40 K and 300.60 K against fields 300..320 give limits 300..301, and only 300.60 falls
    // inside them, so one mark is drawn.
    const auto d = draw(reading(BufrProduct::Sounding, {{0, 0, 26540}, {1, 1, 30060}}), s);
    EXPECT_EQ(d.limits, (BufrLimits{300, 301}));
    EXPECT_EQ(d.drawn, 1);
    // The fix box keeps them, and a file of one value gets limits one apart.
    s.fixLimits = true;
    EXPECT_EQ(draw(reading(BufrProduct::Sounding, {{0, 0, 26540}}), s).limits,
              (BufrLimits{300, 320}));
    s.fixLimits = false;
    // A single value of 280.00 K gives limits 280 and 281 rather than an empty range.
    EXPECT_EQ(draw(reading(BufrProduct::Sounding, {{0, 0, 28000}}), s).limits,
              (BufrLimits{280, 281}));
}

// Equal limits of 280 widen to 280..281. The sounding at 280.50 takes step trunc(0.5 * 255) = 127,
// while the motion-vector and IASI values expect step 0.
TEST(BufrDrawing, EqualLimitsReadAsOneApart) {
    const struct {
        BufrProduct product;
        std::int64_t coded;  // in the middle of limits 280 and 281 (hPa for motion vectors)
    } cases[] = {
        {BufrProduct::Sounding, 28050},
        {BufrProduct::Amv, 2805},   // tenths of hPa: 280 hPa
        {BufrProduct::Iasi, 2805},  // tenths of a kelvin: 280 K
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nameOf(c.product));
        auto s = settings(c.product, BufrDisplay::Dots);
        s.limits = {280, 280};
        const auto d = draw(
            reading(c.product, {{0, 0, c.coded, 90, 100}}, c.product == BufrProduct::Iasi ? 7 : 8),
            s);
        EXPECT_EQ(d.limits, (BufrLimits{280, 281}));
        ASSERT_EQ(d.drawn, 1);
        const int step = c.product == BufrProduct::Sounding ? 127 : 0;
        EXPECT_EQ(d.marks[0].fill, roveaz(step));
    }
}

// Direction 90 draws toward +x and 0 toward -y. Length is the speed in m/s truncated, so 10.9 m/s
// gives 10 and 0.9 m/s a zero-length line; at 45 degrees, 20 m/s gives 14 on each axis.
TEST(BufrDrawing, MotionVectorsPointDownwind) {
    const struct {
        std::int64_t direction, speed;  // degrees, tenths of m/s
        int dx, dy;
    } cases[] = {
        {90, 155, 15, 0},   {0, 155, 0, -15},   {180, 100, 0, 10},
        {270, 109, -10, 0}, {45, 200, 14, -14}, {0, 9, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.speed);
        const auto d = draw(reading(BufrProduct::Amv, {{5, 5, 5000, c.direction, c.speed}}),
                            settings(BufrProduct::Amv, BufrDisplay::Numbers));
        ASSERT_EQ(d.drawn, 1);
        ASSERT_EQ(d.marks.size(), 2u);
        // 500 hPa takes step 500 * 255 / 1000 = 127. The disc comes first, then the line from the
        // observation's place.
        const auto colour = roveaz(500 * 255 / 1000);
        EXPECT_EQ(d.marks[0].kind, DrawOp::Kind::Circle);
        EXPECT_EQ(d.marks[0].fill, colour);
        const auto& line = d.marks[1];
        EXPECT_EQ(line.kind, DrawOp::Kind::Line);
        EXPECT_EQ(line.pen, colour);
        EXPECT_EQ((std::array{line.x1, line.y1}), (std::array{250, 50}));
        EXPECT_EQ((std::array{line.x2 - line.x1, line.y2 - line.y1}), (std::array{c.dx, c.dy}));
    }
    // Sparse on tenths of a degree; pressures outside the fields and vectors without a speed
    // are left out.
    auto s = settings(BufrProduct::Amv, BufrDisplay::Numbers);
    // Sparse 5 on tenths: 1.5 N and 2.0 E are 15 and 20 tenths, both multiples of 5, but 1.3 N is
    // 13. Of the five kept, the 1.3 N one, the 199.0 hPa one below the 200 limit and the one
    // without a speed are left out.
    s.sparse = 5;
    s.limits = {200, 800};
    const auto d = draw(reading(BufrProduct::Amv, {{1.5, 2.0, 5000, 0, 100},
                                                   {1.3, 2.0, 5000, 0, 100},
                                                   {1.5, 2.0, 1990, 0, 100},
                                                   {1.5, 2.0, 8009, 0, 100},
                                                   {1.5, 2.0, 5000, 0, kMissingCoded}}),
                        s);
    EXPECT_EQ(d.kept, 5);
    EXPECT_EQ(d.drawn, 2);  // 500 hPa at 1.5 N, and 800.9 hPa read as 800
}

// Each index reads its coded value with its own offset. The second observation is coded 10 higher,
// so the followed limits are the shown value and ten more, and it takes the top step 255.
TEST(BufrDrawing, InstabilityNumbersAndLimits) {
    const struct {
        int index;
        std::int64_t coded;
        std::string text;
    } cases[] = {
        {1, 58, "28"},                 // K index, offset 30
        {2, 25, "-5"}, {3, 25, "5"},   // the lifted index is coded from -20
        {4, 30, "0"},  {5, 25, "25"},  // precipitable water has no offset
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto s = settings(BufrProduct::Gii, BufrDisplay::Numbers, false);
        s.choice.index = c.index;
        const auto d = draw(reading(BufrProduct::Gii, {{0, 0, c.coded}, {1, 1, c.coded + 10}}), s);
        const auto texts = ofKind(d.marks, DrawOp::Kind::Text);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0]->text, c.text);
        // Following the data, the fields show its extremes in the index's unit.
        const int shown = std::stoi(c.text);
        EXPECT_EQ(d.limits, (BufrLimits{shown, shown + 10}));
        EXPECT_EQ(ofKind(d.marks, DrawOp::Kind::Square)[1]->fill, roveaz(255));
    }
    // Fixed limits are in the unit: K index 0..50 colours coded 30..80.
    auto s = settings(BufrProduct::Gii, BufrDisplay::Dots);
    s.choice.index = 1;
    s.limits = {0, 50};
    // Coded 55, 29 and 81 are K 25, -1 and 51, so only the first is inside 0..50, at step 25 * 255
    // / 50 = 127. Its dot box is 8 wide and 4 tall around (200, 100).
    auto d = draw(reading(BufrProduct::Gii, {{0, 0, 55}, {1, 1, 29}, {2, 2, 81}}), s);
    ASSERT_EQ(d.drawn, 1);
    EXPECT_EQ(d.marks[0].fill, roveaz(25 * 255 / 50));
    EXPECT_EQ((std::array{d.marks[0].x1, d.marks[0].x2, d.marks[0].y2 - d.marks[0].y1}),
              (std::array{196, 204, 4}));
    // One value throughout: no colour step, the window's white brush.
    s.fixLimits = false;
    d = draw(reading(BufrProduct::Gii, {{0, 0, 40}, {1, 1, 40}}), s);
    EXPECT_EQ(d.drawn, 2);
    EXPECT_EQ(d.marks[0].fill, (Rgb{255, 255, 255}));
}

// Dots at x 4 through 403 and y up to 300 are drawn, while x 3, x 404, y 0 and y 301 are not.
// Whenever nothing is drawn the notice is set.
TEST(BufrDrawing, IasiDotsInsideTheDisplayElseTheNotice) {
    const struct {
        double lat, lon;
        bool drawn;
    } cases[] = {
        {0, -16.0, true},   // x = 40
        {0, -19.6, true},   // x = 4
        {0, -19.7, false},  // x = 3
        {0, 20.3, true},    // x = 403: the dot still reaches into the picture
        {0, 20.4, false},   // x = 404
        {10, 0, false},     // y = 0
        {-20, 0, true},     // y = 300
        {-20.1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
        const auto d = draw(reading(BufrProduct::Iasi, {{c.lat, c.lon, 2900}}, 7),
                            settings(BufrProduct::Iasi, BufrDisplay::Numbers));
        EXPECT_EQ(d.drawn, c.drawn ? 1 : 0);
        EXPECT_EQ(d.notice.empty(), c.drawn);
    }
    // All outside: the caption and the notice naming the last observation, nothing else.
    int line = 2;
    const auto d = draw(reading(BufrProduct::Iasi, {{45, 70, 2900}, {-33.75, -123.45, 2900}}, 7),
                        settings(BufrProduct::Iasi, BufrDisplay::Numbers), "iasi.bin", &line);
    EXPECT_TRUE(d.marks.empty());
    // The notice truncates the last observation's place toward zero, longitude first: (-123.45,
    // -33.75) reads (-123,-33).
    EXPECT_EQ(d.notice, "IASI data close to (-123,-33)");
    ASSERT_EQ(d.caption.size(), 2u);
    EXPECT_EQ(d.caption[1].text, d.notice);
    // The notice is the second caption entry, at (310, 64). all() gives captions and marks
    // together, here just the two captions.
    EXPECT_EQ((std::array{d.caption[1].x1, d.caption[1].y1}), (std::array{310, 64}));
    EXPECT_EQ(d.all().size(), 2u);
}

TEST(BufrDrawing, CaptionsNameTheFileAndTheProduct) {
    // A 60-character name: captions keep its last 45 characters (46 for IASI) before the product
    // tag.
    const std::string longName(60, 'a');
    const std::string tail45 = longName.substr(15), tail46 = longName.substr(14);
    const struct {
        BufrProduct product;
        // The asked channel is held within the instrument's range: 25 gives 19 for Y 8, 7 gives 5
        // for Y 10, and 0 gives 1.
        int Y, channel;
        std::string name, caption;
    } cases[] = {
        {BufrProduct::Sounding, 8, 25, "s.bufr", "s.bufr Channel19"},  // HIRS has 19
        {BufrProduct::Sounding, 10, 7, "s.bufr", "s.bufr Channel5"},   // AMSU-B has 5
        {BufrProduct::Sounding, 9, 0, longName, tail45 + " Channel1"},
        {BufrProduct::Amv, 14, 1, longName, tail45 + " AMV"},
        {BufrProduct::Gii, 71, 1, longName, tail45 + " GII"},
        {BufrProduct::Iasi, 7, 1, longName, tail46 + " TWT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto s = defaultBufrSettings(c.product);
        s.choice.channel = c.channel;
        s.pen = {255, 0, 255};
        int line = 4;
        const auto d = draw(reading(c.product, {}, c.Y), s, c.name, &line);
        EXPECT_EQ(line, 5);
        ASSERT_FALSE(d.caption.empty());
        EXPECT_EQ(d.caption[0].text, c.caption);
        EXPECT_EQ((std::array{d.caption[0].x1, d.caption[0].y1}), (std::array{20, 104}));
        EXPECT_EQ(d.caption[0].pen, (Rgb{255, 0, 255}));
        EXPECT_EQ(d.kept, 0);
        EXPECT_TRUE(d.marks.empty());
    }
}

// Worked: nine levels are traced. For soundings they start at the lower limit 27000 with step 222
// (2000 / 9 truncated); for instability they start at the data's lowest, 27200, with step 177
// (1600 / 9 truncated). One observation, none, or none with a value gives no levels and no lines.
TEST(BufrDrawing, IsolinesTraceTheObservationsOnly) {
    // A 5 x 5 degree patch rising northward from 272 K to 288 K.
    std::vector<Obs> patch;
    for (int lat = 0; lat <= 4; ++lat)
        for (int lon = 0; lon <= 4; ++lon)
            patch.push_back(
                {static_cast<double>(lat), static_cast<double>(lon), 27200 + 400 * lat});
    std::vector<Obs> missing;
    for (const auto& o : patch) missing.push_back({o.lat, o.lon, std::nullopt});
    const struct {
        std::string what;
        BufrProduct product;
        std::vector<Obs> observations;
        int levels;            // traced: the field + 1
        int firstLevel, step;  // pdinit and inter
        bool lines;
    } cases[] = {
        {"soundings", BufrProduct::Sounding, patch, 9, 27000, 222, true},
        {"instability", BufrProduct::Gii, patch, 9, 27200, 177, true},
        {"one observation", BufrProduct::Sounding, {patch[0]}, 0, 0, 0, false},
        {"no observation", BufrProduct::Sounding, {}, 0, 0, 0, false},
        {"no value", BufrProduct::Gii, missing, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = settings(c.product, BufrDisplay::Isolines);
        s.limits = {270, 290};
        s.pen = {0, 0, 255};
        const auto d = draw(reading(c.product, c.observations), s);
        ASSERT_TRUE(d.contours);
        // Soundings contour as product 77 and instability as 8. The marks hold only lines in the
        // pen's blue, never dots.
        EXPECT_EQ(d.prodnr, c.product == BufrProduct::Sounding ? 77 : 8);
        EXPECT_EQ(static_cast<int>(d.contours->levels.size()), c.levels);
        if (c.levels > 0) {
            EXPECT_EQ(d.contours->levels[0].level, c.firstLevel);
            EXPECT_EQ(d.contours->levels[1].level, c.firstLevel + c.step);
        }
        const auto lines = ofKind(d.marks, DrawOp::Kind::Line);
        EXPECT_EQ(!lines.empty(), c.lines);
        for (const auto* l : lines) EXPECT_EQ(l->pen, (Rgb{0, 0, 255}));
        EXPECT_TRUE(ofKind(d.marks, DrawOp::Kind::Circle).empty());
    }
    // The levels are labelled in kelvin (hundredths above 1000 are divided by 100), and the
    // lines run east-west across the rising patch.
    auto s = settings(BufrProduct::Sounding, BufrDisplay::Isolines);
    const auto d = draw(reading(BufrProduct::Sounding, patch), s);
    // Worked: level 2 is 27000 + 2 * 222 = 27444, labelled 274. It lies 244 of the 400 hundredths
    // between 0 N and 1 N, so its line runs along 0.61 N.
    const auto& level = d.contours->levels[2];  // 27444: between 1 N (27600) and 0 N (27200)
    EXPECT_EQ(level.label, "274");
    ASSERT_FALSE(level.contours.empty());
    for (const auto& p : level.contours[0].points) EXPECT_NEAR(p.geo.lat, 0.61, 0.01);
}

// Sounding and IASI legends run left to right at step 2 * x. The motion-vector legend runs
// downward at 2 * y, and the instability legend upward at 254 - 2 * y. Reversed, the sounding
// legend's first pixel takes step 255.
TEST(BufrDrawing, LegendsRunAlongTheScale) {
    const struct {
        BufrProduct product;
        int width, height;
        int x, y, step;
    } cases[] = {
        {BufrProduct::Sounding, 128, 25, 0, 0, 0}, {BufrProduct::Sounding, 128, 25, 127, 24, 254},
        {BufrProduct::Iasi, 128, 25, 64, 3, 128},  {BufrProduct::Amv, 25, 128, 10, 100, 200},
        {BufrProduct::Amv, 25, 128, 0, 0, 0},      {BufrProduct::Gii, 25, 128, 5, 0, 254},
        {BufrProduct::Gii, 25, 128, 24, 127, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << nameOf(c.product) << " " << c.x << " " << c.y);
        const auto image = bufrLegend(c.product);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        const auto* px = image.pixel(c.x, c.y);
        EXPECT_EQ((Rgb{px[0], px[1], px[2]}), roveaz(c.step));
    }
    const auto reversed = bufrLegend(BufrProduct::Sounding, true);
    EXPECT_EQ((Rgb{reversed.rgb[0], reversed.rgb[1], reversed.rgb[2]}), roveaz(255));
}

}  // namespace
