#include "viewer/analysis/pca_picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "common/unpack10.h"
#include "viewer/display/picture_fill.h"
#include "viewer/display/picture_geometry.h"
#include "viewer/scene/line_reader.h"

namespace tesmar::analysis {

namespace {

PcaPicture refused(std::string why) {
    PcaPicture p;
    p.error = std::move(why);
    return p;
}

// round(n w) for each 10-bit count n, ties to even (the default rounding of nearbyint). Each
// term is limited so that eleven of them cannot overflow a cell, whatever the weight.
using CountTable = std::array<std::int32_t, 1024>;
CountTable weightedCounts(double w) {
    constexpr double limit = INT32_MAX / kPcaChannels;
    CountTable t{};
    for (std::size_t n = 0; n < t.size(); ++n)
        t[n] = static_cast<std::int32_t>(
            std::clamp(std::nearbyint(static_cast<double>(n) * w), -limit, limit));
    return t;
}

// Rows of the eleven channels' counts over the sampled columns.
using ChannelRows = std::array<std::vector<std::uint16_t>, kPcaChannels>;
using Tables = std::array<std::array<CountTable, kPcaChannels>, kPcaComponents>;
using Extremes = std::array<std::int32_t, kPcaComponents>;

// The three components of a cell in one 64-bit word, 21 bits each, every term offset by kBias
// so that the eleven offset terms of a component stay within its 21 bits: one table look-up
// and one addition per channel and cell instead of three. Weights up to 64 in size allow it,
// which covers those of any correlation-matrix component many times over.
constexpr std::int32_t kBias = 1 << 16;
constexpr int kFieldBits = 21;
constexpr std::uint64_t kFieldMask = (std::uint64_t{1} << kFieldBits) - 1;
using PackedTables = std::array<std::array<std::uint64_t, 1024>, kPcaChannels>;

std::unique_ptr<PackedTables> packedTables(const Tables& t) {
    for (const auto& component : t)
        for (const auto& channel : component)
            for (const auto v : channel)
                if (v < -kBias || v > kBias) return nullptr;
    auto p = std::make_unique<PackedTables>();
    for (std::size_t j = 0; j < kPcaChannels; ++j)
        for (std::size_t n = 0; n < 1024; ++n) {
            std::uint64_t word = 0;
            for (std::size_t r = 0; r < kPcaComponents; ++r)
                word |= static_cast<std::uint64_t>(t[r][j][n] + kBias) << (kFieldBits * r);
            (*p)[j][n] = word;
        }
    return p;
}

void keep(std::int32_t v, std::int32_t& lo, std::int32_t& hi) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

void sumPacked(const PackedTables& t, const ChannelRows& counts, int sampled,
               const std::array<std::int32_t*, kPcaComponents>& out, Extremes& lo, Extremes& hi) {
    constexpr std::int32_t offset = kPcaChannels * kBias;
    for (int c = 0; c < sampled; ++c) {
        const auto i = static_cast<std::size_t>(c);
        std::uint64_t word = 0;
        for (std::size_t j = 0; j < kPcaChannels; ++j) word += t[j][counts[j][i] & 0x3FFu];
        for (std::size_t r = 0; r < kPcaComponents; ++r) {
            const auto v =
                static_cast<std::int32_t>((word >> (kFieldBits * r)) & kFieldMask) - offset;
            out[r][c] = v;
            keep(v, lo[r], hi[r]);
        }
    }
}

void sumPlain(const Tables& t, const ChannelRows& counts, int sampled,
              const std::array<std::int32_t*, kPcaComponents>& out, Extremes& lo, Extremes& hi) {
    for (int c = 0; c < sampled; ++c) {
        const auto i = static_cast<std::size_t>(c);
        std::int32_t v0 = 0, v1 = 0, v2 = 0;
        for (std::size_t j = 0; j < kPcaChannels; ++j) {
            const auto n = counts[j][i] & 0x3FFu;
            v0 += t[0][j][n], v1 += t[1][j][n], v2 += t[2][j][n];
        }
        out[0][c] = v0, out[1][c] = v1, out[2][c] = v2;
        keep(v0, lo[0], hi[0]), keep(v1, lo[1], hi[1]), keep(v2, lo[2], hi[2]);
    }
}

// Writes one component's plane: through a table of the bytes of every value the window holds
// when their range is small (as it is for weights of the usual size), else cell by cell.
void stretchPlane(display::Raster& g, display::WorkPlane& fx, int component, int rows, int columns,
                  std::int32_t lo, std::int32_t hi, const PcaBlock& block) {
    const int plane = 2 - component;
    if (!(block.max > block.min)) {
        for (int r = 0; r < rows; ++r)
            std::memset(g.row(plane, r), 0, static_cast<std::size_t>(columns));
        return;
    }
    const std::int64_t span = static_cast<std::int64_t>(hi) - lo;
    std::vector<std::uint8_t> bytes;
    if (span >= 0 && span < (1 << 22)) {
        bytes.resize(static_cast<std::size_t>(span) + 1);
        for (std::int64_t i = 0; i <= span; ++i)
            bytes[static_cast<std::size_t>(i)] = pcaByte(static_cast<double>(lo + i), block);
    }
    for (int r = 0; r < rows; ++r) {
        const std::int32_t* v = fx.row(component, r);
        std::uint8_t* out = g.row(plane, r);
        if (!bytes.empty()) {
            for (int c = 0; c < columns; ++c) out[c] = bytes[static_cast<std::size_t>(v[c] - lo)];
        } else {
            for (int c = 0; c < columns; ++c) out[c] = pcaByte(v[c], block);
        }
    }
}

}  // namespace

std::uint8_t pcaByte(double v, const PcaBlock& block) {
    if (!(block.max > block.min)) return 0;
    const double range = static_cast<double>(block.max) - block.min;
    const double x = (v - block.min) / range;
    const double m = (block.mean - block.min) / range;
    // Far below the mean exp overflows to infinity and the byte is 0, as it should be.
    const double b = 255.0 / (1.0 + std::exp(-4.0 * (x - m)));
    return static_cast<std::uint8_t>(std::clamp(std::trunc(b), 0.0, 255.0));
}

PcaBlock pcaBlock(const display::WorkPlane& fx, const DataWindow& window, int component, int line,
                  int pixel, int halfWidth) {
    PcaBlock b;
    const int degra = std::max(1, window.degra);
    const int firstLine = std::max(window.fil, line - halfWidth),
              lastLine = std::min(window.lal, line + halfWidth);
    const int firstPixel = std::max(window.fic, pixel - halfWidth),
              lastPixel = std::min(window.lac, pixel + halfWidth);
    for (int u = firstLine; u <= lastLine; ++u) {
        const int row = (u - window.fil) / degra;
        for (int i = firstPixel; i <= lastPixel; ++i) {
            const int col = (i - window.fic) / degra;
            if (!display::Raster::inside(row, col)) continue;
            const std::int32_t v = fx.at(component, row, col);
            if (v == 0) continue;
            b.max = std::max(b.max, v);
            b.min = std::min(b.min, v);
            b.sum += v;
            ++b.count;
        }
    }
    b.mean = static_cast<double>(b.sum) / b.count;
    return b;
}

PcaPicture pcaPicture(const NativeScene& scene, const DataWindow& window, const PcaWeights& weights,
                      int x, int y, display::Raster& g, display::WorkPlane& fx) {
    if (window.empty()) return refused("The chosen centre lies outside the stored image");
    for (int j = 1; j <= kPcaChannels; ++j)
        if (!scene.channelPresent(j))
            return refused("Channel " + std::to_string(j) +
                           " is not in this file: principal components need channels 1 to 11");
    auto reader = LineReader::open(scene);
    if (!reader) return refused(reader.error());

    Tables tables;
    for (std::size_t r = 0; r < kPcaComponents; ++r)
        for (std::size_t j = 0; j < kPcaChannels; ++j)
            tables[r][j] = weightedCounts(weights.weights[r][j]);

    const auto geo = display::PictureGeometry::visIr(window);
    const auto map = display::cellMapping(window);
    const int rows = geo.height, columns = geo.width;
    // Cells past the record's last pixel keep 0, as in every picture.
    int sampled = 0;
    while (sampled < columns &&
           map.storedPixel(sampled) < std::min(window.lac, scene.visir_columns))
        ++sampled;

    fx.clear();
    std::array<std::vector<std::uint16_t>, kPcaChannels> counts;
    for (auto& k : counts) k.resize(static_cast<std::size_t>(sampled));
    std::array<std::int32_t, kPcaComponents> lo{}, hi{};
    lo.fill(INT32_MAX);
    hi.fill(INT32_MIN);
    const auto packed = packedTables(tables);
    for (int row = 0; row < rows; ++row) {
        for (std::size_t j = 0; j < kPcaChannels; ++j) {
            const int channel = static_cast<int>(j) + 1;
            auto& k = counts[j];
            if (map.degra == 1 && map.fic >= 0) {
                // At full resolution the window's pixels are one run of the record: only
                // those bytes are read, a quarter of a full-disc line.
                const auto first = static_cast<std::size_t>(map.fic);
                const auto bytes =
                    reader->packedVisIrPixels(channel, map.storedLine(row), first, k.size());
                station::unpack10From(bytes, first % 4, k);
            } else {
                const auto record = reader->packedVisIr(channel, map.storedLine(row));
                for (int c = 0; c < sampled; ++c)
                    k[static_cast<std::size_t>(c)] = station::unpackPixel(
                        record, static_cast<std::size_t>(std::max(map.storedPixel(c), 0)));
            }
        }
        std::array<std::int32_t*, kPcaComponents> out{fx.row(0, row), fx.row(1, row),
                                                      fx.row(2, row)};
        if (packed) {
            sumPacked(*packed, counts, sampled, out, lo, hi);
        } else {
            sumPlain(tables, counts, sampled, out, lo, hi);
        }
        // Cells past the record's last pixel hold 0.
        if (sampled < columns)
            for (std::size_t r = 0; r < kPcaComponents; ++r)
                lo[r] = std::min(lo[r], 0), hi[r] = std::max(hi[r], 0);
    }

    PcaPicture out;
    out.ok = true;
    out.incomplete = reader->incomplete();
    const int px = std::clamp(x, 0, std::max(columns - 1, 0)),
              py = std::clamp(y, 0, std::max(rows - 1, 0));
    const int line = map.storedLine(geo.rasterRow(py)), pixel = map.storedPixel(geo.rasterCol(px));
    for (int r = 0; r < kPcaComponents; ++r) {
        const auto ri = static_cast<std::size_t>(r);
        out.blocks[ri] = pcaBlock(fx, window, r, line, pixel);
        stretchPlane(g, fx, r, rows, columns, lo[ri], hi[ri], out.blocks[ri]);
    }
    return out;
}

}  // namespace tesmar::analysis
