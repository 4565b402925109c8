#include "station/reception_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "common/native_assembly.h"
#include "common/segment_name.h"
#include "common/slot_time.h"
#include "station/segment_decompression.h"
#include "tests/support/temp_dir.h"
#include "tools/kit/reception_files.h"

namespace {

namespace fs = std::filesystem;
namespace seg = station::segments;
using testing_support::TempDir;

constexpr const char* kSlot = "201906121030";

std::int64_t slotEpoch(const std::string& slot) { return *station::slot_time::epochSeconds(slot); }
station::TimePoint at(std::int64_t epoch) { return station::TimePoint(std::chrono::seconds(epoch)); }

void setTime(const fs::path& p, std::int64_t epoch) {
    fs::last_write_time(p, fs::file_time_type::clock::from_sys(at(epoch)));
}

// A station with its kit files, the two reception folders, a clock and a decompressor that
// copies "-C_" files to "-__" unless told to fail.
struct Station {
    TempDir dir;
    station::ManualClock clock;
    station::StationPaths paths{dir / "station", dir / "received", dir / "received13"};
    std::set<std::string> failing;       // names the decompressor refuses
    std::set<std::string> wrongSize;     // names it cuts short
    int decompressed = 0;
    std::vector<std::string> decompressedIn;  // the working folders, in the order of the calls
    std::vector<std::string> logged;
    std::unique_ptr<station::ReceptionCycle> cycle;

