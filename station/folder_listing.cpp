/*
 * Lists one folder's entries with their size and modification time, newest first, ties by name. An
 * error opening or stepping through the folder is kept in error along with the entries read so
 * far; an entry whose details cannot be read is skipped.
 */
#include "station/folder_listing.h"

#include <algorithm>
#include <chrono>

namespace station {

namespace fs = std::filesystem;

FolderListing listFolder(const fs::path& folder) {
    FolderListing listing;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        listing.error = folder.string() + ": " + ec.message();
        return listing;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // A file deleted by the cycle while we look is simply left out.
        std::error_code entryError;
        ListedEntry e;
        e.name = it->path().filename().string();
        // A folder gets no size; bytes keeps its default.
        e.folder = it->is_directory(entryError);
        if (!e.folder) e.bytes = it->file_size(entryError);
        const auto t = it->last_write_time(entryError);
        if (entryError) continue;
        // file_clock is converted to the system clock, then to whole seconds since the Unix epoch.
        e.modified = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::file_clock::to_sys(t).time_since_epoch())
                         .count();
        listing.entries.push_back(std::move(e));
    }
    if (ec) listing.error = folder.string() + ": " + ec.message();
    std::sort(listing.entries.begin(), listing.entries.end(), [](const auto& a, const auto& b) {
        // Example: a file at 200 comes before one at 100; two files both at 150 order by name, "a"
        // before "b".
        return a.modified != b.modified ? a.modified > b.modified : a.name < b.name;
    });
    return listing;
}

}  // namespace station
