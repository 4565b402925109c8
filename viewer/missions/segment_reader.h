#pragma once
// Reads the display window of a segment image into the raster: each sampled line's span of
// pixels in one read, every sampled pixel turned into the picture's byte by the family's rule.
// Missing and short segments read as zeros and are listed; the picture is then incomplete.

#include <filesystem>
#include <vector>

#include "common/result.h"
#include "viewer/display/raster.h"
#include "viewer/missions/lrit_family.h"
#include "viewer/missions/lrit_mapping.h"

namespace tesmar::missions {

// Where image line index `line` (0-based) is stored: its segment (1-based) and the line of the
// segment read for it. GOES lines are read one further on, as their display always did, so the
// last line of each GOES segment shows zeros (`row` = lines per segment: past its end).
struct LineSource {
    int segment = 0;
    int row = 0;
};
LineSource lineSource(const LritFamily& family, int line);

// The picture's byte of a stored sample.
std::uint8_t sampleByte(SampleKind kind, unsigned sample);

// Checks that the named segment exists and starts with a primary header of the family's
// header length; the message names the file.
station::Result<bool> checkSegmentFile(const std::filesystem::path& path, const NamedSegment& segment);

struct SegmentRead {
    std::vector<int> missingSegments;  // absent or shorter than their nominal size
    bool incomplete() const { return !missingSegments.empty(); }
};

// Reads the window of the image `segment` belongs to, from the folder `dir`, into `planes`
// of `g` (each gets the same bytes), after clearing the window's cells of those planes.
SegmentRead readSegmentWindow(const std::filesystem::path& dir, const NamedSegment& segment,
                              const LritWindow& window, display::Raster& g,
                              std::initializer_list<int> planes = {0, 1, 2});

}  // namespace tesmar::missions
