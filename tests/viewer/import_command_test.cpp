// tesmar import: one picture into a PNG (as it was, less its last row and column, or
// enhanced), the RGB creator, the groups into images_p/, and the refusals. Every run happens in
// a station whose images/ holds a JPEG and a BMP of one name, which nothing may change.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "viewer/display/picture_files.h"
#include "viewer/display/png_writer.h"

namespace {

namespace fs = std::filesystem;
using testing_support::jsonOut;
using testing_support::namesIn;
using testing_support::readFile;
using testing_support::runTesmar;
using testing_support::saidInOneLine;
using testing_support::TempDir;
using namespace tesmar;

// Returns a byte from position and plane, reduced mod 256; the 70 per plane makes the three planes
// of one pixel differ. Example: x=1, y=2, p=1 gives 5 + 22 + 70 = 97.
std::uint8_t patternValue(int x, int y, int p) {
    return static_cast<std::uint8_t>((x * 5 + y * 11 + p * 70) % 256);
}

// Fills every plane of every pixel with patternValue, so a pixel read back at (x, y) can be
// checked against patternValue(x, y, p) with no stored copy of the picture.
display::Image24 patterned(int w, int h) {
    display::Image24 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int p = 0; p < 3; ++p) image.pixel(x, y)[p] = patternValue(x, y, p);
    return image;
}

// Sets every byte of rgb to v, so each plane of each pixel holds v; a source made this way adds
// one known constant to whatever it feeds.
display::Image24 grey(int w, int h, std::uint8_t v) {
    display::Image24 image(w, h);
    std::fill(image.rgb.begin(), image.rgb.end(), v);
    return image;
}

class ImportCommand : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(images());
        // A fatal assertion here stops the test before its body runs, since it cannot work without
        // both decoys.
        ASSERT_TRUE(display::writeBmp(patterned(30, 20), images() / "photo.bmp"));
        ASSERT_TRUE(display::writeJpeg(patterned(40, 30), images() / "photo.jpg", 90));
        // The decoys are read back from disk after writing, so TearDown compares the files byte
        // for byte rather than against the images they came from.
        decoyBmp = readFile(images() / "photo.bmp");
        decoyJpeg = readFile(images() / "photo.jpg");
    }
    void TearDown() override {
        EXPECT_TRUE(readFile(images() / "photo.bmp") == decoyBmp) << "images/photo.bmp changed";
        EXPECT_TRUE(readFile(images() / "photo.jpg") == decoyJpeg) << "images/photo.jpg changed";
    }
    fs::path station() const { return dir.path(); }
    fs::path images() const { return dir / "images"; }
    // Paths are joined to the station root, not to images/, so the inputs and outputs of a test
    // stay out of the watched folder.
    std::string file(const std::string& name) const { return (dir / name).string(); }
    // A failed write is only an EXPECT: the test goes on with the path, and the later command then
    // fails on it.
    std::string png(const std::string& name, const display::Image24& image) const {
        const auto p = file(name);
        EXPECT_TRUE(display::writePng(image, p));
        return p;
    }

    TempDir dir;
    std::string decoyBmp, decoyJpeg;
};

TEST_F(ImportCommand, WritesThePictureLessItsLastRowAndColumn) {
    const auto big = png("big.png", patterned(1000, 800));
    const auto tiny = png("tiny.png", patterned(3, 2));
    const auto out = file("out.png");
    // width and height are the expected output size, format is the source kind the JSON reports,
    // and sourceWidth and sourceHeight are the size read from the source.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int width, height;
        const char* format;
        int sourceWidth, sourceHeight;
        bool enhanced;
    } cases[] = {
        {"cut to the display", {big}, 920, 740, "png", 1000, 800, false},
        {"tiny", {tiny}, 2, 1, "png", 3, 2, false},
        {"enhanced",
         {tiny, "--enhance", "--centres", "10", "10", "10", "--spreads", "99", "99", "99"},
         2,
         1,
         "png",
         3,
         2,
         true},
        {"a JPEG of images/ by its name",
         {"photo.jpg", "--dir", station().string()},
         39,
         29,
         "jpeg",
         40,
         30,
         false},
        {"a BMP of images/ by its name",
         {"photo.bmp", "--dir", station().string()},
         29,
         19,
         "bmp",
         30,
         20,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"import"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Every case writes to the same out path, so each run overwrites the previous picture
        // before it is read.
        args.insert(args.end(), {"--out", out});
        const auto r = runTesmar(args);
        ASSERT_EQ(r.code, 0) << r.err;
        const auto j = jsonOut(r.out);
        EXPECT_EQ(j["out"], out);
        EXPECT_EQ(j["width"], c.width);
        EXPECT_EQ(j["height"], c.height);
        EXPECT_EQ(j["format"], c.format);
        EXPECT_EQ(j["source_width"], c.sourceWidth);
        EXPECT_EQ(j["source_height"], c.sourceHeight);
        // The output is read back as a PNG even when the source was a JPEG or BMP, so the written
        // file is a PNG whatever the source kind.
        const auto written = display::readPng(out);
        ASSERT_TRUE(written) << written.error();
        ASSERT_EQ(written->width, c.width);
        ASSERT_EQ(written->height, c.height);
        if (std::string(c.format) == "jpeg") continue;  // lossy: the size says enough
        // Both corners are checked at the same coordinates as in the source. The output's last
        // pixel therefore matches the source pixel at (width-1, height-1), which shows the cut
        // drops the right and bottom edges without shifting the picture.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{c.width - 1, c.height - 1}})
            for (int p = 0; p < 3; ++p) {
                const int v = patternValue(x, y, p);
                // With centres 10 and spreads 99 the expected value is v - 50, clamped to 0..255.
                // Example: tiny's (1, 0) in plane 2 has v = 5 + 140 = 145, so 95 is expected; (0,
                // 0) in plane 0 has v = 0 and clamps to 0.
                const int expected = c.enhanced ? std::clamp((v - 50) * 100 / 100, 0, 255) : v;
                EXPECT_EQ(written->pixel(x, y)[p], expected) << x << " " << y << " " << p;
            }
    }
    // After every case, images/ still holds only the two decoys.
    EXPECT_EQ(namesIn(images()),
              (std::vector<std::string>{"photo.bmp", "photo.jpg"}));  // no work copies
}

