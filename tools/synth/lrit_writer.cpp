#include "tools/synth/lrit_writer.h"

#include <bzlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <span>
#include <system_error>
#include <thread>

#include "common/slot_time.h"
#include "common/unpack10.h"
#include "common/xrit_header.h"
#include "tools/synth/land_mask.h"
#include "viewer/missions/lrit_mapping.h"

namespace synth {

namespace fs = std::filesystem;
using tesmar::missions::LritFamily;
using tesmar::missions::LritFamilyId;
using tesmar::missions::SampleKind;

namespace {

template <class T>
station::Result<T> refuse(std::string why) {
    return station::Result<T>::failure(std::move(why));
}

std::string twoDigits(int k) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", k % 100);
    return text;
}

bool fieldCharacters(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isupper(c) || std::isdigit(c) || c == '_';
    });
}

// What a channel of the family must look like; empty when it fits.
std::string channelProblem(const LritFamily& f, const std::string& channel) {
    if (!fieldCharacters(channel))
        return "channel '" + channel + "' may hold only capitals, digits and '_'";
    switch (f.id) {
        case LritFamilyId::Himawari:
            return channel.size() == 3 ? "" : "a Himawari band has 3 characters (B13, VIS, IR1)";
        case LritFamilyId::MsgLrit:
            return !channel.empty() && channel.size() <= 9
                       ? ""
                       : "an MSG LRIT channel has 1 to 9 characters (IR_108, VIS006)";
        default:
            return channel.size() == 4 ? "" : "the channel has 4 characters (00_7, 10_8)";
    }
}

// The name of segment k as the broadcast writes it: the fixed fields of the family, the
// channel, the segment number, the slot and the compression flag.
std::string buildName(const LritFamily& f, const std::string& channel, const std::string& slot,
                      bool compressed, int k) {
    const std::string end = slot + (compressed ? "-C_" : "-__");
    switch (f.id) {
        case LritFamilyId::Goes: {
            const bool west135 = f.subLongitude < -100;
            return std::string("L-000-MSG3__-") + (west135 ? "GOES11" : "GOES13") + "______-" +
                   channel + (west135 ? "_135W" : "_075W") + "-00000" + std::to_string(k % 10) +
                   "___-" + end;
        }
        case LritFamilyId::Meteosat7Visible:
        case LritFamilyId::Meteosat7Infrared:
            return "L-000-MTP___-MET7________-" + channel + "_057E-0000" + twoDigits(k) + "___-" +
                   end;
        case LritFamilyId::Mtsat:
            return "L-000-MSG3__-MTSAT2______-" + channel + "_145E-0000" + twoDigits(k) + "___-" +
                   end;
        case LritFamilyId::MsgLrit: {
            std::string field = channel;
            field.resize(9, '_');
            return "L-000-MSG3__-MSG3________-" + field + "-0000" + twoDigits(k) + "___-" + end;
        }
        case LritFamilyId::Himawari:
            return "IMG_DK01" + channel + "_" + slot + "_0" + twoDigits(k);
    }
    return {};
}

// The family, channel and header of a request, checked against the viewer's reading of the
// name it gives.
struct Plan {
    LritFamily family;
    std::string channel;
    int header = 0;
    bool visible = false;
};

station::Result<Plan> planOf(const LritImageRequest& r) {
    const auto family = lritFamilyOfKey(r.family);
    if (!family) return refuse<Plan>(family.error());
    const LritFamily& f = *family;
    if (!station::slot_time::epochSeconds(r.slot))
        return refuse<Plan>("'" + r.slot + "' is not a slot time yyyymmddhhmm");
    const bool himawari = f.id == LritFamilyId::Himawari;
    if (r.bz2 && !himawari) return refuse<Plan>("only Himawari segments are written as .bz2");
    if (r.compressed && himawari) return refuse<Plan>("Himawari names carry no compression flag");
    const std::string channel = r.channel.empty() ? lritDefaultChannel(r.family) : r.channel;
    if (const auto why = channelProblem(f, channel); !why.empty()) return refuse<Plan>(why);
    const auto named =
        tesmar::missions::identifyLritSegment(buildName(f, channel, r.slot, false, 1));
    if (!named) return refuse<Plan>(named.error());
    if (named->family.id != f.id || named->family.subLongitude != f.subLongitude)
        return refuse<Plan>("channel " + channel + " names a " + std::string(named->family.key) +
                            " image, not " + r.family);
    return Plan{f, channel, named->header, named->visibleChannel};
}

