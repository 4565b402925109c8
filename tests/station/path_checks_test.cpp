/*
 * Checks the refusal texts the station gives for typed paths and for a satellite digit.
 * receptionFolderRefusal and satelliteRefusal return an empty optional when the input is taken and
 * a message otherwise. folderRefusal must refuse an existing folder this user cannot write. Each
 * table row pairs an input with a fragment its refusal must contain, and an empty fragment means
 * the input is accepted.
 */
#include "station/path_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Each row: what is typed (with "@" standing for the scratch folder) and a piece of the refusal,
// empty when the folder is taken.
struct FolderCase {
    std::string typed;
    std::string refusal;
};

TEST(PathChecks, ReceptionFoldersAreRefusedWithTheReason) {
    TempDir dir;
    fs::create_directories(dir / "received");
    dir.write("a-file", "x");
    const std::vector<FolderCase> cases = {
        {"@/received", ""},
        {"@/received/", ""},  // cd.txt keeps the final separator
        {"@/missing/", "does not exist"},
        {"@/missing/deeper/", "does not exist"},
        {"@/a-file", "is a file, not a folder"},
        {"@/a-file/below/", "does not exist"},
        {"received/", "must be a full path"},
        {"~/received/", "must be a full path"},
        {"", "is not given"},
        {"  ", "is not given"},
    };
    for (const auto& c : cases) {
        std::string typed = c.typed;
        // Only a leading @ is replaced, so "@/received/" becomes the scratch path followed by
        // "/received/".
        if (typed.starts_with('@')) typed = dir.path().string() + typed.substr(1);
        // The second argument is the label that every refusal must begin with.
        const auto refusal = station::receptionFolderRefusal(typed, "The reception directory");
        if (c.refusal.empty()) {
            EXPECT_FALSE(refusal) << typed << ": " << refusal.value_or("");
        } else {
            ASSERT_TRUE(refusal) << typed;
            EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
            // The message names the folder and what it is for, so the operator knows which.
            EXPECT_TRUE(refusal->starts_with("The reception directory")) << *refusal;
            // Only inputs with a non-space character must appear in the message; blank ones are
            // reported as not given.
            if (c.typed.find_first_not_of(' ') != std::string::npos) {
                EXPECT_NE(refusal->find(typed), std::string::npos) << *refusal;
            }
        }
    }
}

TEST(PathChecks, AFolderThisUserCannotWriteIsRefused) {
    // Root writes anywhere, so the refusal can only be seen by another user.
    if (::geteuid() == 0) GTEST_SKIP() << "runs as root, who may write into any folder";
    TempDir dir;
    const auto folder = dir / "read-only";
    fs::create_directories(folder);
    // 0555 keeps read and search permission but takes write away from everyone.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const auto refusal = station::folderRefusal(folder, "The station directory");
    ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("is not writable"), std::string::npos) << *refusal;
}

TEST(PathChecks, OnlyTheDigitsOfMsgSatellitesAreTaken) {
    // Only the single digits 1 to 4 are accepted. 0 and 5 to 9 name a satellite that does not
    // exist, two digits or a leading space are not a digit, and empty text asks for one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1", ""},
        {"4", ""},
        {"0", "There is no MSG-0"},
        {"5", "There is no MSG-5"},
        {"7", "There is no MSG-7"},
        {"x", "\"x\" is not a satellite digit"},
        {"44", "\"44\" is not a satellite digit"},
        {" 4", "is not a satellite digit"},
        {"", "Type the satellite digit"},
    };
    for (const auto& [text, refusal] : cases) {
        const auto got = station::satelliteRefusal(text);
        if (refusal.empty()) {
            EXPECT_FALSE(got) << '"' << text << "\": " << got.value_or("");
        } else {
            ASSERT_TRUE(got) << '"' << text << '"';
            EXPECT_NE(got->find(refusal), std::string::npos) << *got;
            // Every refusal also states the valid range.
            EXPECT_NE(got->find("MSG satellites are 1 to 4"), std::string::npos) << *got;
        }
    }
}

}  // namespace