TEST_F(ImportCommand, RgbCreatorTakesOnePlaneFromEachGreyPicture) {
    // Each grey source gives one plane: red from vis08 (30), green from nir16 (120) and blue from
    // the JPEG (200).
    const auto red = png("vis08.png", grey(50, 40, 30));
    const auto green = png("nir16.png", grey(60, 35, 120));
    ASSERT_TRUE(display::writeJpeg(grey(45, 50, 200), dir / "ir108.jpg", 95));
    const auto out = file("rgb.png");
    const auto r = runTesmar({"import", "--rgb", red, green, file("ir108.jpg"), "--out", out});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    // Traced: the smallest width is 45 and the smallest height is 35, and dropping the last column
    // and row gives 44x34.
    EXPECT_EQ(j["width"], 44);
    EXPECT_EQ(j["height"], 34);
    // sources follows the argument order: index 1 is nir16, at 35 high, and index 2 is the JPEG.
    ASSERT_EQ(j["sources"].size(), 3u);
    EXPECT_EQ(j["sources"][2]["format"], "jpeg");
    EXPECT_EQ(j["sources"][1]["height"], 35);
    const auto written = display::readPng(out);
    ASSERT_TRUE(written) << written.error();
    ASSERT_EQ(written->width, 44);
    ASSERT_EQ(written->height, 34);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{43, 33}, std::pair{20, 10}}) {
        EXPECT_EQ(written->pixel(x, y)[0], 30);
        EXPECT_EQ(written->pixel(x, y)[1], 120);
        // The tolerance of 2 covers JPEG loss; the PNG planes must match exactly.
        EXPECT_NEAR(written->pixel(x, y)[2], 200, 2);
    }
}

