/*
 * Keeps the running list of the three coldest separated tops and computes the window indices from
 * the 61 x 61 temperature grids. It also turns those indices into the table's 16-bit entries,
 * derives the table keys from the scene time and formats the results line. The search offers
 * pixels to TopList one at a time. Afterwards, each slot's window goes through windowIndices, and
 * that one result feeds both filedIndices and resultsLine.
 */
#include "viewer/analysis/cloud_tops.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "viewer/analysis/fixed_text.h"
#include "viewer/scene/scene_time.h"

namespace tesmar::analysis {

namespace {

// Distance is line plus column distance. Offsets of 10 and 19 sum to 29, which is near; 10 and 20
// sum to 30, which is not.
bool near(const TopSlot& slot, GridPosition at) {
    return std::abs(slot.at.line - at.line) + std::abs(slot.at.column - at.column) < TopList::kNear;
}

// A real as the table's unsigned 16-bit entry: truncated, and kept inside the entry's range
// (a value that is not a number files 0 rather than whatever the conversion would give).
std::uint16_t entry(double v) {
    // NaN, infinities and values of 0 or below file 0, and values above 65535 file 65535. For
    // example, 273.9 files 273.
    if (!std::isfinite(v) || v <= 0) return 0;
    return static_cast<std::uint16_t>(std::min(std::trunc(v), 65535.0));
}

int sign(double v) {
    // Gives -1, 0 or 1; both 0 and NaN give 0.
    return (v > 0) - (v < 0);
}

}  // namespace

TopList::TopList() {
    // Warmer than any real temperature, far apart only from each other in the grid's corner.
    slots_ = {TopSlot{-400, {0, 0}, true}, TopSlot{-401, {1, 1}, true},
              TopSlot{-402, {2, 2}, true}};
}

void TopList::offerAboveThird(double value, GridPosition at) {
    auto& [first, second, third] = slots_;
    const TopSlot candidate{value, at, false};
    // The candidate is colder than the first slot. If it is near the first slot, only that slot is
    // replaced. If it is near the second, that slot is dropped and the third keeps its place.
    // Otherwise every slot moves down one and the old third is lost.
    if (value > first.value) {
        if (near(first, at)) {
            first = candidate;
        } else if (near(second, at)) {
            second = first;
            first = candidate;
        } else {
            third = second;
            second = first;
            first = candidate;
        }
    } else if (value > second.value) {
        // A colder slot already stands for this neighbourhood, so the candidate is dropped.
        if (near(first, at)) return;
        if (near(second, at)) {
            second = candidate;
        } else {
            third = second;
            second = candidate;
        }
    } else if (value > third.value) {
        if (near(first, at) || near(second, at)) return;
        third = candidate;
    }
}

TopIndices windowIndices(const TopWindow& w, double ttop) {
    TopIndices r;
    r.ttop = ttop;
    std::array<int, 256> histogram{};
    int a79 = 0, signSum = 0;
    double centreSum = 0, centreSquares = 0;
    for (int dl = -kWindowHalf; dl <= kWindowHalf; ++dl) {
        for (int dc = -kWindowHalf; dc <= kWindowHalf; ++dc) {
            const auto k = TopWindow::cell(dl, dc);
            // Cells without a value (0 K) take part like any temperature: they fall into
            // the first bin and count as cold.
            const double t = w.t9[k], t7 = w.t7[k], t10 = w.t10[k];
            // Each bin is 0.2 K: t = ttop + 10.3 gives bin 51.5, which becomes 51. Cells colder
            // than the top, and NaN, go to bin 0, and the +50 K limit keeps every bin below 250.
            if (t < ttop + 50) {
                const double bin = 5 * (t - ttop);
                const int b = !(bin >= 0) ? 0 : bin > 255 ? 255 : static_cast<int>(bin);
                ++histogram[static_cast<std::size_t>(b)];
                ++r.n50;
                if (t < ttop + 20) {
                    ++r.n20;
                    if (t7 - t < 0) ++a79;
                    signSum += sign(t - t10) * sign(t7 - t);
                }
            }
            // Offsets -5..5 in both directions make the 11 x 11 = 121 cells divided by below.
            if (std::abs(dl) < 6 && std::abs(dc) < 6) {
                centreSum += t;
                centreSquares += t * t;
            }
        }
    }
    constexpr double kCentreCells = 121;
    const double mean = centreSum / kCentreCells;
    // Rounding can leave a tiny negative variance for a flat centre.
    r.roughness = std::sqrt(std::max(0.0, centreSquares / kCentreCells - mean * mean));

    // With n50 + 1 as the divisor, the probabilities sum below 1, and f20 and signCorr have a
    // nonzero divisor even when no cell is within 50 K.
    const double d = r.n50 + 1;
    for (const int n : histogram)
        if (n > 0) r.entropy -= n / d * std::log(n / d);

    const auto band = [&histogram](int from, int to) {
        int n = 0;
        for (int b = from; b <= to; ++b) n += histogram[static_cast<std::size_t>(b)];
        return n;
    };
    // Bins 0..50 hold cells below ttop + 10.2 K, bins 100..150 hold ttop + 20 to 30.2 K, and bins
    // 200..250 hold ttop + 40 to 50 K.
    r.n5 = band(0, 50);
    r.n25 = band(100, 150);
    r.n45 = band(200, 250);
    const int bands = r.n5 + r.n25 + r.n45;
    // This is the second difference of the band counts, scaled by their total. For example, n5 =
    // 30, n25 = 10 and n45 = 20 give (30 - 20 + 20) * 10 / 60 = 5.
    r.curv = bands == 0 ? 0.0 : (r.n5 - 2.0 * r.n25 + r.n45) * 10.0 / bands;

    r.f79 = 100.0 * a79 / (r.n20 + 1);
    r.f20 = 100.0 * r.n20 / d;
    r.signCorr = signSum / d;
    return r;
}

FiledIndices filedIndices(GridPosition top, const TopIndices& x) {
    return {entry(top.line),
            entry(top.column),
            entry(10 * x.entropy),
            entry(x.ttop),
            entry(10 * x.roughness),
            entry(x.f79),
            entry(x.f20),
            entry(x.n5),
            entry(x.n25),
            entry(x.n45)};
}

std::optional<CloudKeys> cloudKeys(std::string_view bsc, bool shortSpan) {
    // Only fields within their ranges: the keys index the table.
    const auto f = sceneFields(bsc);
    if (!f) return std::nullopt;
    const int month = f->month, day = f->day, hour = f->hour, minute = f->minute;
    CloudKeys k;
    if (shortSpan) {
        // Minutes 0, 15, 30, 45 give 1, 7, 13, 19; 59 gives 24 (never halfway to round).
        k.k1 = static_cast<int>(std::lround((minute + 2) / 2.5));
        k.k2 = hour;
    } else {
        k.k1 = month;
        // Days 1..31 give 0..10, and hours 0..23 give 0..23; both lie within kSecondKeys.
        k.k2 = day / 3;
    }
    // Hours 0..5 give 0 and hours 18..23 give 3.
    k.q = (hour / 6) % 4;
    return k;
}

std::string resultsLine(std::string_view bsc, GridPosition top, const TopIndices& x) {
    // Characters 4..11 of "yyyymmddhhmm" are month, day, hour and minute. A shorter string gets
    // eight spaces instead, so the fields keep their width.
    std::string when(bsc.size() >= 12 ? bsc.substr(4, 8) : std::string_view("        "));
    std::string line =
        " " + when + " " + std::to_string(top.line) + " " + std::to_string(top.column) + " ";
    line += fixedText(10 * x.entropy, 1) + " =10ent ";
    line += fixedText(x.ttop, 2) + " =btmin ";
    line += fixedText(x.f79, 0) + " %=fr7-9<0en20Ktop ";
    line += fixedText(x.f20, 0) + " %=fr20k/50k ";
    line += fixedText(x.signCorr, 2) + " signCorr ";
    line += std::to_string(x.n5) + " around+5k ";
    line += std::to_string(x.n25) + " around+25k ";
    line += std::to_string(x.n45) + " around+45k ";
    line += fixedText(x.curv, 2) + " curv ";
    return line;
}

}  // namespace tesmar::analysis
