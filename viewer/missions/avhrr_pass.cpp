/*
 * Reads an AVHRR pass from HRPT line files or EPS products and draws a three-channel composite
 * into the raster. identifyAvhrrPass checks the files, sets the kind from the file size and orders
 * the files by the time in their names. drawAvhrrPass lists every line's file and offset, fixes
 * which sample lands on which column, and then reads only the last line that falls on each row. It
 * opens each file once, on first use. avhrrLabel and avhrrGeometry describe the result for
 * display.
 */
#include "viewer/missions/avhrr_pass.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

#include "common/positioned_read.h"

namespace tesmar::missions {

namespace fs = std::filesystem;

namespace {

bool digits(const std::string& s, std::size_t at, std::size_t n) {
    if (at + n > s.size()) return false;
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(at), s.begin() + static_cast<std::ptrdiff_t>(at + n),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// "yyyymmddhhmmss" of a name: EPS products give their sensing start after "AVHR_xxx_1B_M01_",
// HRPT files "avhrr_yyyymmdd_hhmmss".
station::Result<std::string> nameTime(const std::string& name, AvhrrKind kind) {
    using R = station::Result<std::string>;
    if (kind == AvhrrKind::Eps) {
        // The sensing start begins 16 characters after the first "AVHR_", past the "_xxx_1B_Mnn_"
        // fields. Only that first match is tried.
        const auto at = name.find("AVHR_");
        if (at == std::string::npos || !digits(name, at + 16, 14))
            return R::failure(name + ": not the name of an EPS AVHRR product (AVHR_xxx_1B_Mnn_yyyymmddhhmmssZ...)");
        return name.substr(at + 16, 14);
    }
    const auto at = name.find("avhrr_");
    if (at == std::string::npos || !digits(name, at + 6, 8) || !digits(name, at + 15, 6))
        return R::failure(name + ": not the name of an HRPT file (avhrr_yyyymmdd_hhmmss_...)");
    // The separator at offset 14 is not checked; the result is the 14 digits without it.
    return name.substr(at + 6, 8) + name.substr(at + 15, 6);
}

// One file open for the length of a drawing; reads that the file cannot satisfy are zeros.
class PassFile {
public:
    explicit PassFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    // A copy would close the same descriptor twice.
    PassFile(const PassFile&) = delete;
    PassFile& operator=(const PassFile&) = delete;
    ~PassFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool read(std::int64_t at, std::uint8_t* out, std::size_t n) const { return station::readFullyAt(fd_, at, out, n); }

private:
    int fd_;
};

// The sample block's 8-bit value of channel c (1 .. 5) at sample j.
std::uint8_t sampleValue(AvhrrKind kind, const std::uint8_t* block, int c, int j) {
    // HRPT interleaves the five channels sample by sample, 10 bytes per sample, while EPS stores
    // each channel as its own run of 2048 words. For example, channel 2 at sample 3 is byte 32 in
    // HRPT and byte 4102 in EPS. Neither form reaches past byte 20479.
    const std::size_t at = kind == AvhrrKind::Hrpt ? static_cast<std::size_t>(10 * j + 2 * (c - 1))
                                                   : static_cast<std::size_t>(4096 * (c - 1) + 2 * j);
    const unsigned word = (unsigned{block[at]} << 8) | block[at + 1];
    // Words are big-endian. HRPT drops 2 low bits and EPS drops 6, and then the low 8 bits are
    // kept, so 1023 (HRPT) and 16383 (EPS) both give 255.
    return static_cast<std::uint8_t>((kind == AvhrrKind::Hrpt ? word / 4 : word / 64) % 256);
}

// The pass as one run of lines (HRPT) or records (EPS): where each is stored.
struct Line {
    std::size_t file;
    std::int64_t offset;  // of its sample block
};

int epsRecords(std::int64_t bytes) {
    // The last record's samples are whole though its trailing bytes are cut off.
    const std::int64_t after = bytes - kEpsFirstRecord;
    if (after < kAvhrrSampleBytes) return 0;
    // A product of exactly kEpsProductBytes gives (28792776 - 20480) / 26660 + 1 = 1080 records.
    return static_cast<int>((after - kAvhrrSampleBytes) / kEpsRecordBytes + 1);
}

}  // namespace

station::Result<AvhrrPass> identifyAvhrrPass(const std::vector<fs::path>& files) {
    using R = station::Result<AvhrrPass>;
    if (files.empty()) return R::failure("no AVHRR files were given");
    AvhrrPass pass;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const auto& path = files[k];
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return R::failure(path.string() + ": no such file");
        const auto bytes = static_cast<std::int64_t>(fs::file_size(path, ec));
        if (ec) return R::failure(path.string() + ": cannot be read");
        // Kind rests on size alone: every other size is taken as HRPT.
        const AvhrrKind kind = bytes == kEpsProductBytes ? AvhrrKind::Eps : AvhrrKind::Hrpt;
        if (k == 0) pass.kind = kind;
        if (kind != pass.kind)
            return R::failure(path.string() + ": an " + (kind == AvhrrKind::Eps ? "EPS product" : "HRPT file") +
                              " among " + (pass.kind == AvhrrKind::Eps ? "EPS products" : "HRPT files") +
                              " (EPS products are exactly 28797877 bytes)");
        auto time = nameTime(path.filename().string(), kind);
        if (!time) return R::failure(time.error());
        pass.files.push_back({path, *time, bytes});
    }
    // The times are fixed-width digit strings, so string order is time order. The sort is stable,
    // so equal times keep the order given.
    std::stable_sort(pass.files.begin(), pass.files.end(),
                     [](const AvhrrFile& a, const AvhrrFile& b) { return a.time < b.time; });
    pass.nametime = pass.files.front().time.substr(0, 12);
    return pass;
}

int avhrrChannel(int entry) { return std::max(entry, 1); }

// Pan 0 starts at sample 1125, pan 2 at 675, and pan 5 at 0.
int firstSwathSample(int pan) { return 1125 - 225 * std::clamp(pan, 0, 5); }

int swathColumn(int j, const AvhrrSettings& s) {
    const int d = s.scope();
    const int first = firstSwathSample(s.pan);
    const int last = std::min(kAvhrrSamples - 1, (s.gsize - 1) * d - 225 * std::clamp(s.pan, 0, 5) + 1125);
    // The grid test counts from sample 0, not from first. With pan 2 and d = 2, sample 675 is
    // dropped, and samples 676 and 678 become columns 0 and 1.
    if (j < first || j > last || j % d != 0) return -1;
    return (j - first) / d;
}

station::Result<AvhrrDrawn> drawAvhrrPass(const AvhrrPass& pass, const AvhrrSettings& s, display::Raster& g) {
    using R = station::Result<AvhrrDrawn>;
    for (const int c : s.channels)
        if (c < 1 || c > kAvhrrChannels)
            return R::failure("AVHRR channel " + std::to_string(c) + " does not exist: the channels are 1 to 5");
    const int d = s.scope();
    if (d < 1 || d > 5) return R::failure("the resolution must be 1 to 5");
    // One row and one column past the picture are cleared too, since rowOf can give gsizev.
    const int rowsHeld = std::min(s.gsizev + 1, display::kRasterRows);
    const int columnsHeld = std::min(s.gsize + 1, display::kRasterCols);
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < rowsHeld; ++r) std::fill_n(g.row(p, r), columnsHeld, std::uint8_t{0});

