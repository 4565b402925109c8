// GRIB files as our own walk reads them before any decoder sees them, and the decode helper's
// answer as the viewer reads it back. Whatever the bytes, the walk stays inside the file and
// only passes grids of a sane size; an answer that is read holds no size it did not check.

#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "viewer/formats/grib_answer.h"
#include "viewer/formats/grib_walk.h"

using fuzzing::require;
namespace formats = tesmar::formats;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto walk = formats::walkGrib(bytes);
    std::int64_t end = 0;
    for (const auto& m : walk.messages) {
        require(m.offset >= end, "messages overlap");
        require(m.length >= 0 && m.offset + m.length <= static_cast<std::int64_t>(size), "a message leaves the file");
        end = m.offset + m.length;
        if (m.decodable())
            require(m.Ni > 0 && m.Nj > 0 && m.Ni * m.Nj <= formats::kMaxGridPoints && (m.gridTemplate == 0 || m.gridTemplate == 90),
                    "a message passed with a grid the decoder must not see");
    }

    const auto answer = formats::readAnswer(std::string_view(reinterpret_cast<const char*>(data), size), 0, 0);
    if (answer) {
        if (answer->field) {
            const auto& b = answer->field->box;
            require(b.south >= -90 && b.north <= 90 && b.west >= -180 && b.east <= 180, "a box off the Earth");
            require(answer->field->nodes.size() ==
                        static_cast<std::size_t>(b.north - b.south + 1) * static_cast<std::size_t>(b.east - b.west + 1),
                    "nodes that do not fill their box");
        }
        for (const auto& f : answer->fires)
            require(f.line >= 1 && f.line <= answer->facts.Nj && f.column >= 1 && f.column <= answer->facts.Ni,
                    "a fire off the grid");
    }
    return 0;
}
