/*
 * Checks readBmp and readPicture. bytesOf assembles BMP files from a Bmp description, so each test
 * changes one header field, the palette or the stored rows and watches the effect. Accepted kinds
 * must decode to the expected RGB bytes, top row first. Refused ones must give a one-line message
 * that starts with the file name. readPicture must pass those messages on, choose JPEG, PNG or BMP
 * from the file's first bytes whatever its extension, and refuse anything else.
 */
#include "viewer/display/picture_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "viewer/display/picture_files.h"
#include "viewer/display/png_writer.h"

namespace {

using namespace tesmar::display;
using testing_support::TempDir;

// A BMP file laid out field by field, so that each field can be made wrong on its own.
struct Bmp {
    // The defaults describe a valid 3 × 2, 24-bit, uncompressed picture with the 40-byte header,
    // and each test changes only what it needs.
    std::int32_t width = 3;
    std::int32_t height = 2;
    std::uint16_t planes = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    std::uint32_t coloursUsed = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue; stored B G R 0
    std::optional<std::uint32_t> pixelsAt;             // else right after the palette
    std::string rows;                                  // as stored, padding included
};

// Appends the low bytes of v, least significant first, the order in which BMP stores its numbers.
void putLe(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string bytesOf(const Bmp& b) {
    // This is where the pixels start when nothing is overridden: 14 bytes of file header, the info
    // header, and four bytes per palette entry. For palette8 that is 14 + 40 + 3 × 4 = 66.
    const auto natural = static_cast<std::uint32_t>(14 + b.infoSize + 4 * b.palette.size());
    const std::uint32_t pixelsAt = b.pixelsAt.value_or(natural);
    std::string out = "BM";
    // The stated file size always uses the natural offset, even when pixelsAt moves the pixels, so
    // in those cases only the pixel offset is wrong.
    putLe(out, natural + static_cast<std::uint32_t>(b.rows.size()), 4);
    putLe(out, 0, 4);
    putLe(out, pixelsAt, 4);
    putLe(out, b.infoSize, 4);
    putLe(out, static_cast<std::uint32_t>(b.width), 4);
    putLe(out, static_cast<std::uint32_t>(b.height), 4);
    putLe(out, b.planes, 2);
    putLe(out, b.bits, 2);
    putLe(out, b.compression, 4);
    putLe(out, static_cast<std::uint32_t>(b.rows.size()), 4);
    putLe(out, 2835, 4);
    putLe(out, 2835, 4);
    putLe(out, b.coloursUsed, 4);
    putLe(out, 0, 4);
    // For infoSize 12 this shrinks the string to 26 bytes, cutting off fields just written; that
    // is how the OS/2 case is made. For 124 it pads with zeros.
    out.resize(14 + b.infoSize, '\0');  // the longer headers' colour-space fields
    for (const auto& c : b.palette)
        out += {static_cast<char>(c[2]), static_cast<char>(c[1]), static_cast<char>(c[0]), '\0'};
    return out + b.rows;
}

// Turns byte values into a string, so that stored rows, padding included, can be written as
// numbers.
std::string row(std::initializer_list<int> values) {
    std::string s;
    for (const int v : values) s += static_cast<char>(v);
    return s;
}

// 3 x 2 pixels, top row (10,20,30) (40,50,60) (70,80,90), bottom row (1,2,3) (4,5,6)
// (7,8,9): 9 bytes a row padded to 12, the padding not zero so that reading it shows.
const std::string kTopRow = row({30, 20, 10, 60, 50, 40, 90, 80, 70, 0xEE, 0xEE, 0xEE});
const std::string kBottomRow = row({3, 2, 1, 6, 5, 4, 9, 8, 7, 0xEE, 0xEE, 0xEE});
// Each 3 × 2 case must decode to these RGB bytes, top row first, with the padding dropped.
const std::vector<std::uint8_t> kThreeByTwo = {10, 20, 30, 40, 50, 60, 70, 80, 90,
                                               1,  2,  3,  4,  5,  6,  7,  8,  9};

// A positive height means the bottom row is stored first.
Bmp bottomUp24() {
    Bmp b;
    b.rows = kBottomRow + kTopRow;
    return b;
}

// 5 x 2 pixels of a three-colour palette: 5 index bytes a row padded to 8.
Bmp palette8() {
    Bmp b;
    b.width = 5;
    b.bits = 8;
    b.coloursUsed = 3;
    b.palette = {{{200, 0, 0}}, {{0, 150, 0}}, {{1, 2, 250}}};
    // The 9s are padding. As indexes they would be beyond the palette and make the read fail, so
    // reading them would show.
    b.rows = row({2, 2, 1, 0, 1, 9, 9, 9}) + row({0, 1, 2, 0, 0, 9, 9, 9});  // bottom row first
    return b;
}

std::filesystem::path written(const TempDir& dir, const std::string& name,
                              const std::string& bytes) {
    dir.write(name, bytes);
    return dir / name;
}

TEST(PictureReading, ReadsTheAcceptedBmpKinds) {
    TempDir dir;
    Bmp topDown = bottomUp24();
    // A negative height means the top row is stored first, hence the swapped row order below.
    topDown.height = -2;
    topDown.infoSize = 124;  // the newest header: only its first 40 bytes are read
    topDown.rows = kTopRow + kBottomRow;

    Image24 paletted(5, 2);
    const std::vector<std::array<std::uint8_t, 3>> colours = {
        {200, 0, 0}, {0, 150, 0}, {1, 2, 250}};
    // These are palette8's stored rows reversed, since the decoded image lists the top row first.
    const int indexes[2][5] = {{0, 1, 2, 0, 0}, {2, 2, 1, 0, 1}};  // top row first
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            std::copy(colours[indexes[y][x]].begin(), colours[indexes[y][x]].end(),
                      paletted.pixel(x, y));
    Bmp wholePalette = palette8();  // 0 colours stated: all 256 are stored
    wholePalette.coloursUsed = 0;
    // The added entries are never referenced, so the decoded picture matches the three-colour
    // case.
    wholePalette.palette.resize(256, {{9, 9, 9}});

    struct Case {
        const char* name;
        Bmp bmp;
        int width;
        int height;
        std::vector<std::uint8_t> rgb;
    };
    const std::vector<Case> cases = {
        {"bottom-up 24-bit", bottomUp24(), 3, 2, kThreeByTwo},
        {"top-down 24-bit, 124-byte header", topDown, 3, 2, kThreeByTwo},
        {"8-bit palette of 3", palette8(), 5, 2, paletted.rgb},
        {"8-bit palette of 256", wholePalette, 5, 2, paletted.rgb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = readBmp(written(dir, "p.bmp", bytesOf(c.bmp)));
        ASSERT_TRUE(image.ok()) << image.error();
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        EXPECT_EQ(image->rgb, c.rgb);
    }
}

// Each refusal is one line naming the file and what is wrong, and readPicture passes it on.
TEST(PictureReading, RefusesWhatItCannotReadWithAMessage) {
    TempDir dir;
    // Takes the Bmp by value, applies one change and returns the bytes, so each case starts from a
    // valid file.
    auto with = [](Bmp b, auto change) {
        change(b);
        return bytesOf(b);
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"32-bit", with(bottomUp24(), [](Bmp& b) { b.bits = 32; }), "is a 32-bit BMP"},
        {"4-bit", with(palette8(), [](Bmp& b) { b.bits = 4; }), "is a 4-bit BMP"},
        {"RLE8", with(palette8(), [](Bmp& b) { b.compression = 1; }), "(RLE8)"},
        {"bit fields", with(bottomUp24(), [](Bmp& b) { b.compression = 3; }), "bit-field BMP"},
        {"truncated pixels", bytesOf(bottomUp24()).substr(0, 54 + 23), "is cut short"},
        {"pixels past the end", with(bottomUp24(), [](Bmp& b) { b.pixelsAt = 1000; }),
         "past its end"},
        {"pixels inside the header", with(bottomUp24(), [](Bmp& b) { b.pixelsAt = 30; }),
         "inside its"},
        {"palette index out of range", with(palette8(), [](Bmp& b) { b.rows[3] = 3; }),
         "uses colour 3, beyond its palette of 3"},
        {"palette over the pixels", with(palette8(), [](Bmp& b) { b.coloursUsed = 256; }),
         "does not fit"},
        {"palette of more than 256", with(palette8(), [](Bmp& b) { b.coloursUsed = 300; }),
         "palette of 300 colours"},
        {"width 0", with(bottomUp24(), [](Bmp& b) { b.width = 0; }), "an empty picture"},
        {"height 0", with(bottomUp24(), [](Bmp& b) { b.height = 0; }), "an empty picture"},
        {"20000 pixels wide", with(bottomUp24(), [](Bmp& b) { b.width = 20000; }),
         "states 20000 x 2 pixels, more than"},
        {"most negative height", with(bottomUp24(), [](Bmp& b) { b.height = INT32_MIN; }),
         "x 2147483648 pixels, more than"},
        {"two planes", with(bottomUp24(), [](Bmp& b) { b.planes = 2; }), "2 planes"},
        {"OS/2 header", with(bottomUp24(), [](Bmp& b) { b.infoSize = 12; }), "12-byte BMP header"},
        {"cut in the header", bytesOf(bottomUp24()).substr(0, 40),
         "cut short inside its BMP header"},
        {"signature only", "BM", "cut short inside its BMP header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = written(dir, "odd.bmp", c.bytes);
        const auto image = readBmp(path);
        ASSERT_FALSE(image.ok());
        // rfind at position 0 tests that the message starts with the file name and a space.
        EXPECT_EQ(image.error().rfind("odd.bmp ", 0), 0u) << image.error();
        EXPECT_NE(image.error().find(c.says), std::string::npos) << image.error();
        EXPECT_EQ(image.error().find('\n'), std::string::npos);
        const auto picture = readPicture(path);
        ASSERT_FALSE(picture.ok());
        // readPicture must pass on readBmp's message unchanged.
        EXPECT_EQ(picture.error(), image.error());
    }
}

// A second gradient with a fixed blue, smooth enough for the lossy JPEG case.
Image24 sample(int w, int h) {
    Image24 img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = img.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 4);
            p[1] = static_cast<std::uint8_t>(y * 5);
            p[2] = 120;
        }
    return img;
}

// writeBmp's own output, with its padded rows, must read back exactly.
TEST(PictureReading, TheStationsBmpReadsBack) {
    TempDir dir;
    const auto img = sample(7, 5);  // 21 bytes a row, padded
    ASSERT_TRUE(writeBmp(img, dir / "a.bmp").ok());
    const auto back = readBmp(dir / "a.bmp");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->height, 5);
    EXPECT_EQ(back->rgb, img.rgb);
}