    AvhrrDrawn out;
    // Every line of the pass in order, with where its samples are.
    std::vector<Line> lines;
    const bool eps = pass.kind == AvhrrKind::Eps;
    // HRPT skips whole files, while EPS keeps every file and skips records further down.
    const std::size_t firstFile = eps ? 0 : static_cast<std::size_t>(std::max(s.skip, 0));
    if (!eps && firstFile >= pass.files.size())
        return R::failure("the pass has " + std::to_string(pass.files.size()) + " files: skipping " +
                          std::to_string(s.skip) + " leaves none");
    for (std::size_t f = firstFile; f < pass.files.size(); ++f) {
        const auto bytes = pass.files[f].bytes;
        if (eps) {
            for (int r = 0; r < epsRecords(bytes); ++r)
                lines.push_back({f, kEpsFirstRecord + static_cast<std::int64_t>(r) * kEpsRecordBytes});
        } else {
            // Whole lines only: a partial last line is not read, and the picture says so.
            if (bytes % kHrptLineBytes != 0) out.incomplete = true;
            for (std::int64_t l = 0; l < bytes / kHrptLineBytes; ++l)
                lines.push_back({f, l * kHrptLineBytes + kHrptSkippedBefore});
        }
    }
    const int total = static_cast<int>(lines.size());
    const int skipped = eps ? kEpsSkipLines * std::max(s.skip, 0) : 0;
    if (eps && skipped >= total)
        return R::failure("the pass has " + std::to_string(total) + " records: skipping " + std::to_string(skipped) +
                          " leaves none");
    // Line n goes to a row; of the lines of one row the last stays, so only it is read.
    const auto rowOf = [&](int n) {
        // Records before skipped all clamp to row 0, so with d = 1 and skip 1, record 540 is the
        // one read for row 0. Lines past the last row collect on row gsizev, which lies outside
        // the picture height.
        if (eps) return std::clamp(static_cast<int>(std::floor((n - skipped) / static_cast<double>(d))), 0, s.gsizev);
        return std::min(s.gsizev, n / d);
    };
    // EPS reads each group of d records and keeps the last; HRPT rows are n div d of every line.
    const auto kept = [&](int n) { return eps ? std::min(n + d - 1, total - 1) : n; };
    const int step = eps ? d : 1;

