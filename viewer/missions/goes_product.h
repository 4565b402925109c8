#pragma once
// The GOES image a product entry of code g shows: the station keeps GOES segments relayed
// every three hours or so, and the product of a slot takes the image of the hour before it.

#include <filesystem>
#include <optional>
#include <string>

namespace tesmar::missions {

// The first (by name) decompressed GOES segment in `lritDir` whose name holds `channel` (such
// as "-10_7"; empty: any) and whose slot is the day of `slot` at the full hour before it, else
// at the three-hour time before that hour.
std::optional<std::filesystem::path> goesProductSegment(const std::filesystem::path& lritDir,
                                                        const std::string& slot, const std::string& channel);

}  // namespace tesmar::missions
