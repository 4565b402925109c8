#pragma once
// Parts of a program kept in shared modules beside its executable and loaded the first time
// they are needed. A command-line picture then pays for loading the large libraries behind
// such a part (Qt's painting, netCDF with HDF5) only when it uses them: loading them took
// longer than making the picture.

#include <filesystem>
#include <string>
#include <string_view>

namespace station {

// The address of `symbol` in the module `file` (for example "tesmar-netcdf.so"), looked for
// beside the running program, then in `fallbackDir` (the build tree's folder, for the tests
// that run from elsewhere). A module is loaded once and stays. Null, with `why` set, when it
// cannot be found or loaded.
void* moduleSymbol(std::string_view file, const char* symbol,
                   const std::filesystem::path& fallbackDir, std::string& why);

}  // namespace station
