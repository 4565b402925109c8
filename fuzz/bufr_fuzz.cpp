// BUFR files as the product readers take them: our own walk, the fixed-layout decoders and the
// radar grid. Whatever the bytes, every read stays inside the file and its data section, the
// observations kept lie on the Earth, and the loops that counts in the data drive end with
// the bits they claim.

#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "viewer/formats/bufr_products.h"

using fuzzing::require;
namespace formats = tesmar::formats;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto total = static_cast<std::int64_t>(size);
    for (const auto& m : formats::walkBufr(bytes).messages) {
        require(m.offset >= 0 && m.offset < total, "a marker outside the file");
        if (m.sound())
            require(m.offset + m.totalLength <= total && m.dataOffset > m.offset &&
                        m.dataLength >= 0 &&
                        m.dataOffset + m.dataLength <= m.offset + m.totalLength,
                    "a sound message whose data section leaves it");
    }
    using formats::BufrProduct;
    for (const auto product :
         {BufrProduct::Sounding, BufrProduct::Amv, BufrProduct::Gii, BufrProduct::Iasi}) {
        const auto r = formats::readBufrProduct(bytes, product, {.channel = 19, .index = 3}, true);
        for (const auto& o : r.observations) {
            require(
                o.latitude >= -90 && o.latitude <= 90 && o.longitude >= -180 && o.longitude <= 180,
                "an observation off the Earth");
            if (o.profiles)
                require(o.profiles->first.size() <= 90 && o.profiles->second.size() <= 90,
                        "a profile past 90 levels");
        }
        require(r.kept <= static_cast<std::int64_t>(r.observations.size()),
                "more kept than observed");
    }
    const auto radar = formats::readBufrRadar(bytes);
    require(radar.radar.grid.size() == 256u * 256u, "the radar grid changed size");
    return 0;
}
