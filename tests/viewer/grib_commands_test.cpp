// tesmar grib, fire and grib-overlay: JSON on success, one line and exit 1 on a file or
// message that cannot be read, and pictures drawn with no display.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/grib_files.h"
#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/formats/grib_decoder.h"

namespace {

using testing_support::gribFixture;
using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::TempDir;
namespace fx = grib_fixtures;

TEST(GribCommand, ListsEveryMessageAndMarksOneThatCannotBeDecoded) {
    TempDir dir;
    // The two-message file with the second message's grid template made unknown.
    auto bytes = testing_support::fileBytes(gribFixture(fx::kTwoMessagesFile));
    // The walk gives each message's offset, which the byte edit and the later offset check both
    // rely on.
    const auto walk = tesmar::formats::walkGrib(bytes);
    ASSERT_EQ(walk.messages.size(), 2u);
    // The walk skips the 16-byte section 0 of the second message. It then jumps from section to
    // section, taking each length from its bytes 2 and 3, until byte 4, the section number, is 3.
    std::size_t s3 = static_cast<std::size_t>(walk.messages[1].offset) + 16;
    while (bytes[s3 + 4] != 3) s3 += (std::size_t{bytes[s3 + 2]} << 8) | bytes[s3 + 3];
    // This overwrites the low byte of section 3's grid definition template number; the decoder
    // then reports the message as using grid template 3.40.
    bytes[s3 + 13] = 40;
    dir.write("broken.grib", std::string(bytes.begin(), bytes.end()));

    // Listing the whole file still succeeds: the first message decodes, and the second carries an
    // error and its offset instead.
    auto r = runTesmar({"grib", (dir / "broken.grib").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    ASSERT_EQ(j["messages"].size(), 2u);
    EXPECT_EQ(j["messages"][0]["parameter"], 11);
    EXPECT_EQ(j["messages"][0]["box"]["west"], -10);
    EXPECT_NE(j["messages"][1]["error"].get<std::string>().find("grid template 3.40"), std::string::npos);
    EXPECT_EQ(j["messages"][1]["offset"], walk.messages[1].offset);

    // Asked for by number, the broken message ends the command.
    r = runTesmar({"grib", (dir / "broken.grib").string(), "--message", "1"});
    // Asked for directly, the broken message gives exit 1, no JSON, and an error that names the
    // file and message number.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("broken.grib: message 1: "), std::string::npos) << r.err;
}

TEST(GribCommand, RefusalsAreOneLineAndExitOne) {
    TempDir dir;
    dir.write("text.grib", "no messages here\n");
    const auto grib = gribFixture(fx::kGlobalDegreeEd1.file).string();
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"grib", (dir / "missing.grib").string()}, "cannot be read"},
        {{"grib", (dir / "text.grib").string()}, "holds no GRIB message"},
        {{"grib", grib, "--message", "3"}, "has no message 3 (it holds 1)"},
        {{"fire", grib}, "is not a fire product"},
        {{"grib-overlay", (dir / "x.nat").string(), grib, "--channel", "9", "--centre", "0", "0", "--out",
          (dir / "p.png").string(), "--fire"},
         "is not a fire product"},
    };
    // Every refusal exits 1 with a single line containing the expected wording.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto r = runTesmar(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(testing_support::saidInOneLine(r));
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // The overlay case names a .nat that does not exist. Its message must still be the fire
    // refusal, so the GRIB is checked first and no picture is written.
    EXPECT_FALSE(std::filesystem::exists(dir / "p.png"));
}

TEST(GribCommand, PointsTellTheNearestGridPointAndTheNodeDrawn) {
    // Two points are asked for in one call. The first, at 1.2 E 46.1 N, must report its nearest
    // grid node as 45 N 0 E.
    const auto r = runTesmar({"grib", gribFixture(fx::kBitmapEd1.file).string(), "--at", "1.2", "46.1", "--at",
                              "0", "80"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto points = jsonOut(r.out)["messages"][0]["points"];
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0]["nearest"]["lat"].get<double>(), 45.0);
    EXPECT_DOUBLE_EQ(points[0]["nearest"]["lon"].get<double>(), 0.0);
    EXPECT_TRUE(points[1]["nearest"]["value"].is_null());  // north of 60: the bitmap's gap
    EXPECT_TRUE(points[1]["cell"].is_null());
}

