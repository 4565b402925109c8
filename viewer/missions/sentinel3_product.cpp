/*
 * Derives what the reader needs from a Sentinel-3 product directory's name and a band entry,
 * without opening any file. It gives the instrument from the name, each band's NetCDF file and
 * variable, and the geolocation file. It also gives the overview steps from the frame size and the
 * title from the start time in the name.
 */
#include "viewer/missions/sentinel3_product.h"

#include <cctype>

namespace tesmar::missions {

namespace fs = std::filesystem;

namespace {

// OLCI's entries have two digits.
std::string bandName(Sentinel3Kind kind, int entry) {
    std::string name = kind == Sentinel3Kind::Olci ? "Oa" : "S";
    // Example: OLCI entry 8 gives "Oa08", while SLSTR entry 8 gives "S8".
    if (kind == Sentinel3Kind::Olci && entry < 10) name += '0';
    name += std::to_string(entry);
    return name;
}

bool digits(const std::string& s, std::size_t from, std::size_t count) {
    if (from + count > s.size()) return false;
    for (std::size_t k = from; k < from + count; ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    return true;
}

}  // namespace

const char* sentinel3KindName(Sentinel3Kind k) {
    return k == Sentinel3Kind::Olci ? "olci" : "slstr";
}

int sentinel3BandCount(Sentinel3Kind k) {
    return k == Sentinel3Kind::Olci ? 21 : 9;
}

std::string productName(const fs::path& dir) {
    std::error_code ec;
    auto full = fs::absolute(dir, ec).lexically_normal();
    if (ec) full = dir.lexically_normal();
    while (full.has_parent_path() && full.filename().empty()) full = full.parent_path();
    return full.filename().string();
}

station::Result<Sentinel3Kind> sentinel3KindOf(const fs::path& dir) {
    const auto name = productName(dir);
    // "_SL_" is tested first, so a name that holds both is taken as SLSTR.
    if (name.find("_SL_") != std::string::npos) return Sentinel3Kind::Slstr;
    if (name.find("_OL_") != std::string::npos) return Sentinel3Kind::Olci;
    return station::Result<Sentinel3Kind>::failure(
        "is not a Sentinel-3 product directory (its name holds neither \"_OL_\" nor \"_SL_\")");
}

station::Result<Sentinel3File> sentinel3Band(const fs::path& dir, Sentinel3Kind kind, int entry) {
    const int count = sentinel3BandCount(kind);
    if (entry < 1 || entry > count)
        return station::Result<Sentinel3File>::failure(
            "has no band " + std::to_string(entry) + " (" +
            (kind == Sentinel3Kind::Olci ? "OLCI" : "SLSTR") + " bands are 1 to " +
            std::to_string(count) + ")");
    std::string variable = bandName(kind, entry);
    if (kind == Sentinel3Kind::Olci)
        variable += "_radiance";
    else
        variable += entry < 7 ? "_radiance_an" : "_BT_io";
    return Sentinel3File{dir / (variable + ".nc"), variable};
}

Sentinel3File olciLongitude(const fs::path& dir) {
    return {dir / kGeoCoordinatesFile, "longitude"};
}

Sentinel3File olciLatitude(const fs::path& dir) {
    return {dir / kGeoCoordinatesFile, "latitude"};
}

OverviewSteps overviewSteps(long rows, long columns) {
    // Since R < gsizev sR, the rows shown, ceil(R / sR), never exceed gsizev. Example: R = 4091
    // gives sR = 6 and 682 rows.
    return {static_cast<int>(rows / kSentinelGsizev + 1),
            static_cast<int>(columns / kSentinelGsize + 1)};
}

std::string sentinel3StartTime(const std::string& name) {
    for (std::size_t k = 0; k + 15 <= name.size(); ++k) {
        if (!digits(name, k, 8) || name[k + 8] != 'T' || !digits(name, k + 9, 6)) continue;
        // A field preceded by a digit is skipped, so the time is never taken from the middle of a
        // longer run of digits.
        if (k > 0 && std::isdigit(static_cast<unsigned char>(name[k - 1]))) continue;
        const auto s = name.substr(k, 15);
        return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " + s.substr(9, 2) +
               ":" + s.substr(11, 2) + ":" + s.substr(13, 2);
    }
    return {};
}

std::string sentinel3Title(Sentinel3Kind kind, const std::array<int, 3>& rgb,
                           const std::string& name) {
    std::string title = kind == Sentinel3Kind::Olci ? "OLCI" : "SLSTR";
    for (int band : rgb) {
        title += ' ';
        title += bandName(kind, band);
    }
    const auto time = sentinel3StartTime(name);
    if (!time.empty()) {
        title += ' ';
        title += time;
    }
    return title;
}

}  // namespace tesmar::missions
