/*
 * Builds three-plane composites. withChannel renames one segment to each wanted channel or band,
 * readPlane reads each into its own plane, and merge folds every plane's missing segment numbers
 * into one SegmentRead. GOES then rewrites plane 0 from planes 0 and 1, while Himawari takes each
 * plane's band from a colour entry.
 */
#include "viewer/missions/lrit_composite.h"

#include <algorithm>
#include <set>

namespace tesmar::missions {

namespace {

// Each plane's missing segments, merged once for the picture.
void merge(SegmentRead& all, const SegmentRead& plane) {
    // The set drops duplicates and sorts, so a segment missing from two planes is listed once, in
    // ascending order.
    std::set<int> m(all.missingSegments.begin(), all.missingSegments.end());
    m.insert(plane.missingSegments.begin(), plane.missingSegments.end());
    all.missingSegments.assign(m.begin(), m.end());
}

SegmentRead readPlane(const std::filesystem::path& dir, const station::Result<NamedSegment>& named,
                      const LritWindow& window, display::Raster& g, int plane, int segments) {
    if (named) return readSegmentWindow(dir, *named, window, g, {plane});
    // A channel whose name is of no family is missing altogether: its plane is black.
    for (int r = 0; r < window.height() && r < display::kRasterRows; ++r)
        std::fill_n(g.row(plane, r), std::min(window.width(), display::kRasterCols), std::uint8_t{0});
    SegmentRead missing;
    for (int k = 1; k <= segments; ++k) missing.missingSegments.push_back(k);
    return missing;
}

}  // namespace

std::string himawariBand(int entry, int plane) {
    static const std::array<const char*, 13> kBands{"", "VIS", "B04", "B05", "IR4", "IR3", "B10",
                                                    "B11", "B09", "B14", "IR2", "B16", "IR1"};
    static const std::array<const char*, 3> kNatural{"B16", "B15", "VIS"};
    // Entry 0 chooses by plane from the natural list, with the plane clamped to 0 .. 2. Entries 1
    // .. 12 ignore the plane.
    if (entry < 0 || entry > 12) return {};
    return entry == 0 ? kNatural[static_cast<std::size_t>(std::clamp(plane, 0, 2))]
                      : kBands[static_cast<std::size_t>(entry)];
}

station::Result<NamedSegment> withChannel(const NamedSegment& segment, const std::string& channel) {
    std::string name = segment.name;
    if (segment.family.id == LritFamilyId::Himawari) {
        // Himawari holds the band at offset 8. The other families hold a four-character field at
        // 0-based offset n - 35, which is position n - 34 in fromEnd's 1-based count.
        name.replace(8, 3, channel.substr(0, 3));
    } else {
        name.replace(name.size() - 35, 4, channel.substr(0, 4));
    }
    return identifyLritSegment(name);
}

SegmentRead readGoesComposite(const std::filesystem::path& dir, const NamedSegment& segment,
                              const LritWindow& w, display::Raster& g) {
    SegmentRead all;
    static const std::array<const char*, 3> kChannels{"10_7", "03_9", "00_7"};
    for (int p = 0; p < 3; ++p)
        merge(all, readPlane(dir, withChannel(segment, kChannels[static_cast<std::size_t>(p)]), w, g, p,
                             segment.family.segments));
    // Plane 0 becomes the 3.9 minus 10.7 difference, centred on 127.
    for (int r = 0; r < w.height() && r < display::kRasterRows; ++r) {
        std::uint8_t* p0 = g.row(0, r);
        const std::uint8_t* p1 = g.row(1, r);
        for (int c = 0; c < w.width() && c < display::kRasterCols; ++c)
            p0[c] = static_cast<std::uint8_t>((p1[c] - p0[c] + 255) / 2);
    }
    return all;
}

SegmentRead readAhiComposite(const std::filesystem::path& dir, const NamedSegment& segment,
                             const LritWindow& w, const std::array<int, 3>& entries, display::Raster& g) {
    SegmentRead all;
    for (int p = 0; p < 3; ++p) {
        const std::string band = himawariBand(entries[static_cast<std::size_t>(p)], p);
        // An entry outside 0 .. 12 keeps the segment's own band for that plane.
        merge(all, readPlane(dir, withChannel(segment, band.empty() ? segment.name.substr(8, 3) : band), w, g, p,
                             segment.family.segments));
    }
    return all;
}

}  // namespace tesmar::missions
