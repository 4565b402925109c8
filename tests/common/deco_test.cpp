// The stand-in deco run as the station runs it: a real process, one argument, working in the
// folder that receives its output.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/child_process.h"
#include "common/decompressor.h"
#include "common/xrit_header.h"
#include "tests/common/segment_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/synth/lrit_writer.h"

namespace {

using testing_support::readFile;

namespace fs = std::filesystem;
using testing_support::segmentBytes;
using testing_support::segmentName;
using testing_support::TempDir;

// Runs the built deco program in workDir. If it cannot be started, the test fails and an empty
// ChildOutput is returned, so the caller's checks fail instead of reading nothing.
station::ChildOutput runDeco(const std::vector<std::string>& args, const fs::path& workDir) {
    const auto r = station::runProgram(STATION_DECO_PROGRAM, args, {.workDir = workDir});
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? *r : station::ChildOutput{};
}

// Each test gets fresh folders in its own temporary directory. deco runs with out as its working
// folder, so anything it writes lands there.
struct Folders {
    TempDir dir;
    fs::path in = dir / "in";
    fs::path out = dir / "out";
    Folders() {
        fs::create_directories(in);
        fs::create_directories(out);
    }
};

TEST(Deco, CopiesAnUncompressedSegmentUnderTheDecompressedName) {
    Folders f;
    const auto bytes = segmentBytes(0);
    f.dir.write("in/" + segmentName(3), bytes);
    // segmentName(3) carries the compressed "-C_" form; segmentName(3, false) is the name deco
    // must write under.
    const auto run = runDeco({(f.in / segmentName(3)).string()}, f.out);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(testing_support::namesIn(f.out), std::vector<std::string>{segmentName(3, false)});
    EXPECT_EQ(readFile(f.out / segmentName(3, false)), bytes);
    EXPECT_EQ(readFile(f.in / segmentName(3)), bytes) << "the input stays";
}

// exitCode is what deco must return for this input.
struct Refusal {
    const char* what;
    std::string name;  // of the input in "in/"; empty: no input written
    std::string bytes;
    int exitCode;
};

// This starts from a valid uncompressed segment, so the one changed length byte is the only flaw.
std::string damagedHeader() {
    auto b = segmentBytes(0);
    b[17] = 0x7f;  // the image structure's length runs past the header
    return b;
}

TEST(Deco, RefusesWhatItCannotPassOnAndWritesNothing) {
    // The exit codes used here are 4 for compressed data deco does not pass on, 3 for an
    // unreadable or missing input, and 2 for a name without "-C_", the same code as a wrong
    // argument count.
    const std::vector<Refusal> cases = {
        {"lossless compressed", segmentName(1), segmentBytes(1), 4},
        {"lossy compressed", segmentName(1), segmentBytes(2), 4},
        {"unknown compression flag", segmentName(1), segmentBytes(9), 3},
        {"no image structure record", segmentName(1), segmentBytes(-1), 3},
        {"damaged header", segmentName(1), damagedHeader(), 3},
        {"header cut short", segmentName(1), segmentBytes(0).substr(0, 3000), 3},
        {"empty file", segmentName(1), "", 3},
        {"missing input", "", "", 3},
        {"name without -C_", segmentName(1, false), segmentBytes(0), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folders f;
        if (!c.name.empty()) f.dir.write("in/" + c.name, c.bytes);
        const auto input = f.in / (c.name.empty() ? segmentName(1) : c.name);
        const auto run = runDeco({input.string()}, f.out);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // Every refusal writes a message starting with "deco: " to its error output.
        EXPECT_NE(run.err.find("deco: "), std::string::npos) << run.err;
        EXPECT_TRUE(testing_support::namesIn(f.out).empty()) << "no output, not even a temporary one";
    }
}

TEST(Deco, NeverReplacesAnExistingOutput) {
    Folders f;
    f.dir.write("in/" + segmentName(1), segmentBytes(0));
    f.dir.write("out/" + segmentName(1, false), "earlier");
    const auto run = runDeco({(f.in / segmentName(1)).string()}, f.out);
    // 5 means the output name was already taken: the earlier file keeps its content and no second
    // file appears.
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(readFile(f.out / segmentName(1, false)), "earlier");
    EXPECT_EQ(testing_support::namesIn(f.out).size(), 1U);
}

TEST(Deco, TakesExactlyOneArgument) {
    Folders f;
    f.dir.write("in/" + segmentName(1), segmentBytes(0));
    const auto input = (f.in / segmentName(1)).string();
    // Giving no argument or the same input twice returns 2, and the output folder stays empty.
    for (const auto& args : {std::vector<std::string>{}, {input, input}}) {
        EXPECT_EQ(runDeco(args, f.out).exitCode, 2);
        EXPECT_TRUE(testing_support::namesIn(f.out).empty());
    }
}

// The decompressed segments of the other geostationary families arrive under "-C_" names with
// uncompressed data as well; the stand-in passes each on as it came, whatever its header length.
TEST(Deco, PassesOnTheUncompressedSegmentsOfOtherFamilies) {
    struct Case {
        std::string family, channel;
        std::uint32_t header;
    };
    const std::vector<Case> cases = {
        {"meteosat7-visible", "", 163}, {"meteosat7-infrared", "", 163}, {"mtsat", "00_7", 9439},
        {"mtsat", "10_8", 9739},        {"goes", "00_7", 6268},          {"goes11", "10_7", 6289},
        {"msg-lrit", "", 6198},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family + " " + c.channel);
        Folders f;
        synth::LritImageRequest r;
        r.family = c.family;
        r.channel = c.channel;
        // A compressed request gives the "-C_" name, though the data stay uncompressed, as the
        // comment above says.
        r.compressed = true;
        // Dropping segments 2 onward leaves exactly one written file to pass to deco.
        for (int k = 2; k <= synth::lritFamilyOfKey(c.family)->segments; ++k) r.drop.insert(k);
        const auto written = synth::writeLritImage(f.in, r);
        ASSERT_TRUE(written.ok()) << written.error();
        ASSERT_EQ(written->size(), 1U);
        const auto input = written->front();
        const auto bytes = readFile(input);
        const auto header = station::xrit::parseHeader(bytes);
        ASSERT_TRUE(header.has_value());
        // Header lengths range from 163 to 9739 across these families; deco must copy each
        // unchanged.
        EXPECT_EQ(header->totalHeaderLength, c.header);

        const auto run = runDeco({input.string()}, f.out);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The expected output name comes from decompressedSegmentName applied to the input's file
        // name.
        const auto output = station::decompressedSegmentName(input.filename().string());
        ASSERT_TRUE(output.has_value());
        EXPECT_EQ(testing_support::namesIn(f.out), std::vector<std::string>{*output});
        EXPECT_EQ(readFile(f.out / *output), bytes);
    }
}

}  // namespace
