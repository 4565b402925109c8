// Graphic import: which cells an imported picture fills and how it comes back, the fine
// contrast of imported pictures, the RGB creator over pictures of different sizes, and the
// group's choice of files and its reports.

#include "viewer/compose/graphic_import.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "tests/support/temp_dir.h"
#include "viewer/compose/import_group.h"
#include "viewer/display/picture_files.h"

namespace {

using namespace tesmar::compose;
using tesmar::display::Image24;
using tesmar::display::Raster;
using testing_support::namesIn;
using testing_support::TempDir;

// Every pixel and component different enough to catch a swapped or shifted copy.
std::uint8_t patternValue(int x, int y, int p) {
    // Weights x, y and plane differently so that a swapped plane, a mirrored axis or a one-cell
    // shift lands on a different value.
    return static_cast<std::uint8_t>((x * 7 + y * 13 + p * 85) % 256);
}

Image24 patterned(int w, int h) {
    Image24 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int p = 0; p < 3; ++p) image.pixel(x, y)[p] = patternValue(x, y, p);
    return image;
}

Image24 uniform(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Image24 image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* px = image.pixel(x, y);
            px[0] = r, px[1] = g, px[2] = b;
        }
    return image;
}

// Columns are w − 1, cut to the display width and to the raster's 1281 columns; rows are h − 1,
// cut to the display height and to 1025 rows. So 4000 wide on a 2000 display gives 1281. A picture
// one pixel wide keeps no column, and then both counts come back as 0.
TEST(GraphicImport, GeometryDropsTheLastRowAndColumnWithinTheDisplay) {
    const struct {
        int w, h, gsize, gsizev;
        int columns, rows;
    } cases[] = {
        {1000, 800, 920, 740, 920, 740},       // cut to the display
        {921, 741, 920, 740, 920, 740},        // exactly the display once the last ones go
        {3, 2, 920, 740, 2, 1},                // a tiny picture
        {1000, 800, 1280, 1024, 999, 799},     // a larger display takes all but the last ones
        {4000, 4000, 2000, 2000, 1281, 1025},  // never beyond the raster
        {1, 5, 920, 740, 0, 0},                // nothing left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const auto geo = importGeometry(c.w, c.h, c.gsize, c.gsizev);
        EXPECT_EQ(geo.columns, c.columns);
        EXPECT_EQ(geo.rows, c.rows);
        if (c.columns == 0) {
            EXPECT_TRUE(geo.empty());
            continue;
        }
        // A non-empty geometry starts at line and column 0 and ends at the last kept row and
        // column.
        EXPECT_EQ(geo.fil, 0);
        EXPECT_EQ(geo.fic, 0);
        EXPECT_EQ(geo.lal, c.rows - 1);
        EXPECT_EQ(geo.lac, c.columns - 1);
    }
}

// The import writes the picture turned half round, with x going to column lac − x and y to line
// lal − y. bitmapea_p1 undoes the turn, so rendering gives back the source's top-left columns ×
// rows unchanged.
TEST(GraphicImport, PixelsGoIntoTheFlippedCellsAndRenderBackUnchanged) {
    for (const auto& [w, h] : {std::pair{1000, 800}, std::pair{3, 2}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const auto source = patterned(w, h);
        auto g = std::make_unique<Raster>();
        g->fill(7);
        const auto geo = importPicture(source, *g);
        // Bitmap pixel (x, y) is raster row lal - y, column lac - x, red green blue in planes 0
        // 1 2.
        for (const auto& [x, y] : std::initializer_list<std::pair<int, int>>{
                 {0, 0}, {geo.columns - 1, 0}, {0, geo.rows - 1}, {geo.columns / 2, geo.rows / 3}})
            for (int p = 0; p < 3; ++p)
                EXPECT_EQ(g->at(p, geo.lal - y, geo.lac - x), patternValue(x, y, p))
                    << x << " " << y << " " << p;
        // Cells beyond the picture keep what they held.
        EXPECT_EQ(g->at(0, geo.lal + 1, 0), 7);
        EXPECT_EQ(g->at(2, 0, geo.lac + 1), 7);

        const auto shown = bitmapea_p1(*g, geo);
        ASSERT_EQ(shown.width, geo.columns);
        ASSERT_EQ(shown.height, geo.rows);
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x)
                for (int p = 0; p < 3; ++p)
                    ASSERT_EQ(shown.pixel(x, y)[p], source.pixel(x, y)[p])
                        << x << " " << y << " " << p;
    }
}

