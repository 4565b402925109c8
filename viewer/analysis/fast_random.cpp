/*
 * Derives a seed by combining the steady and system clocks' tick counts with exclusive or.
 */
#include "viewer/analysis/fast_random.h"

#include <chrono>

namespace tesmar::analysis {

std::uint64_t clockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace tesmar::analysis