TEST_F(ImportCommand, GroupEnhanceWritesEachJpegThenBmpIntoImagesP) {
    // The upper-case extension still counts as a JPEG, and its result is written as Other.jpg.
    ASSERT_TRUE(display::writeJpeg(grey(25, 15, 161), images() / "Other.JPG", 95));
    ASSERT_TRUE(
        display::writePng(grey(25, 15, 161), images() / "picture.png"));  // not a group's kind
    // The BMP's result is written as scan.jpg, so every result in images_p/ has the .jpg
    // extension.
    ASSERT_TRUE(display::writeBmp(grey(12, 8, 161), images() / "scan.bmp"));
    // A .jpg whose bytes are text, which must be listed as failed.
    dir.write("images/notes.jpg", "not a picture");
    const auto r = runTesmar({"import", "--group", "enhance", "--dir", station().string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    EXPECT_EQ(j["written"], (std::vector<std::string>{"Other.jpg", "photo.jpg", "scan.jpg"}));
    ASSERT_EQ(j["failed"].size(), 2u);
    EXPECT_EQ(j["failed"][0]["file"], "notes.jpg");
    // JPEGs are processed before BMPs, so photo.jpg claims images_p/photo.jpg first and photo.bmp
    // is refused with a reason.
    EXPECT_EQ(j["failed"][1]["file"], "photo.bmp");  // its result would replace photo.jpg's
    EXPECT_FALSE(j["failed"][1]["reason"].get<std::string>().empty());
    EXPECT_EQ(namesIn(station() / "images_p"),
              (std::vector<std::string>{"Other.jpg", "photo.jpg", "scan.jpg"}));
    const auto result = display::readJpeg(station() / "images_p/photo.jpg");
    ASSERT_TRUE(result) << result.error();
    // The group cuts the last row and column too: 40x30 becomes 39x29.
    EXPECT_EQ(result->width, 39);
    EXPECT_EQ(result->height, 29);
    const auto other = display::readJpeg(station() / "images_p/Other.jpg");
    ASSERT_TRUE(other) << other.error();
    EXPECT_NEAR(other->pixel(3, 3)[0], 100, 8);  // (161 - 130) x 100 / 31 with the default settings

    // Every picture failing still ran the group.
    dir.write("failing/images/broken.jpg", "nothing");
    const auto none = runTesmar({"import", "--group", "enhance", "--dir", file("failing")});
    ASSERT_EQ(none.code, 0) << none.err;
    const auto jn = jsonOut(none.out);
    EXPECT_TRUE(jn["written"].empty());
    EXPECT_EQ(jn["failed"].size(), 1u);
}

TEST_F(ImportCommand, GroupMercatorRemapsPicturesOfTheWindowAndSkipsOthers) {
    synth::SyntheticScene s;
    s.south = 2300;
    s.north = 2800;
    s.east = 1500;
    s.west = 2100;
    const auto nat = dir.native("scene.nat", s).string();
    const auto shown = file("shown.png");
    // Rendering the scene with the show command gives a picture of exactly the window's size.
    // Stored as window.jpg, it is what the mercator group accepts.
    const auto show =
        runTesmar({"show", nat, "--channel", "9", "--centre", "10", "20", "--out", shown});
    ASSERT_EQ(show.code, 0) << show.err;
    const auto picture = display::readPng(shown);
    ASSERT_TRUE(picture) << picture.error();
    ASSERT_TRUE(display::writeJpeg(*picture, images() / "window.jpg", 95));

    // The same Native file and centre are passed as for show, so the window matches the one
    // window.jpg was cut from.
    const auto r =
        runTesmar({"import", "--group", "mercator", "--dir", station().string(), "--file", nat,
                   "--centre", "10", "20", "--mercator", "0", "30", "20", "10"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = jsonOut(r.out);
    EXPECT_EQ(j["written"], (std::vector<std::string>{"window.jpg"}));
    ASSERT_EQ(j["failed"].size(), 1u);
    // photo.bmp is in neither list; only photo.jpg is reported.
    EXPECT_EQ(j["failed"][0]["file"], "photo.jpg");  // not the window's size
    const auto result = display::readJpeg(station() / "images_p/window.jpg");
    ASSERT_TRUE(result) << result.error();
    // The stored rectangle covers the middle of the corners: the projection is not all black.
    int lit = 0;
    // Steps by three bytes per pixel and counts pixels whose first plane is above 20.
    for (std::size_t i = 0; i < result->rgb.size(); i += 3) lit += result->rgb[i] > 20;
    EXPECT_GT(lit, 1000);
}

TEST_F(ImportCommand, RefusesInOneLine) {
    dir.write("notes.txt", "plain text");
    // A station with no images/ folder at all.
    fs::create_directories(dir / "bare");  // a station without images/
    // Here images/ exists but holds only a text file.
    dir.write("empty/images/readme.txt", "no pictures");
    const auto out = file("out.png");
    const auto st = station().string();
    const struct {
        const char* what;
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {"missing file", {"import", file("none.jpg"), "--out", out}, 1},
        {"text file", {"import", file("notes.txt"), "--out", out}, 1},
        {"no images/", {"import", "--group", "enhance", "--dir", file("bare")}, 1},
        {"no graphic in images/", {"import", "--group", "enhance", "--dir", file("empty")}, 1},
        {"missing --rgb file",
         {"import", "--rgb", file("a.png"), file("b.png"), file("c.png"), "--out", out},
         1},
        {"missing Native file",
         {"import", "--group", "mercator", "--dir", st, "--file", file("none.nat"), "--centre", "0",
          "0", "--mercator", "0", "1", "1", "0"},
         1},
        {"no mode", {"import", "--out", out}, 2},
        {"two modes", {"import", file("a.png"), "--group", "enhance", "--dir", st}, 2},
        {"group with --out", {"import", "--group", "enhance", "--dir", st, "--out", out}, 2},
        {"no --out", {"import", file("a.png")}, 2},
        {"centres without enhancing",
         {"import", file("a.png"), "--centres", "1", "2", "3", "--out", out},
         2},
        {"centre slider out of range",
         {"import", file("a.png"), "--enhance", "--centres", "0", "2", "3", "--out", out},
         2},
        {"spread not a number",
         {"import", file("a.png"), "--enhance", "--spreads", "x", "2", "3", "--out", out},
         2},
        {"unknown group", {"import", "--group", "blur", "--dir", st}, 2},
        {"mercator without its frame", {"import", "--group", "mercator", "--dir", st}, 2},
        {"frame without mercator",
         {"import", "--group", "enhance", "--dir", st, "--centre", "0", "0"},
         2},
        {"scope without mercator",
         {"import", "--group", "enhance", "--dir", st, "--scope", "2"},
         2},
        {"scope out of range",
         {"import", "--group", "mercator", "--dir", st, "--file", file("a.nat"), "--centre", "0",
          "0", "--scope", "6", "--mercator", "0", "1", "1", "0"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = runTesmar(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_TRUE(saidInOneLine(r));
    }
    // No case, not even those given the real station, writes out or creates images_p/.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(station() / "images_p"));
}

}  // namespace