// The expected values fit (v − 5 · slider) · 100 / (spread + 1), truncated and clipped to 0..255.
// Slider 26 puts the centre at 130, so 161 gives 31 · 100 / 31 = 100, and slider 1 with spread 150
// gives 250 · 100 / 151 = 165. The 3 × 3 picture keeps 2 × 2 cells.
TEST(GraphicImport, EnhancementFollowsTheCentreAndSpreadWithoutInversion) {
    const struct {
        std::uint8_t v;
        int slider, spread;
        std::uint8_t expected;
    } cases[] = {
        {130, 26, 30, 0},    // at the centre
        {161, 26, 30, 100},  // one spread above: 31 x 100 / 31
        {200, 26, 30, 225},  // 70 x 100 / 31 = 225.8, truncated
        {250, 26, 30, 255},  // clipped above
        {10, 26, 30, 0},     // clipped below
        {57, 10, 99, 7},     // 7 x 100 / 100
        {52, 10, 1, 100},    // the smallest spread: 2 x 100 / 2
        {255, 1, 150, 165},  // 250 x 100 / 151 = 165.6: bright stays bright, never inverted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " " + std::to_string(c.slider) + " " +
                     std::to_string(c.spread));
        auto g = std::make_unique<Raster>();
        const auto geo = importPicture(uniform(3, 3, c.v, c.v, c.v), *g);
        FineContrast contrast;
        contrast.sliders = {c.slider, c.slider, c.slider};
        contrast.spreads = {c.spread, c.spread, c.spread};
        const auto out = enhanceImported(*g, geo, contrast);
        ASSERT_EQ(out.width, 2);
        ASSERT_EQ(out.height, 2);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(out.pixel(1, 1)[p], c.expected);
    }
    // Each plane takes its own settings.
    auto g = std::make_unique<Raster>();
    const auto geo = importPicture(uniform(2, 2, 161, 57, 52), *g);
    const auto out = enhanceImported(*g, geo, FineContrast{{26, 10, 10}, {30, 99, 1}});
    EXPECT_EQ(out.pixel(0, 0)[0], 100);
    EXPECT_EQ(out.pixel(0, 0)[1], 7);
    EXPECT_EQ(out.pixel(0, 0)[2], 100);
}

// The three pictures are cut to the narrowest width, 9, and the lowest height, 6, then lose their
// last row and column, giving 8 × 5. Red comes from the first picture's red component, and green
// and blue likewise from the second and third.
TEST(GraphicImport, RgbPlanesTakeTheSizeTheThreePicturesShare) {
    const auto red = patterned(10, 8), green = patterned(12, 6), blue = patterned(9, 9);
    auto g = std::make_unique<Raster>();
    // Filled with 77 so the cells around the composed picture show whether they were cleared.
    g->fill(77);
    const auto geo = composeRgbPlanes({&red, &green, &blue}, *g);
    ASSERT_TRUE(geo) << geo.error();
    EXPECT_EQ(geo->columns, 8);  // 9 shared columns, less the last
    EXPECT_EQ(geo->rows, 5);     // 6 shared rows, less the last
    const auto out = bitmapea_p1(*g, *geo);
    ASSERT_EQ(out.width, 8);
    ASSERT_EQ(out.height, 5);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            EXPECT_EQ(out.pixel(x, y)[0], red.pixel(x, y)[0]);
            EXPECT_EQ(out.pixel(x, y)[1], green.pixel(x, y)[1]);
            EXPECT_EQ(out.pixel(x, y)[2], blue.pixel(x, y)[2]);
        }
    // Nothing of an earlier picture is left around the composed one.
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(g->at(p, geo->lal + 1, 0), 0);
        EXPECT_EQ(g->at(p, 0, geo->lac + 1), 0);
    }

    // A one-row picture has no rows left once the last one goes, so the set is refused.
    const auto line = patterned(40, 1);
    EXPECT_FALSE(composeRgbPlanes({&red, &line, &blue}, *g));
}

// Sources are regular files ending in .jpg or .jpeg in any case, sorted by name, followed by the
// .bmp files sorted the same way. PNG files, text files, a bare 'jpg' name and a folder named like
// a JPEG are all left out.
TEST(ImportGroup, SourcesAreJpegsThenBmpsInNameOrderAnyCaseEachOnce) {
    TempDir dir;
    for (const char* name :
         {"b.jpg", "A.JPG", "c.jpeg", "d.Bmp", "a.bmp", "e.png", "f.txt", "jpg", "h.JPEG"})
        dir.write(std::string("images/") + name, "x");
    std::filesystem::create_directories(dir / "images/folder.jpg");
    const auto images = dir / "images";
    const auto names = [](const std::vector<std::filesystem::path>& files) {
        std::vector<std::string> out;
        for (const auto& f : files) out.push_back(f.filename().string());
        return out;
    };

    const auto all = groupSources(images, GroupSources::JpegThenBmp);
    ASSERT_TRUE(all) << all.error();
    EXPECT_EQ(names(*all),
              (std::vector<std::string>{"A.JPG", "b.jpg", "c.jpeg", "h.JPEG", "a.bmp", "d.Bmp"}));
    const auto jpegs = groupSources(images, GroupSources::JpegOnly);
    ASSERT_TRUE(jpegs) << jpegs.error();
    EXPECT_EQ(names(*jpegs), (std::vector<std::string>{"A.JPG", "b.jpg", "c.jpeg", "h.JPEG"}));

    // A folder that does not exist is an error, not an empty list.
    EXPECT_FALSE(groupSources(dir / "missing", GroupSources::JpegThenBmp));

    // Import graph leaves the first BMP on screen, else the first JPEG.
    dir.write("jpegs/z.jpg", "x");
    dir.write("jpegs/y.jpeg", "x");
    const auto shownLast = importGraphPicture(images);
    ASSERT_TRUE(shownLast) << shownLast.error();
    EXPECT_EQ(shownLast->filename(), "a.bmp");
    // y.jpeg sorts before z.jpg, so it is the first JPEG of that folder.
    const auto jpegShown = importGraphPicture(dir / "jpegs");
    ASSERT_TRUE(jpegShown) << jpegShown.error();
    EXPECT_EQ(jpegShown->filename(), "y.jpeg");
    EXPECT_FALSE(importGraphPicture(dir / "missing"));
    dir.write("other/only.png", "x");
    dir.write("other/only.bmp", "x");
    // A folder with only a BMP and a PNG gives sources when BMPs count. With JPEGs only it has
    // none, which is an error.
    EXPECT_TRUE(groupSources(dir / "other", GroupSources::JpegThenBmp));
    EXPECT_FALSE(groupSources(dir / "other", GroupSources::JpegOnly));
}