// The overlays over a band of a synthetic scene around Europe, with no display: each contour
// point lies on a grid edge where the two nodes' levels interpolate to its own.
TEST(GribOverlayCommand, DrawsDiscsContoursAndFires) {
    TempDir dir;
    // A band of rows 3150 to 3400 is stored, which is enough for a picture centred on 10 E 45 N.
    const auto nat = dir.native("europe.nat", testing_support::smallStandard(3150, 3400)).string();
    const auto grib = gribFixture(fx::kGlobalDegreeEd1.file).string();
    const std::vector<std::string> picture{"--channel", "9", "--centre", "10", "45"};
    // The first element of more, the GRIB file, goes straight after the scene, then the picture
    // options, then the rest of more.
    auto args = [&](std::vector<std::string> more) {
        std::vector<std::string> a{"grib-overlay", nat};
        a.push_back(more.front());
        a.insert(a.end(), picture.begin(), picture.end());
        a.insert(a.end(), more.begin() + 1, more.end());
        return a;
    };

    // With no drawing options the command draws discs, more than 100 of them here.
    auto r = runTesmar(args({grib, "--out", (dir / "dots.png").string()}));
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = jsonOut(r.out);
    EXPECT_GT(j["discs"].get<int>(), 100);
    EXPECT_EQ(j["scan"], "1-1");
    EXPECT_TRUE(std::filesystem::exists(dir / "dots.png"));

    // Contours are drawn between the limits 285 K and 300 K, with 8 levels and seed 7.
    r = runTesmar(args({grib, "--out", (dir / "lined.png").string(), "--lined", "--limits", "285", "300", "--levels",
                        "8", "--seed", "7"}));
    ASSERT_EQ(r.code, 0) << r.err;
    j = jsonOut(r.out);
    EXPECT_EQ(j["limits"], (station::Json::array({285.0, 300.0})));
    ASSERT_FALSE(j["contours"].empty());
    auto file = tesmar::formats::GribFile::open(grib);
    const auto d = file->decode(0);
    ASSERT_TRUE(d);
    // A value is mapped to the 0 to 1000 level scale across the limits and truncated, and it is
    // clamped outside them. For example, 292.5 K gives 7.5 * 1000 / 15 = 500, and anything below
    // 285 K gives 0.
    auto level = [&](int lat, int lon) {
        const double v = d->field->at(lat, lon);
        return v < 285 ? 0.0 : v > 300 ? 1000.0 : std::trunc((v - 285) * 1000 / 15);
    };
    int checked = 0;
    for (const auto& c : j["contours"]) {
        const double pd = c["level"].get<double>();
        // A contour's value maps its level back: level 500 gives 285 + 500 * 15 / 1000 = 292.5 K.
        EXPECT_NEAR(c["value"].get<double>(), 285 + pd * 15 / 1000, 1e-9);
        for (const auto& p : c["points"]) {
            const double lon = p[0].get<double>(), lat = p[1].get<double>();
            // A point on a whole latitude lies on a row edge between two longitudes. Otherwise it
            // must lie on a whole longitude, on a column edge between two latitudes.
            const bool onRow = lat == std::floor(lat), onColumn = lon == std::floor(lon);
            ASSERT_TRUE(onRow || onColumn) << lon << "," << lat;
            const int la = static_cast<int>(std::floor(lat)), lo = static_cast<int>(std::floor(lon));
            const double a = level(la, lo), b = onRow ? level(la, lo + 1) : level(la + 1, lo);
            const double t = onRow ? lon - lo : lat - la;
            // Equal end levels mean the point is on a flat edge and must share the level.
            // Otherwise linear interpolation must hit it: ends 400 and 600 with t 0.5 give 500.
            if (a == b) EXPECT_EQ(a, pd);
            else EXPECT_NEAR(a + t * (b - a), pd, 1e-6) << lon << "," << lat;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);

    r = runTesmar(args({gribFixture(fx::kFireBulletinFile).string(), "--out", (dir / "fires.png").string(), "--fire"}));
    ASSERT_EQ(r.code, 0) << r.err;
    // The fire bulletin, drawn with --fire, yields exactly one square.
    EXPECT_EQ(jsonOut(r.out)["squares"], 1);  // the fire over Europe
}

}  // namespace
