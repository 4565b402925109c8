#pragma once
// Scene times: "YYYYMMDDhhmm" as shown, and the newest Native file of the station.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"

namespace tesmar {

inline constexpr std::string_view kDefaultDatea = "200301011200";

// "2019-03-18 13:30" from "201903181330"; the text as it stands when it is shorter.
std::string formatSceneTime(std::string_view bsc);

// True when the 12 characters are all digits.
bool isSlotTime(std::string_view text);

// UTC seconds since 1970 of a scene time "YYYYMMDDhhmm"; empty unless it is twelve digits.
// Fields past their range carry over (minute 60 is the next hour), as the calendar does.
std::optional<std::int64_t> sceneEpoch(std::string_view bsc);

// The fields of a scene time, each within its calendar range (day 1..31, hour 0..23, minute
// 0..59); empty otherwise, so a tool that reads them never works from a time that is not one.
struct SceneFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
std::optional<SceneFields> sceneFields(std::string_view bsc);

// "2019-03-18T13:30:00Z" of UTC seconds since 1970, as files for other programs state times.
std::string isoUtc(std::int64_t epoch);

struct NewestNative {
    std::string datea{kDefaultDatea};
    station::TimePoint srtime0;
};

// Scans `nats` for "20*.nat" files later than `newest.srtime0` and takes the time in the name
// of the latest one (the 12 characters before ".nat"); a name whose time is not a number
// gives the default time.
NewestNative cualesdatea(const std::filesystem::path& nats, NewestNative newest);

}  // namespace tesmar
