#pragma once
// Numbers as the analysis tools write them into texts and result files: fixed notation with a
// point whatever the locale, never "-0".

#include <string>

namespace tesmar::analysis {

// `value` with `decimals` decimals; a value that rounds to zero is written without its sign.
std::string fixedText(double value, int decimals);

}  // namespace tesmar::analysis