// photo.jpg and photo.bmp would both be written as photo.jpg. The JPEG comes first in source
// order, so the BMP is the one refused, with a reason naming photo.jpg; bad.jpg fails to read. The
// callback gets each source in order along with whether it was written, and the failures are
// listed in that same order.
TEST(ImportGroup, AFailedPictureOrARepeatedStemIsReportedAndTheOthersGoOn) {
    TempDir dir;
    const auto images = dir / "images";
    std::filesystem::create_directories(images);
    ASSERT_TRUE(
        tesmar::display::writeJpeg(uniform(40, 30, 161, 161, 161), images / "photo.jpg", 95));
    ASSERT_TRUE(tesmar::display::writeBmp(uniform(20, 10, 1, 2, 3), images / "photo.bmp"));
    ASSERT_TRUE(tesmar::display::writeJpeg(uniform(12, 9, 200, 200, 200), images / "z.jpg", 95));
    dir.write("images/bad.jpg", "not a picture");
    const auto before = namesIn(images);

    const auto sources = groupSources(images, GroupSources::JpegThenBmp);
    ASSERT_TRUE(sources) << sources.error();
    std::vector<std::string> progress;
    const auto outcome =
        runGroup(*sources, dir / "images_p", enhanceWork(FineContrast{}),
                 [&](const std::filesystem::path& f, bool written) {
                     progress.push_back(f.filename().string() + (written ? "+" : "-"));
                 });
    EXPECT_EQ(outcome.written, (std::vector<std::string>{"photo.jpg", "z.jpg"}));
    ASSERT_EQ(outcome.failed.size(), 2u);
    EXPECT_EQ(outcome.failed[0].file, "bad.jpg");
    EXPECT_EQ(outcome.failed[1].file, "photo.bmp");
    EXPECT_NE(outcome.failed[1].reason.find("photo.jpg"), std::string::npos)
        << outcome.failed[1].reason;
    EXPECT_EQ(progress,
              (std::vector<std::string>{"bad.jpg-", "photo.jpg+", "z.jpg+", "photo.bmp-"}));

    // The result is the JPEG's enhancement (161 with the default settings gives 100), not the
    // BMP's.
    const auto result = tesmar::display::readJpeg(dir / "images_p/photo.jpg");
    ASSERT_TRUE(result) << result.error();
    // Like any import, the output loses its last row and column, so 40 × 30 becomes 39 × 29. JPEG
    // compression is why the value is checked only to within 8.
    EXPECT_EQ(result->width, 39);
    EXPECT_EQ(result->height, 29);
    EXPECT_NEAR(result->pixel(5, 5)[0], 100, 8);
    EXPECT_EQ(namesIn(dir / "images_p"), (std::vector<std::string>{"photo.jpg", "z.jpg"}));
    EXPECT_EQ(namesIn(images), before);  // no work copies
}

// Needs BMP reading: a BMP of the group is enhanced like a JPEG.
TEST(ImportGroup, BmpPicturesAreEnhancedToo) {
    TempDir dir;
    const auto images = dir / "images";
    std::filesystem::create_directories(images);
    ASSERT_TRUE(tesmar::display::writeBmp(uniform(20, 10, 161, 57, 250), images / "scan.bmp"));
    const auto sources = groupSources(images, GroupSources::JpegThenBmp);
    ASSERT_TRUE(sources) << sources.error();
    const auto outcome = runGroup(*sources, dir / "images_p", enhanceWork(FineContrast{}));
    ASSERT_EQ(outcome.written, (std::vector<std::string>{"scan.jpg"}))
        << (outcome.failed.empty() ? "" : outcome.failed[0].reason);
    const auto result = tesmar::display::readJpeg(dir / "images_p/scan.jpg");
    ASSERT_TRUE(result) << result.error();
    // A BMP's output takes the .jpg extension and also loses its last row and column, so 20 × 10
    // becomes 19 × 9.
    EXPECT_EQ(result->width, 19);
    EXPECT_EQ(result->height, 9);
}

}  // namespace
