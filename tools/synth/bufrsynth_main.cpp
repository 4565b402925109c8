// bufrsynth OUT.bufr: a synthetic instability product for the demo station, written by ecCodes
// from its own BUFR sample: one compressed message of the product's layout with a point every
// degree over Europe and the Mediterranean, the K index high over the warm south-east and low
// over the cool north-west, so the numbers drawn over the picture vary.
// bufrsynth --amv OUT.bufr: synthetic motion vectors every two degrees over Europe (ecCodes, the
// product's sequence): a meandering westerly jet near 48 N, fast and high, slower and lower
// around it.
// bufrsynth --iasi OUT.bufr: synthetic IASI temperature and humidity soundings every degree
// over Europe, written bit by bit in the product's layout (ecCodes has no tables for it): 20
// levels from 1000 to 50 hPa, warmer and moister to the south.

#include <eccodes.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/synth/iasi_writer.h"

namespace {

bool ok(int err, const char* what) {
    if (err == 0) return true;
    std::fprintf(stderr, "bufrsynth: %s: %s\n", what, codes_get_error_message(err));
    return false;
}

// Under a temporary name until complete, so the station never reads half a file.
bool writeWhole(const char* path, const void* bytes, std::size_t size) {
    const std::string temporary = std::string(path) + ".part";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary);
        written = static_cast<bool>(
            out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size)));
    }
    if (!written || std::rename(temporary.c_str(), path) != 0) {
        std::remove(temporary.c_str());
        std::fprintf(stderr, "bufrsynth: %s could not be written\n", path);
        return false;
    }
    return true;
}

int writeIasi(const char* path) {
    bufr_synth::Bytes file;
    int soundings = 0;
    for (int y = 36; y <= 60; ++y)
        for (int x = -10; x <= 30; ++x) {
            const double warmth = (x + 10) / 40.0 - (y - 36) / 24.0;  // -1 north-west .. 1 south-east
            bufr_synth::IasiSounding s{.latitude = static_cast<double>(y),
                                       .longitude = static_cast<double>(x),
                                       .temperature = {},
                                       .humidity = {},
                                       .surfaceTenths = static_cast<std::uint64_t>(2880 + 120 * warmth)};
            for (int l = 0; l < 20; ++l) {
                const double hPa = 1000 - 50 * l;
                const double height = 7.3 * std::log(1000 / hPa);  // km, scale height 7.3 km
                // A lapse rate of 6.5 K/km up to the tropopause near 11 km, isothermal above.
                const double kelvin = 283 + 8 * warmth - 6.5 * std::min(height, 11.0);
                const double ppm = (300 + 150 * warmth) * std::exp(-height / 2.2) + 4;
                const auto coordinate = static_cast<std::uint64_t>(hPa * 10000);
                s.temperature.push_back({coordinate, static_cast<std::uint64_t>(std::lround(kelvin * 100))});
                s.humidity.push_back({coordinate, static_cast<std::uint64_t>(std::lround(ppm * 100))});
            }
            const auto message = bufr_synth::iasiMessage(s);
            file.insert(file.end(), message.begin(), message.end());
            ++soundings;
        }
    if (!writeWhole(path, file.data(), file.size())) return 1;
    std::printf("%s: %zu bytes, %d soundings\n", path, file.size(), soundings);
    return 0;
}


// One compressed message of `layout` from ecCodes' BUFR3 sample, the keys set to their values
// (one per observation), written whole.
int writePacked(const char* path, const std::vector<long>& layout,
                const std::vector<std::pair<const char*, std::vector<double>>>& keyed) {
    codes_handle* h = codes_bufr_handle_new_from_samples(nullptr, "BUFR3");
    if (!h) {
        std::fprintf(stderr, "bufrsynth: ecCodes has no BUFR3 sample\n");
        return 1;
    }
    const auto subsets = keyed.front().second.size();
    bool made = ok(codes_set_long(h, "numberOfSubsets", static_cast<long>(subsets)), "subsets") &&
                ok(codes_set_long(h, "compressedData", 1), "compressedData") &&
                ok(codes_set_long_array(h, "unexpandedDescriptors", layout.data(), layout.size()), "layout");
    for (const auto& [key, values] : keyed)
        made = made && ok(codes_set_double_array(h, key, values.data(), values.size()), key);
    const void* bytes = nullptr;
    std::size_t size = 0;
    made = made && ok(codes_set_long(h, "pack", 1), "pack") && ok(codes_get_message(h, &bytes, &size), "message");
    const bool written = made && writeWhole(path, bytes, size);
    codes_handle_delete(h);
    if (!written) return 1;
    std::printf("%s: %zu bytes, %zu observations\n", path, size, subsets);
    return 0;
}

int writeInstability(const char* path) {
    std::vector<double> lat, lon, k, ko, lifted, buoyancy, water;
    for (int y = 35; y <= 60; ++y)
        for (int x = -10; x <= 30; ++x) {
            lat.push_back(y);
            lon.push_back(x);
            const double warmth = (x + 10) / 40.0 - (y - 35) / 25.0;  // -1 north-west .. 1 south-east
            k.push_back(std::round(20 + 15 * warmth + 3 * std::sin(x / 3.0)));
            ko.push_back(std::round(2 - 8 * warmth));
            lifted.push_back(std::round(2 - 6 * warmth));
            buoyancy.push_back(std::round(4 * warmth));
            water.push_back(std::round(18 + 12 * warmth));
        }
    // The instability product's layout: location, time, then the five indices.
    return writePacked(path, {301071, 301011, 301013, 30021, 30022, 301021, 7024, 13044, 13045, 13042, 13046, 13016},
                       {{"latitude", lat},
                        {"longitude", lon},
                        {"kIndex", k},
                        {"koIndex", ko},
                        {"parcelLiftedIndexTo500Hpa", lifted},
                        {"maximumBuoyancy", buoyancy},
                        {"precipitableWater", water}});
}

// A westerly jet over central Europe, meandering, fastest and highest near 48 N.
int writeMotion(const char* path) {
    std::vector<double> lat, lon, pressure, direction, speed;
    for (int y = 36; y <= 60; y += 2)
        for (int x = -10; x <= 30; x += 2) {
            const double core = std::exp(-std::pow((y - 48 - 3 * std::sin(x / 7.0)) / 4.0, 2));
            lat.push_back(y);
            lon.push_back(x);
            pressure.push_back(std::round(50000 - 25000 * core));  // pascals
            direction.push_back(std::fmod(270 + 25 * std::cos(x / 7.0) + 360, 360));
            speed.push_back(std::round(8 + 40 * core));
        }
    return writePacked(path, {310014},
                       {{"latitude", lat},
                        {"longitude", lon},
                        {"#1#pressure", pressure},
                        {"#1#windDirection", direction},
                        {"#1#windSpeed", speed}});
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode == "--iasi") return writeIasi(argv[2]);
    if (mode == "--amv") return writeMotion(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bufrsynth OUT.bufr | bufrsynth --amv OUT.bufr | bufrsynth --iasi OUT.bufr\n");
        return 2;
    }
    return writeInstability(argv[1]);
}
