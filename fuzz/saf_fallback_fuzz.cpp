// SAF files as our own fixed-layout reader takes them, and the decode helper's SAF answer as the
// viewer reads it back. Whatever the bytes, the reader stays inside them, takes a land array
// only when the layout fits and keeps only finite ozone observations; an answer that is read
// holds no size it did not check.
//
// The input: one byte choosing the region (a known one, or a small one of the next two bytes'
// size so short inputs reach the values), then the file's bytes.

#include <cmath>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_support.h"
#include "viewer/formats/saf_answer.h"
#include "viewer/formats/saf_fallback.h"

using fuzzing::require;
namespace formats = tesmar::formats;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    formats::SafRegion region{"Small", 1, 1, 100, 100};
    const auto choice = in.inRange<int>(0, 4);
    if (choice < 4) {
        region = formats::kSafRegions[choice];
    } else {
        region.rows = in.inRange<int>(1, 16);
        region.columns = in.inRange<int>(1, 16);
    }
    const std::string rest = in.rest();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(rest.data()),
                                              rest.size());

    (void)formats::hasHdf5Signature(bytes);
    const auto land = formats::readLandAtOffset(bytes, region);
    require(land.ok() == (bytes.size() >= formats::landLayoutSize(region)),
            "a land layout taken from a short file");
    if (land) {
        require(land->size() == static_cast<std::size_t>(region.rows) *
                                    static_cast<std::size_t>(region.columns),
                "a land array that does not fill its region");
        for (const auto v : *land)
            require(v >= -32768 && v <= 32767, "a land value outside 16 bits");
    }
    const auto ozone = formats::readOzoneAtOffsets(bytes);
    require(ozone.ok() == (bytes.size() >= formats::kOzoneLayoutSize),
            "an ozone layout taken from a short file");
    if (ozone) {
        require(ozone->size() <= formats::kOzoneCount, "more observations than the layout holds");
        for (const auto& o : *ozone)
            require(std::isfinite(o.longitude) && std::isfinite(o.latitude) &&
                        std::isfinite(o.ozone) && std::fabs(o.latitude) <= 90,
                    "an observation that is not finite or off the Earth");
    }

    const auto answer = formats::readSafAnswer(fuzzing::asText(data, size));
    if (answer && answer->land) {
        const auto& l = *answer->land;
        require(l.rows >= 1 && l.rows <= formats::kMaxSafSide && l.columns >= 1 &&
                    l.columns <= formats::kMaxSafSide,
                "land dimensions out of range");
        require(
            l.raw.size() == static_cast<std::size_t>(l.rows) * static_cast<std::size_t>(l.columns),
            "land values that do not fill rows x columns");
    }
    if (answer && answer->ozone) {
        const auto& o = *answer->ozone;
        require(o.longitudes.size() == o.latitudes.size() && o.latitudes.size() == o.ozone.size(),
                "ozone arrays of unequal length");
    }
    return 0;
}
