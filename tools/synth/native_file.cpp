// Whole synthetic Native files: the header, then every stored line's block. Apart from the
// header writer, so that what only needs a header (the station kit's templates) does not
// carry the Earth model and its land grid.

#include <fstream>
#include <span>
#include <vector>

#include "common/native_layout.h"
#include "tools/synth/line_source.h"
#include "tools/synth/native_writer.h"

namespace synth {

namespace native = station::native;

station::Result<std::uintmax_t> writeNative(const SyntheticScene& s,
                                            const std::filesystem::path& path) {
    using R = station::Result<std::uintmax_t>;
    const auto tmp = path.parent_path() / (path.filename().string() + ".part");
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return R::failure("cannot create " + tmp.string());

    const std::string header = headerBytes(s);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));

    // A line block: each present channel's record, then the three HRV records, each record
    // after its (zero) line header.
    LineSource source(s);
    const auto visBytes = static_cast<std::size_t>(source.visIrBytes());
    const auto hrvBytes = static_cast<std::size_t>(source.hrvBytes());
    const bool hrv = s.holds(12);
    std::size_t blockBytes = 0;
    for (int k = 1; k <= 11; ++k)
        if (s.holds(k)) blockBytes += native::kLineHeaderBytes + visBytes;
    if (hrv) blockBytes += 3 * (native::kLineHeaderBytes + hrvBytes);

    std::vector<std::uint8_t> block(blockBytes, 0);
    for (int u = 0; u < s.storedLines(); ++u) {
        const int line = source.firstLine() + u;
        std::span<std::uint8_t> at(block);
        for (int k = 1; k <= 11; ++k) {
            if (!s.holds(k)) continue;
            source.visIr(k, line, at.subspan(native::kLineHeaderBytes));
            at = at.subspan(native::kLineHeaderBytes + visBytes);
        }
        for (int i = 0; hrv && i < 3; ++i) {
            source.hrv(3 * (line - 1) + i + 1, at.subspan(native::kLineHeaderBytes));
            at = at.subspan(native::kLineHeaderBytes + hrvBytes);
        }
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size()));
    }
    out.close();
    if (!out) return R::failure("cannot write " + tmp.string());
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) return R::failure("cannot rename " + tmp.string() + ": " + ec.message());
    return std::filesystem::file_size(path);
}

}  // namespace synth
