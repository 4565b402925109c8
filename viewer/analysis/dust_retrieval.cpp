/*
 * Retrieves dust at one clicked pixel: the pixel is found through navigation, a box of channel 9,
 * 10 and 7 brightness temperatures around it is read and scanned for its extremes, and a threshold
 * on the smallest T9 - T10 decides detection, widening the box once when nothing shows. A detected
 * box that is varied enough hands its statistics to LayerFit, which starts from dustFirstThickness
 * and dustFirstDustTemperature and steps TH, TD, TG and channel 9's scattering by finite
 * differences of a weighted cost. The clipped result is then classified by dustClass and put into
 * words by dustText. dustSettingsFromTexts turns the settings window's typed entries into the
 * DustSettings that these steps read.
 */
#include "viewer/analysis/dust_retrieval.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "common/unpack10.h"
#include "viewer/analysis/fixed_text.h"
#include "viewer/scene/calibration.h"

namespace tesmar::analysis {

namespace {

// Thickness class boundaries, and the ceiling of the reported thickness.
constexpr double kTraces = 0.14, kThin = 1.3, kThick = 3.5;
// Applied in retrieveDust after the fit, so it also caps the TH that dustClass receives.
constexpr double kThicknessCeiling = 5.4;
// Error variances of the cost: channel differences, channel 10, the size prior.
constexpr double kDifferenceVariance = 0.25, kChannel10Variance = 4.0, kSizeVariance = 0.0025;
// The update never steps TD or TG below this, so the 150 K plausibility bound can only reject the
// first guesses.
constexpr double kTemperatureFloor = 180.0;
// A fit still moving after this many passes ends as NoConvergence.
constexpr int kMaxIterations = 16;
// A fit that goes beyond these has run away: it stops as not converged.
constexpr double kMaxFitThickness = 20.0, kLowestKelvin = 150.0, kHighestKelvin = 450.0;

double squared(double v) {
    return v * v;
}

// The brightness temperatures of channels 7, 9 and 10 over a square of 2 half x 2 half pixels;
// row and column offsets run from -half to half - 1, so the clicked pixel (offset 0) has one
// row and one column more on the south and east side.
struct Box {
    int half = 0;
    std::vector<double> t7, t9, t10;

