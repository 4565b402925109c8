// gribsynth OUT.grib yyyymmddhhmm: a synthetic model field for the demo station, a 2 m
// temperature analysis over Europe and North Africa at half a degree (edition 2, written by
// ecCodes from its own sample): warm in the south, a cold trough over central Europe and a
// ridge over the Atlantic, so contour lines and coloured points have something to show.

#include <eccodes.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

// 303 K at latitude 30, falling 0.55 K per degree northward, plus a 60-degree sine wave in
// longitude, a 7 K trough centred at 12E 50N and a 4 K ridge at 15W 45N. At 12E 50N: 303 - 11 +
// 2.38 - 7 ≈ 287.4 K, with the ridge negligible there.
double field(double lat, double lon) {
    const double r = std::numbers::pi / 180;
    const double trough = -7.0 * std::exp(-(std::pow((lon - 12) / 12, 2) + std::pow((lat - 50) / 8, 2)));
    const double ridge = 4.0 * std::exp(-(std::pow((lon + 15) / 10, 2) + std::pow((lat - 45) / 10, 2)));
    return 303.0 - 0.55 * (lat - 30) + 2.5 * std::sin(lon * r * 6) + trough + ridge;
}

bool ok(int err, const char* what) {
    if (err == 0) return true;
    std::fprintf(stderr, "gribsynth: %s: %s\n", what, codes_get_error_message(err));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Only the length of the time argument is checked; atol below turns non-digits into 0.
    if (argc != 3 || std::string(argv[2]).size() != 12) {
        std::fprintf(stderr, "usage: gribsynth OUT.grib yyyymmddhhmm\n");
        return 2;
    }
    const std::string when = argv[2];
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "GRIB2");
    if (!h) return 1;
    constexpr double west = -20, east = 40, south = 25, north = 65, step = 0.5;
    // The grid is 121 points west to east and 81 points north to south.
    const long ni = std::lround((east - west) / step) + 1, nj = std::lround((north - south) / step) + 1;
    const struct {
        const char* key;
        double value;
    } doubles[] = {{"latitudeOfFirstGridPointInDegrees", north}, {"longitudeOfFirstGridPointInDegrees", west},
                   {"latitudeOfLastGridPointInDegrees", south},  {"longitudeOfLastGridPointInDegrees", east},
                   {"iDirectionIncrementInDegrees", step},       {"jDirectionIncrementInDegrees", step}};
    // The && chain stops at the first failing key, and ok names that key on stderr.
    bool good = ok(codes_set_long(h, "Ni", ni), "Ni") && ok(codes_set_long(h, "Nj", nj), "Nj");
    for (const auto& d : doubles) good = good && ok(codes_set_double(h, d.key, d.value), d.key);
    // The first eight characters are the date as yyyymmdd, and the last four are the time as hhmm.
    good = good && ok(codes_set_long(h, "dataDate", std::atol(when.substr(0, 8).c_str())), "dataDate") &&
           ok(codes_set_long(h, "dataTime", std::atol(when.substr(8, 4).c_str())), "dataTime") &&
           ok(codes_set_long(h, "discipline", 0), "discipline") &&
           ok(codes_set_long(h, "parameterCategory", 0), "parameterCategory") &&
           ok(codes_set_long(h, "parameterNumber", 0), "parameterNumber") &&
           ok(codes_set_long(h, "bitsPerValue", 16), "bitsPerValue");
    std::vector<double> values;
    // Rows run north to south and points west to east, matching a first grid point in the
    // north-west.
    for (long j = 0; j < nj; ++j)
        for (long i = 0; i < ni; ++i) values.push_back(field(north - step * j, west + step * i));
    good = good && ok(codes_set_double_array(h, "values", values.data(), values.size()), "values");
    const void* message = nullptr;
    std::size_t size = 0;
    // The message lives inside the handle, so it is written out before codes_handle_delete.
    good = good && ok(codes_get_message(h, &message, &size), "message");
    FILE* out = good ? std::fopen(argv[1], "wb") : nullptr;
    good = out && std::fwrite(message, 1, size, out) == size;
    // A failing fclose also counts as a failure, since buffered data is flushed there.
    if (out) good = std::fclose(out) == 0 && good;
    codes_handle_delete(h);
    if (!good) std::fprintf(stderr, "gribsynth: %s could not be written\n", argv[1]);
    return good ? 0 : 1;
}