    std::vector<std::pair<int, int>> columns;  // sample, column
    // This is computed once, because the same samples land on the same columns on every row.
    for (int j = 0; j < kAvhrrSamples; ++j)
        if (const int col = swathColumn(j, s); col >= 0 && col < columnsHeld) columns.emplace_back(j, col);
    // HRPT files before firstFile are never opened.
    std::vector<std::unique_ptr<PassFile>> files(pass.files.size());
    std::vector<std::uint8_t> block(kAvhrrSampleBytes);
    int n = 0;
    for (; n < total; n += step) {
        const int row = rowOf(n);
        // A line whose successor lands on the same row is passed over, so each row is read once,
        // from its last line.
        if (n + step < total && rowOf(n + step) == row) continue;
        const Line& line = lines[static_cast<std::size_t>(kept(n))];
        auto& file = files[line.file];
        if (!file) file = std::make_unique<PassFile>(pass.files[line.file].path);
        // A short read marks the picture incomplete, but the row is still written from the block.
        if (!file->read(line.offset, block.data(), block.size())) out.incomplete = true;
        for (int p = 0; p < 3; ++p) {
            std::uint8_t* cells = g.row(p, row);
            for (const auto& [j, col] : columns) cells[col] = sampleValue(pass.kind, block.data(), s.channels[static_cast<std::size_t>(p)], j);
        }
    }
    // After the loop, n is the first step at or past total. That gives total / d rows for HRPT,
    // and total / d rounded up for EPS, skipped records included. For example, 3000 HRPT lines at
    // d = 2 give 1500 rows and a height of min(740, 1500) = 740.
    out.rows = n / d;
    out.width = std::min(s.gsize, kAvhrrSamples);
    out.height = std::min(s.gsizev, out.rows);
    // The height is zero when no whole line was listed, or when gsizev is not positive.
    if (out.height <= 0) return R::failure("the pass holds no line to show");
    return out;
}

std::string avhrrLabel(const AvhrrPass& pass, const std::array<int, 3>& channels) {
    std::string t = pass.files.empty() ? std::string() : pass.files.front().time;
    // An empty pass gives all zeros, and shorter times are padded with zeros.
    t.resize(14, '0');
    // HRPT shows the name's "yyyymmdd_hhmm", EPS "yyyymmdd_hh:mm".
    std::string when = t.substr(0, 8);
    when += '_';
    when.append(t, 8, 2);
    // The characters taken are 0 .. 7, then '_', then 8 .. 9, then ':' for EPS only, then 10 ..
    // 11.
    if (pass.kind == AvhrrKind::Eps) when += ':';
    when.append(t, 10, 2);
    // Only the green digit is clamped to 1 .. 5; red and blue are printed as given.
    return "AVHRR composite " + std::to_string(channels[0]) + std::to_string(std::clamp(channels[1], 1, 5)) +
           std::to_string(channels[2]) + " at " + when;
}

display::PictureGeometry avhrrGeometry(const AvhrrDrawn& drawn, bool descending) {
    display::PictureGeometry geo;
    geo.width = drawn.width;
    geo.height = drawn.height;
    geo.screenOrder = descending;
    geo.lastRow = drawn.height - 1;
    geo.lastCol = drawn.width - 1;
    return geo;
}

}  // namespace tesmar::missions
