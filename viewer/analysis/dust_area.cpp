/*
 * Runs the dust retrieval for each display point of a square around a click. Points are first
 * sorted into off-picture, off-disk and kept pieces; the kept pieces are then shared among
 * threads. Each thread owns a LineReader and takes indices from one atomic counter, so no piece is
 * computed twice and each writes only its own slot. After the join, the pieces are folded in their
 * original order into counts, painted pixels, result lines and the last result.
 */
#include "viewer/analysis/dust_area.h"

#include <algorithm>
#include <atomic>
#include <ostream>
#include <thread>

#include "common/atomic_file.h"
#include "viewer/analysis/fixed_text.h"
#include "viewer/scene/calibration.h"

namespace tesmar::analysis {

namespace {

// The upper bound of the reach slider; reach 10 gives a square of 101 by 101 points.
constexpr int kMaxReach = 10;

// One display point of the square and, once computed, its retrieval.
struct AreaPiece {
    int x = 0, y = 0;
    nav::GridPoint under;
    std::optional<station::Result<DustResult>> result;
};

bool failed(DustOutcome o) {
    return o != DustOutcome::Classified;
}

}  // namespace

bool dustPainted(const DustResult& r) {
    if (r.outcome != DustOutcome::Classified) return false;
    // Only Classified results get this far; any code not listed is left unpainted.
    switch (r.code) {
        case 1:
        case 3:
        case 5:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

bool dustWritten(const DustResult& r) {
    return dustPainted(r) && r.code != 10 && r.th > 0.14;
}

DustRgb dustPaintColour(const DustResult& r, bool byThickness) {
    if (byThickness) {
        // Each threshold is a weighted mean of neighbouring values: (2 x 1.3 + 0.14) / 3 = 0.913,
        // (2 x 1.3 + 3.5) / 3 = 2.033 and (3.5 + 9.6) / 3 = 4.367.
        if (r.th < (2 * 1.3 + 0.14) / 3) return kDustGreen;
        if (r.th < (2 * 1.3 + 3.5) / 3) return kDustYellow;
        if (r.th < (3.5 + 2 * 4.8) / 3) return kDustRed;
        return kDustBlue;
    }
    const double height = r.tg - r.td;
    if (height < 7) return kDustGreen;
    if (height < 10) return kDustYellow;
    if (height < 13) return kDustRed;
    return kDustBlack;
}

std::string dustResultLine(const DustResult& r) {
    const double values[] = {r.th,          r.tg - r.td,     1000.0 * r.ba,
                             r.t7c - r.t9c, 100.0 * r.sigS9, r.t7c - r.t10c,
                             r.t9c - r.t10c};
    std::string line;
    for (const double v : values) {
        if (!line.empty()) line += "   ";
        line += fixedText(v, 2);
    }
    return line;
}

station::Result<std::filesystem::path> writeDustResults(const std::filesystem::path& stationDir,
                                                        const std::vector<std::string>& lines) {
    const auto target = stationDir / "results_dust.txt";
    const auto written = station::writeFileAtomically(
        target,
        [&](std::ostream& out) {
            for (const auto& l : lines) out << l << '\n';
            return true;
        },
        station::IfExists::Replace);
    if (!written) return station::Result<std::filesystem::path>::failure(written.error());
    return target;
}

station::Result<DustAreaResult> runDustArea(const NativeScene& scene,
                                            const DustAreaRequest& request,
                                            const DustDisplayToGrid& displayToGrid,
                                            const DustProgress& progress) {
    using R = station::Result<DustAreaResult>;
    // All three channels and the time are checked before any reading, so a missing one fails the
    // whole run rather than each point.
    for (const int channel : {9, 10, 7})
        if (!scene.channelPresent(channel))
            return R::failure(
                "Channel " + std::to_string(channel) +
                " is not in this file; the dust retrieval needs channels 7, 9 and 10");
    if (!calib::geome(scene.bsc))
        return R::failure("The scene time \"" + scene.bsc +
                          "\" cannot be read; the detection needs the sun");
    // The caller's thread reads through this first reader; opening it here makes an unreadable
    // file fail before any work is done.
    auto first = LineReader::open(scene);
    if (!first) return R::failure(first.error());

    DustAreaResult out;
    // An out-of-range reach is clamped; reach 2 spans offsets -10 to 10, which gives 21 x 21 = 441
    // points.
    const int reach = std::clamp(request.reach, 1, kMaxReach);
    std::vector<AreaPiece> pieces;
    for (int x = request.x - 5 * reach; x <= request.x + 5 * reach; ++x)
        for (int y = request.y - 5 * reach; y <= request.y + 5 * reach; ++y) {
            // Every point is counted once, so points ends as offPicture + offDisk + computed.
            ++out.points;
            const auto under = displayToGrid(x, y);
            if (!under) {
                ++out.offPicture;
                continue;
            }
            if (!dustClickedPixel(scene, *under)) {
                ++out.offDisk;
                continue;
            }
            pieces.push_back({x, y, *under, std::nullopt});
        }

    // The points are independent: the workers take the next one until none is left, each
    // reading through its own file handle.
    const auto total = static_cast<int>(pieces.size());
    std::atomic<std::size_t> next{0};
    std::atomic<int> done{0};
    const auto work = [&](LineReader& reader, bool tell) {
        // next++ hands out each index once across threads, and a worker stops when its index
        // passes the end.
        for (std::size_t i = next++; i < pieces.size(); i = next++) {
            auto& piece = pieces[i];
            FastRandom random(pieceSeed(request.seed, piece.x, piece.y));
            piece.result =
                retrieveDust(reader, piece.under, request.settings, DustMode::Area, random);
            const int finished = ++done;
            if (tell && progress) progress(finished, total);
        }
    };
    std::vector<LineReader> readers;
    std::vector<std::jthread> helpers;
    // There are at most workers - 1 helpers and never more than the pieces; if a reader fails to
    // open, the run goes on with those opened so far.
    for (int w = 1; w < request.workers && w < total; ++w) {
        auto reader = LineReader::open(scene);
        if (!reader) break;
        readers.push_back(std::move(*reader));
    }
    // Every reader is opened before any thread starts, because pushing into the vector could move
    // a reader that a running thread refers to.
    for (auto& reader : readers) helpers.emplace_back([&work, &reader] { work(reader, false); });
    work(*first, true);
    // The jthread destructors join, so every piece is done before any result is read.
    helpers.clear();  // joins
    if (progress) progress(total, total);

    out.incomplete = first->incomplete();
    for (const auto& reader : readers) out.incomplete = out.incomplete || reader.incomplete();
    for (auto& piece : pieces) {
        if (!piece.result || !*piece.result) {
            // Its pixel lies outside the stored lines or columns the picture shows.
            ++out.offPicture;
            continue;
        }
        const auto& r = **piece.result;
        ++out.computed;
        if (failed(r.outcome)) out.hint = r.text;
        if (dustPainted(r))
            out.pixels.push_back({piece.x, piece.y, r.code, r.th, r.td, r.tg, r.ba,
                                  dustPaintColour(r, request.settings.byThickness)});
        if (dustWritten(r)) out.lines.push_back(dustResultLine(r));
        out.last = r;
    }
    out.written = static_cast<int>(out.lines.size());
    return out;
}

void paintDustPixels(display::Image24& picture, const std::vector<DustPaintedPixel>& pixels) {
    for (const auto& p : pixels) {
        // Pixels outside the image are passed over rather than written, so a larger square never
        // indexes past it.
        if (p.x < 0 || p.y < 0 || p.x >= picture.width || p.y >= picture.height) continue;
        auto* rgb = picture.pixel(p.x, p.y);
        rgb[0] = p.colour.r;
        rgb[1] = p.colour.g;
        rgb[2] = p.colour.b;
    }
}

}  // namespace tesmar::analysis
