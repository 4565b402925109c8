#pragma once
// The dust retrieval at one pixel: a box of channels 7, 9 and 10 around it decides whether the
// split-window difference T9 - T10 shows dust at all; if so, the layer model (thickness TH,
// dust temperature TD, ground temperature TG, channel 9's scattering as the size) is fitted to
// the pixel's three temperatures by finite differences on the simulated ones, and the fit is
// classified (dust, cloud-dust, ground signal, cirrus contaminated, traces ...).
//
// The "Dust settings" window reads its entries into DustSettings, calls retrieveDust with the
// full-disk grid position under the clicked display point, and draws what DustResult holds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/analysis/dust_layer.h"
#include "viewer/analysis/fast_random.h"
#include "viewer/display/overlays.h"
#include "viewer/scene/line_reader.h"
#include "viewer/scene/native_scene.h"
#include "viewer/scene/navigation.h"

namespace tesmar::analysis {

// The entries of the settings window, each in the unit typed into it.
struct DustSettings {
    int barlim1000 = 1;       // "barlim1000": the BA limit, in thousandths
    int c79 = -6;             // "c7-c9<" (K): T7 - T9 below it points to the ground
    double l12 = 3.0;         // "l12-limit" (K): the contrast that makes a box varied
    double smallness = 1.0;   // "smallness atrb100": the fit's step scale, in hundredths
    double sd24 = 12.0;       // "sd24_10": the roughness limit of T9, in tenths of K
    double tdChange = 3.0;    // "cambio10 Td <": TD steps below it have converged, tenths of K
    double thChange = 3.0;    // "cambio100 theta <": TH steps below it, in hundredths
    bool byThickness = true;  // "thickn (not height)": the area is painted by TH, else TG - TD
    bool newTd = true;        // "New Td calculation": the first guess of TD

    double barlim() const { return barlim1000 / 1000.0; }
};

// The entries as typed; the whole-number ones must be whole numbers, the others numbers.
struct DustSettingTexts {
    std::string barlim1000 = "1", c79 = "-6", l12 = "3", smallness = "1", sd24 = "12",
                tdChange = "3", thChange = "3";
};
// The settings of the texts, or which entry is not a number (the retrieval is then abandoned).
station::Result<DustSettings> dustSettingsFromTexts(const DustSettingTexts& texts,
                                                    bool byThickness = true, bool newTd = true);

// Point mode: one pixel, the finer finite differences. Area mode: every display point of a
// square, the area's finite differences.
enum class DustMode { Point, Area };

enum class DustOutcome {
    Classified,     // the fit converged and has a class code
    NoDust,         // the box shows no dust
    Unusable,       // dust, but the box is too uniform and small a sample
    NoConvergence,  // the fit did not settle in 16 iterations, or left the plausible range
};

// The extremes of the box, scanned row by row from the south, each row from the east; the
// first pixel in that order wins ties. Pixels without a value take part as 0 K.
struct DustBoxStatistics {
    double tmax = -1000.0, dwarm = 0.0;  // warmest T10 and T9 - T10 there
    double tmin = 1000.0, dcold = 0.0;   // coldest T10 and T9 - T10 there
    double dmin = 1000.0, tdmin = 0.0;   // smallest T9 - T10 and T10 there
};

// One parameter's share of an iteration: the perturbed cost or the step.
struct DustParameterValues {
    double td = 0.0, s = 0.0, th = 0.0, tg = 0.0;
};

// One iteration of the fit: the parameters simulated, what they gave, and the update.
struct DustIteration {
    double th = 0.0, td = 0.0, tg = 0.0, sigS9 = 0.0;
    double s7 = 0.0, s9 = 0.0, s10 = 0.0;
    double cost = 0.0;
    DustParameterValues costs;  // after perturbing each parameter
    DustParameterValues steps;  // the update of each parameter, before its floor
};

using DustRgb = display::Rgb;
inline constexpr DustRgb kDustRed{255, 0, 0}, kDustGreen{0, 128, 0}, kDustBlue{0, 0, 255},
    kDustYellow{255, 255, 0}, kDustBlack{0, 0, 0};

struct DustChartPoint {
    double x = 0.0, y = 0.0;
    std::string label;
    DustRgb colour;
};

// A pixel of the box on the scatter chart: x = 1000 r9, y = T7 - T9, with
// r9 = 1 - (T7 + T10) / (2 T9); yellow when r9 passes the BA limit and T7 - T9 lies below c79.
struct DustScatterPoint {
    double x = 0.0, y = 0.0;
    bool yellow = false;
};

struct DustResult {
    // The clicked pixel (full-disk grid, as `tesmar value` numbers it) and its place.
    int line = 0, column = 0;
    double lon = 0.0, lat = 0.0;
    double mu0 = 0.0, umb0 = 0.0;  // cosine of the sun's zenith angle, detection base
    // Detection: the box of the last pass (half-size 7, else 17).
    int boxHalf = 0;
    DustBoxStatistics box;
    double threshold = 0.0;
    bool detected = false, usable = false;
    double t7c = 0.0, t9c = 0.0, t10c = 0.0;
    double sd = 0.0;  // of T9 over the 5 x 5 pixels around the clicked one
    double ba = 0.0;
    // The fit, when it ran (detected and usable).
    bool fitted = false;
    double th0 = 0.0, td0 = 0.0, tg0 = 0.0;
    int iterations = 0;
    bool converged = false;
    double th = 0.0, td = 0.0, tg = 0.0, sigS9 = kDustStartScattering9;  // TH clipped to 5.4
    std::vector<DustIteration> trace;
    // What it is.
    DustOutcome outcome = DustOutcome::NoDust;
    int code = 0;             // 1..10 when classified, else 0
    std::string text;         // the hint's text
    bool incomplete = false;  // part of the box lay past the end of a short file (read as 0)

