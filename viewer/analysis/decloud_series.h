#pragma once
// The de-cloud series' order and names: the chosen Native files ordered by their full scene
// time (equal times keep the order they were chosen in), each composed picture saved as
// prods/Debbq_<time>.jpg. A file whose time is not twelve digits cannot be placed or named
// (a header time with path characters would write outside prods/) and is left out.

#include <filesystem>
#include <string>
#include <vector>

namespace tesmar::analysis {

struct SeriesCandidate {
    std::filesystem::path file;
    std::string bsc;    // the header's scene time, when it could be read
    std::string error;  // why the header could not be read
};

struct SeriesEntry {
    std::filesystem::path file;
    std::string bsc;
};

struct SeriesSkip {
    std::filesystem::path file;
    std::string reason;
};

struct SeriesOrder {
    std::vector<SeriesEntry> entries;  // in series order
    std::vector<SeriesSkip> skipped;
};

bool isSceneTime(const std::string& bsc);

SeriesOrder orderSeries(const std::vector<SeriesCandidate>& candidates);

// The name of a composed picture in prods/.
std::string decloudPictureName(const std::string& bsc, const std::string& extension = ".jpg");

}  // namespace tesmar::analysis
