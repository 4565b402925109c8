/*
 * Generates synthetic AVHRR pass files. avhrrFileNames checks the request and derives each file's
 * name from the start time. writeAvhrrPass then fills one sample block per line, either with coded
 * pattern words or with values of a synthetic Earth under the predicted track. HRPT lines are
 * appended one after another; EPS records are written at fixed offsets into a file already set to
 * the full product size. Records are numbered across the whole pass (file × records per file +
 * line), so the pattern and the track continue from one file to the next.
 */
#include "tools/synth/avhrr_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/synth/land_mask.h"
#include "tools/synth/value_noise.h"
#include "viewer/missions/avhrr_pass.h"

namespace synth {

namespace fs = std::filesystem;
using tesmar::missions::CivilTime;

namespace {

// EPS products always hold this many records, whatever r.lines says; at six a second that is 180 s
// per product.
constexpr int kEpsRecordsPerProduct = 1080;
constexpr double kLinesPerSecond = 6.0;
constexpr double kDegree = std::numbers::pi / 180;
constexpr double kHalfSwathDegrees = 13.0;  // of great circle, from the track to the swath's edge

// Needs exactly 14 digits, so stoi never sees a non-digit; isValidTime rejects dates that don't
// exist. For example "20261213101500" gives 2026-12-13 10:15:00.
std::optional<std::chrono::sys_seconds> secondsOf(const std::string& t) {
    if (t.size() != 14 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const auto field = [&](int at, int n) { return std::stoi(t.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n))); };
    const CivilTime c{field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2), field(12, 2)};
    if (!tesmar::missions::isValidTime(c)) return std::nullopt;
    using namespace std::chrono;
    const sys_days d = year_month_day{year{c.year}, month{static_cast<unsigned>(c.month)}, day{static_cast<unsigned>(c.day)}};
    return d + hours{c.hour} + minutes{c.minute} + seconds{c.second};
}

// The inverse of secondsOf: whole days give the date, and the remainder gives the time of day.
CivilTime civil(std::chrono::sys_seconds s) {
    using namespace std::chrono;
    const auto d = floor<days>(s);
    const year_month_day ymd{d};
    const hh_mm_ss hms{s - d};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(hms.hours().count()),
            static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count())};
}

// Writes the same 14-digit form that secondsOf reads, so the two round-trip.
std::string compact(std::chrono::sys_seconds s) {
    const auto c = civil(s);
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute, c.second);
    return text;
}

// Returns fractional seconds: 1000 lines give 166.67 s. Callers truncate this to whole seconds.
double seconds(int lines) { return lines / kLinesPerSecond; }

