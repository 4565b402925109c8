#include "viewer/missions/coast_mask.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <vector>

namespace tesmar::missions {

namespace {

using F = LritFamilyId;

constexpr std::array<std::uint8_t, 3> kGrey{182, 182, 182};
constexpr std::array<std::uint8_t, 3> kOlive{150, 150, 0};

// The mask's row length in bytes.
int rowBytes(F id) {
    switch (id) {
        case F::Goes:
            return 352;
        case F::Meteosat7Visible:
        case F::Meteosat7Infrared:
            return 317;
        case F::Himawari:
        case F::Mtsat:
            return (lritFamily(id).pixelsPerLine + 4) / 8;
        case F::MsgLrit:
            return 0;
    }
    return 0;
}

// The row of line u counted from the start of the file, before it is checked to fit.
std::int64_t rowOffset(F id, std::int64_t u) {
    switch (id) {
        case F::Goes:
            return 62 + 352 * (3248 - u);
        case F::Meteosat7Infrared:
            return 36 + 317 * (2500 - u);
        // The visible image has twice the lines and pixels of the infrared mask: visible
        // line index u - 1 lies on infrared line index (u - 1) div 2, as the two images'
        // mapping puts them (the 2 x 2 visible pixels of an infrared one).
        case F::Meteosat7Visible:
            return 36 + 317 * (2500 - ((u - 1) / 2 + 1));
        case F::Himawari:
        case F::Mtsat: {
            // A row holds cpl + 4.2 bits, so rows start on the byte the bit count reaches;
            // counted in tenths of a bit to keep the truncation exact.
            const std::int64_t cpl = lritFamily(id).pixelsPerLine;
            return 22222 + (10 * cpl + 42) * u / 10 / 8;
        }
        case F::MsgLrit:
            return -1;
    }
    return -1;
}

}  // namespace

std::optional<LritMaskLayout> lritMaskLayout(LritFamilyId id) {
    switch (id) {
        case F::Goes:
            return LritMaskLayout{"goes_coast.bmp", 1'143'358, 62, 1, kGrey};
        case F::Meteosat7Infrared:
            return LritMaskLayout{"met7_countries.pbm", 792'536, 36, 1, kGrey};
        // The same file; the visible image samples it at every other line and pixel.
        case F::Meteosat7Visible:
            return LritMaskLayout{"met7_countries.pbm", 792'536, 36, 2, kGrey};
        case F::Mtsat:
            return LritMaskLayout{"mtsat_coast.pbm", 3'860'404, 22222, 1, kOlive};
        case F::Himawari:
            return LritMaskLayout{"himawari_coast.pbm", 3'860'404, 22222, 1, kOlive};
        case F::MsgLrit:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<LritMaskRow> lritMaskRow(LritFamilyId id, int u) {
    const auto layout = lritMaskLayout(id);
    if (!layout || u < 0) return std::nullopt;
    const LritMaskRow row{rowOffset(id, u), rowBytes(id)};
    if (row.offset < layout->headerBytes || row.offset + row.bytes > layout->fileBytes)
        return std::nullopt;
    return row;
}

int lritMaskBit(LritFamilyId id, int i) {
    if (i < 0) return -1;
    int bit = -1;
    switch (id) {
        case F::Goes:
        case F::Himawari:
        case F::Mtsat:
            bit = i;
            break;
        // Stored from the east: the picture turned round.
        case F::Meteosat7Infrared:
            bit = 2532 - i;
            break;
        case F::Meteosat7Visible:
            bit = 2532 - i / 2;
            break;
        case F::MsgLrit:
            return -1;
    }
    return bit >= 0 && bit < 8 * rowBytes(id) ? bit : -1;
}

bool lritMaskMarks(LritFamilyId id, std::span<const std::uint8_t> row, int i) {
    const int bit = lritMaskBit(id, i);
    if (bit < 0 || static_cast<std::size_t>(bit / 8) >= row.size()) return false;
    const unsigned byte = row[static_cast<std::size_t>(bit / 8)];
    const bool set = (byte & (0x80u >> (bit % 8))) != 0;
    switch (id) {
        case F::Goes:
            return set;
        case F::Meteosat7Infrared:
        case F::Meteosat7Visible:
            return !set;
        // The cell and the rest of its byte read as one number: a clear cell followed by set
        // cells reads 101 or more and is not coast.
        case F::Himawari:
        case F::Mtsat:
            return ((byte << (bit % 8)) & 0xFFu) < 101;
        case F::MsgLrit:
            return false;
    }
    return false;
}

LritMaskResult drawLritCoastMask(const NamedSegment& segment, const LritWindow& window,
                                 const std::filesystem::path& stationDir, display::Raster& g) {
    const auto id = segment.family.id;
    const auto layout = lritMaskLayout(id);
    if (!layout) return {};
    const auto path = stationDir / layout->file;
    LritMaskResult result{path.string(), false, {}};

    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        result.note = "No coast mask " + path.string() + ": shown without coast lines";
        return result;
    }
    if (static_cast<std::int64_t>(size) != layout->fileBytes) {
        result.note = "The coast mask " + path.string() + " has " + std::to_string(size) +
                      " bytes, not " + std::to_string(layout->fileBytes) +
                      ": shown without coast lines";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.note = "Cannot read the coast mask " + path.string() + ": shown without coast lines";
        return result;
    }

    const int degra = std::max(1, window.degra);
    const int step = layout->sampleStep * degra;
    const auto firstMultiple = [step](int from) {
        return (std::max(from, 0) + step - 1) / step * step;
    };
    std::vector<std::uint8_t> row;
    for (int u = firstMultiple(window.filp); u < window.lalp; u += step) {
        const auto where = lritMaskRow(id, u);
        if (!where) continue;
        row.resize(static_cast<std::size_t>(where->bytes));
        in.clear();
        in.seekg(where->offset);
        in.read(reinterpret_cast<char*>(row.data()), where->bytes);
        if (in.gcount() != where->bytes) continue;
        const int r = (u - window.filp) / degra;
        for (int i = firstMultiple(window.ficp); i < window.lacp; i += step) {
            if (!lritMaskMarks(id, row, i)) continue;
            const int c = (i - window.ficp) / degra;
            if (!display::Raster::inside(r, c)) continue;
            for (int p = 0; p < 3; ++p) g.at(p, r, c) = layout->colour[static_cast<std::size_t>(p)];
        }
    }
    result.drawn = true;
    return result;
}

}  // namespace tesmar::missions