    Station() {
        for (const auto& f : kit::receptionFiles()) dir.write("station/" + f.name, f.bytes);
        fs::create_directories(paths.received);
        fs::create_directories(paths.received13);
        clock.set(at(slotEpoch(kSlot) + 17 * 60));
        restart();
    }
    void restart() {
        cycle = std::make_unique<station::ReceptionCycle>(paths, clock, station::CycleSettings{}, [this](const auto& inputs, const auto& work) {
            std::vector<station::DecompressOutcome> out;
            if (!inputs.empty()) decompressedIn.push_back(work.filename().string());
            for (const auto& in : inputs) {
                const auto name = in.filename().string();
                if (failing.count(name)) {
                    out.push_back({false, 1, "the tool failed"});
                    continue;
                }
                auto target = name;
                target.replace(target.size() - 3, 3, "-__");
                fs::copy_file(in, work / target, fs::copy_options::overwrite_existing);
                if (wrongSize.count(name)) fs::resize_file(work / target, 1000);
                ++decompressed;
                out.push_back({true, 0, {}});
            }
            return out;
        });
        cycle->log().echo = [this](const std::string& t) { logged.push_back(t); };
        cycle->start();
    }
    // The slot as received: image segments compressed in name, prologue and epilogue not;
    // all dated `age` seconds before now.
    void receive(const std::string& slot, std::set<std::string> drop = {}, bool epilogue = true, int age = 60) {
        const auto put = [&](const std::string& name, std::int64_t size) {
            if (drop.count(name)) return;
            const auto p = paths.received / name;
            std::ofstream(p, std::ios::binary).close();
            fs::resize_file(p, static_cast<std::uintmax_t>(size));  // sparse: the cycle only looks at names and sizes
            setTime(p, epochNow() - age);
        };
        put(seg::prologueName('4', false, slot), seg::kPrologueBytes);
        for (int k = 1; k <= 12; ++k)
            for (int s = 1; s <= seg::segmentsOf(k); ++s)
                put(name(k, s, slot), seg::nominalBytes(seg::Part::Image, k));
        if (epilogue) put(seg::epilogueName('4', false, slot), seg::kEpilogueBytes);
    }
    static std::string name(int k, int s, const std::string& slot = kSlot) {
        return seg::SegmentName{'H', '4', false, seg::Part::Image, k, s, slot, true}.build();
    }
    // What to drop from a slot so that only its first `kept` segments of channel 9 arrive: too
    // few for a Native file, so no assembly is made of it.
    static std::set<std::string> allBut(int kept, const std::string& slot) {
        std::set<std::string> drop;
        for (int k = 1; k <= 12; ++k)
            for (int s = 1; s <= seg::segmentsOf(k); ++s)
                if (k != 9 || s > kept) drop.insert(name(k, s, slot));
        return drop;
    }
    int times(const std::string& part) const {
        return static_cast<int>(std::count_if(logged.begin(), logged.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    std::int64_t epochNow() const { return std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count(); }
    fs::path native(const std::string& slot = kSlot) const { return paths.cdo / "nats" / (slot + ".nat"); }
    bool said(const std::string& part) const {
        for (const auto& l : logged)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int receivedLeft() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(paths.received)) n += e.path().filename().string().rfind("H-000", 0) == 0;
        return n;
    }
    // No partial Native file anywhere: nats/ holds complete files only, natstemp/ nothing.
    void expectNothingPartial() const {
        for (const auto* folder : {"nats", "natstemp"}) {
            if (!fs::exists(paths.cdo / folder)) continue;
            for (const auto& e : fs::directory_iterator(paths.cdo / folder))
                EXPECT_EQ(fs::file_size(e.path()), station::assembly::kAssembledBytes) << e.path();
        }
    }
};

TEST(ReceptionCycle, ClosedSlotFollowsTheNewestFileAndIgnoresTestFiles) {
    Station st;
    st.clock.set(at(slotEpoch("201906121055")));
    std::ofstream(st.paths.received / "x").close();
    setTime(st.paths.received / "x", slotEpoch("201906121052"));
    std::ofstream(st.paths.received / "check.tst").close();  // newer, but a test file
    setTime(st.paths.received / "check.tst", slotEpoch("201906121058"));
    std::ofstream(st.paths.received / "late").close();       // dated in the future
    setTime(st.paths.received / "late", st.epochNow() + 86400);
    st.cycle->cualesdatea();
    EXPECT_EQ(st.cycle->closedSlot(), "201906121030");  // 10:52 - 15 min, rounded down
    EXPECT_TRUE(st.said("dated in the future"));
}

TEST(ReceptionCycle, ASlotBecomesOneNativeFileAndItsInputsGo) {
    Station st;
    st.receive(kSlot);
    st.cycle->tickBoth();
    ASSERT_TRUE(fs::exists(st.native())) << st.logged.back();
    EXPECT_EQ(fs::file_size(st.native()), station::assembly::kAssembledBytes);
    EXPECT_EQ(st.decompressed, 112);
    EXPECT_EQ(st.receivedLeft(), 2) << "the prologue and epilogue stay for the purge";
    EXPECT_TRUE(st.said("Missing 0 segments in hrv and 0 in other channels"));
    st.expectNothingPartial();

    // The next cycles find the marks and do nothing again.
    st.cycle->tickBoth();
    EXPECT_EQ(st.decompressed, 112);
}

// Each case ends with no lost or corrupted Native file and no deletion of unprocessed input.
TEST(ReceptionCycle, FaultMatrix) {
    {
        SCOPED_TRACE("a segment still being written");
        Station st;
        st.receive(kSlot);
        setTime(st.paths.received / Station::name(9, 3), st.epochNow() - 2);
        st.cycle->tickBoth();
        EXPECT_FALSE(fs::exists(st.native()));
        EXPECT_EQ(st.decompressed, 0);
        EXPECT_EQ(st.receivedLeft(), 114);
        EXPECT_TRUE(st.said("still being written"));
        st.clock.advance(std::chrono::seconds(60));
        st.cycle->tickBoth();
        EXPECT_TRUE(fs::exists(st.native()));
    }
    {
        SCOPED_TRACE("missing segments, no epilogue, a decompressor that fails");
        Station st;
        st.receive(kSlot, {Station::name(12, 5), Station::name(1, 8)}, false);
        st.failing = {Station::name(3, 2)};
        // The epilogue never came; the next slot's first file closes this one.
        st.clock.advance(std::chrono::seconds(120));
        const auto next = st.paths.received / seg::prologueName('4', false, "201906121045");
        std::ofstream(next).close();
        setTime(next, st.epochNow() - 30);
        st.cycle->tickBoth();
        ASSERT_TRUE(fs::exists(st.native()));
        EXPECT_TRUE(st.said("Missing 1 segments in hrv and 2 in other channels"));
        EXPECT_TRUE(fs::exists(st.paths.received / Station::name(3, 2))) << "not decompressed: kept";
        EXPECT_TRUE(st.said("not decompressed: the tool failed"));
        st.expectNothingPartial();
    }
    {
        SCOPED_TRACE("a wrong-size segment");
        Station st;
        st.receive(kSlot);
        st.wrongSize = {Station::name(9, 1)};
        st.cycle->tickBoth();
        ASSERT_TRUE(fs::exists(st.native()));
        EXPECT_TRUE(st.said("Set aside the wrong-size segment"));
    }
    {
        SCOPED_TRACE("a restart between the phases");
        Station st;
        st.receive(kSlot);
        st.cycle->tick();
        EXPECT_EQ(st.decompressed, 112);
        st.restart();
        st.cycle->tickBoth();
        EXPECT_EQ(st.decompressed, 112) << "nothing decompressed twice";
        EXPECT_TRUE(fs::exists(st.native()));
    }
    {
        SCOPED_TRACE("the Native file cannot be written");
        Station st;
        st.receive(kSlot);
        st.dir.write("station/natstemp", "a file where the folder should be");
        st.cycle->tickBoth();
        EXPECT_FALSE(fs::exists(st.native()));
        EXPECT_TRUE(st.said("failed"));
        fs::remove(st.paths.cdo / "natstemp");
        st.cycle->tickBoth();  // the next cycle tries again
        EXPECT_TRUE(fs::exists(st.native()));
        st.expectNothingPartial();
    }
}

// The real decompression path: the station's `deco` missing, or hanging past its time limit.
TEST(ReceptionCycle, DecompressorMissingOrHanging) {
    for (const bool hanging : {false, true}) {
        SCOPED_TRACE(hanging ? "hanging" : "missing");
        Station st;
        if (hanging) {
            st.dir.write("station/deco", "#!/bin/sh\nsleep 30\n");
            fs::permissions(st.paths.cdo / "deco", fs::perms::owner_all);
        }
        st.cycle = std::make_unique<station::ReceptionCycle>(st.paths, st.clock, station::CycleSettings{},
                                                             station::stationDeco(st.paths.cdo, std::chrono::milliseconds(300), 16));
        st.cycle->log().echo = [&st](const std::string& t) { st.logged.push_back(t); };
        st.cycle->start();
        st.receive(kSlot);
        st.cycle->tickBoth();
        // Nothing decompressed: no file of blanks is made, and every input stays for a later try.
        EXPECT_FALSE(fs::exists(st.native()));
        st.expectNothingPartial();
        st.cycle->purga_lrit();
        EXPECT_EQ(st.receivedLeft(), 114);
        EXPECT_TRUE(st.said(hanging ? "timed out" : "not decompressed"));
    }
}

TEST(ReceptionCycle, DaylightSavingChangesNeitherSkipNorRepeatASlot) {
    // Local time jumps from 02:00 to 03:00 in Madrid at 01:00 UTC on 31 March 2019.
    const char* oldTz = std::getenv("TZ");
    setenv("TZ", "Europe/Madrid", 1);
    tzset();
    Station st;
    st.clock.set(at(slotEpoch("201903310030") + 17 * 60));
    st.restart();
    std::vector<std::string> made;
    for (const std::string slot : {"201903310030", "201903310045", "201903310100", "201903310115"}) {
        st.clock.set(at(slotEpoch(slot) + 17 * 60));
        st.receive(slot);
        st.cycle->tickBoth();
        st.cycle->tickBoth();
        if (fs::exists(st.native(slot))) made.push_back(slot);
    }
    if (oldTz) setenv("TZ", oldTz, 1);
    else unsetenv("TZ");
    tzset();
    EXPECT_EQ(made, (std::vector<std::string>{"201903310030", "201903310045", "201903310100", "201903310115"}));
    EXPECT_EQ(st.decompressed, 4 * 112);
}

// Catching up the slots received while the processor was stopped.

std::int64_t modified(const fs::path& p) {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::file_clock::to_sys(fs::last_write_time(p)).time_since_epoch())
        .count();
}

TEST(CatchUp, MissedSlotsFollowTheClosedSlotOldestFirstOnePerCycle) {
    Station st;
    // Received while the processor was stopped: 09:45 and 10:00; nothing came of 10:15.
    st.receive("201906120945", {}, true, 3600);
    st.receive("201906121000", {}, true, 2700);
    st.receive(kSlot);

    st.cycle->tickBoth();
    ASSERT_TRUE(fs::exists(st.native()));
    EXPECT_FALSE(st.said("catching up slot")) << "the closed slot's cycle is its own";
    st.cycle->tickBoth();
    EXPECT_TRUE(st.said("catching up slot 201906120945"));
    EXPECT_TRUE(fs::exists(st.native("201906120945")));
    EXPECT_FALSE(fs::exists(st.paths.cdo / "201906121000")) << "one slot per cycle";

    // A slot that closes meanwhile goes before the older ones.
    st.clock.advance(std::chrono::minutes(15));
    st.receive("201906121045");
    st.cycle->tickBoth();
    EXPECT_TRUE(fs::exists(st.native("201906121045")));
    EXPECT_FALSE(st.said("catching up slot 201906121000"));
    st.cycle->tickBoth();
    EXPECT_TRUE(fs::exists(st.native("201906121000")));
    st.cycle->tickBoth();  // nothing is left to catch up

    EXPECT_EQ(st.decompressedIn,
              (std::vector<std::string>{"201906121030", "201906120945", "201906121045", "201906121000"}));
    EXPECT_EQ(st.decompressed, 4 * 112);
    EXPECT_EQ(st.times("catching up slot"), 2);
    EXPECT_EQ(st.receivedLeft(), 4 * 2) << "every decompressed segment went";
    st.expectNothingPartial();

    // A caught-up file bears its slot's time, so the newest file of nats/ is the newest slot's.
    for (const std::string slot : {"201906120945", "201906121000"})
        EXPECT_EQ(modified(st.native(slot)), slotEpoch(slot)) << slot;
    // At the file system's own resolution, as the product cycle compares them: the two live
    // files are often written within the same second.
    std::string newest;
    auto newestTime = fs::file_time_type::min();
    for (const auto& e : fs::directory_iterator(st.paths.cdo / "nats"))
        if (fs::last_write_time(e.path()) > newestTime) {
            newestTime = fs::last_write_time(e.path());
            newest = e.path().filename().string();
        }
    EXPECT_EQ(newest, "201906121045.nat");
}

// Catching up waits while the closed slot is being worked on, never longer: a closed slot
// that cannot become a Native file lets it go on after one try at its assembly, and one whose
// files stopped coming halfway lets it go on two periods and two minutes past its start.
TEST(CatchUp, WhatHoldsItBack) {
    enum class Closed { Complete, TooShort, StillOpen };
    const struct {
        const char* what;
        Closed closed;
        std::vector<bool> catchingUp;  // after each cycle
    } cases[] = {
        {"a complete closed slot", Closed::Complete, {false, true}},
        {"a closed slot too short for a Native file", Closed::TooShort, {false, true}},
        {"a closed slot whose files stopped coming", Closed::StillOpen, {false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Station st;
        st.receive("201906120945", Station::allBut(5, "201906120945"), true, 3600);
        switch (c.closed) {
            case Closed::Complete:
                st.receive(kSlot);
                break;
            case Closed::TooShort:
                st.receive(kSlot, Station::allBut(5, kSlot));
                break;
            case Closed::StillOpen:
                // The newest file came at 10:46, with no epilogue: 10:30 is not closed before 10:47.
                st.clock.set(at(slotEpoch(kSlot) + 16 * 60 + 30));
                st.receive(kSlot, Station::allBut(20, kSlot), false, 30);
                break;
        }
        for (std::size_t i = 0; i < c.catchingUp.size(); ++i) {
            if (c.closed == Closed::StillOpen && i + 1 == c.catchingUp.size())
                st.clock.set(at(slotEpoch(kSlot) + 32 * 60 + 1));
            st.cycle->tickBoth();
            EXPECT_EQ(st.said("catching up slot 201906120945"), c.catchingUp[i]) << "cycle " << i + 1;
        }
    }
}

// A slot is caught up once: when its segments could not all be decompressed they stay in the
// received folder, and its working folder goes with the purge; it is not taken up again.
TEST(CatchUp, ASlotIsTriedOnlyOnce) {
    Station st;
    const std::string missed = "201906120945";
    st.receive(missed, Station::allBut(5, missed), true, 3600);
    st.failing = {Station::name(9, 2, missed)};
    st.receive(kSlot, Station::allBut(5, kSlot));
    st.cycle->tickBoth();
    st.cycle->tickBoth();
    ASSERT_EQ(st.times("catching up slot " + missed), 1);
    ASSERT_EQ(st.decompressed, 5 + 4);
    EXPECT_TRUE(fs::exists(st.paths.received / Station::name(9, 2, missed))) << "not decompressed: kept";
    EXPECT_NE(testing_support::readFile(st.paths.cdo / station::kTriedSlotsFile).find(missed), std::string::npos);

    fs::remove_all(st.paths.cdo / missed);  // as the purge does 80 minutes on
    for (int i = 0; i < 3; ++i) st.cycle->tickBoth();
    st.restart();
    for (int i = 0; i < 3; ++i) st.cycle->tickBoth();
    EXPECT_EQ(st.times("catching up slot " + missed), 1);
    EXPECT_EQ(st.decompressed, 5 + 4);
    EXPECT_FALSE(fs::exists(st.paths.cdo / missed));
}

TEST(CatchUp, AProcessorStoppedBetweenThePhasesLeavesNoSlotBehind) {
    Station st;
    const std::string missed = "201906120945";
    st.receive(missed, {}, true, 3600);
    st.receive(kSlot);
    st.cycle->tickBoth();
    st.cycle->tick();  // phase 0: the missed slot is decompressed, then the processor stops
    ASSERT_EQ(st.decompressed, 2 * 112);
    ASSERT_FALSE(fs::exists(st.native(missed)));

    st.restart();
    st.cycle->tickBoth();
    ASSERT_TRUE(fs::exists(st.native(missed)));
    EXPECT_EQ(modified(st.native(missed)), slotEpoch(missed));
    EXPECT_EQ(st.decompressed, 2 * 112) << "nothing decompressed twice";
    EXPECT_EQ(st.receivedLeft(), 2 * 2) << "its decompressed segments went after its assembly";
}

// Stopped after decompressing the closed slot and started again as the next one closes: the
// next slot goes first, the earlier one is caught up, and the inputs of both go.
TEST(CatchUp, ARestartAsTheNextSlotClosesLosesNeither) {
    Station st;
    st.receive(kSlot);
    st.cycle->tick();
    ASSERT_EQ(st.decompressed, 112);
    st.restart();
    st.clock.advance(std::chrono::minutes(15));
    st.receive("201906121045");
    st.cycle->tickBoth();
    EXPECT_TRUE(fs::exists(st.native("201906121045")));
    EXPECT_EQ(st.receivedLeft(), 2 * 2) << "the decompressed segments of both slots went";
    st.cycle->tickBoth();
    EXPECT_TRUE(st.said(std::string("catching up slot ") + kSlot));
    EXPECT_TRUE(fs::exists(st.native()));
    EXPECT_EQ(st.decompressed, 2 * 112);
}

}  // namespace
