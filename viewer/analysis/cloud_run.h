#pragma once
// A run of the cloud-top analysis over the files a user chose: each file analysed on its own,
// its four lines appended to the station's results file and its tops filed in the table.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "viewer/analysis/cloud_reading.h"
#include "viewer/analysis/cloud_table.h"

namespace tesmar::analysis {

inline constexpr const char* kCloudResultsFile = "cloud_analysis.txt";

// The lines a file adds to the results file: one per top, then a line holding one blank.
std::string cloudResultsText(const CloudFile& file);

struct CloudOutcome {
    std::filesystem::path file;
    std::optional<CloudFile> analysed;
    std::string skipped;  // why, when the file could not be analysed
};

// Analyses the files in order. A file that cannot be analysed is skipped with its reason and
// the run goes on. Fails only when the results file in `station` cannot be opened or written
// (it is created when missing, at the first file analysed, and only ever appended to).
station::Result<std::vector<CloudOutcome>> runCloudTops(
    const std::filesystem::path& station, const std::vector<std::filesystem::path>& files,
    const LimitsOf& limits, bool shortSpan, CloudTable& table,
    const std::function<void(int done, int total)>& progress = {});

}  // namespace tesmar::analysis
