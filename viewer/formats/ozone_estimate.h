#pragma once
// An ozone index from the two infrared channels around 9.7 and 10.8 micrometres (channels 8
// and 9) of the picture on screen. Over boxes of 21 x 21 picture cells it fits a one-layer
// model, in which what channel 8 measures is a mix of the black body at the channel-9
// temperature and the emission of an absorbing layer, and turns the layer's absorptance into
// an index on the whole-degree contour grid; a coloured square marks each box, red contours
// follow the smoothed index and a legend gives the squares' temperatures.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/result.h"
#include "viewer/display/overlays.h"
#include "viewer/formats/contour_grid.h"
#include "viewer/formats/contour_tracer.h"
#include "viewer/scene/native_scene.h"
#include "viewer/scene/navigation.h"

namespace tesmar::formats {

inline constexpr int kOzoneChannel = 8;   // the ozone absorption band
inline constexpr int kWindowChannel = 9;  // the window band beside it
inline constexpr int kOzoneBoxHalf = 10;  // a box is the cells within 10 of its centre
inline constexpr int kOzoneBoxStep = 20;  // centres 20 cells apart
inline constexpr int kOzoneMaxLevels = 30;

// The counts of both channels under every picture cell, row y = 0 at the top, as the picture
// on screen samples them (window and scope), whatever stretch or inversion it is drawn with.
struct OzoneCounts {
    int width = 0, height = 0;
    std::vector<std::uint16_t> ozone, window;  // width * height each, y * width + x
    bool incomplete = false;                   // the file ended early: missing lines read 0
};

// Calibration of the two channels: count to header radiance, and the factor that gives each
// channel's central wavelength (channel number x factor, micrometres).
struct OzoneCalibration {
    ChannelCalibration ozone, window;
    double ozoneWaveFac = 0, windowWaveFac = 0;

    double ozoneLambda() const { return ozoneWaveFac * kOzoneChannel * 1e-6; }
    double windowLambda() const { return windowWaveFac * kWindowChannel * 1e-6; }
};
OzoneCalibration ozoneCalibration(const NativeScene& scene);

// What one cell gives the fit: B, the spectral radiance channel 8 would measure from a black
// body at the cell's channel-9 temperature, and L, the spectral radiance channel 8 measured.
struct CellRadiances {
    double b = 0, l = 0;
};
CellRadiances cellRadiances(const OzoneCalibration& cal, std::uint16_t ozoneCount,
                            std::uint16_t windowCount);

struct BoxSums {
    int n = 0;
    double sumB = 0, sumL = 0, sumB2 = 0, sumLB = 0;
    void add(CellRadiances r) {
        ++n;
        sumB += r.b;
        sumL += r.l;
        sumB2 += r.b * r.b;
        sumLB += r.l * r.b;
    }
};

// The fit of a box. A box whose B hardly varies (n sumB2 <= 1.001 sumB^2) has no slope to fit.
struct BoxFit {
    bool varied = false;
    bool won = false;  // some tau of the search gave an E^2 below 1e40
    double tau = 0;    // absorptance of the layer, 0.01 .. 1.00
    double ic = 1e20;  // spectral radiance the layer emits
    double e = 0;      // the winner's E
};
// Ic of a given tau: the layer radiance that keeps the box's mean, mL = (1 - tau) mB + tau Ic.
double layerRadiance(const BoxSums& s, double tau);
// E of a given tau and Ic: the derivative of the squared misfit with respect to tau (over n),
// which the best tau makes zero.
double fitResidual(const BoxSums& s, double tau, double ic);
// tau = t / 100 for t = 1 .. 100, the one with the smallest E^2 (the first of equals).
BoxFit fitBox(const BoxSums& s);

// Optical depth of the layer: -ln(1 - tau) inside (0, 1), else 10 (an opaque layer).
double opticalDepth(double tau);
// cos(theta) of the viewing geometry at a point, with `lonFromSatellite` its longitude less
// the satellite's, and `h` the satellite's distance from the Earth's centre (km).
double viewingCosine(double lat, double lonFromSatellite, double h = nav::kH);
// The index of a box: round(100 cos(theta) d / 2.5), at most 99; empty when not finite.
std::optional<int> ozoneIndex(double lat, double lonFromSatellite, double tau, double h = nav::kH);
// The colour step of a square for the layer temperature Tc: round((Tc - 200) 6), 0 .. 255.
int squareColourIndex(double tc);

// Box centres: rows 20, 40, ... below `height`; the first row from column 20, the next ones
// from column 10 (staggered), 20 apart, below `width`.
struct BoxCentre {
    int r = 0, c = 0;
    bool operator==(const BoxCentre&) const = default;
};
std::vector<BoxCentre> boxCentres(int width, int height);

// Smooths the grid over its box: each cell becomes the truncated mean of the non-zero cells
// within a window whose width grows with the share of empty cells. A box without any data,
// or an empty box, is left as it is.
void pofreduction(ContourGrid& grid);
// The half-width of the window, W div 2 with W = trunc(sqrt(1 / (1 - e)) + 2) + 1, for a share
// `e` of empty cells of a box `side` cells across at most, held to side - 1; empty when e >= 1
// (nothing to average).
std::optional<int> reductionHalfWidth(double e, int side);

// What the estimate needs of the picture on screen: its size, the full-disk grid position of
// each cell (numbered as `tesmar value` numbers them), where geographic points land (for the
// contours), and the navigation.
struct OzonePicture {
    int width = 0, height = 0;
    std::function<nav::GridPoint(int x, int y)> gridOf;
    nav::Context nav;
    double h = nav::kH;
    ContourPicture contours;
};

struct OzoneRequest {
    int nlin = 16;           // the number of contour levels asked for, at most 30 are drawn
    int sparse = 2;          // a contour start is labelled with probability 1 / sparse
    std::uint32_t seed = 1;  // of the labels' draws
    bool reverseColours = false;
};

struct OzoneBox {
    int r = 0, c = 0;          // picture row and column of the centre
    int line = 0, column = 0;  // its full-disk grid position
    double lon = 0, lat = 0;
    int n = 0;  // cells fitted
    double tau = 0, ic = 0, tc = 0;
    int index = 0;
};

struct OzoneEstimate {
    std::vector<OzoneBox> boxes;  // in the order of the centres
    bool gridFilled = false;      // some box was analysed: the grid's box and extremes hold
    ContourGrid grid;             // after smoothing and filling
    ContourSet contours;
    display::DrawList squares, lines, legend;
    display::DrawList marks() const;  // squares, then contours, then the legend
};

// The whole estimate over the picture's cells.
OzoneEstimate show_ozone(const OzoneCounts& counts, const OzoneCalibration& cal,
                         const OzonePicture& picture, const OzoneRequest& request);

// The legend: a bar of 256 x 25 pixels coloured step by step, and "200 K", "221 K", "242 K"
// on a light box over it, placed inside the picture near its lower right corner.
display::DrawList ozoneLegend(int width, int height, bool reverseColours);

// Reads the counts of both channels under the cells of the picture of `ctx`. Refuses an HRV
// or zoomed picture and a file without channel 8 or 9.
station::Result<OzoneCounts> readOzoneCounts(const display::OverlayContext& ctx);
// The picture of `ctx` as the estimate sees it.
OzonePicture ozonePicture(const display::OverlayContext& ctx);

}  // namespace tesmar::formats
