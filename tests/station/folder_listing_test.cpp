/*
 * Checks that listFolder lists a folder's entries newest first, each with its name, byte size,
 * modification time in UTC epoch seconds and whether it is a folder. For a missing folder it must
 * return no entries and an error text naming the path.
 */
#include "station/folder_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Sets both the access and modification times to whole epoch seconds; flag 0 follows a link to its
// target.
void setTime(const std::filesystem::path& p, std::int64_t epoch) {
    const timespec times[2] = {{static_cast<time_t>(epoch), 0}, {static_cast<time_t>(epoch), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

TEST(FolderListing, NewestFirstWithSizesAndUtcTimes) {
    TempDir dir;
    dir.write("b-segment", std::string(380415, 'x'));
    dir.write("a-segment", "12345");
    dir.write("older", "");
    std::filesystem::create_directories(dir / "slot");
    setTime(dir / "b-segment", 1781352000);  // 2026-06-13 12:00:00 UTC
    setTime(dir / "a-segment", 1781352000);
    setTime(dir / "older", 1781351100);
    setTime(dir / "slot", 1781352900);
    // Expected order: slot at 1781352900 first; then the two files of 1781352000, by name; then
    // older at 1781351100.
    const auto listing = station::listFolder(dir.path());
    EXPECT_TRUE(listing.error.empty()) << listing.error;
    ASSERT_EQ(listing.entries.size(), 4u);
    EXPECT_EQ(listing.entries[0].name, "slot");
    EXPECT_TRUE(listing.entries[0].folder);
    // Files of the same second by name.
    EXPECT_EQ(listing.entries[1].name, "a-segment");
    EXPECT_EQ(listing.entries[1].bytes, 5u);
    EXPECT_EQ(listing.entries[2].name, "b-segment");
    EXPECT_EQ(listing.entries[2].bytes, 380415u);
    EXPECT_EQ(listing.entries[2].modified, 1781352000);
    EXPECT_EQ(listing.entries[3].name, "older");
}

TEST(FolderListing, AMissingFolderIsSaidNotListed) {
    TempDir dir;
    const auto listing = station::listFolder(dir / "received");
    EXPECT_TRUE(listing.entries.empty());
    // The error must contain the path that was asked for.
    EXPECT_NE(listing.error.find((dir / "received").string()), std::string::npos) << listing.error;
}

}  // namespace
