#pragma once
// What a folder holds, for the operator's look at what has been received: names, sizes and
// modification times, newest first, as the cycle judges arrivals by those times.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace station {

struct ListedEntry {
    std::string name;
    bool folder = false;
    std::uintmax_t bytes = 0;   // 0 for a folder
    std::int64_t modified = 0;  // UTC epoch seconds
};

struct FolderListing {
    std::vector<ListedEntry> entries;  // newest first, then by name
    std::string error;                 // why the folder could not be read, else empty
};

FolderListing listFolder(const std::filesystem::path& folder);

}  // namespace station
