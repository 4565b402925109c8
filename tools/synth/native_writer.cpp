/*
 * Builds the fixed-length header of a synthetic Native file, plus the helpers that turn
 * temperatures and positions into counts. SyntheticScene's size methods give line and pixel counts
 * for a selected rectangle or, when the assembler mark is set, for a whole disk. headerBytes
 * writes ASCII records and big-endian binary fields at the layout's offsets into a zeroed buffer
 * of kImageStart bytes. countForTemperature inverts the scene's linear calibration, so that a
 * chosen temperature becomes a 10-bit count.
 */
#include "tools/synth/native_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "common/bytes.h"
#include "common/native_layout.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/channels.h"

namespace synth {

namespace native = station::native;

std::array<double, 12> SyntheticScene::defaultSlopes() {
    return {0.0230, 0.0294, 0.0228, 0.0037, 0.0083, 0.0390, 0.1280, 0.0970, 0.1900, 0.2190, 0.1540, 0.0310};
}

// Each offset is -51 times its slope, so with radiance = offset + slope * count, a count of 51
// calibrates to radiance 0 in every channel.
std::array<double, 12> SyntheticScene::defaultOffsets() {
    auto o = defaultSlopes();
    for (auto& v : o) v *= -51.0;
    return o;
}

bool SyntheticScene::holds(int channel) const {
    if (mark) return true;  // assembled files hold every channel
    // A channel past the end of the selection string counts as held. Otherwise only a '-' at
    // position channel - 1 marks it absent: with a three-character string, channel 3 is absent
    // only when its third character is '-', and channels 4 to 12 are held.
    return channel > static_cast<int>(channels.size()) || channels[static_cast<std::size_t>(channel - 1)] != '-';
}

int SyntheticScene::storedLines() const { return mark ? north : north - south + 1; }

int SyntheticScene::visirPixels() const {
    // Columns are numbered from east to west, so the count is west - east + 1; a positive
    // visirColumns replaces it for a rectangle.
    if (mark || visirColumns <= 0) return west - east + 1;
    return visirColumns;
}

int SyntheticScene::hrvPixels() const {
    if (mark) return hrv.lowerWest - hrv.lowerEast + 1;
    // When hrvColumns equals kHrvGrid, the line holds kHrvLinePixels pixels instead.
    return hrvColumns == native::kHrvGrid ? native::kHrvLinePixels : hrvColumns;
}

std::uint16_t countForTemperature(const SyntheticScene& scene, int channel, double kelvin) {
    // The calibration library's radiance at the channel's wavelength in metres is inverted through
    // count = (r - offset) / slope, then rounded and clamped to 0 .. 1023.
    const double lambda = tesmar::channels::wavelengthMicrons(channel) * 1e-6;
    const double r = tesmar::calib::fromSpectral(tesmar::calib::radiance(lambda, kelvin), lambda);
    const auto k = static_cast<std::size_t>(channel - 1);
    return static_cast<std::uint16_t>(std::clamp(std::lround((r - scene.offset[k]) / scene.slope[k]), 0L, 1023L));
}

void uniformInfrared(SyntheticScene& scene, double kelvin) {
    scene.content = Content::Uniform;
    scene.uniformCounts = {};
    // Only channels 4 to 11 get a temperature; channels 1 to 3 and 12 keep the count 0 from the
    // reset above.
    for (int c = 4; c <= 11; ++c)
        scene.uniformCounts[static_cast<std::size_t>(c - 1)] = countForTemperature(scene, c, kelvin);
}

std::uint16_t patternCount(int channel, std::int64_t u, int p) {
    // u is 64-bit so that u * 31 and u * p do not overflow for long files; for non-negative u and
    // p the result lies in 0 .. 1023 (channel 1, u 0, p 0 gives 97).
    return static_cast<std::uint16_t>((u * 31 + p * 7 + channel * 97 + (u * p) % 13) % 1024);
}

namespace {

void putText(std::string& h, std::int64_t at, const std::string& text) {
    std::memcpy(h.data() + at, text.data(), text.size());
}

// An ASCII header record: 30 bytes of name, then the value padded with blanks.
void putRecord(std::string& h, std::int64_t valueAt, const std::string& name, const std::string& value) {
    std::string record = name;
    // The name fills 28 bytes and ': ' brings it to 30, then the value is padded to
    // kAsciiValueWidth; a longer name or value is cut. valueAt is where the value starts, so the
    // record begins 30 bytes before it.
    record.resize(28, ' ');
    record += ": " + value;
    record.resize(30 + native::kAsciiValueWidth, ' ');
    putText(h, valueAt - 30, record);
}

void putI32(std::string& h, std::int64_t at, std::int32_t v) {
    station::writeU32BE(std::span<std::uint8_t, 4>(reinterpret_cast<std::uint8_t*>(h.data() + at), 4),
                        static_cast<std::uint32_t>(v));
}

void putDouble(std::string& h, std::int64_t at, double v) {
    station::writeDoubleBE(std::span<std::uint8_t, 8>(reinterpret_cast<std::uint8_t*>(h.data() + at), 8), v);
}

}  // namespace

std::string headerBytes(const SyntheticScene& s) {
    // Every byte that is not written below stays zero.
    std::string h(native::kImageStart, '\0');
    putText(h, 0, "FormatName                  : NATIVE\r\n");
    // The length byte gives the whole time string's size, but only its first 12 characters are
    // copied.
    h[native::kSceneTimeLength] = static_cast<char>(s.time.size());
    putText(h, native::kSceneTime, s.time.substr(0, 12));
    putRecord(h, native::kChannelString, "SelectedBandIDs", s.channels);
    const char* names[8] = {"SouthLineSelectedRectangle", "NorthLineSelectedRectangle",
                            "EastColumnSelectedRectangle", "WestColumnSelectedRectangle",
                            "NumberLinesVISIR",            "NumberColumnsVISIR",
                            "NumberLinesHRV",              "NumberColumnsHRV"};
    // HRV has three lines for each VIS/IR line, so a rectangle of 464 lines declares 1392 HRV
    // lines.
    const int values[8] = {s.south, s.north, s.east, s.west, s.north - s.south + 1, s.visirPixels(),
                           3 * (s.north - s.south + 1), s.hrvColumns};
    for (int i = 0; i < 8; ++i)
        putRecord(h, native::kRectSouth + i * native::kAsciiRecordStep, names[i], std::to_string(values[i]));

    // bit_cast needs subSatLon to be 4 bytes, and its bits are stored big-endian as they are.
    station::writeU32BE(std::span<std::uint8_t, 4>(reinterpret_cast<std::uint8_t*>(h.data() + native::kSubSatLongitude), 4),
                        std::bit_cast<std::uint32_t>(s.subSatLon));
    putI32(h, native::kPlannedSouth, s.south);
    putI32(h, native::kPlannedSouth + 4, s.north);
    putI32(h, native::kPlannedSouth + 8, s.east);
    putI32(h, native::kPlannedSouth + 12, s.west);
    // The HRV window fields are placed relative to their named offsets. The upper window starts
    // one line above the lower window's north line and spans kHrvLinePixels columns from
    // upperEast.
    putI32(h, native::kHrvLowerNorth - 4, 1);
    putI32(h, native::kHrvLowerNorth, s.hrv.lowerNorth);
    putI32(h, native::kHrvLowerEast, s.hrv.lowerEast);
    putI32(h, native::kHrvLowerWest, s.hrv.lowerWest);
    putI32(h, native::kHrvUpperEast - 8, s.hrv.lowerNorth + 1);
    putI32(h, native::kHrvUpperEast - 4, native::kHrvGrid);
    putI32(h, native::kHrvUpperEast, s.hrv.upperEast);
    putI32(h, native::kHrvUpperEast + 4, s.hrv.upperEast + native::kHrvLinePixels - 1);
    // Each channel's slope, then its offset, as big-endian doubles 8 bytes apart.
    for (int k = 1; k <= 12; ++k) {
        putDouble(h, native::calibrationSlopeOffset(k), s.slope[static_cast<std::size_t>(k - 1)]);
        putDouble(h, native::calibrationSlopeOffset(k) + 8, s.offset[static_cast<std::size_t>(k - 1)]);
    }
    // A non-zero mark makes holds, storedLines, visirPixels and hrvPixels switch to their
    // whole-disk answers.
    h[native::kAssemblerMark] = s.mark;
    return h;
}

}  // namespace synth
