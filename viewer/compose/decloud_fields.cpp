/*
 * Reads the de-cloud window's six texts into DecloudFilters filter by filter, the channel before
 * the threshold, and returns the message of the first bad entry. Whether a channel is present in a
 * file is left to the de-cloud step.
 */
#include "viewer/compose/decloud_fields.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace tesmar::compose {

namespace {

// The text without the blanks a field may hold around it, and without a leading '+'.
std::string_view bare(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // from_chars takes neither blanks nor a '+', so both are removed here: " +7 " reads as 7, and
    // an all-blank field becomes empty and is refused.
    if (text.front() == '+') text.remove_prefix(1);
    return text;
}

template <class T>
std::optional<T> number(std::string_view text) {
    text = bare(text);
    T v{};
    const auto* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, v);
    // The whole text must be the number: "2.5" read as an int stops at '.' and is refused.
    if (text.empty() || ec != std::errc{} || at != end) return std::nullopt;
    return v;
}

}  // namespace

station::Result<DecloudFilters> decloudFiltersFromTexts(const DecloudFilterTexts& texts,
                                                        bool fullFirstImage) {
    using R = station::Result<DecloudFilters>;
    DecloudFilters f;
    // limits[k] points at the field filter k sets: p, t and d in that order.
    double* limits[] = {&f.p, &f.t, &f.d};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto filter = "Filter " + std::to_string(k + 1) + ": '";
        const auto channel = number<int>(texts.channels[k]);
        if (!channel || *channel < 1 || *channel > 11)
            return R::failure(filter + texts.channels[k] + "' is not a VIS/IR channel (1 to 11)");
        f.channels[k] = *channel;
        const auto limit = number<double>(texts.thresholds[k]);
        if (!limit) return R::failure(filter + texts.thresholds[k] + "' is not a number");
        // NaN and the infinities fail this test too.
        if (!(std::fabs(*limit) <= kDecloudThresholdLimit))
            return R::failure(filter + texts.thresholds[k] +
                              "' is not a threshold from -1000000 to 1000000");
        *limits[k] = *limit;
    }
    f.fullFirstImage = fullFirstImage;
    return f;
}

}  // namespace tesmar::compose
