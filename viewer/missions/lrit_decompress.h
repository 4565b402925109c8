#pragma once
// "Decompress" and "Bunzip decompress" of the segment images: every compressed segment in the
// station's lrit/ folder goes to the station's decompressor, one at a time, and Himawari's
// bzip2 archives are decoded in process. An image already decompressed is left as it is.

#include <filesystem>
#include <string>
#include <vector>

namespace tesmar::missions {

struct LritFailure {
    std::string file;
    std::string reason;
};

struct LritDecompression {
    std::vector<std::string> decompressed;  // the names made
    std::vector<std::string> kept;          // compressed segments whose decompressed file was there
    std::vector<LritFailure> failed;
};

// The "-C_" segments of `station`/lrit through `station`/deco, each expected at its family's
// size. A folder that cannot be listed is a failure of its own.
void decompressLritSegments(const std::filesystem::path& station, LritDecompression& out);
// Every "IMG_DK*.bz2" of `folder`, decoded beside it.
void decompressHimawariArchives(const std::filesystem::path& folder, LritDecompression& out);

}  // namespace tesmar::missions
