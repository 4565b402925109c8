// tesmar-decode saf FILE: opens a SAF product with the HDF5 library and answers one line of
// JSON with the datasets that hold its values, or with why none was found (the viewer then
// reads the known layout itself).
//   Land products: the 2-D 16-bit integer dataset named in the file name (LST, DSLF, DSSF),
//   else the only 2-D 16-bit integer dataset of the file.
//   Ozone products ("S-O3M_" in the name): three 1-D float datasets of one length found by name.
// Exit 0 with the answer; 1 with one line on stderr when the library cannot open the file.

#include "viewer/formats/decode/saf_decode.h"

#include <hdf5.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "viewer/formats/saf_answer.h"

namespace {

using namespace tesmar::formats;

struct Refused {
    std::string why;
};

// Closes an HDF5 identifier when it goes out of scope.
class Id {
  public:
    Id(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
    Id(const Id&) = delete;
    Id& operator=(const Id&) = delete;
    ~Id() {
        if (id_ >= 0) close_(id_);
    }
    hid_t get() const { return id_; }
    bool ok() const { return id_ >= 0; }

  private:
    hid_t id_;
    herr_t (*close_)(hid_t);
};

struct Dataset {
    std::string path;  // "/LST"
    std::string leaf;  // its last name, in capitals
    H5T_class_t typeClass = H5T_NO_CLASS;
    std::size_t typeSize = 0;
    std::vector<hsize_t> dims;
};

// A file of a hostile maker may hold any number of objects; far more than a product has.
constexpr std::size_t kMaxObjects = 10'000;

herr_t collect(hid_t group, const char* name, const H5L_info_t* info, void* data) {
    auto& found = *static_cast<std::vector<Dataset>*>(data);
    if (found.size() >= kMaxObjects) return 1;
    if (info->type != H5L_TYPE_HARD) return 0;  // soft and external links lead elsewhere
    Id object(H5Oopen(group, name, H5P_DEFAULT), H5Oclose);
    if (!object.ok() || H5Iget_type(object.get()) != H5I_DATASET) return 0;
    Dataset d;
    d.path = std::string("/") + name;
    const std::string full(name);
    d.leaf = full.substr(full.rfind('/') + 1);
    std::transform(d.leaf.begin(), d.leaf.end(), d.leaf.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    Id type(H5Dget_type(object.get()), H5Tclose);
    Id space(H5Dget_space(object.get()), H5Sclose);
    if (!type.ok() || !space.ok()) return 0;
    d.typeClass = H5Tget_class(type.get());
    d.typeSize = H5Tget_size(type.get());
    const int rank = H5Sget_simple_extent_ndims(space.get());
    if (rank < 0 || rank > 8) return 0;
    d.dims.resize(static_cast<std::size_t>(rank));
    if (rank > 0 && H5Sget_simple_extent_dims(space.get(), d.dims.data(), nullptr) < 0) return 0;
    found.push_back(std::move(d));
    return 0;
}

bool isLandArray(const Dataset& d) {
    return d.typeClass == H5T_INTEGER && d.typeSize == 2 && d.dims.size() == 2;
}

bool isOzoneArray(const Dataset& d) {
    return d.typeClass == H5T_FLOAT && d.dims.size() == 1;
}

template <class T>
std::vector<T> readAll(hid_t file, const Dataset& d, hid_t memoryType, std::size_t count) {
    Id set(H5Dopen2(file, d.path.c_str(), H5P_DEFAULT), H5Dclose);
    if (!set.ok()) throw Refused{"dataset " + d.path + " cannot be opened"};
    std::vector<T> values(count);
    // The library converts from the type the file declares (signed or not, either byte order).
    if (H5Dread(set.get(), memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0)
        throw Refused{"dataset " + d.path + " cannot be read"};
    return values;
}

SafAnswer findLand(hid_t file, const std::vector<Dataset>& all, const std::string& fileName) {
    SafAnswer a;
    const std::string named(scalingNamedIn(fileName).product);
    const Dataset* chosen = nullptr;
    if (!named.empty())
        for (const auto& d : all)
            if (isLandArray(d) && d.leaf == named) chosen = &d;
    if (!chosen) {
        std::vector<const Dataset*> candidates;
        for (const auto& d : all)
            if (isLandArray(d)) candidates.push_back(&d);
        if (candidates.size() != 1) {
            a.nothing = candidates.empty()
                            ? "no 2-D 16-bit dataset"
                            : std::to_string(candidates.size()) +
                                  " 2-D 16-bit datasets and none named " +
                                  (named.empty() ? std::string("by the file name") : named);
            return a;
        }
        chosen = candidates.front();
    }
    if (chosen->dims[0] < 1 || chosen->dims[1] < 1 || chosen->dims[0] > kMaxSafSide ||
        chosen->dims[1] > kMaxSafSide) {
        a.nothing = "dataset " + chosen->path + " is empty or larger than a full disk";
        return a;
    }
    LandDataset land;
    land.path = chosen->path;
    land.rows = static_cast<long>(chosen->dims[0]);
    land.columns = static_cast<long>(chosen->dims[1]);
    land.raw = readAll<std::int32_t>(
        file, *chosen, H5T_NATIVE_INT32,
        static_cast<std::size_t>(land.rows) * static_cast<std::size_t>(land.columns));
    a.land = std::move(land);
    return a;
}

// The names an ozone product gives its arrays, in capitals.
constexpr std::array<std::string_view, 4> kLongitudeNames{"LONGITUDE", "LON", "LONGITUDECENTRE",
                                                          "LONGITUDE_CENTRE"};
constexpr std::array<std::string_view, 4> kLatitudeNames{"LATITUDE", "LAT", "LATITUDECENTRE",
                                                         "LATITUDE_CENTRE"};
constexpr std::array<std::string_view, 5> kOzoneNames{"TOTAL_OZONE", "TOTALOZONE", "O3", "OZONE",
                                                      "TOTAL_O3"};

template <std::size_t N>
const Dataset* namedArray(const std::vector<Dataset>& all,
                          const std::array<std::string_view, N>& names) {
    for (const auto name : names)
        for (const auto& d : all)
            if (isOzoneArray(d) && d.leaf == name) return &d;
    return nullptr;
}

SafAnswer findOzone(hid_t file, const std::vector<Dataset>& all) {
    SafAnswer a;
    const Dataset* lon = namedArray(all, kLongitudeNames);
    const Dataset* lat = namedArray(all, kLatitudeNames);
    const Dataset* o3 = namedArray(all, kOzoneNames);
    if (!lon || !lat || !o3) {
        a.nothing = "no 1-D float datasets named as longitude, latitude and total ozone";
        return a;
    }
    const hsize_t n = lon->dims[0];
    if (lat->dims[0] != n || o3->dims[0] != n) {
        a.nothing = "the longitude, latitude and ozone datasets differ in length";
        return a;
    }
    if (n > kMaxOzoneCount) {
        a.nothing = "the ozone datasets are too long";
        return a;
    }
    OzoneDatasets o;
    o.longitudePath = lon->path;
    o.latitudePath = lat->path;
    o.ozonePath = o3->path;
    o.longitudes = readAll<float>(file, *lon, H5T_NATIVE_FLOAT, n);
    o.latitudes = readAll<float>(file, *lat, H5T_NATIVE_FLOAT, n);
    o.ozone = readAll<float>(file, *o3, H5T_NATIVE_FLOAT, n);
    a.ozone = std::move(o);
    return a;
}

}  // namespace

int decodeSafMain(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "tesmar-decode: usage: tesmar-decode saf FILE\n";
        return 2;
    }
    const std::string file = argv[2];
    // The library's own error printing would fill our standard error; its results are checked.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    try {
        if (H5Fis_hdf5(file.c_str()) <= 0)
            throw Refused{"the HDF5 library does not take it as HDF5"};
        Id f(H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
        if (!f.ok()) throw Refused{"the HDF5 library cannot open it"};
        std::vector<Dataset> all;
        if (H5Lvisit(f.get(), H5_INDEX_NAME, H5_ITER_INC, collect, &all) < 0)
            throw Refused{"the HDF5 library cannot walk its groups"};
        const std::string name = std::filesystem::path(file).filename().string();
        const SafAnswer answer =
            isOzoneName(name) ? findOzone(f.get(), all) : findLand(f.get(), all, name);
        std::cout << safAnswerText(answer) << '\n';
        return std::cout.flush() ? 0 : 1;
    } catch (const Refused& r) {
        std::cerr << "tesmar-decode: " << r.why << '\n';
        return 1;
    }
}
