/*
 * Checks the folders and satellite digit an operator types, returning a readable refusal or
 * nothing when the value will do. folderRefusal looks at the path's kind and then at this user's
 * write and search access. receptionFolderRefusal first refuses blank or relative text, then hands
 * over to folderRefusal. satelliteRefusal accepts one digit in the MSG range.
 */
#include "station/path_checks.h"

#include <unistd.h>

namespace station {

namespace fs = std::filesystem;

std::optional<std::string> folderRefusal(const fs::path& folder, std::string_view what) {
    // The folder comes last, where a long path can wrap without splitting the sentence.
    const auto said = [&](std::string_view why) {
        return std::string(what).append(why).append(": ").append(folder.string());
    };
    std::error_code ec;
    const auto status = fs::status(folder, ec);
    // Tested before `ec`, so a missing folder gets its own message rather than the generic one.
    if (status.type() == fs::file_type::not_found) return said(" does not exist");
    if (ec) return said(" cannot be looked at (" + ec.message() + ")");
    if (status.type() == fs::file_type::regular) return said(" is a file, not a folder");
    if (status.type() != fs::file_type::directory) return said(" is not a folder");
    // Creating and deleting names needs both write and search permission on the folder.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return said(
            " is not writable by this user, and the station creates and deletes files there");
    return std::nullopt;
}

std::optional<std::string> receptionFolderRefusal(std::string_view typed, std::string_view what) {
    // Empty text, or only spaces and tabs, finds no other character, so both count as not given.
    if (typed.find_first_not_of(" \t") == std::string_view::npos)
        return std::string(what) + " is not given: type its full path, such as /srv/received/";
    const fs::path folder(typed);
    if (!folder.is_absolute())
        return std::string(what) + " must be a full path, starting with /: " + std::string(typed);
    return folderRefusal(folder, what);
}

std::optional<std::string> satelliteRefusal(std::string_view text) {
    const bool digit = text.size() == 1 && text[0] >= '0' && text[0] <= '9';
    if (digit && text[0] >= kFirstMsgSatellite && text[0] <= kLastMsgSatellite) return std::nullopt;
    std::string why;
    if (text.empty())
        why = "Type the satellite digit";
    else if (digit)
        why.append("There is no MSG-").append(text);
    else
        why.append("\"").append(text).append("\" is not a satellite digit");
    // For "5", a digit past '4', this gives "There is no MSG-5: MSG satellites are 1 to 4".
    return why.append(": MSG satellites are ")
        .append(1, kFirstMsgSatellite)
        .append(" to ")
        .append(1, kLastMsgSatellite);
}

}  // namespace station
