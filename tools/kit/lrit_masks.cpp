#include "tools/kit/lrit_masks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "tools/kit/bit_mask.h"
#include "tools/kit/mask_files.h"
#include "viewer/missions/coast_mask.h"
#include "viewer/missions/lrit_mapping.h"

namespace kit {

namespace m = tesmar::missions;
using F = m::LritFamilyId;

const std::array<F, 4>& lritMaskFamilies() {
    static const std::array<F, 4> families{F::Meteosat7Infrared, F::Goes, F::Mtsat, F::Himawari};
    return families;
}

namespace {

// A mask file being drawn, held whole: its header, then every byte the background.
class MaskFile {
  public:
    explicit MaskFile(F id)
        : id_(id),
          layout_(*m::lritMaskLayout(id)),
          // GOES marks coast with set bits; the others with clear bits in a set background.
          coastBit_(id == F::Goes),
          bytes_(static_cast<std::size_t>(layout_.fileBytes), coastBit_ ? '\0' : '\xFF') {
        const int rowBytes = m::lritMaskRow(id, 1)->bytes;
        const auto headerBytes = static_cast<std::size_t>(layout_.headerBytes);
        // A picture of whole rows over the bytes after the header; the MTSAT-style rows start
        // a fraction of a byte further on each line, so there the picture shows them sheared
        // and a few padding bytes follow it.
        const int width = 8 * rowBytes;
        const int height = static_cast<int>((layout_.fileBytes - layout_.headerBytes) / rowBytes);
        const std::string header =
            id == F::Goes ? bmpHeader(width, height) : pbmHeader(width, height, headerBytes);
        bytes_.replace(0, std::min(header.size(), headerBytes), header);
    }

    void mark(int u, int i) {
        const auto row = m::lritMaskRow(id_, u);
        const int bit = m::lritMaskBit(id_, i);
        if (!row || bit < 0) return;
        put(row->offset, bit, coastBit_);
        // The viewer reads an MTSAT-style cell together with the rest of its byte, and a clear
        // cell before set ones reads as land: a clear right neighbour keeps it coast.
        const bool byteRule = id_ == F::Mtsat || id_ == F::Himawari;
        if (byteRule && (bit + 1) % 8 != 0) put(row->offset, bit + 1, false);
    }

    std::string take() { return std::move(bytes_); }

  private:
    void put(std::int64_t rowOffset, int bit, bool value) {
        auto& byte = bytes_[static_cast<std::size_t>(rowOffset + bit / 8)];
        const auto cell = static_cast<unsigned char>(0x80u >> (bit % 8));
        const auto b = static_cast<unsigned char>(byte);
        byte = static_cast<char>(value ? (b | cell) : (b & ~cell));
    }

    F id_;
    m::LritMaskLayout layout_;
    bool coastBit_;
    std::string bytes_;
};

}  // namespace

std::string lritMaskFile(const std::vector<CoastLine>& lines, F id) {
    const auto& family = m::lritFamily(id);
    MaskFile mask(id);
    // As on the Native grid: a step longer than 200 grid cells is a gap in the data.
    const int longestStep =
        std::max(1, static_cast<int>(std::lround(200.0 * family.lines() / 3712.0)));
    const auto joining = [&](int u, int i) {
        if (m::imageToGeo(family, {u - 1, i})) mask.mark(u, i);
    };
    for (const auto& line : lines) {
        std::optional<m::ImagePoint> previous;
        for (const auto& p : line) {
            const auto here = m::geoToImage(family, {p.lon / 100.0, p.lat / 100.0});
            if (here) {
                if (previous && std::max(std::abs(here->line - previous->line),
                                         std::abs(here->pixel - previous->pixel)) <= longestStep)
                    forEachCellOnLine(previous->line + 1, previous->pixel, here->line + 1,
                                      here->pixel, joining);
                mask.mark(here->line + 1, here->pixel);
            }
            previous = here;
        }
    }
    return mask.take();
}

}  // namespace kit