    // half 7 gives a side of 14 and 196 cells; half 17 gives 34 and 1156.
    std::size_t side() const { return 2 * static_cast<std::size_t>(half); }
    // Offsets within -half .. half - 1 only.
    std::size_t at(int r, int c) const {
        // Row-major from the most negative offsets: with half 7, at(0, 0) = 7 * 14 + 7 = 105.
        return static_cast<std::size_t>(r + half) * side() + static_cast<std::size_t>(c + half);
    }
};

bool pixelStored(const NativeScene& s, std::int64_t u, int i) {
    // u and i are offsets from sol and eac; both upper bounds are inclusive, and the column must
    // also fall inside visir_columns.
    return u >= 0 && u <= s.nol - s.sol && i >= 0 && i <= s.wec - s.eac && i < s.visir_columns;
}

// Reads the box around `pixel` through `reader`. Cells outside the stored area have no value
// (0); lines past the end of a short file read as zero counts, which are 0 K too.
Box readBox(LineReader& reader, nav::GridPoint pixel, int half) {
    const auto& s = reader.scene();
    Box box;
    box.half = half;
    // Every cell starts at 0, the mark of a cell without a value, so skipped rows and columns need
    // no further work.
    const auto cells = box.side() * box.side();
    box.t7.assign(cells, 0.0);
    box.t9.assign(cells, 0.0);
    box.t10.assign(cells, 0.0);
    const std::pair<int, std::vector<double>*> channels[] = {
        {9, &box.t9}, {10, &box.t10}, {7, &box.t7}};
    for (int r = -half; r < half; ++r) {
        // The box row as a line offset from sol, the form packedVisIr and pixelStored take.
        const std::int64_t u = static_cast<std::int64_t>(pixel.line - s.sol) + r;
        // Rows above or below the stored lines keep their zeros.
        if (u < 0 || u > s.nol - s.sol) continue;
        for (const auto& [channel, grid] : channels) {
            const auto record = reader.packedVisIr(channel, u);
            if (record.empty()) continue;  // absent channels were refused before
            // The calibration table is indexed from channel 1 at position 0.
            const auto& cal = s.calibration[static_cast<std::size_t>(channel - 1)];
            for (int c = -half; c < half; ++c) {
                // The column offset from eac; pixelStored checks it before the unpack reads that
                // position.
                const int i = pixel.column - s.eac + c;
                if (!pixelStored(s, u, i)) continue;
                const auto count = station::unpackPixel(record, static_cast<std::size_t>(i));
                // A non-finite temperature is stored as 0 so later steps treat it as a missing
                // cell.
                const double kelvin = calib::brightnessTemperature(channel, cal, count);
                (*grid)[box.at(r, c)] = std::isfinite(kelvin) ? kelvin : 0.0;
            }
        }
    }
    return box;
}

// Comparisons are strict, so ties keep the earliest cell in scan order; empty cells count as 0 K
// and can set tmin to 0.
DustBoxStatistics scanBox(const Box& b) {
    DustBoxStatistics st;
    for (int r = -b.half; r < b.half; ++r)
        for (int c = -b.half; c < b.half; ++c) {
            const double t10 = b.t10[b.at(r, c)];
            const double d = b.t9[b.at(r, c)] - t10;
            if (t10 > st.tmax) {
                st.tmax = t10;
                st.dwarm = d;
            }
            if (t10 < st.tmin) {
                st.tmin = t10;
                st.dcold = d;
            }
            if (d < st.dmin) {
                st.dmin = d;
                st.tdmin = t10;
            }
        }
    return st;
}

// The spread of T9 over the 5 x 5 pixels around the clicked one, those with a value only:
// 1000 when they do not vary, 2000 without any. The sums are taken about the first value:
// the mean square less the squared mean of the raw values leaves a residue of rounding (or a
// negative variance) where the values are all alike.
double roughness(const Box& b) {
    // The sums are taken relative to shift, the first stored value, which keeps them small.
    double shift = 0.0, sum = 0.0, squares = 0.0;
    int n = 0;
    // Offsets -2..2 need a half of at least 3; retrieveDust only builds boxes of half 7 or 17.
    for (int r = -2; r <= 2; ++r)
        for (int c = -2; c <= 2; ++c) {
            const double t = b.t9[b.at(r, c)];
            // A zero T9 is a cell without a value and is left out of n.
            if (t == 0.0) continue;
            if (n == 0) shift = t;
            sum += t - shift;
            squares += (t - shift) * (t - shift);
            ++n;
        }
    if (n == 0) return 2000.0;
    const double mean = sum / n;
    // For 300 and 301 K: shift 300, sum 1, squares 1, n 2, mean 0.5, variance 0.5 - 0.25 = 0.25,
    // spread 0.5.
    const double variance = squares / n - mean * mean;
    // A single value, or all values alike, give variance 0 and the fixed 1000.
    return variance > 0.0 ? std::sqrt(variance) : 1000.0;
}

}  // namespace

double dustFirstThickness(const DustBoxStatistics& b, double t10c, double dc) {
    double th0 = 0.0;
    // This branch is taken when the clicked pixel's T10 is at most 3 K colder than the dustiest
    // pixel's T10.
    if (t10c + 3.0 >= b.tdmin) {
        // The dustiest pixel is also the warmest; this return also keeps the division below from
        // meeting zero.
        if (b.tmax == b.tdmin) return kTraces;
        // Where the dustiest pixel's T10 sits between the coldest and the warmest; the 0.001 keeps
        // the denominator above zero when tmax equals tmin.
        const double q = (b.tdmin - b.tmin) / (b.tmax - b.tmin + 0.001);
        if (q < 0.1) return kTraces;
        // For tmax 300, tdmin 290 and t10c 295 the ratio is 0.5 and th0 = 1.3 * 0.5^1.2, about
        // 0.57; a clicked T10 above tmax makes the base negative, pow returns NaN, and the final
        // test turns that into 0.
        th0 = kThin * std::pow((b.tmax - t10c) / (b.tmax - b.tdmin), 1.2);
    } else {
        // Without a negative difference in the box there is nothing to scale dc by.
        if (b.dmin == 0.0) return 0.0;
        // With dmin -2: dc 1 gives 3.5 + 1.3 * 0.5 = 4.15; dc -1 gives 1.3 + 2.2 * 0.5 = 2.4.
        th0 = dc > 0.0 ? kThick + kThin * (-dc / b.dmin) : kThin + 2.2 * (1.0 - dc / b.dmin);
    }
    // Negative or NaN guesses become 0.
    return th0 > 0.0 ? th0 : 0.0;
}

double dustFirstDustTemperature(const DustBoxStatistics& b, double tg0, bool newRule) {
    // With tg0 300 K and dmin -0.6, TD0 = 300 - 2 * 2 = 296 K; equal dmin and dcold also take this
    // rule because the other formula divides by their difference.
    if (newRule || b.dmin == b.dcold) return tg0 - 2.0 * std::fabs(b.dmin - 1.4);
    // Extends the line through (dcold, tmin) and (dmin, tdmin) to the T10 where T9 - T10 is zero,
    // and takes 1.05 times that.
    return 1.05 * (b.tdmin - b.dmin * (b.tdmin - b.tmin) / (b.dmin - b.dcold));
}

namespace {

// How far each parameter is pushed for its finite difference, which channels are simulated
// again, and the factor of its step.
struct Perturbation {
    // The amount added to the parameter for its finite difference.
    double delta = 0.0;
    // Multiplies the step, together with the smallness scale p.
    double factor = 0.0;
};
struct FiniteDifferences {
    bool channel7Again = true;  // the area keeps channel 7 unperturbed
    Perturbation td, s, th, tg;
};

// Area mode perturbs TD and TH less, TG less, scales steps harder, and reuses the unperturbed
// channel 7.
FiniteDifferences differencesOf(DustMode mode, double thicknessFactor) {
    if (mode == DustMode::Point)
        return {true, {1.0, 3.0}, {0.01, 0.4}, {0.07, thicknessFactor}, {0.8, 1.0}};
    return {false, {0.1, 9.0}, {0.01, 1.4}, {0.01, thicknessFactor}, {0.2, 3.0}};
}

// The fit of TH, TD, TG and channel 9's scattering to the clicked pixel's temperatures.
class LayerFit {
  public:
    // Holds references to the result, settings and random source, so it is built and run within
    // one expression in retrieveDust.
    LayerFit(DustResult& r, const DustSettings& settings, DustMode mode, FastRandom& random)
        : r_(r), settings_(settings), mode_(mode), random_(random) {}

