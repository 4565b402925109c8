/*
 * Writes a double in fixed notation with a point, never as a negative zero.
 */
#include "viewer/analysis/fixed_text.h"

#include <charconv>
#include <system_error>

namespace tesmar::analysis {

std::string fixedText(double value, int decimals) {
    char buf[400];  // the widest double in fixed notation
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (ec != std::errc{}) return "nan";
    std::string text(buf, end);
    // -0.004 at 2 decimals gives "-0.00", which holds only '-', '0' and '.', so its sign is
    // erased.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

}  // namespace tesmar::analysis
