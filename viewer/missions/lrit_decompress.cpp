/*
 * Scans a folder for compressed inputs with filesIn, skips any whose decompressed output already
 * exists, and decodes the rest. Each name is filed under decompressed, kept or failed in the
 * caller's LritDecompression. decompressLritSegments uses the station's external decompressor with
 * the family's expected size; decompressHimawariArchives uses the bzip2 decoder.
 */
#include "viewer/missions/lrit_decompress.h"

#include <algorithm>

#include "common/decompressor.h"
#include "viewer/missions/lrit_family.h"

namespace tesmar::missions {

namespace {

bool endsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The regular files of a folder whose names pass `take`, sorted; nothing when it cannot be
// listed (said in `failed`).
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder, auto take,
                                           std::vector<LritFailure>& failed) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    if (ec) {
        failed.push_back({folder.string(), "cannot be listed: " + ec.message()});
        return found;
    }
    for (; it != end; it.increment(ec)) {
        // An error during iteration stops the listing and keeps what was found so far, without a
        // failure entry.
        if (ec) break;
        const auto name = it->path().filename().string();
        if (take(name) && it->is_regular_file(ec)) found.push_back(it->path());
    }
    // Sorting fixes the processing order.
    std::sort(found.begin(), found.end());
    return found;
}

void record(const station::Decompression& d, LritDecompression& out) {
    if (d.ok) {
        out.decompressed.push_back(d.output.filename().string());
    } else {
        out.failed.push_back({d.input.filename().string(), d.reason});
    }
}

}  // namespace

void decompressLritSegments(const std::filesystem::path& station, LritDecompression& out) {
    const auto folder = station / "lrit";
    const station::ExternalDecompressor deco(station::ExternalDecompressor::stationSettings(station, folder));
    for (const auto& input : filesIn(folder, [](const std::string& n) { return endsWith(n, "-C_"); }, out.failed)) {
        const auto plain = station::decompressedSegmentName(input.filename().string());
        // The plain name is identified, or the compressed name when no plain name is derived.
        // identifyLritSegment refuses any name holding "-C_", so the failure reason is then its
        // error text.
        const auto named = identifyLritSegment(plain.value_or(input.filename().string()));
        if (!plain || !named) {
            out.failed.push_back({input.filename().string(), named ? "not a segment name" : named.error()});
            continue;
        }
        std::error_code ec;
        // An existing decompressed file leaves the segment as kept. An error from exists counts as
        // absent, so decoding is tried.
        if (std::filesystem::exists(folder / *plain, ec)) {
            out.kept.push_back(input.filename().string());
            continue;
        }
        // The expected size is this channel's header plus linesPerSegment lines of lineBytes each.
        // For a GOES visible segment that is 6268 + 464 * 3520 bytes.
        station::DecompressionJob job{input, static_cast<std::uint64_t>(named->family.segmentBytes(named->header))};
        record(deco.decompress(job), out);
    }
}

void decompressHimawariArchives(const std::filesystem::path& folder, LritDecompression& out) {
    const station::ArchiveDecompressor bunzip(station::ArchiveFormat::Bzip2);
    const auto take = [](const std::string& n) { return n.rfind("IMG_DK", 0) == 0 && endsWith(n, ".bz2"); };
    for (const auto& input : filesIn(folder, take, out.failed)) {
        std::error_code ec;
        // When outputFor gives no target, the archive is decoded without the existence check.
        if (const auto target = bunzip.outputFor(input); target && std::filesystem::exists(*target, ec)) {
            out.kept.push_back(input.filename().string());
            continue;
        }
        record(bunzip.decompress({input, std::nullopt}), out);
    }
}

}  // namespace tesmar::missions