    void run() {
        const auto& b = r_.box;
        // Marked before any iteration, even when the first guesses are rejected at once.
        r_.fitted = true;
        // The ground starts at the box's warmest T10.
        r_.tg0 = b.tmax;
        // dc is the clicked pixel's own split-window difference T9 - T10.
        r_.th0 = dustFirstThickness(b, r_.t10c, r_.t9c - r_.t10c);
        r_.td0 = dustFirstDustTemperature(b, r_.tg0, settings_.newTd);
        double th = r_.th0, td = r_.td0, tg = r_.tg0, sig = kDustStartScattering9;

        const bool point = mode_ == DustMode::Point;
        // A box whose warmest pixel is barely warmer than its dustiest one takes larger TH steps.
        const bool flat = (b.tmax - b.tdmin) / (b.tmax - b.tmin + 0.001) <= 0.2;
        // k becomes the thickness step factor: 1 or 2 in point mode, 3 or 6 in area mode, the
        // larger one for a flat box.
        const double k = point ? (flat ? 2.0 : 1.0) : (flat ? 6.0 : 3.0);
        const auto fd = differencesOf(mode_, k);
        // smallness is typed in hundredths, so the default 1 scales every step by 0.01.
        const double p = settings_.smallness / 100.0;

        for (int j = 0; j < kMaxIterations; ++j) {
            // Rejects the first guesses before any simulation; converged stays false.
            if (!plausible(th, td, tg, sig)) break;
            DustIteration it;
            it.th = th;
            it.td = td;
            it.tg = tg;
            it.sigS9 = sig;
            it.s7 = simulate(7, tg, td, th, sig);
            it.s9 = simulate(9, tg, td, th, sig);
            it.s10 = simulate(10, tg, td, th, sig);
            it.cost = cost(it.s7, it.s9, it.s10, sig);
            // A non-finite cost stops the fit before this iteration enters the trace.
            if (!std::isfinite(it.cost)) break;
            // Bars come from the unperturbed simulation, before any step.
            addBars(j, it);

            // Each perturbed cost keeps the prior of the unperturbed scattering.
            const auto perturbed = [&](double tg1, double td1, double th1) {
                const double s7 = fd.channel7Again ? simulate(7, tg1, td1, th1, sig) : it.s7;
                const double s9 = simulate(9, tg1, td1, th1, sig);
                return cost(s7, s9, simulate(10, tg1, td1, th1, sig), sig);
            };
            it.costs.td = perturbed(tg, td + fd.td.delta, th);
            // Only channel 9 depends on the scattering, so channels 7 and 10 are reused.
            it.costs.s = cost(it.s7, simulate(9, tg, td, th, sig + fd.s.delta), it.s10, sig);
            it.costs.th = perturbed(tg, td, th + fd.th.delta);
            it.costs.tg = perturbed(tg + fd.tg.delta, td, th);
            // Each parameter's step uses only its own finite difference, without cross terms.
            it.steps.td = step(it.cost, it.costs.td, fd.td, p);
            it.steps.s = step(it.cost, it.costs.s, fd.s, p);
            it.steps.th = step(it.cost, it.costs.th, fd.th, p);
            it.steps.tg = step(it.cost, it.costs.tg, fd.tg, p);

            // The floors apply after the step; it.steps keeps the raw values.
            td = std::max(kTemperatureFloor, td + it.steps.td);
            th = std::max(0.0, th + it.steps.th);
            sig = std::max(0.0, sig + it.steps.s);
            tg = std::max(kTemperatureFloor, tg + it.steps.tg);
            r_.trace.push_back(it);
            if (!point) {
                const double i = j + 1;
                r_.series1.push_back({i, it.steps.th, "dth", kDustRed});
                r_.series2.push_back({i, it.steps.tg, "dt0", kDustGreen});
            }
            // Parameters that have just left the range are still copied into the result below,
            // with converged false.
            if (!plausible(th, td, tg, sig)) break;
            // With the defaults the fit has converged when TD moves less than 0.3 K and TH less
            // than 0.03.
            if (std::fabs(it.steps.td) < settings_.tdChange / 10.0 &&
                std::fabs(it.steps.th) < settings_.thChange / 100.0) {
                r_.converged = true;
                break;
            }
        }
        // Breaks taken before push_back leave that iteration uncounted.
        r_.iterations = static_cast<int>(r_.trace.size());
        if (point) {
            // Point mode shows only the total change from the first guesses.
            r_.series1.push_back({1.0, th - r_.th0, "Dth", kDustGreen});
            r_.series1.push_back({2.0, td - r_.td0, "Dtd", kDustRed});
        }
        r_.th = th;
        r_.td = td;
        r_.tg = tg;
        r_.sigS9 = sig;
    }