// The synthetic Earth seen at a point: land and sea classes, and cloud bands of smooth waves.
std::uint8_t earthValue(int channel, double lon, double lat) {
    const Surface s = surfaceAt(lon, lat);
    // Cloud fields of a few hundred kilometres down to a few: octaves of smooth noise.
    double cover = 0, amplitude = 0.5;
    // Four octaves with amplitudes 0.5, 0.25, 0.125 and 0.0625; frequency doubles and the seed
    // changes each octave.
    for (int octave = 0; octave < 4; ++octave, amplitude /= 2)
        cover += amplitude * valueNoise(lon * 1.3 * (1 << octave), lat * 1.3 * (1 << octave), 3 + octave);
    const bool cloud = cover > 0.58;
    // Channels 1–3 are treated as visible and 4–5 as infrared, so cloud and ice are bright in one
    // and low in the other.
    const bool visible = channel <= 3;
    if (cloud) return visible ? 215 : 45;  // bright and cold
    switch (s) {
        case Surface::Sea: return visible ? (channel == 3 ? 10 : 25) : 150;
        case Surface::Land: return visible ? (channel == 1 ? 70 : 110) : 175;
        case Surface::Desert: return visible ? 165 : 205;
        case Surface::Ice: return visible ? 235 : 30;
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

// The point `distance` degrees of great circle from (lon, lat) along `bearing` (degrees).
std::pair<double, double> travel(double lon, double lat, double bearing, double distance) {
    // Spherical destination point; the longitude is wrapped into (-180, 180].
    const double p1 = lat * kDegree, l1 = lon * kDegree, b = bearing * kDegree, d = distance * kDegree;
    const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(b));
    const double l2 = l1 + std::atan2(std::sin(b) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
    double lonOut = l2 / kDegree;
    while (lonOut > 180) lonOut -= 360;
    while (lonOut <= -180) lonOut += 360;
    return {lonOut, p2 / kDegree};
}

// Initial great-circle bearing from point 1 to point 2, in degrees clockwise from north.
double bearingFrom(double lon1, double lat1, double lon2, double lat2) {
    const double p1 = lat1 * kDegree, p2 = lat2 * kDegree, dl = (lon2 - lon1) * kDegree;
    return std::atan2(std::sin(dl) * std::cos(p2), std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)) /
           kDegree;
}

// The 16-bit words of one line's sample block, as the kind stores them.
void fillBlock(const AvhrrPassRequest& r, std::chrono::sys_seconds start, int record, std::vector<std::uint8_t>& block) {
    using tesmar::missions::kAvhrrSamples;
    std::vector<std::pair<double, double>> ground;
    // Ground points are computed only for Earth content; the pattern branch below never indexes
    // them.
    if (r.content == AvhrrContent::Earth) {
        // The predicted sub-satellite point of this line and a second later give the track.
        const auto at = [&](double s) {
            // Times are floored to whole seconds because civil takes sys_seconds.
            const auto t = civil(start + std::chrono::seconds(static_cast<long>(std::floor(s))));
            auto p = tesmar::missions::metopPosition(t, r.equatorCrossing);
            return std::pair{p.lon, p.lat};
        };
        const auto [lon, lat] = at(seconds(record));
        // The track bearing is taken from the point at this line to the point 20 seconds later.
        const auto [lon2, lat2] = at(seconds(record) + 20);
        const double track = bearingFrom(lon, lat, lon2, lat2);
        ground.reserve(kAvhrrSamples);
        for (int j = 0; j < kAvhrrSamples; ++j) {
            // Sample 0 is 13° right of the track and sample 2047 is 13° left; a negative distance
            // along track+90 lands on the left.
            const double across = (1023.5 - j) / 1023.5 * kHalfSwathDegrees;  // positive: the right side
            ground.push_back(travel(lon, lat, track + 90, across));
        }
    }
    for (int c = 1; c <= 5; ++c)
        for (int j = 0; j < kAvhrrSamples; ++j) {
            std::uint16_t word;
            if (r.content == AvhrrContent::Pattern) {
                word = avhrrPatternWord(r.eps, record, c, j);
            } else {
                const auto v = earthValue(c, ground[static_cast<std::size_t>(j)].first, ground[static_cast<std::size_t>(j)].second);
                // Scales the 8-bit value up to the stored word: for example, 255 becomes 16320 in
                // EPS and 1020 in HRPT.
                word = static_cast<std::uint16_t>(v * (r.eps ? 64 : 4));
            }
            // EPS is channel-major, 4096 bytes per channel; HRPT interleaves 5 words per sample.
            // For c=2, j=3 that gives 4102 for EPS and 32 for HRPT. The high byte is stored first.
            const std::size_t at = r.eps ? static_cast<std::size_t>(4096 * (c - 1) + 2 * j) : static_cast<std::size_t>(10 * j + 2 * (c - 1));
            block[at] = static_cast<std::uint8_t>(word >> 8);
            block[at + 1] = static_cast<std::uint8_t>(word & 0xFF);
        }
}

}  // namespace

std::uint8_t avhrrPatternValue(int record, int channel, int sample) {
    // For example, record 1, channel 2, sample 3 gives 7+100+9 = 116.
    return static_cast<std::uint8_t>((record * 7 + channel * 50 + sample * 3) % 256);
}

