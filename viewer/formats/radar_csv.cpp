/*
 * Writes the radar grid one value per line as a decimal integer, through an atomic write that
 * replaces any file already there.
 */
#include "viewer/formats/radar_csv.h"

#include <ostream>

#include "common/atomic_file.h"

namespace tesmar::formats {

station::Result<std::uintmax_t> writeRadarCsv(const std::filesystem::path& out,
                                              const RadarDecoding& radar) {
    std::error_code ec;
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    return station::writeFileAtomically(
        out,
        [&](std::ostream& s) {
            // The cast makes each value print as a number, whatever the element type.
            for (auto v : radar.grid) s << static_cast<int>(v) << '\n';
            return static_cast<bool>(s);
        },
        station::IfExists::Replace);
}

}  // namespace tesmar::formats
