/*
 * Turns a BUFR file into what a product window shows. readBufrProduct walks the file's messages,
 * gives each a status, and for each sound message that carries the product decodes the layout's
 * kept elements (latitude, longitude, then the shown ones) into observations, up to the product's
 * capacity. readBufrRadar instead folds each sound, uncompressed message into one radar grid. When
 * anyRead finds nothing taken, whyNothingRead turns the per-message statuses into a single
 * refusal.
 */
#include "viewer/formats/bufr_products.h"

#include <algorithm>
#include <cmath>

namespace tesmar::formats {
namespace {

bool anyOf(const std::vector<ReadMessage>& messages) {
    return std::any_of(messages.begin(), messages.end(),
                       [](const ReadMessage& m) { return m.read; });
}

// dataOffset already includes the message's own offset, so the span is cut from the whole file.
std::span<const std::uint8_t> dataOf(std::span<const std::uint8_t> file, const BufrMessage& m) {
    return file.subspan(static_cast<std::size_t>(m.dataOffset),
                        static_cast<std::size_t>(m.dataLength));
}

IasiProfiles profilesOf(const DecodedSubset& s) {
    IasiProfiles p;
    // Values are taken two at a time; an odd last value is dropped, so five values give two pairs.
    auto pairs = [](const std::vector<std::int64_t>& values) {
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        for (std::size_t v = 0; v + 1 < values.size(); v += 2)
            out.emplace_back(values[v], values[v + 1]);
        return out;
    };
    if (!s.groups.empty()) p.first = pairs(s.groups[0]);
    if (s.groups.size() > 1) p.second = pairs(s.groups[1]);
    p.levels = static_cast<int>(p.first.size());
    return p;
}

}  // namespace

bool ProductReading::anyRead() const {
    return anyOf(messages);
}
bool RadarReading::anyRead() const {
    return anyOf(messages);
}

ProductReading readBufrProduct(std::span<const std::uint8_t> file, BufrProduct product,
                               const ProductChoice& choice, bool profiles) {
    ProductReading r;
    r.product = product;
    const auto capacity = capacityOf(product);
    // Only messages that are read add to this, so a refused large message still leaves room for
    // smaller ones after it.
    std::int64_t placed = 0;  // subsets taken so far, against the capacity
    for (auto& m : walkBufr(file).messages) {
        ReadMessage rm{m, {}, false};
        const int index = static_cast<int>(r.messages.size());
        const auto layout = m.sound() && carriesProduct(product, m)
                                ? productLayout(product, m, choice)
                                : std::nullopt;
        if (!m.sound()) {
            rm.status = m.error;
        } else if (!layout) {
            rm.status = "another product";
        } else if (placed + m.subsets >= capacity) {
            rm.status = "beyond the " + std::to_string(capacity) + " observations kept";
        } else {
            // The order here fixes the indices below: values[0] is latitude, values[1] longitude,
            // values[2] the first shown element.
            std::vector<int> kept{layout->latitude.element, layout->longitude.element};
            for (const auto& e : layout->shown) kept.push_back(e.element);
            const bool withProfiles = profiles && product == BufrProduct::Iasi;
            const auto d = decodeBufrData(dataOf(file, m), layout->layout, kept, m.subsets,
                                          m.compressed, withProfiles);
            rm.status = d.error.empty() ? "read" : d.error;
            // A message counts as read when any subset decoded, even if an error stopped it later,
            // and it adds its stated subset count rather than the number decoded.
            rm.read = !d.subsets.empty();
            if (rm.read) placed += m.subsets;
            for (std::size_t s = 0; s < d.subsets.size(); ++s) {
                const auto& values = d.subsets[s].kept;
                // Missing positions (all ones: 245.5 and 491 degrees) drop the observation, as
                // do other positions off the Earth, which only damage can code.
                if (values[0] == kMissingCoded || values[1] == kMissingCoded) continue;
                BufrObservation o;
                o.message = index;
                o.subset = static_cast<int>(s) + 1;
                o.latitude = layout->latitude.valueOf(values[0]);
                o.longitude = layout->longitude.valueOf(values[1]);
                // Example: a coded latitude of 13 500 000 gives 13 500 000 − 9 000 000 over 100
                // 000, i.e. 45 degrees.
                if (std::abs(o.latitude) > 90 || std::abs(o.longitude) > 180) continue;
                for (std::size_t k = 0; k < kept.size(); ++k)
                    o.coded.emplace_back(kept[k], values[k]);
                if (values[2] != kMissingCoded) o.value = layout->shown[0].valueOf(values[2]);
                if (withProfiles) o.profiles = profilesOf(d.subsets[s]);
                // Observations with a position but a missing shown value are still listed; only
                // `kept` leaves them out.
                if (o.value) ++r.kept;
                r.observations.push_back(std::move(o));
            }
        }
        r.messages.push_back(std::move(rm));
    }
    return r;
}

RadarReading readBufrRadar(std::span<const std::uint8_t> file) {
    RadarReading r;
    for (auto& m : walkBufr(file).messages) {
        ReadMessage rm{m, {}, false};
        if (!m.sound()) {
            rm.status = m.error;
        } else if (m.compressed) {
            rm.status = "the radar layout is read uncompressed only";
        } else if (m.dataLength > capacityOf(BufrProduct::Radar)) {
            rm.status = "its data section is above 1000000 bytes";
        } else {
            // A damaged message leaves the grid as the messages before it made it.
            auto radar = r.radar;
            // The copy's error is cleared first, so the status speaks of this message alone.
            radar.error.clear();
            decodeRadarData(dataOf(file, m), m.subsets, radar);
            rm.status = radar.error.empty() ? "read" : radar.error;
            rm.read = radar.error.empty();
            if (rm.read) r.radar = std::move(radar);
        }
        r.messages.push_back(std::move(rm));
    }
    return r;
}

namespace {
// The product in words, as the user knows it.
std::string productWords(BufrProduct product) {
    switch (product) {
        case BufrProduct::Sounding: return "sounding (ATOVS)";
        case BufrProduct::Amv: return "motion-vector (AMV)";
        case BufrProduct::Gii: return "instability (GII)";
        case BufrProduct::Iasi: return "IASI sounding";
        case BufrProduct::Radar: return "radar composite";
    }
    return nameOf(product);
}
}  // namespace

// Checks run in order: no messages at all, then the first sound message carrying the product (its
// status explains it), then no sound message (the first one's error), else the file lacks the
// product.
std::string whyNothingRead(const std::vector<ReadMessage>& messages, BufrProduct product) {
    if (messages.empty()) return "not a BUFR file (no message found)";
    for (const auto& m : messages)
        if (m.message.sound() && carriesProduct(product, m.message))
            return "no " + productWords(product) + " message could be read: " + m.status;
    const bool anySound = std::any_of(messages.begin(), messages.end(),
                                      [](const ReadMessage& m) { return m.message.sound(); });
    if (!anySound) return "no message could be read: " + messages.front().status;
    return "it holds no " + productWords(product) + " message";
}

}  // namespace tesmar::formats
