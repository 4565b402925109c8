// Segment images of other satellites: their names and the segment files themselves. A name
// the reader accepts gives sibling names of the same family and slot; a segment of any bytes
// under a family's name gives a picture of the window's size or a message, never a read
// outside the file or the raster.

#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "viewer/missions/lrit_family.h"
#include "viewer/missions/lrit_picture.h"

namespace {

using namespace tesmar::missions;
using fuzzing::require;

// A name of each family, segment 1, for the files the input fills.
const char* const kNames[] = {
    "L-000-MSG3__-GOES13______-10_7_075W-000001___-201912121200-__",
    "L-000-MTP___-MET7________-00_7_057E-000001___-201912121200-__",
    "L-000-MTP___-MET7________-11_5_057E-000001___-201912121200-__",
    "IMG_DK01B13_201912121200_001",
    "L-000-MSG3__-MTSAT2______-10_8_145E-000001___-201912121200-__",
    "L-000-MSG3__-MSG3________-IR_108___-000001___-201912121200-__",
};

void checkName(const std::string& text) {
    const auto named = identifyLritSegment(text);
    if (!named) {
        require(!named.error().empty(), "a refusal without a reason");
        return;
    }
    for (const int k : {1, named->family.segments}) {
        const auto sibling = identifyLritSegment(lritSiblingName(*named, k));
        require(sibling.ok(), "a sibling name of no family", text);
        require(sibling->family.id == named->family.id && sibling->slot == named->slot,
                "a sibling of another family or slot", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    const bool nameOnly = in.flag();
    if (nameOnly) {
        checkName(in.rest());
        return 0;
    }
    const int family = in.inRange(0, 5);
    const int segment = in.inRange(1, 10);
    LritRequest request;
    request.scope = in.inRange(1, 5);
    request.centre = tesmar::nav::GeoPoint{in.inRange(-180, 180) * 1.0, in.inRange(-80, 80) * 1.0};
    request.composite = in.flag();
    request.gsize = 64;
    request.gsizev = 48;
    const auto dir = fuzzing::scratch() / "lrit";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const auto first = identifyLritSegment(kNames[family]);
    require(first.ok(), "a family's own name refused", kNames[family]);
    const std::string name = lritSiblingName(*first, std::min(segment, first->family.segments));
    request.segment = fuzzing::writeFile(dir, name, in.rest());
    tesmar::display::Raster g;
    const auto p = lritDisplay(request, g);
    if (!p) {
        require(!p.error().empty(), "a refusal without a reason");
        return 0;
    }
    require(p->picture.width == p->window.width() && p->picture.height == p->window.height(),
            "a picture of another size than its window");
    require(p->picture.width <= 64 && p->picture.height <= 48, "a picture larger than asked for");
    require(p->incomplete, "a single segment file read as a whole image");
    return 0;
}
