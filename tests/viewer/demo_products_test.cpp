// The demo's product list on a slot in daylight over Europe and on one at night over Europe:
// every entry is made or says why, the composite of the visible channels shows the day and is
// dark at night, and the natural-colour recipe, which needs sunlight, says so at night.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <sstream>

#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "tools/synth/native_writer.h"
#include "viewer/cli/cli.h"
#include "viewer/display/picture_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

auto run(const std::vector<std::string>& args) {
    return testing_support::runTesmar(args);
}

// How much the picture varies: the standard deviation of its bytes.
double detail(const fs::path& jpeg) {
    const auto picture = tesmar::display::readJpeg(jpeg);
    EXPECT_TRUE(picture.ok()) << jpeg;
    if (!picture.ok() || picture->rgb.empty()) return 0;
    const auto n = static_cast<double>(picture->rgb.size());
    const double mean = std::accumulate(picture->rgb.begin(), picture->rgb.end(), 0.0) / n;
    double sum = 0;
    for (const auto b : picture->rgb) sum += (b - mean) * (b - mean);
    return std::sqrt(sum / n);
}

TEST(DemoProducts, DayAndNight) {
    const struct {
        const char* slot;
        bool day;
    } slots[] = {{"202606211200", true}, {"202612122230", false}};
    for (const auto& s : slots) {
        SCOPED_TRACE(s.slot);
        TempDir dir;
        fs::copy_file(fs::path(STATION_SOURCE_DIR) / "tools/demo-product.txt", dir / "product.txt");
        // Europe, the Mediterranean and the equator: the windows of the demo's entries.
        synth::SyntheticScene scene;
        scene.content = synth::Content::Earth;
        scene.time = s.slot;
        scene.south = 1800;
        scene.north = 3650;
        scene.east = 1200;
        scene.west = 2400;
        scene.hrvColumns = 3 * (scene.west - scene.east + 1);
        const auto file = dir / "nats" / (std::string(s.slot) + ".nat");
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(synth::writeNative(scene, file).ok());

        const auto made = run({"products", "--dir", dir.path().string(), "--once", "--file",
                               file.string(), "--no-towns"});
        ASSERT_EQ(made.code, 0) << made.err;
        std::istringstream lines(made.out);
        int pictures = 0;
        for (std::string line; std::getline(lines, line);) {
            EXPECT_EQ(line.rfind("made:", 0), 0u) << line;
            pictures += line.rfind("made:", 0) == 0;
        }
        EXPECT_EQ(pictures, 5) << made.out;
        const double composite =
            detail(dir / "prods" / ("com_c321r3_" + std::string(s.slot) + ".jpg"));
        if (s.day)
            EXPECT_GT(composite, 60) << "clouds, land and sea show in the visible channels";
        else
            EXPECT_LT(composite, 40) << "at night nothing but the disk's edge and the stamp";

        const auto natural = run({"show", file.string(), "--kind", "natural", "--centre", "10",
                                  "35", "--scope", "3", "--out", (dir / "natural.png").string()});
        if (s.day) {
            EXPECT_EQ(natural.code, 0) << natural.err;
        } else {
            EXPECT_EQ(natural.code, 1);
            EXPECT_NE(natural.err.find("at night"), std::string::npos) << natural.err;
        }
    }
}

}  // namespace
