#pragma once
// The header of a classic netCDF file (CDF-1, CDF-2 and CDF-5), walked before the netCDF
// library reads it: the library allocates for every count and name length the header states
// before it reads what they describe, so a header that claims 4 GiB of names in a file of a few
// hundred bytes would have the helper ask for 4 GiB. Every count and length must fit in what is
// left of the file.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

// Why the classic header read from `in` (a file of `size` bytes) cannot be taken, or nothing
// when it fits its file. Files of any other kind (netCDF-4 is HDF5) are left to the library.
std::optional<std::string> classicHeaderRefusal(std::istream& in, std::uint64_t size);
