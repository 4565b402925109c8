/*
 * Drives the reception processor in two ways: in-process through runTinrellCommandLine, and as the
 * built program run as a child process. DaemonStation builds a station folder from the kit's
 * reception files and links the deco program into it. It writes a cd.txt naming the station folder
 * and the two reception folders, then fills received with the prologue, every image segment and
 * the epilogue of one slot, each dated at the slot's end. The tests check that one pass turns that
 * slot into a Native file under nats, that bad command lines and bad setups are refused with a
 * message, and that headless mode runs until SIGTERM.
 */
#include "station/daemon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "common/child_process.h"
#include "common/segment_name.h"
#include "common/slot_time.h"
#include "common/station_lock.h"
#include "common/xrit_header.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/reception_files.h"

namespace {

namespace fs = std::filesystem;
namespace seg = station::segments;
using testing_support::TempDir;

// A station whose received folder holds the slot that closed last, in the uncompressed form
// the stand-in deco takes, dated when its transmission ended.
struct DaemonStation {
    TempDir dir;
    // Slot name made by slot_time from the slot's start; native() and every segment name are built
    // from it.
    std::string slot;

    // The slot that closed last, or the one starting at `start` (UTC epoch seconds).
    explicit DaemonStation(std::optional<std::int64_t> start = std::nullopt) {
        // Copies every file the kit supplies into the station folder, so the processor finds them
        // next to cd.txt.
        for (const auto& f : kit::receptionFiles()) dir.write("station/" + f.name, f.bytes);
        fs::create_symlink(STATION_DECO_PROGRAM, dir / "station" / "deco");
        fs::create_directories(dir / "received13");
        // cd.txt holds three lines: the station folder, then received and received13, the last two
        // kept with a final separator.
        dir.write("station/cd.txt", (dir / "station").string() + "\n" +
                                        (dir / "received").string() + "/\n" +
                                        (dir / "received13").string() + "/\n");
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        // Without a start, it steps back 900 seconds and rounds down to a multiple of 900, so the
        // slot has already ended: at now = 10000, (10000 - 900) / 900 * 900 = 9000, and the slot
        // ends at 9900, before now.
        if (!start) start = (now - 900) / 900 * 900;
        slot = station::slot_time::fromEpochSeconds(*start);
        // The slot's end, 900 seconds after its start, converted to the file clock so it can be
        // set as a modification time.
        const auto ended = fs::file_time_type::clock::from_sys(
            std::chrono::system_clock::time_point(std::chrono::seconds(*start + 900)));
        // Writes a file into received and gives it the slot's end as its time, as if the
        // transmission had just finished.
        const auto put = [&](const std::string& name, std::string bytes) {
            dir.write("received/" + name, bytes);
            fs::last_write_time(dir / "received" / name, ended);
        };
        put(seg::prologueName('4', false, slot), std::string(seg::kPrologueBytes, '\0'));
        // One file for each k from 1 to 12 and each segment s that segmentsOf gives for that k.
        for (int k = 1; k <= 12; ++k)
            for (int s = 1; s <= seg::segmentsOf(k); ++s) {
                const auto name =
                    seg::SegmentName{'H', '4', false, seg::Part::Image, k, s, slot, true}.build();
                // The data length is the nominal size less the header, so header plus data is the
                // nominal size; the header states it in bits, hence data * 8.
                const auto data = static_cast<std::uint64_t>(
                    seg::nominalBytes(seg::Part::Image, k) - seg::kSegmentHeaderBytes);
                auto bytes = station::xrit::makeHeader(
                    station::xrit::kFileTypeImage, seg::kSegmentHeaderBytes, data * 8,
                    station::xrit::ImageStructure{10, k == 12 ? 5568 : 3712, 464, 0}, name);
                // The data part is zero bytes of exactly the stated length.
                bytes.append(data, '\0');
                put(name, bytes);
            }
        put(seg::epilogueName('4', false, slot), std::string(seg::kEpilogueBytes, '\0'));
    }
    // Where the processor must put the slot's Native file: nats under the station folder, named by
    // the slot.
    fs::path native() const { return dir / "station" / "nats" / (slot + ".nat"); }
};

TEST(Tinrell, OnceMakesTheClosedSlotsNativeFile) {
    DaemonStation st;
    std::ostringstream out, err;
    // One pass, run in-process against the station folder; err is printed on failure so any
    // refusal shows its reason.
    const int code = station::runTinrellCommandLine(
        {"--once", "--dir", (st.dir / "station").string(), "--settle", "0"}, out, err);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_TRUE(fs::exists(st.native())) << err.str();
    // Only the decompressed segments went; the prologue and epilogue stay for the purge.
    EXPECT_EQ(std::distance(fs::directory_iterator(st.dir / "received"), {}), 3)
        << "with check.tst";
}

// An archived slot, replayed on a clock set to just after its transmission.
TEST(Tinrell, OnceOnAGivenClockReplaysAnOldSlot) {
    // Slot 201906121030 ends at 10:45, and --now 201906121046 sets the clock one minute later, so
    // the archived files are dated just before the given time.
    DaemonStation st(*station::slot_time::epochSeconds("201906121030"));
    std::ostringstream out, err;
    const int code =
        station::runTinrellCommandLine({"--once", "--now", "201906121046", "--dir",
                                        (st.dir / "station").string(), "--settle", "0"},
                                       out, err);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_TRUE(fs::exists(st.native())) << err.str();
    EXPECT_EQ(err.str().find("CLOCK SETTINGS"), std::string::npos)
        << "the clock agrees with the files";
}

// The program itself: a command line it cannot use ends it at once, with one line and exit
// code 2, and never opens the station window.
TEST(Tinrell, BadCommandLinesEndAtOnce) {
    TempDir dir;
    // Each case must be refused before any work. The cases are an unknown flag, --dir without a
    // value, a non-number --settle, a --now in month 13, and flag combinations the program does
    // not accept.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--dir"},
        {"--interval", "5"},
        {"--rss"},
        {"--once", "--headless"},
        {"--once", "--settle", "soon"},
        {"--once", "--now", "201913011200"},
        {"--headless", "--now", "201906121046"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        // Runs the built program in the scratch folder with a 20-second limit.
        auto child = station::ChildProcess::start(TINRELL_PROGRAM, args,
                                                  {dir.path(), std::chrono::seconds(20)});
        ASSERT_TRUE(child.ok()) << child.error();
        const auto& ended = child->wait();
        EXPECT_EQ(ended.exitCode, 2) << ended.err;
        // Exactly one newline on stderr means a single-line message, and that line must begin with
        // the program's name.
        EXPECT_EQ(std::count(ended.err.begin(), ended.err.end(), '\n'), 1) << ended.err;
        EXPECT_EQ(ended.err.rfind("tinrell", 0), 0u) << ended.err;
    }
}

TEST(Tinrell, RefusesWithoutConfigurationOrWhileAnotherRuns) {
    TempDir dir;
    std::ostringstream out, err;
    // An empty folder has no cd.txt, so the run fails and names the file it lacks.
    EXPECT_NE(station::runTinrellCommandLine({"--once", "--dir", dir.path().string()}, out, err),
              0);
    EXPECT_NE(err.str().find("cd.txt"), std::string::npos) << err.str();
    std::ostringstream missing;
    // A station folder that does not exist gives exit code 1 and a message saying so.
    EXPECT_EQ(station::runTinrellCommandLine({"--once", "--dir", (dir / "nowhere").string()}, out, missing), 1);
    EXPECT_NE(missing.str().find("is not a directory"), std::string::npos) << missing.str();

    DaemonStation st;
    // A file where cd.txt names a reception folder: refused before the lock is taken. (A
    // folder that is not there yet is not refused: a late mount or the reception client may
    // make it after the processor starts.)
    fs::rename(st.dir / "received13", st.dir / "elsewhere");
    // A plain file now stands where cd.txt names received13.
    std::ofstream(st.dir / "received13") << "not a folder\n";
    // The station folder's entry count before the run; it must be the same afterwards, which shows
    // the refusal left nothing behind in it.
    const auto entries = std::distance(fs::directory_iterator(st.dir / "station"), {});
    std::ostringstream file;
    EXPECT_EQ(station::runTinrellCommandLine({"--once", "--dir", (st.dir / "station").string()},
                                             out, file),
              1);
    EXPECT_NE(file.str().find("cd.txt names the reception folder of other missions"),
              std::string::npos)
        << file.str();
    EXPECT_NE(file.str().find("which is not a folder"), std::string::npos) << file.str();
    EXPECT_EQ(std::distance(fs::directory_iterator(st.dir / "station"), {}), entries);
    // Puts the real received13 back, so the lock case below runs on a valid setup.
    fs::remove(st.dir / "received13");
    fs::rename(st.dir / "elsewhere", st.dir / "received13");

    // Takes the station's reception-cycle lock and keeps it while the second run tries.
    const auto held = station::StationLock::tryAcquire(st.dir / "station", "reception-cycle");
    ASSERT_TRUE(held);
    std::ostringstream err2;
    EXPECT_NE(station::runTinrellCommandLine({"--once", "--dir", (st.dir / "station").string()},
                                             out, err2),
              0);
    EXPECT_NE(err2.str().find("Another reception processor"), std::string::npos) << err2.str();
}

TEST(Tinrell, HeadlessRunsUntilStoppedBySignal) {
    DaemonStation st;
    // Headless, with a one-second interval, under a 120-second limit for the child.
    auto child = station::ChildProcess::start(
        TINRELL_PROGRAM,
        {"--headless", "--dir", (st.dir / "station").string(), "--settle", "0", "--interval", "1"},
        {st.dir.path(), std::chrono::seconds(120)});
    ASSERT_TRUE(child.ok()) << child.error();
    // The first two ticks: decompression, then assembly.
    for (int i = 0; i < 900 && !fs::exists(st.native()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The loop above waits at most 900 × 100 ms, that is 90 seconds, which is within the child's
    // limit.
    EXPECT_TRUE(fs::exists(st.native()));
    ::kill(child->pid(), SIGTERM);
    // SIGTERM must stop the child with exit code 0 and a line saying it stopped.
    const auto& ended = child->wait();
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_NE(ended.err.find("tinrell: stopped"), std::string::npos) << ended.err;
}

}  // namespace
