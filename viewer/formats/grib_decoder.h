#pragma once
// The viewer's side of decoding: our own walk over the file, then the decode helper, a
// process of its own with a time limit, for each message. Whatever the helper does (crash,
// hang, a bad answer), the caller gets a message, never a crash.

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/result.h"
#include "viewer/formats/grib_answer.h"
#include "viewer/formats/grib_walk.h"

namespace tesmar::formats {

inline constexpr std::chrono::milliseconds kDecodeLimit{10'000};

// What is wanted of a message beyond its facts and whole-degree field.
struct DecodeRequest {
    bool values = false;                         // every grid point
    bool fires = false;                          // the fires of a space-view grid
    std::vector<std::pair<double, double>> at;   // places (lon, lat) whose nearest point is wanted
    std::chrono::milliseconds limit = kDecodeLimit;  // the helper is killed past it
};

class GribFile {
  public:
    // Walks the file; fails when it cannot be read or holds no GRIB message.
    static station::Result<GribFile> open(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }
    const GribWalk& walk() const { return walk_; }
    int count() const { return static_cast<int>(walk_.messages.size()); }

    // Decodes message `index`. The failure says why in a line fit for the file's user; the
    // helper's own words follow in brackets.
    station::Result<DecodedMessage> decode(int index, const DecodeRequest& request = {}) const;

  private:
    std::filesystem::path path_;
    GribWalk walk_;
};

// The helper program: $TESMAR_DECODE when set, else tesmar-decode beside the running program.
std::filesystem::path decodeProgram();

// The message the desktop shows for any failure of the helper.
inline constexpr const char* kNotDecoded = "This GRIB message could not be decoded";

}  // namespace tesmar::formats