// Pattern and Earth samples, stored as the family stores them.
class SampleSource {
  public:
    SampleSource(const Plan& plan, LritContent content);
    unsigned at(int segment, int lineInSegment, int pixel) const;

  private:
    void drawEarth();
    double earthLevel(double lon, double lat) const;

    LritFamily f_;
    LritContent content_;
    bool infrared_;
    // Earth: the samples at every step-th line and pixel; a pixel takes its nearest node's.
    int step_ = 1, nodeColumns_ = 0;
    std::vector<std::uint16_t> nodes_;
};

SampleSource::SampleSource(const Plan& plan, LritContent content)
    : f_(plan.family), content_(content), infrared_(!plan.visible) {
    // The Himawari bands from B07 on are thermal, though their names hold no "IR".
    if (f_.id == LritFamilyId::Himawari && plan.channel[0] == 'B' && plan.channel >= "B07")
        infrared_ = true;
    if (content_ == LritContent::Earth) drawEarth();
}

unsigned SampleSource::at(int segment, int lineInSegment, int pixel) const {
    if (content_ == LritContent::Pattern)
        return lritPatternSample(f_, segment, lineInSegment, pixel);
    // The image line the viewer shows this stored line as: GOES lines are read one row on.
    const int goesShift = f_.id == LritFamilyId::Goes ? 1 : 0;
    const int line = std::max((segment - 1) * f_.linesPerSegment + lineInSegment - goesShift, 0);
    const auto node = [this](int i) { return (i + step_ / 2) / step_; };
    return nodes_[static_cast<std::size_t>(node(line)) * nodeColumns_ + node(pixel)];
}

// Land where the land mask knows it (the shorelines of the whole world when the build had
// gmt), elsewhere where a smooth function of the position says so, so that no disk is an
// empty ocean.
Surface surfaceOf(double lon, double lat) {
    // The hand-drawn outlines of a build without gmt cover what MSG sees, around Africa.
    const bool world = LandMask::standard().fromShorelines();
    const double west = world ? -180 : -82, east = world ? 180 : 128;
    if (lon >= west && lon <= east && std::fabs(lat) <= 82) return surfaceAt(lon, lat);
    constexpr double kDeg = 3.14159265358979 / 180;
    // Whole multiples of the longitude in radians: no seam at 180 degrees.
    const double x = lon * kDeg, y = lat * kDeg;
    const double relief =
        0.6 * std::sin(5 * x + 1.3) * std::cos(4 * y) + 0.4 * std::sin(9 * x + 7 * y + 0.4);
    return classify(relief > 0.45, lon, lat);
}

double SampleSource::earthLevel(double lon, double lat) const {
    const Surface s = surfaceOf(lon, lat);
    // A gentle swell over tens of degrees, so that a surface is not one flat grey.
    constexpr double kDeg = 3.14159265358979 / 180;
    const double swell = 0.04 * std::sin(6 * lon * kDeg) * std::cos(7 * lat * kDeg);
    // Sea, land, desert, ice: reflectance-like in the visible, warmth-like in the infrared,
    // cooler towards the poles.
    constexpr std::array<double, 4> kVisible{0.10, 0.38, 0.62, 0.85};
    constexpr std::array<double, 4> kInfrared{0.50, 0.68, 0.80, 0.22};
    const auto index = static_cast<std::size_t>(s);
    const double level = infrared_ && s != Surface::Ice
                             ? kInfrared[index] - 0.3 * (lat / 90) * (lat / 90)
                             : (infrared_ ? kInfrared : kVisible)[index];
    // Never 0 on the disk: 0 is space.
    return std::clamp(level + swell, 0.03, 1.0);
}

