/*
 * Reads and writes the two small text files that locate a station: cd.txt, with three lines
 * (station directory, received folder, received13 folder), and cdr.txt, with one line (the remote
 * station). Every read goes through lines() and every write through writeLines, which hands the
 * text to writeFileAtomically. cdRefusal first calls readCd and judges only a cd.txt that readCd
 * accepted.
 */
#include "station/station_paths.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "common/atomic_file.h"

namespace station {

namespace fs = std::filesystem;

namespace {

// A missing or unreadable file gives an empty vector, which callers take as missing. A trailing
// '\r' is dropped, so a file written with CRLF endings such as "a\r\nb\r\n" yields "a" and "b".
std::vector<std::string> lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// One path per line, each ending in '\n'; the stream's state after writing is what the writer
// reports, and a failure is passed up with its error.
Result<bool> writeLines(const fs::path& file, const std::vector<fs::path>& values, IfExists ifExists) {
    const auto written = writeFileAtomically(
        file,
        [&](std::ostream& out) {
            for (const auto& v : values) out << v.string() << '\n';
            return static_cast<bool>(out);
        },
        ifExists);
    if (!written) return Result<bool>::failure(written.error());
    return true;
}

}  // namespace

std::optional<StationPaths> readCd(const fs::path& dir) {
    const auto l = lines(dir / "cd.txt");
    // Lines past the third are ignored; an empty line among the first three rejects the whole
    // file, e.g. "st\n\nrx\n" fails on l[1].
    if (l.size() < 3 || l[0].empty() || l[1].empty() || l[2].empty()) return std::nullopt;
    return StationPaths{l[0], l[1], l[2]};
}

std::optional<std::string> cdRefusal(const fs::path& dir) {
    const auto paths = readCd(dir);
    if (!paths) return std::nullopt;
    const auto cd = (dir / "cd.txt").string();
    // Kept in file order so that n + 1 is the line number the refusal names.
    const fs::path* lines[] = {&paths->cdo, &paths->received, &paths->received13};
    for (std::size_t n = 0; n < 3; ++n) {
        const auto& text = lines[n]->native();
        const auto control = std::find_if(text.begin(), text.end(), [](char c) {
            // DEL, or any byte below 0x20, tab included; the cast keeps bytes from 0x80 up, such
            // as UTF-8 letters, from counting.
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        // The line itself is not repeated: it would break the one line of the refusal.
        if (control != text.end())
            return cd + ": line " + std::to_string(n + 1) +
                   " holds control characters; cd.txt is three lines naming the station "
                   "directory and the two folders the reception client writes into";
    }
    const std::pair<const fs::path*, const char*> folders[] = {
        {&paths->received, "the reception folder"},
        {&paths->received13, "the reception folder of other missions"}};
    for (const auto& [folder, what] : folders) {
        std::error_code ec;
        // Looked at without its trailing '/': a file named "x/" is "not found", not a file.
        const auto status =
            fs::status(folder->has_filename() ? *folder : folder->parent_path(), ec);
        // A folder that is not there yet is left to the cycle: a late mount or the reception
        // client may make it after the processor starts.
        if (status.type() == fs::file_type::not_found) continue;
        // A not-found status was already skipped, so an error here is a folder that exists but
        // cannot be examined.
        if (ec)
            return cd + " names " + what + " " + folder->string() +
                   ", which cannot be looked at (" + ec.message() + ")";
        if (status.type() != fs::file_type::directory)
            return cd + " names " + what + " " + folder->string() + ", which is not a folder";
    }
    return std::nullopt;
}

Result<bool> writeCd(const fs::path& dir, const fs::path& received, const fs::path& received13) {
    // Made absolute so that the station line is still usable when the processor starts from
    // another working directory.
    return writeLines(dir / "cd.txt", {fs::absolute(dir), received, received13}, IfExists::Keep);
}

std::optional<fs::path> readCdr(const fs::path& dir) {
    const auto l = lines(dir / "cdr.txt");
    // Only the first line is read; an empty first line counts as no remote station.
    if (l.empty() || l[0].empty()) return std::nullopt;
    return fs::path(l[0]);
}

Result<bool> writeCdr(const fs::path& dir, const fs::path& remote) {
    return writeLines(dir / "cdr.txt", {remote}, IfExists::Replace);
}

}  // namespace station
