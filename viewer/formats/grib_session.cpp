/*
 * Keeps one GRIB file open across the display's buttons and decodes the current message only when
 * asked, caching the result together with the fires flag it was decoded with. choose clears every
 * piece of state. next moves the index on and drops the cached decoding and scan sense, so the
 * next current call decodes afresh.
 */
#include "viewer/formats/grib_session.h"

namespace tesmar::formats {

void GribSession::choose(const std::filesystem::path& file) {
    file_ = file;
    opened_.reset();
    index_ = 0;
    scan_.reset();
    decoded_.reset();
}

station::Result<DecodedMessage> GribSession::current(const DecodeRequest& request) {
    using R = station::Result<DecodedMessage>;
    // The cache counts only for the same fires flag; asking with the other flag decodes the
    // message again and replaces the cache.
    if (decoded_ && decodedFires_ == request.fires) return *decoded_;
    if (!opened_) {
        auto opened = GribFile::open(file_);
        if (!opened) return R::failure(file_.filename().string() + ": " + opened.error());
        opened_ = std::move(*opened);
    }
    auto d = opened_->decode(index_, request);
    if (!d) return R::failure(file_.filename().string() + ": " + d.error());
    decoded_ = *d;
    decodedFires_ = request.fires;
    // The scan sense is taken from the message only while unset, so a "Scan dir" toggle survives a
    // re-decode of the same message.
    if (!scan_) scan_ = ScanSense::of(d->facts);
    return d;
}

bool GribSession::next() {
    decoded_.reset();
    scan_.reset();
    if (!opened_) {
        auto opened = GribFile::open(file_);
        if (opened) opened_ = std::move(*opened);
    }
    if (opened_ && index_ + 1 < opened_->count()) {
        ++index_;
        return true;
    }
    // Reached at the last message and also when the file cannot be opened; either way the index
    // returns to the first message.
    index_ = 0;
    return false;
}

}  // namespace tesmar::formats
