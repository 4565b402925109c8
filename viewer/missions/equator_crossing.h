#pragma once
// The station's reference equator crossing of Metop (heave.txt): six lines of one whole
// number each, year, month, day, hour, minute and second of a northward crossing. The user
// updates it when the prediction grows old.

#include <array>
#include <filesystem>
#include <string>

#include "common/result.h"
#include "viewer/missions/metop_orbit.h"

namespace tesmar::missions {

inline constexpr const char* kEquatorCrossingFile = "heave.txt";

struct EquatorCrossing {
    CivilTime t0;
    std::string warning;  // why the default crossing is used, or a failed write; empty when all is well
};

// Reads `cdo`/heave.txt. A station without one gets it written with the default crossing; a
// file whose lines do not make a time gives the default crossing and a warning (the file is
// left for the user to mend).
EquatorCrossing readEquatorCrossing(const std::filesystem::path& cdo);

// The six entries of the equator-crossing window as typed; refused (nothing written) unless
// they are six whole numbers making a real time.
station::Result<CivilTime> parseEquatorCrossing(const std::array<std::string, 6>& entries);

// Writes the crossing, whole or not at all.
station::Result<bool> writeEquatorCrossing(const std::filesystem::path& cdo, const CivilTime& t0);

}  // namespace tesmar::missions