void SampleSource::drawEarth() {
    const int lines = f_.lines(), pixels = f_.pixelsPerLine;
    // About a thousand nodes across: the mapping and the land mask at every pixel of the
    // largest images would take seconds, and blocks of a few pixels tell land from sea well
    // enough.
    step_ = std::max(1, pixels / 1000);
    const int nodeLines = (lines - 1 + step_ / 2) / step_ + 1;
    nodeColumns_ = (pixels - 1 + step_ / 2) / step_ + 1;
    nodes_.assign(static_cast<std::size_t>(nodeLines) * nodeColumns_, 0);
    const double full = f_.sample == SampleKind::Byte       ? 255.0
                        : f_.sample == SampleKind::Packed10 ? 1023.0
                                                            : 1020.0;
    const auto drawRows = [&](int first, int stride) {
        for (int r = first; r < nodeLines; r += stride)
            for (int c = 0; c < nodeColumns_; ++c) {
                const tesmar::missions::ImagePoint p{std::min(r * step_, lines - 1),
                                                     std::min(c * step_, pixels - 1)};
                const auto g = tesmar::missions::imageToGeo(f_, p);
                if (!g) continue;
                nodes_[static_cast<std::size_t>(r) * nodeColumns_ + c] =
                    static_cast<std::uint16_t>(std::lround(earthLevel(g->lon, g->lat) * full));
            }
    };
    surfaceAt(0, 0);  // reads the land grid once, before the threads share it
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(drawRows, t, threads);
    drawRows(0, threads);
    for (auto& t : pool) t.join();
}

// Header and lines of one segment.
std::string segmentBytes(const Plan& plan, const SampleSource& source, const std::string& name,
                         int segment) {
    const LritFamily& f = plan.family;
    const int lineBytes = f.lineBytes();
    const auto dataBytes = static_cast<std::uint64_t>(f.linesPerSegment) * lineBytes;
    const int bits = f.sample == SampleKind::Byte ? 8 : f.sample == SampleKind::Packed10 ? 10 : 16;
    std::string out = station::xrit::makeHeader(
        station::xrit::kFileTypeImage, static_cast<std::uint32_t>(plan.header), dataBytes * 8,
        station::xrit::ImageStructure{bits, f.pixelsPerLine, f.linesPerSegment, 0}, name);
    if (out.empty()) return out;
    out.resize(out.size() + dataBytes);
    auto* data = reinterpret_cast<std::uint8_t*>(out.data()) + plan.header;
    std::vector<std::uint16_t> counts(static_cast<std::size_t>(f.pixelsPerLine));
    for (int l = 0; l < f.linesPerSegment; ++l) {
        std::span<std::uint8_t> line(data + static_cast<std::size_t>(l) * lineBytes,
                                     static_cast<std::size_t>(lineBytes));
        switch (f.sample) {
            case SampleKind::Byte:
                for (int i = 0; i < f.pixelsPerLine; ++i)
                    line[i] = static_cast<std::uint8_t>(source.at(segment, l, i));
                break;
            case SampleKind::BigEndian16:
                for (int i = 0; i < f.pixelsPerLine; ++i) {
                    const unsigned v = source.at(segment, l, i);
                    line[2 * i] = static_cast<std::uint8_t>(v >> 8);
                    line[2 * i + 1] = static_cast<std::uint8_t>(v & 0xff);
                }
                break;
            case SampleKind::Packed10:
                for (int i = 0; i < f.pixelsPerLine; ++i)
                    counts[i] = static_cast<std::uint16_t>(source.at(segment, l, i));
                station::pack10(counts, line);
                break;
        }
    }
    return out;
}

// Small blocks and an early switch to the fallback sort: the repetitive pattern images are
// bzip2's slowest input, and the size of the archive does not matter here.
station::Result<std::string> bzip2(const std::string& plain) {
    auto size = static_cast<unsigned>(plain.size() + plain.size() / 100 + 600);
    std::string out(size, '\0');
    const int rc = BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(plain.data()),
                                            static_cast<unsigned>(plain.size()), 1, 0, 1);
    if (rc != BZ_OK) return refuse<std::string>("bzip2 failed (" + std::to_string(rc) + ")");
    out.resize(size);
    return out;
}

// Writes segment k to `path`; the reason when it cannot.
std::string writeSegment(const Plan& plan, const SampleSource& source,
                         const LritImageRequest& request, int k, const fs::path& path) {
    const std::string name =
        buildName(plan.family, plan.channel, request.slot, request.compressed, k);
    std::string bytes = segmentBytes(plan, source, name, k);
    if (bytes.empty())
        return "no header of " + std::to_string(plan.header) + " bytes holds the name " + name;
    if (request.bz2) {
        auto packed = bzip2(bytes);
        if (!packed) return name + ": " + packed.error();
        bytes = std::move(*packed);
    }
    if (const auto cut = request.truncate.find(k); cut != request.truncate.end()) {
        if (cut->second > bytes.size())
            return "segment " + std::to_string(k) + " has only " + std::to_string(bytes.size()) +
                   " bytes to cut to " + std::to_string(cut->second);
        bytes.resize(cut->second);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out ? "" : "cannot write " + path.string();
}

}  // namespace

