#pragma once
// What the operator types for the station's folders and its satellite is checked here, before
// anything is written: a folder the station cannot work in would otherwise be taken silently,
// and the cycle would report only a clock or reception problem, months later.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace station {

// The MSG satellites whose segment templates the station kit writes (hformat.txt for MSG-1 to
// hformat4.txt for MSG-4).
inline constexpr char kFirstMsgSatellite = '1';
inline constexpr char kLastMsgSatellite = '4';

// Why `folder` cannot be one the station works in (it must exist, be a folder and be writable
// by this user, since the station creates and deletes files there), or nothing when it will do.
// `what` names the folder in the message, as "The station directory".
std::optional<std::string> folderRefusal(const std::filesystem::path& folder,
                                         std::string_view what);

// The same for a reception folder typed for cd.txt, which must also be a full path: the
// processor may run from another directory than the dialog's.
std::optional<std::string> receptionFolderRefusal(std::string_view typed, std::string_view what);

// Why `text` is not a satellite digit the station can process, or nothing when it is one.
std::optional<std::string> satelliteRefusal(std::string_view text);

}  // namespace station
