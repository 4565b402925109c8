#include "viewer/about.h"

#include <eccodes_version.h>
#include <jpeglib.h>
#include <libdeflate.h>
#include <netcdf_meta.h>
#include <png.h>

#include <CLI/Version.hpp>
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <nlohmann/json.hpp>

#ifndef TESMAR_VERSION
#error "TESMAR_VERSION comes from the project's version in CMake"
#endif

// libjpeg-turbo gives its version as bare digits, not as a string.
#define TESMAR_TEXT(x) #x
#define TESMAR_EXPANDED_TEXT(x) TESMAR_TEXT(x)

namespace tesmar {

std::string_view programVersion() {
    return TESMAR_VERSION;
}

std::vector<LibraryVersion> libraryVersions() {
    return {
        {"libjpeg-turbo", TESMAR_EXPANDED_TEXT(LIBJPEG_TURBO_VERSION)},
        {"libpng", png_get_libpng_ver(nullptr)},
        {"libdeflate", LIBDEFLATE_VERSION_STRING},
        {"netCDF", NC_VERSION},
        {"CLI11", CLI11_VERSION},
        {"nlohmann-json", std::to_string(NLOHMANN_JSON_VERSION_MAJOR) + "." +
                              std::to_string(NLOHMANN_JSON_VERSION_MINOR) + "." +
                              std::to_string(NLOHMANN_JSON_VERSION_PATCH)},
        // Only the decode helper links it; the viewer never runs it in its own process.
        {"ecCodes", ECCODES_VERSION_STR},
    };
}

std::string aboutText(const std::filesystem::path& station,
                      const std::vector<LibraryVersion>& more) {
    std::error_code ec;  // a station that cannot be made absolute is shown as it was given
    const auto shown = std::filesystem::absolute(station, ec);
    std::string text =
        "Tesmar " + std::string(programVersion()) +
        "\n\nThe viewer of a Meteosat Second Generation station: it opens Native files, "
        "draws, combines and measures their channels, and makes the pictures of "
        "product.txt from every new slot.\n\nStation directory: " +
        (ec ? station : shown).string() + "\n\nLibraries:";
    auto libraries = more;
    for (auto& l : libraryVersions()) libraries.push_back(std::move(l));
    for (const auto& l : libraries) text += "\n  " + l.name + " " + l.version;
    return text;
}

}  // namespace tesmar
