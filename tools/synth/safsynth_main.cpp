// safsynth DIR yyyymmddhhmm: a synthetic Land SAF land-surface temperature over the Euro region
// for the demo station, written by the HDF5 library as the product's files are: one 16-bit
// dataset /LST in hundredths of a degree Celsius, the missing mark over the sea. Warm in the
// south and on the deserts, cooler to the north and on the mountains' latitudes.
// Beside it a synthetic total-ozone product of a polar orbiter (three swaths over Europe as
// 1-D float datasets LONGITUDE, LATITUDE, TOTAL_OZONE), more ozone to the north. Prints the two
// paths, one a line.

#include <hdf5.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/synth/land_mask.h"
#include "viewer/formats/saf_products.h"
#include "viewer/scene/navigation.h"

namespace {

struct Dataset {
    const char* name;
    hid_t fileType, memoryType;
    std::vector<hsize_t> dims;
    const void* data;
};

// The datasets into a new file, under a temporary name until complete.
bool writeHdf5(const std::filesystem::path& path, const std::vector<Dataset>& datasets) {
    const auto temporary = path.string() + ".part";
    const hid_t file = H5Fcreate(temporary.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    bool written = file >= 0;
    for (const auto& d : datasets) {
        if (!written) break;
        const hid_t space = H5Screate_simple(static_cast<int>(d.dims.size()), d.dims.data(), nullptr);
        const hid_t set = space < 0 ? -1
                                    : H5Dcreate2(file, d.name, d.fileType, space, H5P_DEFAULT,
                                                 H5P_DEFAULT, H5P_DEFAULT);
        written = set >= 0 && H5Dwrite(set, d.memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, d.data) >= 0;
        if (set >= 0) H5Dclose(set);
        if (space >= 0) H5Sclose(space);
    }
    if (file >= 0) H5Fclose(file);
    std::error_code ec;
    if (!written || (std::filesystem::rename(temporary, path, ec), ec)) {
        std::filesystem::remove(temporary, ec);
        std::fprintf(stderr, "safsynth: %s could not be written\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[2]).size() != 12) {
        std::fprintf(stderr, "usage: safsynth DIR yyyymmddhhmm\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const auto& euro = tesmar::formats::kSafRegions[0];
    const tesmar::formats::LandProduct grid{euro, tesmar::formats::kSafScalings[0], "", {}};
    std::vector<std::int16_t> lst(static_cast<std::size_t>(euro.rows) * static_cast<std::size_t>(euro.columns));
    for (int r = 1; r <= euro.rows; ++r)
        for (int c = 1; c <= euro.columns; ++c) {
            const auto at = grid.gridAt(r, c);
            const auto geo = tesmar::nav::lintogeo(at.line, at.column, {});
            std::int16_t v = -8000;
            if (geo && synth::surfaceAt(geo->lon, geo->lat) != synth::Surface::Sea) {
                const double celsius = 42.0 - 0.75 * (geo->lat - 30) + 3.0 * std::sin(geo->lon / 6.0) +
                                       (synth::surfaceAt(geo->lon, geo->lat) == synth::Surface::Desert ? 8.0 : 0.0);
                v = static_cast<std::int16_t>(std::lround(celsius * 100));
            }
            lst[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(euro.columns) + static_cast<std::size_t>(c - 1)] = v;
        }
    const hsize_t dims[2] = {static_cast<hsize_t>(euro.rows), static_cast<hsize_t>(euro.columns)};
    const auto path = dir / ("LSASAF_MSG_LST_Euro_" + std::string(argv[2]) + ".h5");
    const std::string stamp = argv[2];
    const auto ozonePath =
        dir / ("S-O3M_GOME_NOP_O3_" + stamp.substr(0, 8) + "_" + stamp.substr(8, 4) + "00.h5");
    std::vector<float> lon, lat, ozone;
    for (int swath = 0; swath < 3; ++swath)
        for (int step = 0; step <= 60; ++step)
            for (int across = -4; across <= 4; ++across) {
                const double y = 32 + 0.5 * step;
                lon.push_back(static_cast<float>(-8 + 15 * swath + 1.2 * across - 0.15 * step));
                lat.push_back(static_cast<float>(y));
                ozone.push_back(static_cast<float>(260 + 3.2 * (y - 32) + 12 * std::sin(across + swath)));
            }
    const hsize_t n = lon.size();
    const bool written =
        writeHdf5(path, {{"/LST", H5T_STD_I16LE, H5T_NATIVE_INT16, {dims[0], dims[1]}, lst.data()}}) &&
        writeHdf5(ozonePath, {{"/LONGITUDE", H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, {n}, lon.data()},
                              {"/LATITUDE", H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, {n}, lat.data()},
                              {"/TOTAL_OZONE", H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, {n}, ozone.data()}});
    if (!written) return 1;
    std::printf("%s\n%s\n", path.c_str(), ozonePath.c_str());
    return 0;
}