    // The charts of the settings window.
    std::string thresholdLabel;           // "umb0_condiff_es= " and the threshold
    std::vector<DustChartPoint> bars;     // three per iteration: "R", "G", "B"
    std::vector<DustChartPoint> series1;  // point: "Dth", "Dtd"; area: "dth" per iteration
    std::vector<DustChartPoint> series2;  // area: "dt0" per iteration
    std::vector<DustScatterPoint> scatter;
    DustScatterPoint clicked;  // drawn red: x = 1000 BA, y = T7c - T9c
};

// The pixel a display point stands for: the grid position under it to longitude and latitude
// and back. Nothing when it is off the Earth's disk.
std::optional<nav::GridPoint> dustClickedPixel(const NativeScene& scene, nav::GridPoint under);

// The retrieval at the display point over grid position `under`. Refused (with why) when the
// point is off the disk, the pixel outside the stored area, a channel of 7, 9 and 10 absent,
// the scene time unreadable, or the file cannot be opened. `random` draws the simulations.
station::Result<DustResult> retrieveDust(const NativeScene& scene, nav::GridPoint under,
                                         const DustSettings& settings, DustMode mode,
                                         FastRandom& random);
// The same through a reader that is open already (an area run keeps one per worker).
station::Result<DustResult> retrieveDust(LineReader& reader, nav::GridPoint under,
                                         const DustSettings& settings, DustMode mode,
                                         FastRandom& random);

// The first guesses of the fit: TH from the box and the clicked pixel's T10 and T9 - T10; TD
// from the box and TG0 (the box's warmest T10), by the new rule or from the box's slope.
double dustFirstThickness(const DustBoxStatistics& box, double t10c, double dc);
double dustFirstDustTemperature(const DustBoxStatistics& box, double tg0, bool newRule);

// The class code of a converged fit (TH clipped), 1 to 10.
struct DustClassInput {
    double th = 0.0, ba = 0.0, t7c = 0.0, t9c = 0.0, t10c = 0.0, sd = 0.0, tdmin = 0.0;
};
int dustClass(const DustClassInput& in, const DustSettings& settings);
// TH mapped from 1.3..3.5 back into 0.14..1.3, as codes 4 and 5 show it.
double dustMappedThickness(double th);
// The hint's text of a result (its outcome, code and values).
std::string dustText(const DustResult& r);

// The hint texts of the outcomes that are not a class.
inline constexpr const char* kNoDustText =
    "No dust detected in the area (low-level dust, cold ground, granite?)";
inline constexpr const char* kUnusableText = "Too uniform and small a sample for calculation";
inline constexpr const char* kNoConvergenceText = "No convergence     BA: ";
inline constexpr const char* kZoomedDustText = "No dust calculation on zoomed images";
inline constexpr const char* kHrvDustText =
    "No dust calculation possible on the hrv channel. Use normal resolution";
inline constexpr const char* kHrvDustTextSpanish =
    "No se puede calcular en imágenes de alta resolución. Pruebe en otras imágenes";


}  // namespace tesmar::analysis
