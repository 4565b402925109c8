// The analysis tools' files and fields: the locations file of the time series, the weights the
// principal-components program leaves in corriso.txt, the orbit view's thinned coast, and the
// orbit window's fields as typed. Whatever the text, what is taken is finite, within its
// ranges and no more than the reader promises.
//
// The input: a byte choosing the reader, then the text.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "viewer/analysis/orbit_coast.h"
#include "viewer/analysis/orbit_fields.h"
#include "viewer/analysis/pca_weights.h"
#include "viewer/analysis/time_series.h"

using fuzzing::require;
namespace analysis = tesmar::analysis;

namespace {

void locations(const std::string& text) {
    const auto taken = analysis::parseLocations(text);
    if (!taken) return;
    require(!taken->empty() && taken->size() <= 3, "more than three locations, or none, taken");
    for (const auto& l : *taken) require(std::isfinite(l.lon) && std::isfinite(l.lat), "a location that is not a number");
}

void weights(const std::string& text) {
    const auto taken = analysis::parseCorriso(text);
    if (!taken) return;
    for (const double e : taken->eigenvalues) require(std::isfinite(e), "an eigenvalue that is not a number");
    for (const auto& row : taken->weights)
        for (const double w : row) require(std::isfinite(w), "a weight that is not a number");
}

void coast(const std::string& text) {
    const auto taken = analysis::parseOrbitCoast(text);
    require(taken.points.size() <= analysis::kMaxOrbitCoastPoints, "more coast points than the view holds");
    for (const auto& p : taken.points)
        require(std::abs(p.lon) <= 36000 && std::abs(p.lat) <= 9000, "a coast point off the Earth");
}

// Nine fields separated by line ends, as the window's entries.
void fields(const std::string& text) {
    analysis::OrbitFields f;
    double* numbers[] = {&f.inclination, &f.eccentricity, &f.period, &f.highNode, &f.widen, &f.solarLatitude,
                         &f.utcStart};
    std::size_t at = 0;
    int k = 0;
    while (at <= text.size() && k < 9) {
        const auto end = std::min(text.find('\n', at), text.size());
        const auto number = analysis::orbitFieldNumber("field", std::string_view(text).substr(at, end - at));
        if (number) {
            if (k < 7) *numbers[k] = *number;
            else if (k == 7) f.scans = static_cast<int>(std::clamp(*number, -1e6, 1e6));
            else f.refresh = static_cast<int>(std::clamp(*number, -1e6, 1e6));
        }
        at = end + 1;
        ++k;
    }
    const auto s = analysis::checkOrbitFields(f);
    if (!s) return;
    for (const double v : {s->inclination, s->eccentricity, s->tau, s->highNode, s->widen, s->dt, s->solarLatitude,
                           s->utcStart})
        require(std::isfinite(v), "an orbit setting that is not a number");
    require(s->scans >= 1 && s->scans <= analysis::kMaxOrbitScans, "a number of scans out of range");
    require(s->eccentricity >= 0 && s->eccentricity < 1, "an orbit that is not an ellipse");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    const auto which = in.inRange<int>(0, 3);
    const std::string text = in.rest();
    switch (which) {
        case 0: locations(text); break;
        case 1: weights(text); break;
        case 2: coast(text); break;
        default: fields(text); break;
    }
    return 0;
}
