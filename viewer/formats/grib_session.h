#pragma once
// What the GRIB display and the Fire window share between their buttons: the chosen file, the
// message on show and its scan sense, and the message decoded for it (decoded once, kept until
// the file or the message changes).

#include <filesystem>
#include <optional>
#include <string>

#include "common/result.h"
#include "viewer/formats/grib_decoder.h"
#include "viewer/formats/grib_overlay.h"

namespace tesmar::formats {

class GribSession {
  public:
    // "Open": a new file, from its first message.
    void choose(const std::filesystem::path& file);
    bool hasFile() const { return !file_.empty(); }
    const std::filesystem::path& file() const { return file_; }
    int index() const { return index_; }

    // The current message decoded as `request` asks (fires or not).
    station::Result<DecodedMessage> current(const DecodeRequest& request = {});

    // "Next_grib_in_file": true with the next message current; false at the end of the file,
    // which starts again at its first message.
    bool next();

    // The scan sense shown: the message's own until "Scan dir" moves it on.
    ScanSense scan() const { return scan_.value_or(ScanSense{}); }
    void toggleScan() { scan_ = scan().next(); }

  private:
    std::filesystem::path file_;
    std::optional<GribFile> opened_;
    int index_ = 0;
    std::optional<ScanSense> scan_;
    std::optional<DecodedMessage> decoded_;
    bool decodedFires_ = false;
};

}  // namespace tesmar::formats