// The kind comes from the first bytes, whatever the name says.
TEST(PictureReading, TellsTheKindBySignatureNotByName) {
    TempDir dir;
    const auto img = sample(48, 32);
    // Each format is written under another format's extension.
    ASSERT_TRUE(writeJpeg(img, dir / "photo.bmp", 95).ok());
    ASSERT_TRUE(writePng(img, dir / "chart.jpg").ok());
    ASSERT_TRUE(writeBmp(img, dir / "scan.jpg").ok());
    struct Case {
        const char* name;
        PictureFormat format;
        bool exact;
    };
    // JPEG is lossy, so only its size is compared, not its pixels.
    for (const auto& c : std::vector<Case>{{"photo.bmp", PictureFormat::Jpeg, false},
                                           {"chart.jpg", PictureFormat::Png, true},
                                           {"scan.jpg", PictureFormat::Bmp, true}}) {
        SCOPED_TRACE(c.name);
        const auto picture = readPicture(dir / c.name);
        ASSERT_TRUE(picture.ok()) << picture.error();
        EXPECT_EQ(picture->format, c.format);
        EXPECT_EQ(picture->image.width, 48);
        EXPECT_EQ(picture->image.height, 32);
        if (c.exact) {
            EXPECT_EQ(picture->image.rgb, img.rgb);
        }
    }

    // Text is refused; text that happens to start with "BM" is refused by the BMP reader.
    dir.write("notes.txt", "Station notes\n");
    const auto text = readPicture(dir / "notes.txt");
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error(), "notes.txt is not a JPEG, PNG or BMP picture");
    // Called directly, readBmp gives its own message for a file without the BM signature.
    EXPECT_EQ(readBmp(dir / "notes.txt").error(), "notes.txt is not a BMP file");
    dir.write("bm.txt", "BMP pictures are welcome here, and so are JPEG and PNG ones.\n");
    const auto bm = readPicture(dir / "bm.txt");
    ASSERT_FALSE(bm.ok());
    // This text starts with "BM", so it passes the signature test and fails inside the BMP reader,
    // whose messages begin with the file name.
    EXPECT_EQ(bm.error().rfind("bm.txt ", 0), 0u) << bm.error();
}

}  // namespace
