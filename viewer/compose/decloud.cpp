/*
 * Runs one de-cloud step for one file of a series: it checks the three filter channels first, then
 * either hands a full first image to the fixed complex composite or marks each window cell clear
 * or not from the filter values. Only cells that are clear and valid overwrite their work-plane
 * slot. The others keep whatever the work plane held from earlier files, and each slot is then
 * mapped whole into the raster, so the caller must pass the same fx through the series.
 */
#include "viewer/compose/decloud.h"

#include <algorithm>
#include <cmath>

#include "viewer/compose/composite_parts.h"
#include "viewer/display/height_focus.h"
#include "viewer/display/picture_geometry.h"

namespace tesmar::compose {

using namespace composite_parts;

BuildResult superseis_fbb(const Scene& s, const ComplexSettings& settings,
                          const DecloudFilters& filters, bool first, bool tails,
                          display::Raster& g, display::WorkPlane& fx) {
    // Filter channels are checked even when the full first image is drawn, so a bad filter is
    // refused on every file.
    for (const int channel : filters.channels)
        if (auto why = refuseChannel(s.scene, channel, false)) return failure(*why);
    if (first && filters.fullFirstImage) {
        auto full = superseis_f(s, settings, tails, g, fx);
        const auto geo = display::PictureGeometry::visIr(s.window);
        // A full image counts every picture cell as written.
        if (full.ok) full.cellsWritten = geo.width * geo.height;
        return full;
    }
    const auto in = complexInputs(s, settings);
    if (in.error) return failure(*in.error);
    auto sampler = WindowSampler::open(s.scene, s.window);
    if (!sampler) return failure(sampler.error());
    const auto& f = filters.channels;
    const auto sun = sunIfNeeded(s, *sampler,
                                 {f[0], f[1], f[2], in.a[0], in.b[0], in.a[1], in.b[1], in.a[2], in.b[2]},
                                 false);
    const auto geo = display::PictureGeometry::visIr(s.window);
    // The filters' values of every cell, read once for the three colours.
    const int rows = sampler->rows(), columns = sampler->columns();
    // One clear flag per cell, row after row.
    std::vector<char> clear(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
    {
        PairReader f12(s, f[0], f[1], false, *sampler, sun.get());
        // Filter 3 is read paired with channel 0, so its second vector stays all zero and is not
        // used.
        PairReader f3(s, f[2], 0, false, *sampler, sun.get());
        std::vector<double> v1, v2, v3, none;
        for (int r = 0; r < rows; ++r) {
            f12.row(r, v1, v2);
            f3.row(r, v3, none);
            for (int c = 0; c < columns; ++c) {
                const auto i = static_cast<std::size_t>(c);
                // With the default filters (channels 2, 9, 7; 60, 250, -1), values 30, 270 and 268
                // make a clear cell, as 268 - 270 = -2 is below -1.
                clear[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + i] =
                    v1[i] < filters.p && v2[i] > filters.t && v3[i] - v2[i] < filters.d;
            }
        }
    }
    // Nothing can fail from here on, so the work plane is stepped in place.
    display::Raster built = g;
    std::vector<char> written(clear.size());
    std::vector<double> v, w;
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& plane = settings.planes[k];
        const auto [lo, hi] = fixedRange(plane);
        PairReader values(s, in.a[k], in.b[k], false, *sampler, sun.get());
        const int slot = static_cast<int>(k);
        for (int r = 0; r < rows; ++r) {
            values.row(r, v, w);
            for (int c = 0; c < columns; ++c) {
                const auto i = static_cast<std::size_t>(c);
                // A cloudy cell, or a clear one without values, keeps the last file's colour.
                if (!clear[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + i] ||
                    !validCell(v[i], w[i], in.a[k], in.b[k]))
                    continue;
                const double d = v[i] - w[i];
                written[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + i] = 1;
                // Here a difference above the top always takes 1023, whatever noColourAbove says.
                fx.at(slot, r, c) =
                    d > hi ? 1023 : d >= lo ? static_cast<int>(std::trunc((d - lo) * 1023 / (hi - lo))) : 0;
            }
        }
        mapFixedPlane(built, fx, geo, slot, in.a[k], plane, tails);
    }
    g = std::move(built);
    auto out = fixedComposite(settings, sampler->incomplete());
    // A cell counts once however many planes wrote it; with no clear cell the step still succeeds,
    // with 0 written.
    out.cellsWritten = static_cast<int>(std::count(written.begin(), written.end(), 1));
    return out;
}

}  // namespace tesmar::compose
