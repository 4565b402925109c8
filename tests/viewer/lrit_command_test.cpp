// tesmar lrit and lrit-decompress: a plain picture's pixel is the sample of the line and pixel
// --at reports, compressed sets go through the station's deco before they can be shown, and
// the refusals.

#include <gtest/gtest.h>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "tools/synth/lrit_writer.h"
#include "viewer/display/picture_files.h"
#include "viewer/missions/segment_reader.h"

namespace {

using testing_support::jsonOut;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;

TEST(LritCommand, APlainPixelIsTheSampleAtItsPosition) {
    TempDir dir;
    const struct {
        const char* family;
        int x, y;
    } cases[] = {{"meteosat7-infrared", 10, 20}, {"goes", 300, 200}, {"himawari", 900, 5}, {"msg-lrit", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        synth::LritImageRequest r;
        r.family = c.family;
        const auto folder = dir.path() / c.family;
        ASSERT_TRUE(synth::writeLritImage(folder, r).ok());
        // Only segment 3's path is given, yet missing_segments must be empty, so the command
        // gathers the slot's other segments from the same folder.
        const auto segment = (folder / *synth::lritSegmentName(r, 3)).string();
        const auto png = (dir / (std::string(c.family) + ".png")).string();
        // The test expects the written byte to equal sampleByte exactly, so the run asks for no
        // stretch and takes the pixel reported by --at.
        const auto run = runTesmar({"lrit", segment, "--scope", "4", "--no-stretch", "--at", std::to_string(c.x),
                                    std::to_string(c.y), "--out", png});
        ASSERT_EQ(run.code, 0) << run.err;
        const auto j = jsonOut(run.out);
        EXPECT_EQ(j["family"], c.family);
        EXPECT_EQ(j["slot"], r.slot);
        EXPECT_EQ(j["missing_segments"].size(), 0u);
        EXPECT_FALSE(j["incomplete"].get<bool>());
        ASSERT_TRUE(j["at"].is_object()) << run.out;
        const auto family = *synth::lritFamilyOfKey(c.family);
        // The reported line is 1-based, hence the minus one before lineSource maps it to a segment
        // and row within it.
        const auto src = tesmar::missions::lineSource(family, j["at"]["line"].get<int>() - 1);
        const int want = tesmar::missions::sampleByte(
            family.sample, synth::lritPatternSample(family, src.segment, src.row, j["at"]["pixel"].get<int>()));
        const auto picture = tesmar::display::readPng(png);
        ASSERT_TRUE(picture.ok());
        EXPECT_EQ(picture->width, j["width"].get<int>());
        EXPECT_EQ(picture->pixel(c.x, c.y)[0], want);
    }
}

TEST(LritCommand, CompressedSegmentsAreShownOnceDecompressed) {
    TempDir dir;
    const auto station = dir.path() / "station";
    std::filesystem::create_directories(station / "lrit");
    // lrit-decompress runs the station's deco, which is this link to the test program.
    std::filesystem::create_symlink(STATION_DECO_PROGRAM, station / "deco");
    synth::LritImageRequest r;
    r.family = "mtsat";
    r.compressed = true;
    ASSERT_TRUE(synth::writeLritImage(station / "lrit", r).ok());
    const auto compressed = (station / "lrit" / *synth::lritSegmentName(r, 1)).string();
    const auto png = (dir / "m.png").string();

    // A compressed segment is refused with code 1 and the word "compressed" until it has been
    // decompressed.
    const auto refused = runTesmar({"lrit", compressed, "--out", png});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(saidInOneLine(refused));
    EXPECT_NE(refused.err.find("compressed"), std::string::npos);

    const auto done = runTesmar({"lrit-decompress", "--dir", station.string()});
    ASSERT_EQ(done.code, 0) << done.err;
    const auto j = jsonOut(done.out);
    EXPECT_EQ(j["decompressed"].size(), 6u);
    EXPECT_EQ(j["failed"].size(), 0u);
    // Again: every segment is kept as it is.
    EXPECT_EQ(jsonOut(runTesmar({"lrit-decompress", "--dir", station.string()}).out)["kept"].size(), 6u);

    // Clearing compressed changes only the name lritSegmentName gives, pointing at the file
    // lrit-decompress wrote.
    r.compressed = false;
    const auto shown = runTesmar({"lrit", (station / "lrit" / *synth::lritSegmentName(r, 1)).string(), "--out", png});
    ASSERT_EQ(shown.code, 0) << shown.err;
    // The title is compared exactly, trailing space included.
    EXPECT_EQ(jsonOut(shown.out)["title"], "MTSAT Ch-00_7 ");
}

TEST(LritCommand, RefusesWhatItCannotShow) {
    TempDir dir;
    synth::LritImageRequest r;
    r.family = "meteosat7-visible";
    ASSERT_TRUE(synth::writeLritImage(dir.path(), r).ok());
    const auto segment = (dir.path() / *synth::lritSegmentName(r, 1)).string();
    dir.write("picture.png", "\x89PNG\r\n");
    const auto png = (dir / "x.png").string();
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"lrit", (dir / "nothing").string(), "--out", png}, 1, "nothing"},
        {{"lrit", (dir / "picture.png").string(), "--out", png}, 1, "picture.png"},
        {{"lrit", segment, "--centre", "-70", "0", "--out", png}, 1, "not on the disk"},
        {{"lrit", segment, "--scope", "6", "--out", png}, 2, "scope"},
        {{"lrit", segment, "--contrast", "9", "--out", png}, 2, "contrast"},
        {{"lrit", segment, "--centre", "200", "0", "--out", png}, 2, "longitude"},
        {{"lrit", segment}, 2, "--out"},
        {{"lrit-decompress", "--dir", (dir / "nowhere").string()}, 1, "nowhere"},
    };
    for (const auto& c : cases) {
        const auto run = runTesmar(c.args);
        // The second argument labels a failing case.
        EXPECT_EQ(run.code, c.code) << c.args[1];
        EXPECT_TRUE(saidInOneLine(run));
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
