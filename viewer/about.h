#pragma once
// What About tells: the program, its version, the station it works on and the libraries it
// was built with.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tesmar {

struct LibraryVersion {
    std::string name;
    std::string version;
};

// The version of this build (the project's version in CMake).
std::string_view programVersion();

// The libraries of the core with their versions: taken from the library where it tells them
// (libpng), else from the headers the program was built with. netCDF is loaded only for a
// NetCDF export, so its version comes from its headers and asking does not load it.
std::vector<LibraryVersion> libraryVersions();

// The About text; `more` adds the libraries only the caller knows (the window system).
std::string aboutText(const std::filesystem::path& station,
                      const std::vector<LibraryVersion>& more = {});

}  // namespace tesmar
