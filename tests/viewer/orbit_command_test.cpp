// tesmar orbit: the bitmaps of the scans and love.txt in the station, the JSON of the run, the
// presets under given options, the same run for the same seed, and the refusals.

#include <gtest/gtest.h>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"

namespace {

using testing_support::jsonOut;
using testing_support::readFile;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

// A coast of points every 10 degrees, with a polyline end between the hemispheres.
void writeCoast(const TempDir& dir) {
    // Points are in hundredths of a degree: 17 latitudes (-80..80) by 36 longitudes (-180..170),
    // giving 612. The ">" after latitude 0 splits them into two polylines.
    std::string text = ">0\n";
    for (int lat = -80; lat <= 80; lat += 10) {
        for (int lon = -180; lon < 180; lon += 10)
            text += std::to_string(lon * 100) + " " + std::to_string(lat * 100) + "\n";
        if (lat == 0) text += ">\n";
    }
    dir.write("coast_heo.txt", text);
}

TEST(OrbitCommand, WritesEveryScanAndTheWeights) {
    TempDir dir;
    writeCoast(dir);
    const auto r =
        runTesmar({"orbit", "--dir", dir.path().string(), "--map", (dir / "map.png").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    // Default run: 8 scans in heo/ as 001.bmp to 008.bmp, and 7 limits.
    ASSERT_EQ(j["scans"].size(), 8u);
    EXPECT_EQ(j["pois"], 17 * 36);
    EXPECT_EQ(j["limits"].size(), 7u);
    EXPECT_GT(j["lovema"].get<double>(), 0);
    EXPECT_EQ(testing_support::namesIn(dir / "heo"),
              (std::vector<std::string>{"001.bmp", "002.bmp", "003.bmp", "004.bmp", "005.bmp",
                                        "006.bmp", "007.bmp", "008.bmp"}));
    for (const auto& scan : j["scans"]) {
        // Each scan file starts with the BMP signature "BM".
        EXPECT_EQ(readFile(scan["file"].get<std::string>()).substr(0, 2), "BM");
        EXPECT_LE(scan["drawn"].get<int>(), scan["visible"].get<int>());
    }
    // Just past the apogee of 7.09 Earth radii, seen from the station.
    const auto& first = j["scans"][0];
    EXPECT_NEAR(first["r"].get<double>(), 7.09, 0.05);
    EXPECT_GT(first["vs"].get<double>(), 1);
    // rfind at position 0 returning 0 means the title begins with that text.
    EXPECT_EQ(first["left_title"].get<std::string>().rfind("r= 7.1  theta=", 0), 0u);

    // love.txt: a line per point, the weight before the point's own line.
    const auto love = readFile(dir / "love.txt");
    // One love.txt line per coast point, 612 in all.
    EXPECT_EQ(std::count(love.begin(), love.end(), '\n'), 17 * 36);
    // The first point (-180, -80) follows the weight on its own line; offset 5 means the weight
    // takes exactly five characters.
    EXPECT_EQ(love.find(" -18000 -8000\n"), 5u);
    // Bytes 1 to 3 of a PNG signature spell "PNG".
    EXPECT_EQ(readFile(dir / "map.png").substr(1, 3), "PNG");
    // No temporary file is left beside love.txt.
    EXPECT_FALSE(std::filesystem::exists(dir / ".love.txt.part"));
}

TEST(OrbitCommand, PresetsGivenOptionsAndSeeds) {
    TempDir dir;
    writeCoast(dir);
    const auto geo = jsonOut(
        runTesmar({"orbit", "--dir", dir.path().string(), "--preset", "geo", "--scans", "7"}).out);
    ASSERT_EQ(geo["scans"].size(), 7u);
    for (const auto& scan : geo["scans"]) {
        // With the geo preset every radius stays within 7.18..7.33 Earth radii.
        EXPECT_GE(scan["r"].get<double>(), 7.18);
        EXPECT_LE(scan["r"].get<double>(), 7.33);
    }
    EXPECT_EQ(std::filesystem::path(geo["scans"][6]["file"].get<std::string>()).filename(),
              "007.bmp");

    // An option given writes over the preset.
    const auto polar = jsonOut(runTesmar({"orbit", "--dir", dir.path().string(), "--preset",
                                          "polar", "--inclination", "0", "--scans", "2"})
                                   .out);
    // An inclination of 0 overrides the polar preset: the sub-satellite latitude stays 0, while
    // the preset's radius of about 1.23 remains.
    EXPECT_NEAR(polar["scans"][0]["sub_lat"].get<double>(), 0, 1e-9);
    EXPECT_NEAR(polar["scans"][0]["r"].get<double>(), 1.23, 0.01);

    const auto once = runTesmar({"orbit", "--dir", dir.path().string(), "--seed", "5"});
    // The bitmap is read between the runs, so the second run must rewrite 008.bmp with identical
    // bytes.
    const auto bitmap = readFile(dir / "heo" / "008.bmp");
    const auto again = runTesmar({"orbit", "--dir", dir.path().string(), "--seed", "5"});
    ASSERT_EQ(once.code, 0) << once.err;
    EXPECT_EQ(once.out, again.out);
    EXPECT_EQ(readFile(dir / "heo" / "008.bmp"), bitmap);
}

TEST(OrbitCommand, RefusesWhatCannotRun) {
    TempDir dir;
    writeCoast(dir);
    TempDir empty;
    const auto at = dir.path().string();
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"orbit", "--dir", (empty / "station").string()}, 1, "coast_heo.txt: cannot be read"},
        {{"orbit", "--dir", at, "--period", "0.5"}, 1, "the orbit reaches the Earth"},
        {{"orbit", "--dir", at, "--eccentricity", "150"}, 1, "the orbit reaches the Earth"},
        {{"orbit", "--dir", at, "--scans", "0"}, 2, "a number of scans"},
        {{"orbit", "--dir", at, "--scans", "1000"}, 2, "a number of scans"},
        {{"orbit", "--dir", at, "--period", "0"}, 2, "a period above 0"},
        {{"orbit", "--dir", at, "--widen", "-1"}, 2, "a scale above 0"},
        {{"orbit", "--dir", at, "--refresh", "0"}, 2, "a number of minutes"},
        {{"orbit", "--dir", at, "--refresh", "2.5"}, 2, "a number of minutes"},
        {{"orbit", "--dir", at, "--eccentricity", "-1"}, 2, "an eccentricity"},
        {{"orbit", "--dir", at, "--eccentricity", "x"}, 2, "an eccentricity"},
        {{"orbit", "--dir", at, "--preset", "leo"}, 2, "a preset"},
    };
    for (const auto& c : cases) {
        const auto r = runTesmar(c.args);
        // The last argument labels a failing case.
        EXPECT_EQ(r.code, c.code) << c.args.back() << ": " << r.err;
        EXPECT_TRUE(saidInOneLine(r)) << c.args.back();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Refused before the first scan: nothing written.
    EXPECT_FALSE(std::filesystem::exists(dir / "heo"));
    EXPECT_FALSE(std::filesystem::exists(dir / "love.txt"));
}

}  // namespace