std::uint16_t avhrrPatternWord(bool eps, int record, int channel, int sample) {
    // Odd records add 256, a bit above the 8-bit value. The low bits stay below the scale factor,
    // so dividing recovers the value. For example, EPS record 1, channel 2, sample 3: 372×64+3 =
    // 23811; divided by 64 that is 372, and 372 mod 256 is 116.
    const unsigned value = avhrrPatternValue(record, channel, sample) + (record % 2 ? 256u : 0u);
    const unsigned low = static_cast<unsigned>(sample) % (eps ? 64u : 4u);
    return static_cast<std::uint16_t>(value * (eps ? 64u : 4u) + low);
}

station::Result<std::vector<std::string>> avhrrFileNames(const AvhrrPassRequest& r) {
    using R = station::Result<std::vector<std::string>>;
    const auto start = secondsOf(r.start);
    if (!start) return R::failure("the start " + r.start + " is not a time yyyymmddhhmmss");
    if (r.files < 1 || r.files > 50) return R::failure("a pass has 1 to 50 files");
    std::vector<std::string> names;
    const int perFile = r.eps ? kEpsRecordsPerProduct : r.lines;
    for (int k = 0; k < r.files; ++k) {
        // File k starts k×perFile lines after the start, truncated to whole seconds; for EPS, file
        // 1 starts 180 s in.
        const auto from = *start + std::chrono::seconds(static_cast<long>(seconds(k * perFile)));
        if (r.eps) {
            const auto to = from + std::chrono::seconds(static_cast<long>(seconds(perFile)));
            // The name holds the start, the end 180 s later, and a processing time 20 minutes
            // after the end.
            names.push_back("AVHR_xxx_1B_M01_" + compact(from) + "Z_" + compact(to) + "Z_N_O_" +
                            compact(to + std::chrono::minutes(20)) + "Z");
        } else {
            const auto t = compact(from);
            // Splits the 14 digits into a yyyymmdd date and an hhmmss time.
            names.push_back("avhrr_" + t.substr(0, 8) + "_" + t.substr(8, 6) + "_noaa19.hrp");
        }
    }
    return names;
}

station::Result<std::vector<fs::path>> writeAvhrrPass(const fs::path& dir, const AvhrrPassRequest& r) {
    using R = station::Result<std::vector<fs::path>>;
    using namespace tesmar::missions;
    const auto names = avhrrFileNames(r);
    if (!names) return R::failure(names.error());
    // Line counts are checked here, because avhrrFileNames does not check them.
    if (!r.eps && (r.lines < 1 || r.lines > 100000)) return R::failure("an HRPT file has 1 to 100000 lines");
    std::error_code ec;
    // An error here is ignored; a missing folder shows up as a failure at open.
    fs::create_directories(dir, ec);
    // avhrrFileNames has already rejected a start that does not parse, so this has a value.
    const auto start = *secondsOf(r.start);
    const int perFile = r.eps ? kEpsRecordsPerProduct : r.lines;
    std::vector<fs::path> written;
    std::vector<std::uint8_t> block(kAvhrrSampleBytes);
    // Zeroed once; each line overwrites only the block after kHrptSkippedBefore, so the other
    // bytes stay zero.
    std::vector<std::uint8_t> line(kHrptLineBytes, 0);
    for (int k = 0; k < r.files; ++k) {
        const auto path = dir / (*names)[static_cast<std::size_t>(k)];
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return R::failure("cannot write " + path.string());
        // EPS files get their full length first, so record writes at offsets leave the space
        // between them unwritten.
        bool ok = !r.eps || ::ftruncate(fd, kEpsProductBytes) == 0;
        for (int l = 0; ok && l < perFile; ++l) {
            fillBlock(r, start, k * perFile + l, block);
            if (r.eps) {
                const off_t at = kEpsFirstRecord + static_cast<off_t>(l) * kEpsRecordBytes;
                ok = ::pwrite(fd, block.data(), block.size(), at) == static_cast<ssize_t>(block.size());
            } else {
                std::copy(block.begin(), block.end(), line.begin() + kHrptSkippedBefore);
                ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
            }
        }
        // close runs even after a failed write, and failure in either fails the file. Files
        // written before a failure are left in place.
        ok = ::close(fd) == 0 && ok;
        if (!ok) return R::failure("cannot write " + path.string());
        written.push_back(path);
    }
    return written;
}

}  // namespace synth