  private:
    static bool plausible(double th, double td, double tg, double sig) {
        return th >= 0.0 && th <= kMaxFitThickness && td >= kLowestKelvin && td <= kHighestKelvin &&
               tg >= kLowestKelvin && tg <= kHighestKelvin && std::isfinite(sig);
    }

    double simulate(int channel, double tg, double td, double th, double sig) {
        // A copy, so setting channel 9's scattering leaves coefficients_ as it was; any channel
        // other than 7 and 10 takes the channel 9 coefficients.
        LayerCoefficients c = channel == 7    ? coefficients_.ch7
                              : channel == 10 ? coefficients_.ch10
                                              : coefficients_.ch9;
        if (channel == 9) c.scattering = sig;
        // The simulation draws from random_, so repeated calls with the same parameters can differ
        // unless the source is reseeded.
        return calsi(channel, tg, td, th, c, random_);
    }

    double cost(double s7, double s9, double s10, double sig) const {
        const double d7 = s7 - r_.t7c, d9 = s9 - r_.t9c, d10 = s10 - r_.t10c;
        // Each term is 1 at its standard deviation: a 0.5 K miss in a channel difference, a 2 K
        // miss in T10, or scattering 0.05 from its start value.
        return squared(d9 - d10) / kDifferenceVariance + squared(d10) / kChannel10Variance +
               squared(d7 - d10) / kDifferenceVariance +
               squared(sig - kDustStartScattering9) / kSizeVariance;
    }

