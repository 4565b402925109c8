// The de-cloud window's fields as typed, read into the filters of the de-cloud step. Whatever
// the text, filters that are taken hold channels 1 to 11 and finite thresholds within their
// bounds, read back the same from the text they would be shown as, and a refusal names the
// filter and quotes the entry it refused. (The orbit window's fields have their own target,
// analysis_texts.)
//
// The input: the six entries in the window's order (channel and threshold of filter 1, 2, 3),
// separated by line ends; an entry not given keeps the window's start text. A seventh line,
// when there is one, clears "Full first image".

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "viewer/compose/decloud_fields.h"

using fuzzing::require;
namespace compose = tesmar::compose;

namespace {

std::string shown(double v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : "nan";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzzing::asText(data, size);
    compose::DecloudFilterTexts texts;
    std::string* entries[] = {&texts.channels[0],   &texts.thresholds[0], &texts.channels[1],
                              &texts.thresholds[1], &texts.channels[2],   &texts.thresholds[2]};
    std::size_t at = 0;
    int k = 0;
    for (; at < text.size() && k < 6; ++k) {
        const auto end = std::min(text.find('\n', at), text.size());
        *entries[k] = std::string(text.substr(at, end - at));
        at = end + 1;
    }
    const bool fullFirst = at >= text.size();

    const auto filters = compose::decloudFiltersFromTexts(texts, fullFirst);
    if (!filters) {
        const auto& why = filters.error();
        bool named = false;
        for (std::size_t f = 0; f < 3; ++f) {
            const auto head = "Filter " + std::to_string(f + 1) + ": '";
            named = named || why.rfind(head + texts.channels[f] + "'", 0) == 0 ||
                    why.rfind(head + texts.thresholds[f] + "'", 0) == 0;
        }
        require(named, "a refusal that names no filter and entry", why);
        return 0;
    }
    for (const int c : filters->channels)
        require(c >= 1 && c <= 11, "a filter channel out of range");
    for (const double v : {filters->p, filters->t, filters->d})
        require(std::isfinite(v) && std::fabs(v) <= compose::kDecloudThresholdLimit,
                "a threshold not finite or out of bounds");
    require(filters->fullFirstImage == fullFirst, "\"Full first image\" not as checked");

    // The filters as the window would show them read back the same.
    compose::DecloudFilterTexts again;
    const double limits[] = {filters->p, filters->t, filters->d};
    for (std::size_t f = 0; f < 3; ++f) {
        again.channels[f] = std::to_string(filters->channels[f]);
        again.thresholds[f] = shown(limits[f]);
    }
    const auto back = compose::decloudFiltersFromTexts(again, fullFirst);
    require(back.ok() && back->channels == filters->channels && back->p == filters->p &&
                back->t == filters->t && back->d == filters->d,
            "filters that do not read back from their own text");
    return 0;
}
