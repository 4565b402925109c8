#pragma once
// The IASI soundings of a reading handed to the profile view: positions in tenths of a
// degree, and both profiles of every observation that has them.

#include "viewer/analysis/profile_data.h"
#include "viewer/formats/bufr_products.h"

namespace tesmar::formats {

// Empty unless `reading` is of IASI soundings read with their profiles.
analysis::ProfileData profileDataOf(const ProductReading& reading);

}  // namespace tesmar::formats
