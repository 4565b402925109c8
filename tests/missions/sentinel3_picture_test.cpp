// Sentinel-3 pictures from products written from CDL (41 x 49 frames) and by the synthetic
// writer (1500 x 2000, steps of 3): the exact bytes of the overview and the full view for each
// type, the extremes without the fill, coast points, and every product that cannot be shown
// refused by file with the raster left as it was.

#include "viewer/missions/sentinel3_picture.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/sentinel3_files.h"
#include "tests/support/temp_dir.h"
#include "tools/synth/sentinel3_writer.h"

namespace {

using namespace tesmar;
using namespace tesmar::missions;
using testing_support::CdlVariable;
using testing_support::TempDir;
using testing_support::writeCdl;
namespace fs = std::filesystem;

// The "_OL_" in the name makes the product OLCI, and its first time, 20261213T101500, is the one
// the title shows as 2026-12-13 10:15:00. Tests prefix the name, as a_ or ushort_, to keep several
// products in one folder.
const std::string kOlci =
    "S3A_OL_1_EFR____20261213T101500_20261213T101800_20261213T121500_0179_099_122_2160_LN1_O_NR_"
    "002.SEN3";
// This name has the same shape but carries "_SL_", which selects SLSTR reading.
const std::string kSlstr =
    "S3A_SL_1_RBT____20261213T101500_20261213T101800_20261213T121500_0179_099_122_2160_LN2_O_NR_"
    "004.SEN3";

// OLCI values by band and position; every band holds the fill at (5, 7).
long long olciValue(int band, long r, long c) {
    // The values rise with band, row and column. The largest, band 8 at (40, 48), is 5600 + 40000
    // + 624 = 46224, above 32767, so the short variant must be read back as unsigned to give the
    // same bytes.
    return r == 5 && c == 7 ? 65535 : band * 700 + r * 1000 + c * 13;
}

CdlVariable olciBand(int band, const std::string& type = "ushort", long rows = 41,
                     long columns = 49) {
    // Only one digit follows "Oa0", which fits the bands 3, 6 and 8 used here.
    const std::string name = std::string("Oa0") + std::to_string(band) + "_radiance";
    // Cast to int16 the bits stay the same: 46224 is stored as -19312 and the fill 65535 as -1,
    // hence the fill attribute "-1s".
    if (type == "short")  // the same bits, stored signed
        return {name, type, rows, columns, 0, "-1s", [band](long r, long c) {
                    return static_cast<long long>(static_cast<std::int16_t>(olciValue(band, r, c)));
                }};
    // A ushort band declares 65535 as its fill; other types, such as int, get no fill attribute.
    return {name,
            type,
            rows,
            columns,
            0,
            type == "ushort" ? std::optional<std::string>("65535US") : std::nullopt,
            [band](long r, long c) { return olciValue(band, r, c); }};
}

// Geolocation giving cell (r, c) longitude 3c + 1 and latitude 3r + 2 hundredths: one cell a
// key. The latitude holds the fill at (30, 30).
std::vector<CdlVariable> olciGeolocation(long rows = 41, long columns = 49) {
    // Longitude has no fill attribute, so only the latitude can mark a cell as having no position.
    return {{"longitude", "int", rows, columns, 0, std::nullopt,
             [](long, long c) { return (3 * c + 1) * 10000LL; }},
            {"latitude", "int", rows, columns, 0, "-2147483647", [](long r, long c) {
                 return r == 30 && c == 30 ? -2147483647LL : (3 * r + 2) * 10000LL;
             }}};
}

// Writes an OLCI product of bands 8, 6 and 3 with its geolocation; `replace` gives other
// contents to some files (an empty list: the file is left out).
fs::path olciProduct(const TempDir& dir, const std::string& name,
                     std::map<std::string, std::vector<CdlVariable>> replace = {}) {
    std::map<std::string, std::vector<CdlVariable>> files{
        {"Oa08_radiance.nc", {olciBand(8)}},
        {"Oa06_radiance.nc", {olciBand(6)}},
        {"Oa03_radiance.nc", {olciBand(3)}},
        {"geo_coordinates.nc", olciGeolocation()}};
    // Each replacement takes a file's place whole; an empty list makes the write loop below skip
    // that file, leaving it out of the product.
    for (auto& [file, variables] : replace) files[file] = std::move(variables);
    const auto product = dir / name;
    fs::create_directories(product);
    for (const auto& [file, variables] : files)
        if (!variables.empty()) writeCdl(product / file, variables);
    return product;
}

// SLSTR S3 short (fill at (0, 0)), S2 ushort above the signed range, S1 int below it.
fs::path slstrProduct(const TempDir& dir, const std::string& name,
                      std::map<std::string, std::vector<CdlVariable>> replace = {}) {
    // These are the extremes the SLSTR test expects. S3 runs from 1 at (0, 1) to 40 * 25 + 48 =
    // 1048 at (40, 48), its (0, 0) being the fill. S2 runs from 60000 to 60448, and S1 from
    // -100000 to -59952.
    std::map<std::string, std::vector<CdlVariable>> files{
        {"S3_radiance_an.nc",
         {{"S3_radiance_an", "short", 41, 49, 0, "-32768s",
           [](long r, long c) { return r == 0 && c == 0 ? -32768LL : r * 25 + c; }}}},
        {"S2_radiance_an.nc",
         {{"S2_radiance_an", "ushort", 41, 49, 0, std::nullopt,
           [](long r, long c) { return 60000LL + r * 10 + c; }}}},
        {"S1_radiance_an.nc",
         {{"S1_radiance_an", "int", 41, 49, 0, std::nullopt,
           [](long r, long c) { return -100000LL + r * 1000 + c; }}}}};
    for (auto& [file, variables] : replace) files[file] = std::move(variables);
    const auto product = dir / name;
    fs::create_directories(product);
    for (const auto& [file, variables] : files)
        if (!variables.empty()) writeCdl(product / file, variables);
    return product;
}

// Unstretched, OLCI planes show the high byte of each value, which olciBytes predicts; the default
// bands are the three that olciProduct writes.
Sentinel3Request plain(const fs::path& product, std::array<int, 3> rgb = {8, 6, 3}) {
    Sentinel3Request r;
    r.product = product;
    r.rgb = rgb;
    r.stretch = false;
    return r;
}

// Copies the three plane bytes at (x, y) so they compare as one array.
std::array<int, 3> pixel(const display::Image24& image, int x, int y) {
    const auto* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// The fill reads 0 and any other value its high byte; for example, band 8 at (0, 0) is 5600, and
// 5600 >> 8 = 21.
std::array<int, 3> olciBytes(long r, long c, std::array<int, 3> bands = {8, 6, 3}) {
    std::array<int, 3> out{};
    for (std::size_t p = 0; p < 3; ++p) {
        const auto v = olciValue(bands[p], r, c);
        out[p] = v == 65535 ? 0 : static_cast<int>(v >> 8);
    }
    return out;
}

// Each test gets a new TempDir and so its own products, and SetUp calls useBuiltDecoder before
// anything is read.
class Sentinel3Views : public testing::Test {
  protected:
    void SetUp() override { testing_support::useBuiltDecoder(); }
    TempDir dir;
};

TEST_F(Sentinel3Views, TheOlciOverviewHoldsTheHighBytesOfItsBands) {
    // Bands 8 and 3 take the type under test while band 6 stays ushort, so each band must be read
    // by its own type and still give the same bytes.
    for (const std::string type : {"ushort", "short"}) {
        SCOPED_TRACE(type);
        const auto product = olciProduct(
            dir, type + "_" + kOlci,
            {{"Oa08_radiance.nc", {olciBand(8, type)}}, {"Oa03_radiance.nc", {olciBand(3, type)}}});
        display::Raster g;
        const auto p = sentinel3Overview(plain(product), g);
        ASSERT_TRUE(p) << p.error();
        EXPECT_EQ(p->prodnr, kSentinelOverviewProdnr);
        EXPECT_FALSE(p->full);
        EXPECT_EQ(p->source.frame.rows, 41);
        EXPECT_EQ(p->source.frame.columns, 49);
        // A 41 x 49 frame fits the raster, so every cell is shown, with steps of 1.
        EXPECT_EQ(p->source.frame.steps, (OverviewSteps{1, 1}));
        EXPECT_EQ(p->title, "OLCI Oa08 Oa06 Oa03 2026-12-13 10:15:00");
        // No coast points were asked for.
        EXPECT_FALSE(p->coastPoints);
        // The picture is 921 x 741 whatever the frame; the frame sits at its top left, with cell
        // (r, c) at x = c, y = r.
        ASSERT_EQ(p->picture.width, 921);
        ASSERT_EQ(p->picture.height, 741);
        // These are the corners, an inner cell and the fill cell; the pairs are (x, y), so
        // olciBytes receives them as (y, x).
        for (const auto& [x, y] : {std::pair{0, 0}, {48, 40}, {7, 5}, {13, 29}, {48, 0}})
            EXPECT_EQ(pixel(p->picture, x, y), olciBytes(y, x)) << x << " " << y;
        EXPECT_EQ(pixel(p->picture, 7, 5), (std::array{0, 0, 0}));          // the fill
        // Column 49 and row 41 are the first past the frame and read black, as does the picture's
        // far corner.
        for (const auto& [x, y] : {std::pair{49, 0}, {0, 41}, {920, 740}})  // beyond the frame
            EXPECT_EQ(pixel(p->picture, x, y), (std::array{0, 0, 0})) << x << " " << y;
        // In the raster, turned round: row gsizev - y, column gsize - x.
        EXPECT_EQ(g.at(0, kSentinelGsizev - 29, kSentinelGsize - 13), olciBytes(29, 13)[0]);
    }
}

TEST_F(Sentinel3Views, SlstrPlanesAreScaledBetweenTheirExtremesForEachType) {
    const auto product = slstrProduct(dir, kSlstr);
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        display::Raster g;
        // The full view is asked for at overview position x 24, y 20, so cell (20, 24) sits at
        // picture (460, 370).
        const auto p = full ? sentinel3FullView(plain(product, {3, 2, 1}), nullptr, 24, 20, g)
                            : sentinel3Overview(plain(product, {3, 2, 1}), g);
        ASSERT_TRUE(p) << p.error();
        const auto& e = p->source.extremes;
        EXPECT_EQ(e[0], (std::pair<std::int64_t, std::int64_t>{1, 1048}));  // the fill left out
        EXPECT_EQ(e[1], (std::pair<std::int64_t, std::int64_t>{60000, 60448}));
        // S2 lies above and S1 below the signed 16-bit range, so their extremes come out right
        // only when each type is read at full width.
        EXPECT_EQ(e[2], (std::pair<std::int64_t, std::int64_t>{-100000, -59952}));
        // Picture position of product cell (r, c): the overview's (c, r); the full view is
        // centred on (24, 20).
        const auto at = [&](long r, long c) {
            return full ? pixel(p->picture, static_cast<int>(c - 24 + 460),
                                static_cast<int>(r - 20 + 370))
                        : pixel(p->picture, static_cast<int>(c), static_cast<int>(r));
        };
        // round((v - min) 255 / (max + 0.001 - min)).
        EXPECT_EQ(at(0, 0)[0], 0);      // the fill
        EXPECT_EQ(at(0, 1)[0], 0);      // the minimum
        EXPECT_EQ(at(40, 48)[0], 255);  // 254.99976
        // S3 at (20, 24) is 20 * 25 + 24 = 524, so the value is (524 - 1) * 255 / 1047.001.
        EXPECT_EQ(at(20, 24)[0], 127);  // 127.378
        EXPECT_EQ(at(22, 25)[1], 139);  // 139.453
        EXPECT_EQ(at(40, 48)[1], 255);
        EXPECT_EQ(at(10, 10)[2], 64);  // 63.737
        EXPECT_EQ(at(0, 0)[2], 0);
    }
}

TEST_F(Sentinel3Views, TheFullViewIsCentredOnTheOverviewPositionAndClamped) {
    const auto product = olciProduct(dir, kOlci);
    display::Raster g;
    // Position x 10, y 20 is cell (20, 10), shown at (460, 370), with other cells at the same
    // offsets; the read position is clamped to rows 0 to 40 and columns 0 to 48.
    const auto p = sentinel3FullView(plain(product), nullptr, 10, 20, g);
    ASSERT_TRUE(p) << p.error();
    EXPECT_TRUE(p->full);
    EXPECT_EQ(p->prodnr, kSentinelFullProdnr);
    // Each case is traced as follows. (470, 375) is column 10 + 10 = 20 and row 20 + 5 = 25. (0,
    // 0) would be row -350 and column -450, clamped to 0. (920, 740) would be row 390 and column
    // 470, clamped to 40 and 48.
    const struct {
        int x, y;
        long r, c;
    } cases[] = {
        {460, 370, 20, 10},                // the centre is the position's pixel
        {470, 375, 25, 20}, {0, 0, 0, 0},  // clamped to the frame's first row and column
        {920, 740, 40, 48},                // ... and last
        {455, 740, 40, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixel(p->picture, c.x, c.y), olciBytes(c.r, c.c)) << c.x << " " << c.y;
}

TEST_F(Sentinel3Views, FramesWiderThanTheRasterAreSampledByTheirSteps) {
    // A 1500 x 2000 frame cannot fit the 921 x 741 picture cell for cell; the overview is expected
    // to take every third row and column.
    synth::Sentinel3ProductRequest w;
    w.rows = 1500;
    w.columns = 2000;
    const auto olci = synth::writeSentinel3Product(dir.path(), w);
    ASSERT_TRUE(olci) << olci.error();
    // The second product is SLSTR with bands 1 to 3, written into the same folder.
    w.olci = false;
    w.bands = {1, 2, 3};
    const auto slstr = synth::writeSentinel3Product(dir.path(), w);
    ASSERT_TRUE(slstr) << slstr.error();
    // Mirrors olciBytes but uses the writer's own pattern.
    const auto bytes = [](long r, long c) {
        std::array<int, 3> out{};
        const int bands[3] = {8, 6, 3};
        for (std::size_t p = 0; p < 3; ++p) {
            const auto v = synth::olciPatternValue(bands[p], r, c);
            out[p] = v == 65535 ? 0 : v >> 8;
        }
        return out;
    };
    display::Raster g;
    const auto overview = sentinel3Overview(plain(*olci), g);
    ASSERT_TRUE(overview) << overview.error();
    EXPECT_EQ(overview->source.frame.steps, (OverviewSteps{3, 3}));
    // Overview pixel (x, y) shows cell (3y, 3x); for example, (666, 499) is cell (1497, 1998), the
    // last one sampled.
    for (const auto& [x, y] : {std::pair{0, 0}, {666, 499}, {301, 77}, {5, 350}})
        EXPECT_EQ(pixel(overview->picture, x, y), bytes(3L * y, 3L * x)) << x << " " << y;
    // Column 667 would be cell 2001 and row 500 cell 1500, both past the frame, so they are black.
    EXPECT_EQ(pixel(overview->picture, 667, 0), (std::array{0, 0, 0}));
    EXPECT_EQ(pixel(overview->picture, 0, 500), (std::array{0, 0, 0}));

    // Zoom in on the overview, with what it left, and on its corner.
    const auto full = sentinel3FullView(plain(*olci), &overview->source, 300, 200, g);
    ASSERT_TRUE(full) << full.error();
    for (const auto& [x, y] : {std::pair{460, 370}, {0, 0}, {920, 740}, {11, 603}})
        EXPECT_EQ(pixel(full->picture, x, y), bytes(600L + y - 370, 900L + x - 460))
            << x << " " << y;
    // No source is passed here. Overview position (666, 499) is cell (1497, 1998), and reads past
    // the frame are clamped, so (920, 740) shows (1499, 1999) while (0, 0) is unclamped at (1127,
    // 1538).
    const auto corner = sentinel3FullView(plain(*olci), nullptr, 666, 499, g);
    ASSERT_TRUE(corner) << corner.error();
    EXPECT_EQ(pixel(corner->picture, 920, 740), bytes(1499, 1999));
    EXPECT_EQ(pixel(corner->picture, 0, 0), bytes(1497 - 370, 1998 - 460));

    // SLSTR: the extremes of every value, not only of the rows sampled.
    const auto s = sentinel3Overview(plain(*slstr, {3, 2, 1}), g);
    ASSERT_TRUE(s) << s.error();
    // With rgb {3, 2, 1}, band 3 - p goes into plane p; the expected extremes come from every cell
    // of the writer's pattern, leaving out -32768.
    for (std::size_t p = 0; p < 3; ++p) {
        const int band = 3 - static_cast<int>(p);
        std::int64_t low = INT64_MAX, high = INT64_MIN;
        for (long r = 0; r < 1500; ++r)
            for (long c = 0; c < 2000; ++c)
                if (const auto v = synth::slstrPatternValue(band, r, c); v != -32768)
                    low = std::min<std::int64_t>(low, v), high = std::max<std::int64_t>(high, v);
        EXPECT_EQ(s->source.extremes[p], (std::pair{low, high})) << band;
    }
}

TEST_F(Sentinel3Views, CoastPointsAreWhiteWhereTheGeolocationPutsThem) {
    const auto product = olciProduct(dir, kOlci);
    // (31, 62) and (32, 60) are cell (20, 10), (47, 80) cell (26, 15); longitude 1 is the
    // least; column 0 lies on the raster's edge (gsize), where no point is drawn; (30, 30)
    // has no latitude.
    dir.write("station/coast.txt", ">0\n31 62\n>\n1 100\n2 62\n91 92\n-500 62\n32 60\n47 80\n");
    auto r = plain(product);
    r.coast = true;
    r.station = dir / "station";
    display::Raster g;
    const auto p = sentinel3Overview(r, g);
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(p->coastPoints, 3);  // (20, 10) twice, (26, 15)
    const std::array white{255, 255, 255};
    // The pairs are (x, y): cell (20, 10) is picture (10, 20), and cell (26, 15) is (15, 26).
    EXPECT_EQ(pixel(p->picture, 10, 20), white);
    EXPECT_EQ(pixel(p->picture, 15, 26), white);
    // The raster holds the same white turned round, checked here in plane 1.
    EXPECT_EQ(g.at(1, kSentinelGsizev - 26, kSentinelGsize - 15), 255);
    // Cells no point is drawn on keep their band bytes: column 0 on the raster's edge, a row 0
    // cell, and (30, 30), whose latitude is the fill.
    EXPECT_EQ(pixel(p->picture, 0, 20), olciBytes(20, 0));
    EXPECT_EQ(pixel(p->picture, 10, 0), olciBytes(0, 10));
    EXPECT_EQ(pixel(p->picture, 30, 30), olciBytes(30, 30));

    // The full view finds them where it shows those pixels, stretched or not. Its columns
    // left of the frame repeat column 0 inside the raster's edges, where (2, 62) is found.
    r.stretch = true;
    const auto full = sentinel3FullView(r, &p->source, 10, 20, g);
    ASSERT_TRUE(full) << full.error();
    // The four points are the overview's three plus (2, 62), which is found where the view's
    // columns left of the frame repeat column 0.
    EXPECT_EQ(full->coastPoints, 4);
    EXPECT_EQ(pixel(full->picture, 460, 370), white);
    // Cell (26, 15) lies 6 rows and 5 columns from the centre cell (20, 10), so it appears at
    // (465, 376).
    EXPECT_EQ(pixel(full->picture, 465, 376), white);
}

TEST_F(Sentinel3Views, WhatCannotBeShownIsRefusedByFileAndTheRasterStays) {
    // Each of these variables breaks one rule: a float band, a band with an extra dimension, a
    // misnamed variable, and geolocation stored as short.
    const auto float6 = CdlVariable{
        "Oa06_radiance", "float", 41, 49, 0, std::nullopt, [](long, long) { return 1; }};
    const auto cube6 = CdlVariable{
        "Oa06_radiance", "ushort", 41, 49, 2, std::nullopt, [](long, long) { return 1; }};
    const auto other = CdlVariable{
        "Oa06_radiances", "ushort", 41, 49, 0, std::nullopt, [](long, long) { return 1; }};
    const auto shortLon =
        CdlVariable{"longitude", "short", 41, 49, 0, std::nullopt, [](long, long) { return 1; }};
    const auto shortLat =
        CdlVariable{"latitude", "short", 41, 49, 0, std::nullopt, [](long, long) { return 1; }};
    // A one-point coast file serves the cases that ask for coast points, which are the three
    // geolocation cases.
    dir.write("station/coast.txt", ">0\n31 62\n");
    const struct {
        std::string name;
        fs::path product;
        std::array<int, 3> rgb;
        bool coast;
        std::string why;
    } cases[] = {
        {"missing band",
         olciProduct(dir, "a_" + kOlci, {{"Oa06_radiance.nc", {}}}),
         {8, 6, 3},
         false,
         "Oa06_radiance.nc: is missing"},
        {"shape",
         olciProduct(dir, "b_" + kOlci, {{"Oa06_radiance.nc", {olciBand(6, "ushort", 41, 50)}}}),
         {8, 6, 3},
         false,
         "Oa06_radiance.nc: Oa06_radiance is 41 x 50, not 41 x 49 as Oa08_radiance"},
        {"float",
         olciProduct(dir, "c_" + kOlci, {{"Oa06_radiance.nc", {float6}}}),
         {8, 6, 3},
         false,
         "Oa06_radiance.nc: Oa06_radiance is of type float"},
        {"OLCI int",
         olciProduct(dir, "d_" + kOlci, {{"Oa06_radiance.nc", {olciBand(6, "int")}}}),
         {8, 6, 3},
         false,
         "Oa06_radiance is of type int, not a 16-bit integer"},
        {"3-D",
         olciProduct(dir, "e_" + kOlci, {{"Oa06_radiance.nc", {cube6}}}),
         {8, 6, 3},
         false,
         "Oa06_radiance has 3 dimension(s), not 2"},
        {"variable",
         olciProduct(dir, "f_" + kOlci, {{"Oa06_radiance.nc", {other}}}),
         {8, 6, 3},
         false,
         "Oa06_radiance.nc: has no variable Oa06_radiance"},
        {"no geolocation",
         olciProduct(dir, "g_" + kOlci, {{"geo_coordinates.nc", {}}}),
         {8, 6, 3},
         true,
         "geo_coordinates.nc: is missing"},
        {"geolocation shape",
         olciProduct(dir, "h_" + kOlci, {{"geo_coordinates.nc", olciGeolocation(40, 49)}}),
         {8, 6, 3},
         true,
         "geo_coordinates.nc: longitude is 40 x 49, not 41 x 49 as Oa08_radiance"},
        {"geolocation type",
         olciProduct(dir, "i_" + kOlci, {{"geo_coordinates.nc", {shortLon, shortLat}}}),
         {8, 6, 3},
         true,
         "longitude is of type short, not int"},
        {"band", olciProduct(dir, "j_" + kOlci), {8, 22, 3}, false, "has no band 22"},
        {"neither",
         olciProduct(dir, "S3A_XX_1_EFR____20261213T101500.SEN3"),
         {8, 6, 3},
         false,
         "neither \"_OL_\" nor \"_SL_\""},
        {"SLSTR band", slstrProduct(dir, "a_" + kSlstr), {10, 2, 1}, false, "has no band 10"},
        // The oblique view's temperatures lie on a coarser grid than the radiances.
        {"SLSTR grids",
         slstrProduct(
             dir, "b_" + kSlstr,
             {{"S7_BT_io.nc",
               {{"S7_BT_io", "short", 20, 15, 0, "-32768s", [](long, long) { return 1; }}}}}),
         {7, 2, 1},
         false,
         "S2_radiance_an.nc: S2_radiance_an is 41 x 49, not 20 x 15 as S7_BT_io"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = plain(c.product, c.rgb);
        r.coast = c.coast;
        r.station = dir / "station";
        display::Raster g;
        // Filling with 7 shows whether a refused product leaves the raster untouched, checked at
        // two opposite corners.
        g.fill(7);
        const auto p = sentinel3Overview(r, g);
        ASSERT_FALSE(p);
        EXPECT_NE(p.error().find(c.why), std::string::npos) << p.error();
        // Each refusal is a single line of text that names its file.
        EXPECT_EQ(p.error().find('\n'), std::string::npos);
        EXPECT_EQ(g.at(0, 0, 0), 7);
        EXPECT_EQ(g.at(2, kSentinelGsizev, kSentinelGsize), 7);
    }

    // Coast points asked with no coast.txt; a position beyond the frame.
    auto r = plain(olciProduct(dir, kOlci));
    display::Raster g;
    g.fill(7);
    r.coast = true;
    // This folder has no coast.txt, so asking for coast points must fail.
    r.station = dir / "elsewhere";
    auto p = sentinel3Overview(r, g);
    ASSERT_FALSE(p);
    EXPECT_NE(p.error().find("coast.txt: cannot be read"), std::string::npos) << p.error();
    r.coast = false;
    // The frame is 49 columns by 41 rows, so x 49, y 41 and x -1 each lie just outside it.
    for (const auto& [x, y] : {std::pair{49, 0}, {0, 41}, {-1, 3}}) {
        p = sentinel3FullView(r, nullptr, x, y, g);
        ASSERT_FALSE(p) << x << " " << y;
        EXPECT_NE(p.error().find("lies outside the frame (x 0 to 48, y 0 to 40)"),
                  std::string::npos)
            << p.error();
    }
    // Neither kind of refusal wrote into the raster.
    EXPECT_EQ(g.at(1, 0, 0), 7);
}

}  // namespace
