/*
 * Produces the packed 10-bit records of a synthetic scene's VIS/IR and HRV lines. Each record is
 * first filled into counts_ from one of three sources: the scene's uniform counts, the
 * EarthModel's pixel states, or patternCount. Plants are then drawn over VIS/IR records, and
 * pack10 writes counts_ into the caller's span. Earth pixel states are cached for the last VIS/IR
 * line, so asking for every channel and the three HRV lines of one line in turn runs lineState
 * once. The constructor navigates each plant and finds its grid box once.
 */
#include "tools/synth/line_source.h"

#include <algorithm>
#include <cmath>

#include "common/native_layout.h"
#include "common/unpack10.h"
#include "tools/synth/earth_model.h"
#include "viewer/scene/navigation.h"

namespace synth {

namespace native = station::native;

// counts_ is sized for the wider of the two record kinds so both reuse it.
LineSource::LineSource(const SyntheticScene& scene)
    : scene_(scene),
      // Stored lines start at the grid's first line in an assembled file; the columns start at
      // the eastern bound in both kinds.
      firstLine_(scene.mark ? 1 : scene.south),
      visIrPixels_(scene.visirPixels()),
      hrvPixels_(scene.hrvPixels()),
      visIrBytes_(native::packedBytes(visIrPixels_)),
      hrvBytes_(native::packedBytes(hrvPixels_)),
      counts_(static_cast<std::size_t>(std::max({visIrPixels_, hrvPixels_, 0}))) {
    if (scene_.content == Content::Earth) {
        earth_ = std::make_unique<EarthModel>(scene_);
        // row_ spans the whole VIS/IR grid, since lineState fills one state per element and
        // lookups index it by column - 1.
        row_.resize(native::kVisIrGrid);
    }
    // The same navigation as the Earth model, so a plant lands where the viewer finds it.
    const tesmar::nav::Context nav{std::fabs(scene_.subSatLon) > 4.0F ? scene_.subSatLon : 0.0F};
    for (const auto& p : scene_.plants) {
        const auto at = tesmar::nav::geoToVisIr(p.lon, p.lat, nav);
        // Plants that navigate off the disk are dropped.
        if (!at) continue;
        // Pixels are at least 3 km across, so the disc lies within radius / 3 pixels.
        const int half = static_cast<int>(p.radiusKm / 3.0) + 2;
        plants_.push_back({&p, countForTemperature(scene_, p.channel, p.kelvin), at->line + half,
                           at->line - half, at->column - half, at->column + half});
    }
}

void LineSource::plantOver(int channel, int line) {
    const tesmar::nav::Context nav{std::fabs(scene_.subSatLon) > 4.0F ? scene_.subSatLon : 0.0F};
    for (const auto& b : plants_) {
        if (b.plant->channel != channel || line < b.south || line > b.north) continue;
        // The box is clipped to the record: pixel indices count from scene_.east, and the loop
        // stops past the record width. Only pixels within the radius take the plant's count.
        for (int column = std::max(b.east, scene_.east); column <= b.west; ++column) {
            const int p = column - scene_.east;
            if (p >= visIrPixels_) break;
            const auto geo = tesmar::nav::lintogeo(line, column, nav);
            if (!geo) continue;
            const auto km = tesmar::nav::greatCircleKm({b.plant->lon, b.plant->lat}, *geo);
            if (km && *km <= b.plant->radiusKm) counts_[static_cast<std::size_t>(p)] = b.count;
        }
    }
}

LineSource::~LineSource() = default;

// Called only when earth_ is set. A new line replaces the cached states.
const std::vector<PixelState>& LineSource::row(int line) {
    if (rowLine_ != line) {
        earth_->lineState(line, row_);
        rowLine_ = line;
    }
    return row_;
}

void LineSource::pack(std::span<std::uint8_t> packed, int pixels, int bytes) {
    station::pack10(std::span(counts_).first(static_cast<std::size_t>(pixels)),
                    packed.first(static_cast<std::size_t>(bytes)));
}

void LineSource::visIr(int channel, int line, std::span<std::uint8_t> packed) {
    const auto k = static_cast<std::size_t>(channel - 1);
    // u is the 0-based stored-line index that patternCount takes.
    const int u = line - firstLine_;
    const std::vector<PixelState>* states = earth_ ? &row(line) : nullptr;
    for (int p = 0; p < visIrPixels_; ++p) {
        const int column = scene_.east + p;
        std::uint16_t c = 0;
        if (scene_.content == Content::Uniform) {
            c = scene_.uniformCounts[k];
        } else if (states) {
            // Columns beyond the grid (a standard file's stated width may exceed it) are space.
            if (column <= native::kVisIrGrid)
                c = earth_->count(channel, (*states)[static_cast<std::size_t>(column - 1)]);
        } else {
            c = patternCount(channel, u, p);
        }
        counts_[static_cast<std::size_t>(p)] = c;
    }
    // Plants go on after the base counts so they overwrite them.
    if (!plants_.empty()) plantOver(channel, line);
    pack(packed, visIrPixels_, visIrBytes_);
}

void LineSource::hrv(int hrvLine, std::span<std::uint8_t> packed) {
    const int line = (hrvLine - 1) / 3 + 1;  // the VIS/IR line it belongs to
    const std::int64_t stored = hrvLine - 3 * std::int64_t{firstLine_ - 1} - 1;
    // The reader takes the HRV column origin from the VIS/IR line, as the header plans.
    const int visOffH = scene_.hrv.lowerNorth - 1;
    // The lower window's column origin applies below its northern bound, or when that bound sits
    // at the grid's top.
    const bool lower = 3 * line < visOffH || visOffH == native::kHrvGrid - 1;
    const int origin = lower ? scene_.hrv.lowerEast - 1 : scene_.hrv.upperEast - 1;
    const std::vector<PixelState>* states = earth_ ? &row(line) : nullptr;
    for (int p = 0; p < hrvPixels_; ++p) {
        std::uint16_t c = 0;
        if (scene_.content == Content::Uniform) {
            c = scene_.uniformCounts[11];
        } else if (states) {
            const int hrvColumn = origin + p + 1;
            // Every three HRV columns share one VIS/IR column (1..3 map to 1), clamped to the
            // grid.
            const int column = std::clamp((hrvColumn + 2) / 3, 1, native::kVisIrGrid);
            c = earth_->hrvCount((*states)[static_cast<std::size_t>(column - 1)], hrvLine,
                                 hrvColumn);
        } else {
            c = patternCount(12, stored, p);
        }
        counts_[static_cast<std::size_t>(p)] = c;
    }
    pack(packed, hrvPixels_, hrvBytes_);
}

}  // namespace synth
