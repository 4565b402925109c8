#pragma once
// The coast masks burnt into the segment images of other satellites: one binary picture per
// family in the station directory, kept on that family's own image grid. Their layouts are
// fixed by the files stations already hold, so the row and bit rule of each family is written
// here once, for the viewer that reads the masks and the kit that writes them.
//
// Image lines u are 1-based as the window counts them; pixels i are 0-based. Bit b of a mask
// row is bit 7 - (b mod 8) of byte b div 8.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "viewer/display/raster.h"
#include "viewer/missions/lrit_family.h"
#include "viewer/missions/lrit_mapping.h"

namespace tesmar::missions {

struct LritMaskLayout {
    std::string_view file;   // in the station directory
    std::int64_t fileBytes;  // a file of any other size is not this mask
    std::int64_t headerBytes;
    int sampleStep;  // cells touched: lines and pixels that are multiples of step * degra
    std::array<std::uint8_t, 3> colour;
};

// The mask of a family; empty for MSG LRIT, which is drawn with the Native coast lines.
std::optional<LritMaskLayout> lritMaskLayout(LritFamilyId id);

struct LritMaskRow {
    std::int64_t offset = 0;
    int bytes = 0;
};

// Where the row of image line u lies in the file; empty when it is not wholly inside the mask's
// rows (past the header, before the end).
std::optional<LritMaskRow> lritMaskRow(LritFamilyId id, int u);

// The bit of a row that holds pixel i; -1 when the family keeps none for it.
int lritMaskBit(LritFamilyId id, int i);

// Whether pixel i of a row read from the family's mask is coast.
bool lritMaskMarks(LritFamilyId id, std::span<const std::uint8_t> row, int i);

struct LritMaskResult {
    std::string file;  // the mask looked for; empty when the family has none
    bool drawn = false;
    std::string note;  // why nothing was drawn, for the status line
};

// Colours the coast cells of the window in all three planes of `g`. A missing, unreadable or
// wrong-sized mask draws nothing and says so in the note: the picture is shown without its
// coast, never stopped for it.
LritMaskResult drawLritCoastMask(const NamedSegment& segment, const LritWindow& window,
                                 const std::filesystem::path& stationDir, display::Raster& g);

}  // namespace tesmar::missions
