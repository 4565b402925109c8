/*
 * Converts the twelve-digit scene-time text into display text, UTC epoch seconds, range-checked
 * fields and ISO text, and finds the newest Native file in a folder. sceneEpoch and sceneFields
 * both pass through isSlotTime first, so their digit parsing never meets a non-digit. sceneEpoch
 * lets timegm carry out-of-range fields over, while sceneFields rejects them. cualesdatea carries
 * a running latest write time in NewestNative, so a call passed the previous result only reacts to
 * files newer than those already seen.
 */
#include "viewer/scene/scene_time.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <system_error>

namespace tesmar {

std::string formatSceneTime(std::string_view b) {
    // Text of twelve or more characters uses only its first twelve; "201903181330" becomes
    // "2019-03-18 13:30".
    if (b.size() < 12) return std::string(b);
    return std::string(b.substr(0, 4)) + "-" + std::string(b.substr(4, 2)) + "-" + std::string(b.substr(6, 2)) +
           " " + std::string(b.substr(8, 2)) + ":" + std::string(b.substr(10, 2));
}

namespace {
bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

bool isSlotTime(std::string_view text) { return text.size() == 12 && allDigits(text); }

std::optional<std::int64_t> sceneEpoch(std::string_view bsc) {
    if (!isSlotTime(bsc)) return std::nullopt;
    // Each character adds one decimal digit, so on "201903181330", field(0, 4) gives 2019 and
    // field(10, 2) gives 30.
    const auto field = [bsc](std::size_t at, std::size_t n) {
        int v = 0;
        for (const char c : bsc.substr(at, n)) v = v * 10 + (c - '0');
        return v;
    };
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 2019-03 is stored as 119 and 2.
    tm.tm_year = field(0, 4) - 1900;
    tm.tm_mon = field(4, 2) - 1;
    tm.tm_mday = field(6, 2);
    tm.tm_hour = field(8, 2);
    tm.tm_min = field(10, 2);
    return static_cast<std::int64_t>(timegm(&tm));
}

std::optional<SceneFields> sceneFields(std::string_view bsc) {
    if (!isSlotTime(bsc)) return std::nullopt;
    const auto field = [bsc](std::size_t at, std::size_t n) {
        int v = 0;
        for (const char c : bsc.substr(at, n)) v = v * 10 + (c - '0');
        return v;
    };
    const SceneFields f{field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2)};
    // The year is not range-checked, and day 31 passes for every month. Hour and minute cannot be
    // negative because every character is a digit.
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 23 || f.minute > 59)
        return std::nullopt;
    return f;
}

std::string isoUtc(std::int64_t epoch) {
    const auto t = static_cast<std::time_t>(epoch);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    // The 32-byte buffer holds the 20 characters of the ISO form plus the terminator.
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

NewestNative cualesdatea(const std::filesystem::path& nats, NewestNative newest) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An unreadable folder or an error partway through ends the scan, returning `newest` with
    // whatever it took so far.
    for (fs::directory_iterator it(nats, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 6 || name.rfind("20", 0) != 0 || name.substr(name.size() - 4) != ".nat") continue;
        std::error_code tec;
        const auto t = fs::last_write_time(it->path(), tec);
        if (tec) continue;  // vanished meanwhile
        const auto when = std::chrono::time_point_cast<station::TimePoint::duration>(
            std::chrono::file_clock::to_sys(t));
        // A file is taken only when it is strictly newer than the running maximum, so with equal
        // times the earlier match is kept.
        if (when <= newest.srtime0) continue;
        newest.srtime0 = when;
        // "20" + ".nat" is 6 characters; a name this short holds no time at all.
        const std::string stem = name.substr(0, name.size() - 4);
        // The time is the last twelve characters of the name without ".nat". A stem shorter than
        // twelve gives empty text and hence the default time; its write time still advances
        // srtime0.
        const std::string time = stem.size() >= 12 ? stem.substr(stem.size() - 12) : std::string{};
        newest.datea = time.size() == 12 && allDigits(time.substr(0, 6)) && allDigits(time.substr(6))
                           ? time
                           : std::string(kDefaultDatea);
    }
    return newest;
}

}  // namespace tesmar
