/*
 * `readSafFile` loads the whole file, up to 256 MiB, and checks the HDF5 signature. It then asks
 * the decode helper, in a child process with a time limit, and picks the ozone or land path by
 * file name. Each path prefers the helper's dataset and otherwise falls back to the fixed-offset
 * reader. On failure the message joins the helper's reason with the fallback's. A helper failure
 * is held as a Result rather than returned, so the fallback still runs.
 */
#include "viewer/formats/saf_reader.h"

#include <fstream>

#include "common/child_process.h"
#include "viewer/formats/saf_answer.h"
#include "viewer/formats/saf_fallback.h"

namespace tesmar::formats {

namespace {

namespace fs = std::filesystem;
using R = station::Result<SafProduct>;

// No SAF product comes near this; a larger file is not read into memory.
constexpr std::uintmax_t kLargestFile = 256u << 20;

// Formats dimensions as, e.g., "651 x 1701".
std::string dims(long rows, long columns) {
    return std::to_string(rows) + " x " + std::to_string(columns);
}

// What the helper found, or why it found nothing.
station::Result<SafAnswer> askHelper(const fs::path& path, std::chrono::milliseconds limit) {
    using A = station::Result<SafAnswer>;
    // Runs the decode program with the arguments "saf" and the path, stopped after `limit`.
    station::ChildOptions options;
    options.timeout = limit;
    auto run = station::runProgram(decodeProgram(), {"saf", path.string()}, options);
    if (!run) return A::failure("the decoder cannot be started: " + run.error());
    if (run->timedOut)
        return A::failure("the decoder took longer than " + std::to_string(limit.count()) + " ms");
    if (run->signal != 0)
        return A::failure("the decoder ended on signal " + std::to_string(run->signal));
    // Keeps only the first line of the helper's error output, with its 15-character
    // "tesmar-decode: " prefix removed.
    if (run->exitCode != 0) {
        std::string why = run->err.substr(0, run->err.find('\n'));
        if (why.rfind("tesmar-decode: ", 0) == 0) why.erase(0, 15);
        return A::failure(why.empty() ? "the decoder failed" : why);
    }
    return readSafAnswer(run->out);
}

// Helper datasets are filtered by usableObservations, just as the fallback's arrays are.
R ozoneProduct(std::span<const std::uint8_t> bytes, const station::Result<SafAnswer>& answer) {
    if (answer && answer->ozone) {
        const auto& o = *answer->ozone;
        return SafProduct{
            OzoneProduct{"datasets " + o.longitudePath + " " + o.latitudePath + " " + o.ozonePath,
                         usableObservations(o.longitudes, o.latitudes, o.ozone)}};
    }
    auto read = readOzoneAtOffsets(bytes);
    // The message carries the helper's reason, either its "nothing found" text or its failure,
    // followed by the layout's length error.
    if (!read)
        return R::failure("holds no ozone product: no ozone datasets (" +
                          (answer ? answer->nothing : answer.error()) + ") and it " + read.error());
    return SafProduct{OzoneProduct{"offsets " + std::to_string(kOzoneLongitudeOffset) + " " +
                                       std::to_string(kOzoneLatitudeOffset) + " " +
                                       std::to_string(kOzoneValueOffset),
                                   std::move(*read)}};
}

R landProduct(const std::string& name, std::span<const std::uint8_t> bytes,
              const station::Result<SafAnswer>& answer) {
    LandProduct p;
    p.scaling = scalingNamedIn(name);
    const SafRegion* region = regionNamedIn(name);
    // A region named in the file name must match the dataset's dimensions. A name without a region
    // falls back to matching by dimensions.
    if (answer && answer->land) {
        const auto& d = *answer->land;
        if (region && (region->rows != d.rows || region->columns != d.columns))
            return R::failure("its dataset " + d.path + " is " + dims(d.rows, d.columns) +
                              ", not the " + std::string(region->name) + " region's " +
                              dims(region->rows, region->columns));
        if (!region) region = regionWithSize(d.rows, d.columns);
        if (!region)
            return R::failure("names no known region and its dataset " + d.path + " (" +
                              dims(d.rows, d.columns) + ") matches none");
        p.region = *region;
        p.source = "dataset " + d.path;
        // Copied, since the answer is const.
        p.raw = d.raw;
        return SafProduct{std::move(p)};
    }
    // No dataset found: the known layout, its region by name or else by the file's exact size.
    if (!region)
        for (const auto& r : kSafRegions)
            if (landLayoutSize(r) == bytes.size()) region = &r;
    const std::string why = answer ? answer->nothing : answer.error();
    if (!region) return R::failure("names no known region and holds no land dataset (" + why + ")");
    auto raw = readLandAtOffset(bytes, *region);
    if (!raw) return R::failure("holds no land dataset (" + why + ") and it " + raw.error());
    p.region = *region;
    p.source = "offset " + std::to_string(kLandDataOffset);
    p.raw = std::move(*raw);
    return SafProduct{std::move(p)};
}

}  // namespace

R readSafFile(const fs::path& path, std::chrono::milliseconds limit) {
    std::error_code ec;
    // The size comes from the filesystem before reading, and any error there reports the file as
    // unreadable.
    const auto size = fs::file_size(path, ec);
    if (ec) return R::failure("cannot be read");
    if (size > kLargestFile) return R::failure("is too large for a SAF product");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return R::failure("cannot be read");
    // Checked before the helper is started, so a file that is not HDF5 never spawns a process.
    if (!hasHdf5Signature(bytes)) return R::failure("is not an HDF5 file");

    const auto answer = askHelper(path, limit);
    const std::string name = path.filename().string();
    // The name alone decides the product kind: any name holding the ozone mark takes the ozone
    // path.
    return isOzoneName(name) ? ozoneProduct(bytes, answer) : landProduct(name, bytes, answer);
}

}  // namespace tesmar::formats
