// Our own reader of the fixed layout: the signature, 16-bit values as HDF5 stores them, and
// files too short for the layout.

#include "viewer/formats/saf_fallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace tesmar::formats;

// Builds a file of the fixed land layout: the HDF5 signature at byte 0, zeros up to
// kLandDataOffset, then the given bytes, so its length is kLandDataOffset plus data.size(). This
// assumes kLandDataOffset is no smaller than the signature; otherwise the data would overwrite the
// signature's tail.
std::vector<std::uint8_t> signed16(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes(kLandDataOffset + data.size(), 0);
    std::copy(std::begin(kHdf5Signature), std::end(kHdf5Signature), bytes.begin());
    std::copy(data.begin(), data.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(kLandDataOffset));
    return bytes;
}

// The signature must be whole and start at byte 0. One leading zero byte, one missing last byte or
// an empty buffer is each enough to reject it.
TEST(SafFallback, SignatureMustOpenTheFile) {
    const std::vector<std::uint8_t> good(std::begin(kHdf5Signature), std::end(kHdf5Signature));
    auto shifted = good;
    shifted.insert(shifted.begin(), 0);
    auto cut = good;
    cut.pop_back();
    EXPECT_TRUE(hasHdf5Signature(good));
    EXPECT_FALSE(hasHdf5Signature(shifted));
    EXPECT_FALSE(hasHdf5Signature(cut));
    EXPECT_FALSE(hasHdf5Signature({}));
}

TEST(SafFallback, LandValuesAreTwosComplementRowAfterRow) {
    // Three columns, two rows, little-endian.
    const SafRegion region{"Test", 3, 2, 10, 10};
    // Each pair is low byte first. For example 0x63, 0xf8 is 0xf863 = 63587, and as two's
    // complement that is 63587 - 65536 = -1949. Values come back in file order, so the fourth one
    // is row 2, column 1.
    const auto bytes = signed16({0xc4, 0x09,    // 2500
                                 0x63, 0xf8,    // -1949 (0xf863), not 32768 - 63587
                                 0xff, 0x7f,    // 32767
                                 0x00, 0x80,    // -32768
                                 0xff, 0xff,    // -1
                                 0xc0, 0xe0});  // -8000
    const auto raw = readLandAtOffset(bytes, region);
    ASSERT_TRUE(raw) << raw.error();
    EXPECT_EQ(*raw, (std::vector<std::int32_t>{2500, -1949, 32767, -32768, -1, -8000}));
}

TEST(SafFallback, FilesShorterThanTheLayoutAreRefused) {
    const SafRegion region{"Test", 3, 2, 10, 10};
    // 3 columns × 2 rows × 2 bytes gives the 12 bytes after the offset.
    EXPECT_EQ(landLayoutSize(region), kLandDataOffset + 12);
    auto bytes = signed16(std::vector<std::uint8_t>(12, 0));
    EXPECT_TRUE(readLandAtOffset(bytes, region));
    bytes.push_back(0);  // longer files are read as far as the layout goes
    EXPECT_TRUE(readLandAtOffset(bytes, region));
    // A file one byte short of the layout is refused, and the error says why.
    bytes.resize(landLayoutSize(region) - 1);
    const auto cut = readLandAtOffset(bytes, region);
    ASSERT_FALSE(cut);
    EXPECT_NE(cut.error().find("too short"), std::string::npos) << cut.error();
    // An ozone buffer one byte under kOzoneLayoutSize gives an error, not partial arrays.
    EXPECT_FALSE(readOzoneAtOffsets(std::vector<std::uint8_t>(kOzoneLayoutSize - 1, 0)));
}

TEST(SafFallback, OzoneArraysAtTheirOffsetsWithNonFiniteValuesSkipped) {
    std::vector<std::uint8_t> bytes(kOzoneLayoutSize, 0);
    // Writes v as 4 raw bytes in host byte order at element k of the float array that starts at
    // offset.
    auto put = [&](std::size_t offset, std::size_t k, float v) {
        std::memcpy(bytes.data() + offset + 4 * k, &v, 4);
    };
    for (std::size_t k = 0; k < kOzoneCount; ++k) {
        put(kOzoneLongitudeOffset, k, -10.0f + static_cast<float>(k) * 0.01f);
        put(kOzoneLatitudeOffset, k, 40.0f);
        put(kOzoneValueOffset, k, 300.0f);
    }
    // A NaN ozone in observation 3 and an infinite latitude in observation 4 each drop the whole
    // observation, which leaves kOzoneCount - 2.
    put(kOzoneValueOffset, 3, NAN);
    put(kOzoneLatitudeOffset, 4, INFINITY);
    const auto read = readOzoneAtOffsets(bytes);
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->size(), kOzoneCount - 2);
    EXPECT_FLOAT_EQ(static_cast<float>(read->front().longitude), -10.0f);
    // After the two drops, index 3 of the result is observation 5, so its longitude is -10 + 5 ×
    // 0.01.
    EXPECT_FLOAT_EQ(static_cast<float>((*read)[3].longitude),
                    -10.0f + 5 * 0.01f);  // 3 and 4 left out
    EXPECT_DOUBLE_EQ(read->back().ozone, 300.0);
}

}  // namespace
