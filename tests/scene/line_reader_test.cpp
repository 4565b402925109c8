/*
 * Tests LineReader on synthetic Native files. Each scene is written by TempDir::native, its header
 * read with readNativeHeader, and a reader opened on it. Pixel counts read back must equal
 * synth::patternCount(channel, line, pixel). The tests cover every channel of several layouts,
 * refusal of absent or out-of-range channels, zero-filled reads that set incomplete() on truncated
 * files, and runs of pixels unpacked from their four-pixel group.
 */
#include "viewer/scene/line_reader.h"

#include <gtest/gtest.h>

#include "common/unpack10.h"

#include "tests/support/temp_dir.h"

namespace {

using synth::SyntheticScene;
using testing_support::TempDir;

struct Variant {
    const char* name;
    SyntheticScene scene;
};

std::vector<Variant> variants() {
    std::vector<Variant> v;
    auto add = [&](const char* name, auto change) {
        SyntheticScene s;
        s.south = 1000;
        s.north = 1003;
        change(s);
        v.push_back({name, s});
    };
    add("full width", [](auto&) {});
    // The channel string has one character per channel 1 to 12: X present, - absent.
    add("absent channels", [](auto& s) { s.channels = "X-XX-XXXXXXX"; });
    add("no HRV", [](auto& s) { s.channels = "XXXXXXXXXXX-"; });
    add("region", [](auto& s) { s.east = 101; s.west = 900; s.hrvColumns = 2400; });
    add("width not a multiple of 4", [](auto& s) { s.east = 11; s.west = 17; s.hrvColumns = 21; });
    add("assembled rapid scan", [](auto& s) { s.mark = 'i'; s.south = 1; s.north = 4; });
    add("assembled standard", [](auto& s) { s.mark = 's'; s.south = 1; s.north = 3; s.hrv = {8064, 2001, 7568, 101}; });
    return v;
}

TEST(LineReader, ReadsEveryChannelOfEveryVariantExactly) {
    TempDir dir;
    for (const auto& [name, in] : variants()) {
        SCOPED_TRACE(name);
        const auto path = dir.native(std::string(name) + ".nat", in);
        const auto scene = tesmar::readNativeHeader(path);
        ASSERT_TRUE(scene.ok()) << scene.error();
        auto reader = tesmar::LineReader::open(*scene);
        ASSERT_TRUE(reader.ok());
        // The line count derived from the file's size must match the count the scene was written
        // with.
        EXPECT_EQ(scene->storedLines(reader->fileBytes()), in.storedLines());
        const int vis = in.visirPixels();
        std::vector<std::uint16_t> line(static_cast<std::size_t>(vis));
        for (int u = 0; u < in.storedLines(); ++u) {
            for (int k = 1; k <= 11; ++k) {
                const bool present = scene->channelPresent(k);
                ASSERT_EQ(reader->readVisIr(k, u, line), present) << "channel " << k;
                // A pixel's 10 bits are bits 10p to 10p + 9 of the record, so only pixels that end
                // inside nobyco bytes are compared.
                if (!present) continue;
                // Pixels whose bits the record holds entirely come back exactly.
                for (int p = 0; p < vis && (10 * p + 10) <= 8 * scene->nobyco; ++p)
                    ASSERT_EQ(line[static_cast<std::size_t>(p)], synth::patternCount(k, u, p))
                        << "channel " << k << " line " << u << " pixel " << p;
            }
            if (!scene->channelPresent(12)) {
                EXPECT_FALSE(reader->readHrv(u, line, line, line));
                continue;
            }
            const auto n = static_cast<std::size_t>(in.hrvPixels());
            std::vector<std::uint16_t> sub[3] = {std::vector<std::uint16_t>(n), std::vector<std::uint16_t>(n),
                                                 std::vector<std::uint16_t>(n)};
            ASSERT_TRUE(reader->readHrv(u, sub[0], sub[1], sub[2]));
            for (int i = 0; i < 3; ++i)
                for (std::size_t p = 0; p < n && (10 * p + 10) <= 8 * static_cast<std::size_t>(scene->nobyco_hrv); ++p)
                    ASSERT_EQ(sub[i][p], synth::patternCount(12, 3 * u + i, static_cast<int>(p)))
                        << "HRV sub-line " << i << " pixel " << p;
        }
        // A file read in full must never report itself incomplete.
        EXPECT_FALSE(reader->incomplete());
    }
}

TEST(LineReader, RefusesChannelsOutsideTheFile) {
    TempDir dir;
    SyntheticScene in = testing_support::smallStandard();
    // Channel 2 is absent. 0, 13 and -1 are no channel, and 12 is HRV, which readVisIr does not
    // serve, so all five reads fail.
    in.channels = "X-XXXXXXXXXX";
    const auto scene = tesmar::readNativeHeader(dir.native("a.nat", in));
    ASSERT_TRUE(scene.ok());
    auto reader = tesmar::LineReader::open(*scene);
    std::vector<std::uint16_t> line(3712);
    for (int k : {0, 2, 12, 13, -1}) EXPECT_FALSE(reader->readVisIr(k, 0, line)) << k;
}

TEST(LineReader, ShortFileReadsZerosAndSaysSo) {
    TempDir dir;
    const auto in = testing_support::smallStandard(1000, 1003);
    const auto path = dir.native("short.nat", in);
    const auto full = std::filesystem::file_size(path);
    // Cutting 1000 bytes leaves the first VIS/IR record whole but shortens the last HRV block.
    std::filesystem::resize_file(path, full - 1000);
    const auto scene = tesmar::readNativeHeader(path);
    ASSERT_TRUE(scene.ok());
    auto reader = tesmar::LineReader::open(*scene);
    std::vector<std::uint16_t> line(3712);
    ASSERT_TRUE(reader->readVisIr(1, 0, line));
    EXPECT_FALSE(reader->incomplete());
    std::vector<std::uint16_t> a(5568), b(5568), c(5568);
    ASSERT_TRUE(reader->readHrv(3, a, b, c));  // the last block lost its end
    EXPECT_TRUE(reader->incomplete());
    EXPECT_EQ(c.back(), 0);
    // Four lines were written, but the cut last line no longer counts as stored, so three remain.
    EXPECT_EQ(scene->storedLines(reader->fileBytes()), 3);
}

TEST(LineReader, ReadsARunOfPixelsFromItsFourPixelGroup) {
    TempDir dir;
    SyntheticScene in;
    in.south = 1000;
    in.north = 1003;
    const auto scene = tesmar::readNativeHeader(dir.native("run.nat", in));
    ASSERT_TRUE(scene.ok());
    auto reader = tesmar::LineReader::open(*scene);
    ASSERT_TRUE(reader.ok());
    const int last = scene->visir_columns - 1;
    const struct {
        int first, count;
    } runs[] = {{0, 1}, {1, 7}, {2, 920}, {3, 4}, {1396, 920}, {last - 2, 3}, {last, 1}};
    for (const auto& run : runs) {
        for (int k : {1, 9}) {
            SCOPED_TRACE(::testing::Message() << "first " << run.first << " count " << run.count
                                              << " channel " << k);
            const auto bytes = reader->packedVisIrPixels(k, 2, static_cast<std::size_t>(run.first),
                                                         static_cast<std::size_t>(run.count));
            std::vector<std::uint16_t> counts(static_cast<std::size_t>(run.count));
            // The bytes start at the group holding first, so unpacking skips first % 4 pixels: for
            // first 3 it skips three.
            station::unpack10From(bytes, static_cast<std::size_t>(run.first % 4), counts);
            for (int p = 0; p < run.count; ++p)
                ASSERT_EQ(counts[static_cast<std::size_t>(p)],
                          synth::patternCount(k, 2, run.first + p))
                    << "pixel " << run.first + p;
        }
    }
    // Channel 0 yields no bytes.
    EXPECT_TRUE(reader->packedVisIrPixels(0, 0, 0, 4).empty());
    EXPECT_FALSE(reader->incomplete());
}

TEST(LineReader, BytesPastTheEndOfAFileReadAsZeroAfterAFullRead) {
    TempDir dir;
    const auto in = testing_support::smallStandard(1000, 1003);
    const auto path = dir.native("short.nat", in);
    const auto scene = tesmar::readNativeHeader(path);
    ASSERT_TRUE(scene.ok());
    // The last VIS/IR record of the file loses its second half.
    const auto layout = scene->layout();
    const auto lastRecord = layout.pixelOffset(11, 3);
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(lastRecord + layout.nobyco / 2));
    auto reader = tesmar::LineReader::open(*scene);
    ASSERT_TRUE(reader.ok());
    std::vector<std::uint16_t> line(3712);
    ASSERT_TRUE(reader->readVisIr(11, 2, line));  // whole: the buffer holds counts
    ASSERT_FALSE(reader->incomplete());
    ASSERT_TRUE(reader->readVisIr(11, 3, line));
    EXPECT_TRUE(reader->incomplete());
    EXPECT_EQ(line[0], synth::patternCount(11, 3, 0));
    EXPECT_EQ(line.back(), 0);
}

}  // namespace
