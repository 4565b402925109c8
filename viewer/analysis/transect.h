#pragma once
// A transect: how the eleven VIS/IR channels vary along a straight line drawn on the picture
// with two clicks. The result holds everything its window shows: the strip (one grey band per
// channel and three enlarged bands of chosen channels), the three chart series, the letters A
// to F that divide the line into fifths on the picture and on the strip, and the samples
// themselves.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/analysis/transect_path.h"
#include "viewer/display/overlays.h"
#include "viewer/display/raster.h"
#include "viewer/scene/calibration.h"
#include "viewer/scene/navigation.h"

namespace tesmar::analysis {

inline constexpr int kTransectBands = 11;  // channels 1 to 11
inline constexpr int kStripBandRows = 10;
inline constexpr int kStripDetailRows = 16;
inline constexpr int kStripFirstDetailRow = kTransectBands * kStripBandRows;      // 110
inline constexpr int kStripHeight = kStripFirstDetailRow + 3 * kStripDetailRows;  // 158
inline constexpr int kStripLetterRow = 127;
inline constexpr display::Rgb kTransectRed{255, 0, 0};
inline constexpr display::Rgb kStripMarkGreen{0, 250, 0};       // the step mark on row 110
inline constexpr display::Rgb kStripWindowGrey{240, 240, 240};  // its last rows at the start
inline constexpr std::array<int, 3> kDefaultTransectChannels{3, 1, 2};

// The status text once a transect is drawn.
inline constexpr const char* kTransectAgainText =
    "Ready for another cross-section: click at two image points";

struct TransectRequest {
    TransectPoint first, second;  // as clicked
    // The channels of the three enlarged bands and chart series (the window's entries), each
    // 1 to 11.
    std::array<int, 3> chosen = kDefaultTransectChannels;
};

// A point of the line in the full-disk grid, numbered as `tesmar value` numbers it.
struct TransectPlace {
    int x = 0, y = 0;  // picture pixel
    int line = 0, column = 0;
    std::optional<nav::GeoPoint> at;  // nothing off the Earth's disk
};

struct TransectSample {
    int t = 0;
    int line = 0, column = 0;  // full-disk grid
    int stripX = 0;
    std::array<double, kTransectBands> values{};  // values[k - 1]: channel k, K or % (0: none)
};

struct TransectSeries {
    int channel = 0;
    std::vector<std::array<double, 2>> points;  // (step number, value)
};

struct TransectLetter {
    char letter = 'A';
    int x = 0, y = 0;  // top-left corner of the text
};

struct TransectResult {
    TransectPath path;
    TransectPlace start, end;  // letter A (the strip's left edge) and letter F
    TransectPlace midpoint;    // the sun of channels 1 to 3 is taken there
    std::optional<double> km;  // great-circle distance of the two ends, when both are on the disk
    std::vector<TransectSample> samples;
    // kStripHeight rows; one column per picture pixel along the axis the line is walked on
    // (its x extent when mostly horizontal, else its y extent) up to the last column the walk
    // reached, at least one: every sample's column lies inside it.
    display::Image24 strip;
    std::array<TransectSeries, 3> series;        // red, blue, green in the window
    std::vector<TransectLetter> pictureLetters;  // A to F
    std::vector<TransectLetter> stripLetters;    // B to F
    // The line, its two end circles and the letters, for the picture; the strip's letters.
    display::DrawList pictureMarks, stripMarks;
    std::vector<int> absent;  // channels not in the file: their bands are not read
    bool incomplete = false;  // a line lay past the end of a short file: it read as zeros
};

// The text shown instead of starting the tool on a zoomed or HRV picture.
inline constexpr const char* kTransectNotPossibleText =
    "Comparison not possible on zoomed or hrv channel";
// Whether the tool can start on this picture: a VIS/IR picture that is not zoomed, the current
// channel 1 to 11.
bool transectPossible(const display::OverlayContext& picture, int channel);

// The grid position and place under a picture point, through the cell mapping the picture
// was filled with (the read-out's).
TransectPlace transectPlace(const display::OverlayContext& picture, TransectPoint p);

// Whether the channel entries can be used: each a channel 1 to 11.
bool transectChannelsValid(const std::array<int, 3>& chosen);

// The transect between the two points of a VIS/IR picture that is not zoomed. Fails on a
// zoomed or HRV picture, a point off the picture, a chosen channel outside 1..11 or not in
// the file, a scene time that is not a time, or a file that cannot be opened.
station::Result<TransectResult> runTransect(const display::OverlayContext& picture,
                                            const TransectRequest& request);

// The value a step of channel k takes from its count: 0 unless the radiance is positive, else
// the brightness temperature (4 to 11) or 100 x the reflectance with the sun at `sunAt` (1 to
// 3; 0 without a place). And its grey level on the strip: 1 for no value, else 185 K white to
// 330 K black, or 2.55 per percent.
double transectValue(int channel, const ChannelCalibration& calibration,
                     const calib::SolarGeometry& sun, int count,
                     const std::optional<nav::GeoPoint>& sunAt);
std::uint8_t transectGrey(int channel, double value);

// "Save": the chart's picture goes to the chosen name with ".bmp" appended.
std::filesystem::path transectChartFile(const std::filesystem::path& chosen);
station::Result<std::filesystem::path> saveTransectChart(const display::Image24& chart,
                                                         const std::filesystem::path& chosen);

}  // namespace tesmar::analysis
