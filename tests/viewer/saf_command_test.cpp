// tesmar saf: the product's region, scaling and values at chosen points as JSON; one line and
// exit 1 for a file that is no product, exit 2 for a point the product does not have.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/json_output.h"
#include "tests/support/json_out.h"
#include "tests/support/saf_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/compose/colour_scale.h"
#include "viewer/display/picture_files.h"
#include "viewer/scene/navigation.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::safFixture;
namespace fx = saf_fixtures;

// The same answers are expected from a plain product, its gzip form and a file read by the
// fallback, so every reading path must agree value for value.
TEST(SafCommand, LandPointsGiveRawValueAndGridPosition) {
    for (const auto file : {fx::kLstEuro, fx::kLstEuroGzip, fx::kLstFallback}) {
        SCOPED_TRACE(std::string(file));
        // --at takes a one-based row and column; 651 1701 is the last cell, since the product
        // reports 651 rows and 1701 columns.
        const auto r = runTesmar({"saf", safFixture(file).string(), "--at", "2", "3", "--at", "50",
                                  "47", "--at", "651", "1701"});
        ASSERT_EQ(r.code, 0) << r.err;
        const auto j = jsonOut(r.out);
        EXPECT_EQ(j["kind"], "land");
        EXPECT_EQ(j["product"], "LST");
        EXPECT_EQ(j["region"], "Euro");
        EXPECT_EQ(j["rows"], 651);
        EXPECT_EQ(j["columns"], 1701);
        EXPECT_EQ(j["unit"], "Kelvin");
        // Only the fallback fixture reports reading at a fixed offset; the others name the dataset
        // they read.
        EXPECT_EQ(j["source"], file == fx::kLstFallback ? "offset 2048" : "dataset /LST");
        const auto& p = j["points"];
        ASSERT_EQ(p.size(), 3u);
        // Raw values are hundredths of a degree Celsius: -1949 / 100 + 273.15 gives 253.66 K.
        EXPECT_EQ(p[0]["raw"], -1949);
        EXPECT_NEAR(p[0]["value"].get<double>(), 253.66, 1e-9);
        // The grid position counts backwards from the row and column: line is 3664 - row and
        // column is 2164 - col, so row 2 col 3 gives 3662, 2161.
        EXPECT_EQ(p[0]["line"], 3664 - 2);
        EXPECT_EQ(p[0]["column"], 2164 - 3);
        // A missing raw value is still reported as raw, but its value is null instead of a
        // converted number.
        EXPECT_EQ(p[1]["raw"], fx::kLstMissing);
        EXPECT_TRUE(p[1]["value"].is_null());
        EXPECT_EQ(p[2]["raw"], fx::lstRaw(651, 1701));
        EXPECT_EQ(p[2]["line"], 3664 - 651);
        EXPECT_EQ(p[2]["column"], 2164 - 1701);
        // The summary counts missing cells, and min and max must come from at least two distinct
        // valid values.
        EXPECT_GT(j["missing"].get<int>(), 0);
        EXPECT_LT(j["min"].get<double>(), j["max"].get<double>());
    }
}

