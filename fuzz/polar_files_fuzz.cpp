// The polar orbiters' files: an AVHRR pass written from the input as an HRPT file (or an EPS
// product, the input at its start and the rest of the product's size empty) and drawn with
// settings from the input; the reference equator crossing's six lines; the decode helper's
// netCDF answer as the viewer reads it back. Whatever the bytes, the pass stays inside the
// raster and its files, a crossing that is taken is a real time whose prediction is finite and
// on the orbit, and an answer that is read holds no size it did not check.
//
// The input: a byte of settings (kind, pan, resolution), a byte for the skip, then the rest.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "viewer/formats/netcdf_answer.h"
#include "viewer/missions/avhrr_pass.h"
#include "viewer/missions/equator_crossing.h"

using fuzzing::require;
namespace fs = std::filesystem;
namespace missions = tesmar::missions;

namespace {

void drawPass(bool eps, int pan, int resolution, int skip, const std::string& bytes) {
    const auto file = fuzzing::writeFile(eps ? "AVHR_xxx_1B_M01_20261213091800Z_20261213092100Z_N_O_20261213094100Z"
                                             : "avhrr_20261213_091800_noaa19.hrp",
                                         bytes);
    if (eps) fs::resize_file(file, missions::kEpsProductBytes);
    const auto pass = missions::identifyAvhrrPass({file});
    require(pass.ok(), "a well-named pass file refused");
    missions::AvhrrSettings s;
    s.pan = pan;
    s.resolution = resolution;
    s.skip = skip;
    static tesmar::display::Raster g;
    const auto drawn = missions::drawAvhrrPass(*pass, s, g);
    if (!drawn) return;
    require(drawn->height >= 1 && drawn->height <= s.gsizev && drawn->width == s.gsize, "a picture outside the raster");
    if (!eps)
        require(drawn->incomplete == (bytes.size() % missions::kHrptLineBytes != 0),
                "a partial line not told, or a whole file called incomplete");
}

void readCrossing(const std::string& text) {
    std::array<std::string, 6> lines;
    std::istringstream in(text);
    for (auto& line : lines) std::getline(in, line);
    const auto t = missions::parseEquatorCrossing(lines);
    if (!t) return;
    require(missions::isValidTime(*t), "a crossing taken that is no real time");
    const auto p = missions::metopPosition({2026, 12, 13, 9, 18, 59}, *t);
    for (const double v : {p.phase, p.lon, p.lat, p.sunZenith, p.sunBearing, p.north})
        require(std::isfinite(v), "a prediction that is not a number");
    require(p.phase >= 0 && p.phase < 1 && std::fabs(p.lat) <= 81.36 && std::fabs(p.lon) <= 180,
            "a prediction off the orbit");
}

void readAnswer(std::string_view text) {
    const auto answer = tesmar::formats::readNetcdfAnswer(text);
    if (!answer) return;
    for (const auto& v : *answer) {
        require(v.rows >= 1 && v.rows <= tesmar::formats::kMaxNetcdfSide && v.columns >= 1 &&
                    v.columns <= tesmar::formats::kMaxNetcdfSide,
                "a variable's shape out of range");
        require(v.values.size() == static_cast<std::size_t>(v.sampling.count()), "values that do not fill the sampling");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    const auto settings = in.inRange<int>(0, 255);
    const auto skip = in.inRange<int>(0, 3);
    const std::string rest = in.rest();
    // EPS products are read 1080 records at a time: only one input in eight is one.
    const bool eps = settings % 8 == 0;
    drawPass(eps, (settings / 8) % 6, 1 + (settings / 48) % 5, skip, rest.substr(0, eps ? 30000 : 200000));
    readCrossing(rest);
    readAnswer(fuzzing::asText(data, size));
    return 0;
}
