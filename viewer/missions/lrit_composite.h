#pragma once
// The composites of segment images: GOES's three channels (10.7, 3.9 and 0.7 um, the first
// plane turned into the difference of the first two) and Himawari's bands chosen per plane.

#include <array>
#include <filesystem>
#include <string>

#include "common/result.h"
#include "viewer/display/raster.h"
#include "viewer/missions/lrit_mapping.h"
#include "viewer/missions/segment_reader.h"

namespace tesmar::missions {

// The Himawari band of colour entry `entry` (0 .. 12) for plane 0 (red), 1 or 2; entry 0 is
// the natural colours' own band per plane. Empty for an entry outside 0 .. 12.
std::string himawariBand(int entry, int plane);

// The same image of another channel (GOES: the 4-character channel field 34 characters from
// the end) or band (Himawari: characters 9 to 11); refused when that name is of no family.
station::Result<NamedSegment> withChannel(const NamedSegment& segment, const std::string& channel);

// The three GOES channels into the planes, plane 0 then (plane 1 - plane 0 + 255) div 2.
SegmentRead readGoesComposite(const std::filesystem::path& dir, const NamedSegment& segment,
                              const LritWindow& window, display::Raster& g);

// The Himawari bands of the three entries into planes 0, 1 and 2.
SegmentRead readAhiComposite(const std::filesystem::path& dir, const NamedSegment& segment,
                             const LritWindow& window, const std::array<int, 3>& entries, display::Raster& g);

}  // namespace tesmar::missions