TEST(SafCommand, PlacesFindTheirPixelOrNearestObservation) {
    // A place inside the Euro region lands on the row and column its grid position gives.
    auto r = runTesmar({"saf", safFixture(fx::kLstEuro).string(), "--lonlat", "10", "45"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto land = jsonOut(r.out)["points"][0];
    EXPECT_EQ(land["line"].get<int>(), 3664 - land["row"].get<int>());
    EXPECT_EQ(land["raw"], fx::lstRaw(land["row"].get<int>(), land["col"].get<int>()));

    // An ozone product is a list of observations, not a grid, so a place is answered with the
    // nearest observation.
    r = runTesmar({"saf", safFixture(fx::kOzoneNamed).string(), "--lonlat", "-16.4", "-51"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    EXPECT_EQ(j["kind"], "ozone");
    // Observations with a NaN ozone value or an infinite latitude are dropped, and the
    // observations array holds exactly the kept ones.
    EXPECT_EQ(j["count"], fx::kOzoneCount - 2);  // the NaN ozone and the infinite latitude
    EXPECT_EQ(j["observations"].size(), j["count"].get<std::size_t>());
    const auto nearest = j["points"][0]["nearest"];
    EXPECT_NEAR(nearest["latitude"].get<double>(), fx::ozoneLatitude(72),
                1e-4);  // observation 72 lies there
    EXPECT_NEAR(nearest["ozone"].get<double>(), fx::ozoneValue(72), 1e-3);
}

TEST(SafCommand, RefusalsAreOneLineAndExitOne) {
    testing_support::TempDir dir;
    // The name looks like a land product but the content is text, so the name alone does not make
    // it a product.
    dir.write("LSASAF_MSG_LST_Euro_x.h5", "text\n");
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"saf", (dir / "none.h5").string()}, "cannot be read"},
        {{"saf", (dir / "LSASAF_MSG_LST_Euro_x.h5").string()}, "is not an HDF5 file"},
        {{"saf", safFixture(fx::kLstNoRegion).string()}, "names no known region"},
        {{"saf", safFixture(fx::kLstEuro).string(), "--lonlat", "-100", "45"},
         "not visible from the satellite"},
        {{"saf", safFixture(fx::kLstEuro).string(), "--lonlat", "10", "-30"},
         "lies outside the Euro region"},
    };
    // Each refusal must exit 1, on a single line, with stderr holding the expected phrase.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto r = runTesmar(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(testing_support::saidInOneLine(r));
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(SafCommand, PointsOutsideTheProductAreABadCommandLine) {
    const auto euro = safFixture(fx::kLstEuro).string();
    // Row 652 is past the last row and row 0 is before the first. --at with one number, latitude
    // 95, and a grid position asked of a gridless ozone product are all command-line errors.
    const std::vector<std::vector<std::string>> cases{
        {"saf", euro, "--at", "652", "1"},
        {"saf", euro, "--at", "0", "1"},
        {"saf", euro, "--at", "1"},
        {"saf", euro, "--lonlat", "10", "95"},
        {"saf", safFixture(fx::kOzoneNamed).string(), "--at", "1", "1"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const auto r = runTesmar(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(testing_support::saidInOneLine(r));
    }
}

// A land product recolours the picture under its pixels; ozone observations become dots. Over a
// band of a synthetic scene around each product.
TEST(SafOverlayCommand, DrawsLandPixelsAndOzoneDots) {
    testing_support::TempDir dir;
    const auto europe =
        dir.native("europe.nat", testing_support::smallStandard(2890, 3650)).string();
    const auto lst = safFixture(fx::kLstEuro).string();
    const auto png = (dir / "lst.png").string();
    // The band holds the whole picture around 10 E 45 N.
    auto overlay = [&](std::vector<std::string> more) {
        // Every overlay run shares these arguments and writes to the same PNG, which later runs
        // overwrite.
        std::vector<std::string> a{"saf-overlay", europe, lst,  "--channel", "9",
                                   "--centre",    "10",   "45", "--out",     png};
        a.insert(a.end(), more.begin(), more.end());
        return runTesmar(a);
    };
    auto r = overlay({"--limits", "200.6", "400.2"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = jsonOut(r.out);
    // The limits are reported as whole numbers: 200.6 becomes 200 and 400.2 becomes 400.
    EXPECT_EQ(j["limits"], (station::Json::array({200, 400})));
    EXPECT_EQ(j["unit"], "Kelvin");
    // The pixel count drawn with the wide 200..400 range is kept to compare with the default range
    // below.
    const int wide = j["drawn"].get<int>();
    EXPECT_GT(wide, 0);

    // The picture's centre has the colour of the product pixel at 10 E 45 N or a neighbour's.
    r = runTesmar({"saf", lst, "--lonlat", "10", "45"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto point = jsonOut(r.out)["points"][0];
    const int row = point["row"].get<int>(), col = point["col"].get<int>();
    const auto picture = tesmar::display::readPng(png);
    ASSERT_TRUE(picture) << picture.error();
    const auto* px = picture->pixel(picture->width / 2, picture->height / 2);
    const tesmar::display::Rgb centre{px[0], px[1], px[2]};
    bool matched = false;
    // The picture's centre may fall on any product cell within two rows and columns of the one
    // found for 10 E 45 N, so a match with any non-missing neighbour passes.
    for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc) {
            const int raw = fx::lstRaw(row + dr, col + dc);
            if (raw == fx::kLstMissing) continue;
            // Kelvin from raw as above, then scaled into 0..255 over the 200..400 limits: 300 K
            // gives (300 - 200) * 255 / 200 = 127.
            const double kelvin = raw / 100.0 + 273.15;
            if (tesmar::compose::roveaz(static_cast<int>((kelvin - 200) * 255 / 200)) == centre)
                matched = true;
        }
    EXPECT_TRUE(matched) << int(centre.r) << "," << int(centre.g) << "," << int(centre.b);

    // The default range leaves out the values beyond 310 K, and equal limits widen by one.
    r = overlay({});
    ASSERT_EQ(r.code, 0) << r.err;
    j = jsonOut(r.out);
    // With no --limits the range is 250..310, so fewer pixels are drawn than with 200..400.
    EXPECT_EQ(j["limits"], (station::Json::array({250, 310})));
    EXPECT_GT(j["drawn"].get<int>(), 0);
    EXPECT_LT(j["drawn"].get<int>(), wide);
    r = overlay({"--limits", "300", "300"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Equal limits would give an empty range, so the upper one is raised by one: 300 300 becomes
    // 300 301.
    EXPECT_EQ(jsonOut(r.out)["limits"], (station::Json::array({300, 301})));

    // Ozone: the observations whose whole part lies within 200..400 (the first 101, less the
    // NaN and the one off the Earth), each a dot, then the caption and the last place.
    const auto south = tesmar::nav::geoToVisIr(-17, -52, {});
    ASSERT_TRUE(south);
    const auto ocean = dir.native("ocean.nat", testing_support::smallStandard(south->line - 300,
                                                                              south->line + 300))
                           .string();
    r = runTesmar({"saf-overlay", ocean, safFixture(fx::kOzoneNamed).string(), "--channel", "9",
                   "--centre", "-17", "-52", "--scope", "2", "--out", (dir / "o3.png").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    j = jsonOut(r.out);
    EXPECT_EQ(j["unit"], "Dobson");
    EXPECT_EQ(j["limits"], (station::Json::array({200, 400})));
    EXPECT_EQ(j["drawn"], 99);
    // Beyond the 99 dots, two more marks are counted.
    EXPECT_EQ(j["marks"], 99 + 2);
}

TEST(SafOverlayCommand, RefusalsAndBadOptions) {
    testing_support::TempDir dir;
    const auto europe =
        dir.native("europe.nat", testing_support::smallStandard(3150, 3400)).string();
    const auto lst = safFixture(fx::kLstEuro).string();
    const auto png = (dir / "p.png").string();
    // An empty expected phrase matches any stderr, so those cases check only the exit code and the
    // single line.
    const struct {
        std::vector<std::string> more;
        int code;
        std::string says;
    } cases[] = {
        {{"--zoom", "400", "300"}, 1, "zoomed"},
        {{"--limits", "250"}, 2, ""},
        {{"--limits", "250", "warm"}, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.more));
        std::vector<std::string> args{"saf-overlay", europe, lst,  "--channel", "9",
                                      "--centre",    "10",   "45", "--out",     png};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const auto r = runTesmar(args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(testing_support::saidInOneLine(r));
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // A product file that does not exist is a refusal with exit 1, and no PNG may be left behind.
    const auto r = runTesmar({"saf-overlay", europe, (dir / "none.h5").string(), "--channel", "9",
                              "--centre", "10", "45", "--out", png});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