    // A Newton-like step towards zero cost from the finite difference; none when the cost did
    // not move (or the quotient is not a number).
    static double step(double j0, double j, const Perturbation& d, double p) {
        // An unchanged cost has no slope to follow.
        if (j == j0) return 0.0;
        // A secant step to where the cost would reach zero: cost 4 rising to 6 for delta 1, factor
        // 3 and p 0.01 gives -4 / 2 * 3 * 0.01 = -0.06.
        const double v = -j0 * d.delta / (j - j0) * d.factor * p;
        return std::isfinite(v) ? v : 0.0;
    }

    void addBars(int j, const DustIteration& it) {
        // Each iteration takes three slots, at x = 3j + 1, 3j + 2 and 3j + 3.
        const double x = 3.0 * j;
        const double d10 = it.s10 - r_.t10c;
        // The divisors are the cost's standard deviations, so each bar is the signed root of its
        // cost term.
        r_.bars.push_back({x + 1, ((it.s9 - r_.t9c) - d10) / 0.5, "R", kDustRed});
        r_.bars.push_back({x + 2, d10 / 2.0, "G", kDustGreen});
        r_.bars.push_back({x + 3, (it.sigS9 - kDustStartScattering9) / 0.05, "B", kDustBlue});
    }

    DustResult& r_;
    const DustSettings& settings_;
    DustMode mode_;
    FastRandom& random_;
    DustCoefficients coefficients_;
};

// Covers the whole box, whether or not dust was detected.
void fillScatter(DustResult& r, const Box& b, const DustSettings& settings) {
    for (int row = -b.half; row < b.half; ++row)
        for (int c = -b.half; c < b.half; ++c) {
            const auto at = b.at(row, c);
            const double t9 = b.t9[at];
            // Cells without T9 are skipped, which also keeps the division away from zero.
            if (t9 == 0.0) continue;
            const double r9 = 1.0 - (b.t7[at] + b.t10[at]) / (2.0 * t9);
            const double d79 = b.t7[at] - t9;
            // T7 290, T9 300, T10 305 give r9 = 1 - 595 / 600, about 0.0083, so x about 8.3 and y
            // -10: yellow with barlim 0.001 and c79 -6.
            r.scatter.push_back({1000.0 * r9, d79, r9 > settings.barlim() && d79 < settings.c79});
        }
}

std::optional<double> parseNumber(std::string_view text, bool whole) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars does not accept a leading '+', so one is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    const char* end = text.data() + text.size();
    if (whole) {
        int v = 0;
        const auto [p, ec] = std::from_chars(text.data(), end, v);
        // Trailing characters such as the ".5" of "1.5", and values outside int, are rejected.
        if (ec != std::errc{} || p != end) return std::nullopt;
        return v;
    }
    double v = 0.0;
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars parses "inf" and "nan", which the finiteness test refuses.
    if (ec != std::errc{} || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

// Parses the entries in table order and stops at the first failure, whose message names the entry;
// later entries remain at their defaults.
station::Result<DustSettings> dustSettingsFromTexts(const DustSettingTexts& t, bool byThickness,
                                                    bool newTd) {
    using R = station::Result<DustSettings>;
    DustSettings s;
    s.byThickness = byThickness;
    s.newTd = newTd;
    // Each row binds a text to the one field it fills, real or integer according to whole.
    const struct {
        const std::string& text;
        const char* name;
        bool whole;
        double* real;
        int* integer;
    } entries[] = {
        {t.barlim1000, "barlim1000", true, nullptr, &s.barlim1000},
        {t.c79, "c7-c9<", true, nullptr, &s.c79},
        {t.l12, "l12-limit", false, &s.l12, nullptr},
        {t.smallness, "smallness atrb100", false, &s.smallness, nullptr},
        {t.sd24, "sd24_10", false, &s.sd24, nullptr},
        {t.tdChange, "cambio10 Td <", false, &s.tdChange, nullptr},
        {t.thChange, "cambio100 theta <", false, &s.thChange, nullptr},
    };
    for (const auto& e : entries) {
        const auto v = parseNumber(e.text, e.whole);
        if (!v)
            return R::failure("'" + e.text + "' is not a valid " +
                              (e.whole ? "integer" : "floating point") + " value (" + e.name + ")");
        if (e.whole)
            *e.integer = static_cast<int>(*v);
        else
            *e.real = *v;
    }
    return s;
}

std::optional<nav::GridPoint> dustClickedPixel(const NativeScene& scene, nav::GridPoint under) {
    // The same round trip retrieveDust makes, without reading any data.
    const nav::Context ctx{scene.p95};
    const auto geo = nav::lintogeo(under.line, under.column, ctx);
    if (!geo) return std::nullopt;
    return nav::geoToVisIr(geo->lon, geo->lat, ctx);
}

double dustMappedThickness(double th) {
    // A falling line: 1.3 stays 1.3, 3.5 becomes 0.14, and 2.4 becomes about 0.72.
    return kThin - (kThin - kTraces) / (kThick - kThin) * (th - kThin);
}

int dustClass(const DustClassInput& in, const DustSettings& settings) {
    const double barlim = settings.barlim();
    // sd24 is in tenths of a kelvin, so the default 12 asks for a T9 spread above 1.2 K.
    const bool ground = settings.c79 > in.t7c - in.t9c && in.sd > settings.sd24 / 10.0;
    // Class bounds are exclusive, so TH exactly 3.5 falls to the next band.
    if (in.th > kThick) return in.ba < barlim ? 1 : 2;
    if (in.th > kThin) {
        // The BA margin widens as the layer thins: 0, then 0.003, then 0.004.
        if (in.ba < barlim + 0.003) return 3;
        return ground ? 4 : 5;
    }
    if (in.th > kTraces) {
        if (in.ba < barlim + 0.004) return 6;
        if (ground) return 7;
        // A warm dustiest pixel and a warm clicked T10 separate class 8 from 9.
        if (in.tdmin > 265.0 && in.t10c > 255.0) return 8;
        return 9;
    }
    return 10;
}

std::string dustText(const DustResult& r) {
    switch (r.outcome) {
        case DustOutcome::NoDust:
            return kNoDustText;
        case DustOutcome::Unusable:
            return kUnusableText;
        case DustOutcome::NoConvergence:
            // A non-converged fit still reports the clicked pixel's BA.
            return kNoConvergenceText + fixedText(r.ba, 3);
        case DustOutcome::Classified:
            break;
    }
    const std::string ba = "     BA: " + fixedText(r.ba, 3);
    // Kelvin to Celsius, no decimals.
    const std::string tg = "     TG: " + fixedText(r.tg - 273.15, 0) + "C";
    if (r.code == 10) return "Traces of dust on pixel" + tg + ba;
    // Indexed by code; slot 0 is never used.
    static const char* const prefixes[] = {"",
                                           "Dust TH: ",
                                           "Cloud-dust TH: ",
                                           "TH: ",
                                           "Ground signal,not TH: ",
                                           "Accepted dust TH: ",
                                           "TH: ",
                                           "Ground, not TH: ",
                                           " TH: ",
                                           "cirrus contaminated TH: "};
    // Codes outside 1..9 give an empty text.
    if (r.code < 1 || r.code > 9) return {};
    const double shown = r.code == 4 || r.code == 5 ? dustMappedThickness(r.th) : r.th;
    // The scattering is shown ten times over as the size.
    return prefixes[r.code] + fixedText(shown, 1) + "     TD: " + fixedText(r.td - 273.15, 0) +
           "C" + tg + "     SZ: " + fixedText(10.0 * r.sigS9, 1) + ba;
}

station::Result<DustResult> retrieveDust(LineReader& reader, nav::GridPoint under,
                                         const DustSettings& settings, DustMode mode,
                                         FastRandom& random) {
    using R = station::Result<DustResult>;
    const auto& s = reader.scene();
    // Every missing channel is refused before any navigation or reading.
    for (const int channel : {9, 10, 7})
        if (!s.channelPresent(channel))
            return R::failure(
                "Channel " + std::to_string(channel) +
                " is not in this file; the dust retrieval needs channels 7, 9 and 10");
    const nav::Context ctx{s.p95};
    const auto geo = nav::lintogeo(under.line, under.column, ctx);
    const auto pixel = geo ? nav::geoToVisIr(geo->lon, geo->lat, ctx) : std::nullopt;
    if (!pixel) return R::failure("The point is not on the Earth's disk");
    // pixelStored takes offsets, so the grid position is shifted by sol and eac here.
    if (!pixelStored(s, pixel->line - s.sol, pixel->column - s.eac))
        return R::failure("The point lies outside the stored area");
    const auto sun = calib::geome(s.bsc);
    if (!sun)
        return R::failure("The scene time \"" + s.bsc +
                          "\" cannot be read; the detection needs the sun");

    DustResult r;
    r.line = pixel->line;
    r.column = pixel->column;
    r.lon = geo->lon;
    r.lat = geo->lat;
    r.mu0 = calib::cosol(*sun, geo->lon, geo->lat).mu0;
    // mu0 1 gives -1.15, mu0 0 gives -1.35.
    r.umb0 = 0.2 * r.mu0 - 1.35;

    // Detection: a box of 14 pixels, then one of 34 when the first shows no dust.
    Box box;
    int half = 3;
    for (int pass = 0; pass < 2 && !r.detected; ++pass) {
        // 3 becomes 7 (7.5 truncated) on the first pass and 17 (17.5) on the second, boxes of 14
        // and 34.
        half = static_cast<int>(2.5 * half);
        box = readBox(reader, *pixel, half);
        r.box = scanBox(box);
        // With umb0 -1.25, dwarm 1 and dcold -1.5 the excess is 1.5, so the threshold is -0.95 and
        // dust needs dmin below it.
        r.threshold = r.umb0 + 0.2 * std::max(0.0, r.box.dwarm - r.box.dcold - 1.0);
        r.detected = r.threshold > r.box.dmin;
    }
    r.boxHalf = half;
    r.thresholdLabel = "umb0_condiff_es= " + fixedText(r.threshold, 3);
    // Asked after all reads, so it covers both passes.
    r.incomplete = reader.incomplete();

    // The cell of offset (0, 0), the clicked pixel.
    const auto centre = box.at(0, 0);
    r.t7c = box.t7[centre];
    r.t9c = box.t9[centre];
    r.t10c = box.t10[centre];
    r.sd = roughness(box);
    const auto& b = r.box;
    const bool varied =
        std::fabs(b.dwarm - b.dcold) > 0.2 * settings.l12 || settings.l12 < b.tmax - b.tmin;
    // A uniform box is still usable when the clicked pixel's own T9 - T10 lies below umb0.
    r.usable = varied || r.t9c - r.t10c < r.umb0;

    if (r.detected && r.usable) LayerFit(r, settings, mode, random).run();

    fillScatter(r, box, settings);
    // Without a fit th is still 0, so the clip changes nothing.
    r.th = std::min(r.th, kThicknessCeiling);
    // A missing T9 gives BA 0 rather than a division by zero.
    r.ba = r.t9c == 0.0 ? 0.0 : 1.0 - (r.t7c + r.t10c) / (2.0 * r.t9c);
    r.clicked = {1000.0 * r.ba, r.t7c - r.t9c, false};

    // No detection takes precedence over unusable, and unusable over non-convergence.
    if (!r.detected)
        r.outcome = DustOutcome::NoDust;
    else if (!r.usable)
        r.outcome = DustOutcome::Unusable;
    else if (!r.converged)
        r.outcome = DustOutcome::NoConvergence;
    else {
        r.outcome = DustOutcome::Classified;
        r.code = dustClass({r.th, r.ba, r.t7c, r.t9c, r.t10c, r.sd, b.tdmin}, settings);
    }
    r.text = dustText(r);
    return r;
}

station::Result<DustResult> retrieveDust(const NativeScene& scene, nav::GridPoint under,
                                         const DustSettings& settings, DustMode mode,
                                         FastRandom& random) {
    // Each call opens its own reader; an open failure is passed on with its message.
    auto reader = LineReader::open(scene);
    if (!reader) return station::Result<DustResult>::failure(reader.error());
    return retrieveDust(*reader, under, settings, mode, random);
}

}  // namespace tesmar::analysis
