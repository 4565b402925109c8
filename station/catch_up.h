#pragma once
// Slots received while the reception processor was stopped (or the machine was down) are not
// lost: once the newest closed slot is done, the cycle takes the oldest of them, one per cycle,
// and the purge leaves their received segments alone meanwhile. A slot waits to be caught up
// while it is older than the newest closed slot but at most a day old, still has image segments
// in the received folder, and has no Native file, no working folder and no line in
// slots_tried.txt. Every slot whose decompression starts, the newest closed one as well as a
// caught-up one, goes into that list: a slot whose segments could not all be decompressed
// leaves them behind, and the list keeps it from being taken up again once its working folder
// is purged.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace station {

inline constexpr const char* kTriedSlotsFile = "slots_tried.txt";
// How long a missed slot is waited for. A power cut of a few hours must not lose the slots it
// spanned; after a day the received files go by the purge's usual rule.
inline constexpr std::int64_t kCatchUpSeconds = std::int64_t{24} * 3600;

// The MSG service whose slots the station turns into Native files.
struct SlotService {
    char satellite = '4';
    bool rapidScan = false;
    int refresh() const { return rapidScan ? 5 : 15; }
};

// The slot of a received file of the service: one of its image segments (compressed, as they
// arrive), its prologue or its epilogue. Nothing for any other file.
std::optional<std::string> receivedSlotOf(std::string_view name, const SlotService& service);

// Whether `outputRoot` holds the Native file of `slot`, in nats/ or still in natstemp/.
bool hasNative(const std::filesystem::path& outputRoot, const std::string& slot);

// The slots of slots_tried.txt in `cdo` (none when it is missing).
std::set<std::string> readTriedSlots(const std::filesystem::path& cdo);
// Adds `slot` to slots_tried.txt, leaving out the slots more than a day older than `now` (UTC
// epoch seconds), which are never caught up anyway. The file is rewritten whole or not at all.
Result<bool> addTriedSlot(const std::filesystem::path& cdo, const std::string& slot,
                          std::int64_t now);

struct CatchUpScope {
    std::filesystem::path cdo;         // the working folders and slots_tried.txt
    std::filesystem::path received;    // the compressed segments
    std::filesystem::path outputRoot;  // nats/ and natstemp/
    SlotService service;
    std::string closedSlot;  // the newest closed slot: only slots before it are caught up
    std::int64_t now = 0;    // UTC epoch seconds
};

// The slots waiting to be caught up, oldest first.
std::vector<std::string> pendingSlots(const CatchUpScope& scope);

}  // namespace station