const std::vector<std::string>& lritFamilyKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& f : tesmar::missions::lritFamilies()) {
            k.emplace_back(f.key);
            if (f.id == LritFamilyId::Goes) k.emplace_back("goes11");
        }
        return k;
    }();
    return keys;
}

station::Result<LritFamily> lritFamilyOfKey(const std::string& key) {
    for (const auto& f : tesmar::missions::lritFamilies()) {
        if (f.key == key) return f;
        if (f.id == LritFamilyId::Goes && key == "goes11") {
            LritFamily west = f;
            west.subLongitude = -135.0;
            return west;
        }
    }
    return refuse<LritFamily>("'" + key + "' is not a family of segment images");
}

std::string lritDefaultChannel(const std::string& key) {
    if (key == "himawari") return "B13";
    if (key == "msg-lrit") return "IR_108";
    if (key == "goes" || key == "goes11") return "10_7";
    if (key == "meteosat7-infrared") return "11_5";
    return "00_7";
}

station::Result<std::string> lritSegmentName(const LritImageRequest& request, int k) {
    const auto plan = planOf(request);
    if (!plan) return refuse<std::string>(plan.error());
    if (k < 1 || k > plan->family.segments)
        return refuse<std::string>("segment " + std::to_string(k) + " is not one of 1 to " +
                                   std::to_string(plan->family.segments));
    return buildName(plan->family, plan->channel, request.slot, request.compressed, k);
}

unsigned lritPatternSample(const LritFamily& family, int segment, int lineInSegment, int pixel) {
    const auto mix = static_cast<unsigned>(segment * 37 + lineInSegment * 11 + pixel * 3);
    switch (family.sample) {
        case SampleKind::Byte:
            return mix % 256;
        // A prime above 1020: no small step of line or pixel comes round to the same value,
        // and the values from 1021 on stand out after dividing by 4.
        case SampleKind::BigEndian16:
            return mix % 1109;
        case SampleKind::Packed10:
            return mix % 1024;
    }
    return 0;
}

station::Result<std::vector<fs::path>> writeLritImage(const fs::path& dir,
                                                      const LritImageRequest& request) {
    using Paths = std::vector<fs::path>;
    const auto plan = planOf(request);
    if (!plan) return refuse<Paths>(plan.error());
    const int segments = plan->family.segments;
    for (const int k : request.drop)
        if (k < 1 || k > segments)
            return refuse<Paths>("--drop " + std::to_string(k) + ": segments are 1 to " +
                                 std::to_string(segments));
    for (const auto& [k, bytes] : request.truncate)
        if (k < 1 || k > segments)
            return refuse<Paths>("--truncate " + std::to_string(k) + ": segments are 1 to " +
                                 std::to_string(segments));
    // Known before anything is written, except the length of an archive.
    if (!request.bz2)
        for (const auto& [k, bytes] : request.truncate)
            if (bytes > static_cast<std::uint64_t>(plan->family.segmentBytes(plan->header)))
                return refuse<Paths>("segment " + std::to_string(k) + " has only " +
                                     std::to_string(plan->family.segmentBytes(plan->header)) +
                                     " bytes to cut to " + std::to_string(bytes));
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return refuse<Paths>("cannot make " + dir.string() + ": " + ec.message());

    const SampleSource source(*plan, request.content);
    std::vector<int> segmentsToWrite;
    Paths written;
    for (int k = 1; k <= segments; ++k) {
        if (request.drop.count(k)) continue;
        const std::string name =
            buildName(plan->family, plan->channel, request.slot, request.compressed, k);
        segmentsToWrite.push_back(k);
        written.push_back(dir / (request.bz2 ? name + ".bz2" : name));
    }
    // The segments are independent, and bzip2 takes about a second for each Himawari one.
    std::vector<std::string> failures(segmentsToWrite.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t n; (n = next++) < segmentsToWrite.size();)
            failures[n] = writeSegment(*plan, source, request, segmentsToWrite[n], written[n]);
    };
    const auto threads = std::min<std::size_t>(
        std::clamp(std::thread::hardware_concurrency(), 1U, 8U), segmentsToWrite.size());
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    for (const auto& why : failures)
        if (!why.empty()) return refuse<Paths>(why);
    return written;
}

}  // namespace synth
