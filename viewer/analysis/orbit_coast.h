#pragma once
// coast_heo.txt, the thinned coast the orbit view draws: a header line, then "LON LAT" lines
// in hundredths of a degree (the latitude in the six characters after the first blank); lines
// holding ">" end polylines and are skipped. Points are numbered in file order.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace tesmar::analysis {

inline constexpr const char* kOrbitCoastFile = "coast_heo.txt";
inline constexpr std::size_t kMaxOrbitCoastPoints = 28000;
inline constexpr int kCoastReduction = 20;  // one line of coast.txt in 20 is kept

struct OrbitCoastPoint {
    int lon = 0, lat = 0;  // hundredths of a degree
    std::string line;      // as it stands in the file, for love.txt
};

struct OrbitCoast {
    std::vector<OrbitCoastPoint> points;
    std::vector<std::string> notes;  // what was left out, and why
};

OrbitCoast parseOrbitCoast(std::string_view text);
// Fails when the file cannot be read, saying how it is made.
station::Result<OrbitCoast> readOrbitCoast(const std::filesystem::path& path);

// coast_heo.txt made from coast.txt's text: a header line, then lines 20, 40, ... of it.
std::string reduceCoastText(std::string_view coastText);

}  // namespace tesmar::analysis
