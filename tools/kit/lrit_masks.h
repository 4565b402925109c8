#pragma once
// The coast masks of the other geostationary families (GOES, Meteosat-7, MTSAT, Himawari),
// drawn from the same lines as coast.txt onto each family's image grid, in the layouts the
// viewer reads them in. Where a point falls comes from the missions' own image mapping only,
// so the mask and the picture's read-out cannot disagree.

#include <array>
#include <string>
#include <vector>

#include "tools/kit/coast_text.h"
#include "viewer/missions/lrit_family.h"

namespace kit {

// The families that have a mask file of their own, in the order the kit writes them.
const std::array<tesmar::missions::LritFamilyId, 4>& lritMaskFamilies();

// The whole file of a family's mask, of exactly the size the viewer accepts. Every visible
// point is a coast cell; neighbouring points are joined by straight runs of cells unless a
// step is a gap in the data, and joining cells the read-out places in space are left out.
std::string lritMaskFile(const std::vector<CoastLine>& lines, tesmar::missions::LritFamilyId id);

}  // namespace kit
