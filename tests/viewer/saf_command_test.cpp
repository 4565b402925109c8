// tesmar saf: the product's region, scaling and values at chosen points as JSON; one line and
// exit 1 for a file that is no product, exit 2 for a point the product does not have.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/json_out.h"
#include "tests/support/saf_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::safFixture;
namespace fx = saf_fixtures;

TEST(SafCommand, LandPointsGiveRawValueAndGridPosition) {
    for (const auto file : {fx::kLstEuro, fx::kLstEuroGzip, fx::kLstFallback}) {
        SCOPED_TRACE(std::string(file));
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
        EXPECT_EQ(j["source"], file == fx::kLstFallback ? "offset 2048" : "dataset /LST");
        const auto& p = j["points"];
        ASSERT_EQ(p.size(), 3u);
        EXPECT_EQ(p[0]["raw"], -1949);
        EXPECT_NEAR(p[0]["value"].get<double>(), 253.66, 1e-9);
        EXPECT_EQ(p[0]["line"], 3664 - 2);
        EXPECT_EQ(p[0]["column"], 2164 - 3);
        EXPECT_EQ(p[1]["raw"], fx::kLstMissing);
        EXPECT_TRUE(p[1]["value"].is_null());
        EXPECT_EQ(p[2]["raw"], fx::lstRaw(651, 1701));
        EXPECT_EQ(p[2]["line"], 3664 - 651);
        EXPECT_EQ(p[2]["column"], 2164 - 1701);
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

    r = runTesmar({"saf", safFixture(fx::kOzoneNamed).string(), "--lonlat", "-16.4", "-51"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    EXPECT_EQ(j["kind"], "ozone");
    EXPECT_EQ(j["count"], fx::kOzoneCount - 2);  // the NaN ozone and the infinite latitude
    EXPECT_EQ(j["observations"].size(), j["count"].get<std::size_t>());
    const auto nearest = j["points"][0]["nearest"];
    EXPECT_NEAR(nearest["latitude"].get<double>(), fx::ozoneLatitude(72),
                1e-4);  // observation 72 lies there
    EXPECT_NEAR(nearest["ozone"].get<double>(), fx::ozoneValue(72), 1e-3);
}

TEST(SafCommand, RefusalsAreOneLineAndExitOne) {
    testing_support::TempDir dir;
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
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto r = runTesmar(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(SafCommand, PointsOutsideTheProductAreABadCommandLine) {
    const auto euro = safFixture(fx::kLstEuro).string();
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
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
