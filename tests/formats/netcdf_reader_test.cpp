// Integer variables of netCDF files read through the decode helper: the values of each type
// as the file holds them, the rows sampled, a block, the extremes without the fill, every
// variable that cannot be read refused by name, and a helper that crashes or hangs.

#include "viewer/formats/netcdf_reader.h"

#include <gtest/gtest.h>

#include "tests/support/sentinel3_files.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace tesmar::formats;
using testing_support::CdlVariable;
using testing_support::TempDir;
using testing_support::writeCdl;

// Each value names its place: row 3, column 8 gives 308, so a wrong row or column shows in the
// number.
long long coded(long r, long c) {
    return r * 100 + c;
}

// Only the variables are set; sampling, block and extremes stay at their defaults.
NetcdfRequest asking(std::vector<std::string> variables) {
    NetcdfRequest r;
    r.variables = std::move(variables);
    return r;
}

TEST(NetcdfReader, ValuesOfEachTypeSampledOrInABlock) {
    testing_support::useBuiltDecoder();
    TempDir dir;
    const auto file = dir / "types.nc";
    // Values reaching beyond 16 bits signed, below zero, and the fill at (2, 3).
    const auto withFill = [](long long fill, long long scale, long long offset) {
        return
            [=](long r, long c) { return r == 2 && c == 3 ? fill : coded(r, c) * scale + offset; };
    };
    // Entries give name, CDL type, rows, columns, a further dimension (the cube below puts 2 and
    // gets three dimensions), the fill attribute text or none, and each point's value.
    writeCdl(file, {{"u", "ushort", 7, 9, 0, "65535US", withFill(65535, 80, 0)},
                    {"s", "short", 7, 9, 0, "-32768s", withFill(-32768, -40, 1)},
                    {"i", "int", 7, 9, 0, std::nullopt, withFill(-7, 100000, -1)}});
    // "i" has no fill attribute, so its -7 at (2, 3) is an ordinary value and fill stays empty.
    const struct {
        const char* name;
        NetcdfType type;
        std::optional<long long> fill;
        long long scale, offset;
    } cases[] = {{"u", NetcdfType::UShort, 65535, 80, 0},
                 {"s", NetcdfType::Short, -32768, -40, 1},
                 {"i", NetcdfType::Int, std::nullopt, 100000, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetcdfRequest every;
        every.variables = {c.name};
        // Every third row and fourth column: rows 0, 3, 6 and columns 0, 4, 8, which miss the fill
        // at row 2.
        every.every = std::array<long, 2>{3, 4};
        const auto sampled = readNetcdf(file, every);
        ASSERT_TRUE(sampled) << sampled.error();
        const auto& v = sampled->front();
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.fill, c.fill);
        EXPECT_EQ(v.rows, 7);
        EXPECT_EQ(v.columns, 9);
        ASSERT_EQ(v.sampling.rows, 3);     // rows 0, 3, 6
        ASSERT_EQ(v.sampling.columns, 3);  // columns 0, 4, 8
        for (long k = 0; k < 3; ++k)
            for (long j = 0; j < 3; ++j)
                EXPECT_EQ(v.at(k, j), coded(3 * k, 4 * j) * c.scale + c.offset) << k << " " << j;

        NetcdfRequest block;
        block.variables = {c.name};
        // Starts at row 2, column 3 and spans 2 rows by 6 columns, so its (0, 0) is the fill point
        // and (1, 5) is (3, 8).
        block.block = NetcdfBlock{2, 3, 2, 6};
        const auto read = readNetcdf(file, block);
        ASSERT_TRUE(read) << read.error();
        const auto& b = read->front();
        // The fill comes back as stored; for "i" that is the raw -7.
        EXPECT_EQ(b.at(0, 0), c.name == std::string("i") ? -7 : *c.fill);
        EXPECT_EQ(b.at(1, 5), coded(3, 8) * c.scale + c.offset);
    }
}

// The classic formats pass the check of their header that runs before the library opens them.
TEST(NetcdfReader, ClassicFilesAreReadAsNetcdf4Ones) {
    testing_support::useBuiltDecoder();
    TempDir dir;
    const auto value = [](long r, long c) { return coded(r, c) * 7 - 300; };
    for (const std::string kind : {"nc3", "nc6", "nc5"}) {
        SCOPED_TRACE(kind);
        const auto file = dir / (kind + ".nc");
        writeCdl(file,
                 {{"s", "short", 6, 5, 0, "-32768s", value}, {"i", "int", 3, 4, 0, "-1", value}},
                 kind);
        NetcdfRequest r;
        r.variables = {"s", "i"};
        // Rows 1..2 and columns 1..3 fit both the 6 x 5 short and the 3 x 4 int, so one block
        // reads both.
        r.block = NetcdfBlock{1, 1, 2, 3};
        const auto read = readNetcdf(file, r);
        ASSERT_TRUE(read) << read.error();
        for (const auto& v : *read)
            for (long k = 0; k < 2; ++k)
                for (long j = 0; j < 3; ++j) EXPECT_EQ(v.at(k, j), value(1 + k, 1 + j)) << v.name;
    }
}

TEST(NetcdfReader, ExtremesLeaveTheFillOut) {
    testing_support::useBuiltDecoder();
    TempDir dir;
    const auto file = dir / "extremes.nc";
    // Row 0 is all fill, so minimum is row 1, column 0: 10 - 1000 = -990, and maximum row 299,
    // column 4: 2994 - 1000 = 1994. Row 1 is never sampled, so extremes cover the whole variable,
    // not only the sampled rows.
    writeCdl(file, {{"v", "short", 300, 5, 0, "-32768s",
                     [](long r, long c) { return r == 0 ? -32768 : r * 10 + c - 1000; }},
                    {"empty", "short", 4, 4, 0, "7s", [](long, long) { return 7; }}});
    NetcdfRequest r;
    r.variables = {"v", "empty"};
    r.extremes = true;
    r.every = std::array<long, 2>{100, 2};
    const auto read = readNetcdf(file, r);
    ASSERT_TRUE(read) << read.error();
    const auto& v = (*read)[0];
    EXPECT_EQ(v.minimum, 10 - 1000);
    EXPECT_EQ(v.maximum, 299 * 10 + 4 - 1000);
    // Rows 0, 100, 200 by columns 0, 2, 4.
    ASSERT_EQ(v.values.size(), 9u);  // rows 0, 100, 200 sampled on the way
    // Sampled values keep the fill; only the extremes leave it out. (2, 2) is row 200, column 4,
    // worth 1004.
    EXPECT_EQ(v.at(0, 1), -32768);
    EXPECT_EQ(v.at(2, 2), 200 * 10 + 4 - 1000);
    // "empty" holds 7 everywhere and its fill is 7, so no value is left for the extremes.
    EXPECT_FALSE((*read)[1].minimum);  // every value the fill
    EXPECT_FALSE((*read)[1].maximum);
}

TEST(NetcdfReader, WhatCannotBeReadIsRefusedByName) {
    testing_support::useBuiltDecoder();
    TempDir dir;
    const auto file = dir / "decoys.nc";
    const auto one = [](long, long) { return 1; };
    writeCdl(file, {{"f", "float", 4, 4, 0, std::nullopt, one},
                    {"b", "ubyte", 4, 4, 0, std::nullopt, one},
                    {"cube", "int", 4, 4, 2, std::nullopt, one},
                    {"ok", "int", 4, 4, 0, std::nullopt, one}});
    // Begins with CDF yet is not netCDF; the expected error names the library's failure to open
    // it.
    dir.write("text.nc", "CDF but not really a netCDF file\n");
    // A classic header that states two thousand million dimensions in 16 bytes.
    dir.write("lying.nc", std::string("CDF\x01\0\0\0\0\0\0\0\x0a\x7f\xff\xff\xff", 16));
    NetcdfRequest outside;
    outside.variables = {"ok"};
    // Rows 2..4 of a 4-row variable: the last falls outside.
    outside.block = NetcdfBlock{2, 0, 3, 4};
    const struct {
        std::filesystem::path file;
        NetcdfRequest request;
        const char* why;
    } cases[] = {
        {file, asking({"f"}), "f is of type float, not short, ushort or int"},
        {file, asking({"b"}), "b is of type ubyte"},
        {file, asking({"cube"}), "cube has 3 dimension(s), not 2"},
        {file, asking({"ok", "absent"}), "has no variable absent"},
        {file, outside, "the block asked lies outside ok (4 x 4)"},
        {dir / "missing.nc", asking({"ok"}), "is missing"},
        {dir / "text.nc", asking({"ok"}), "the netCDF library cannot open it"},
        {dir / "lying.nc", asking({"ok"}), "its classic netCDF header states more than the file holds"},
    };
    // The error need only contain the expected text, so a message may add the path around it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto read = readNetcdf(c.file, c.request);
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().find(c.why), std::string::npos) << read.error();
    }
}

// Whatever the helper does, the reader answers with a message.
TEST(NetcdfReader, AHelperThatFailsGivesAMessage) {
    TempDir dir;
    writeCdl(dir / "ok.nc", {{"ok", "int", 4, 4, 0, std::nullopt, [](long, long) { return 1; }}});
    // The scripts crash through SIGSEGV, sleep far past the 300 ms limit, and print one JSON line
    // that is not a whole answer; owner_all lets them run.
    dir.write("crashes.sh", "#!/bin/sh\nkill -SEGV $$\n");
    dir.write("hangs.sh", "#!/bin/sh\nexec sleep 30\n");
    dir.write("babbles.sh", "#!/bin/sh\necho '{\"variable\":\"ok\"}'\n");
    for (const char* script : {"crashes.sh", "hangs.sh", "babbles.sh"})
        std::filesystem::permissions(dir / script, std::filesystem::perms::owner_all);
    const struct {
        std::filesystem::path program;
        const char* why;
    } cases[] = {
        {dir / "missing-helper", "cannot be started"},
        {dir / "crashes.sh", "signal"},
        {dir / "hangs.sh", "took longer than 300 ms"},
        {dir / "babbles.sh", "malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.filename().string());
        ::setenv("TESMAR_DECODE", c.program.c_str(), 1);
        NetcdfRequest r;
        r.variables = {"ok"};
        r.limit = std::chrono::milliseconds(300);
        const auto read = readNetcdf(dir / "ok.nc", r);
        // Restored before the assertions, so a failing ASSERT_FALSE, which ends the test, does not
        // leave TESMAR_DECODE naming a script for later tests.
        testing_support::useBuiltDecoder();
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().find(c.why), std::string::npos) << read.error();
    }
}

TEST(NetcdfAnswer, AnAnswerThatDoesNotAddUpIsRefused) {
    NetcdfVariable v;
    v.name = "v";
    v.rows = 4;
    v.columns = 5;
    v.type = NetcdfType::Short;
    v.fill = -1;
    // Two rows from 0 in steps of 2 and two columns from 1 in steps of 3: a 2 x 2 sample, hence
    // four values -300..-297.
    v.sampling = {0, 2, 2, 1, 3, 2};  // rows 0, 2; columns 1, 4
    std::string values;
    for (int k = 0; k < 4; ++k) appendNetcdfValue(values, v.type, -300 + k);
    // The answer is this header followed by the raw values, and readNetcdfAnswer must parse it
    // back to the same variable.
    const auto header = netcdfAnswerHeader(v);
    const auto whole = readNetcdfAnswer(header + values);
    ASSERT_TRUE(whole) << whole.error();
    EXPECT_EQ(whole->front().values, (std::vector<std::int32_t>{-300, -299, -298, -297}));
    EXPECT_EQ(whole->front().fill, -1);

    // If the header stops spelling a field exactly as given, find returns npos and replace throws
    // std::out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        auto h = header;
        h.replace(h.find(from), from.size(), to);
        return h;
    };
    // A column step of 4 puts the second column at 1 + 4 = 5, outside 5 columns; 4-byte values do
    // not fit a short; one byte dropped leaves the values short.
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {header + values.substr(1), "cut short"},
        {header + values + "x\n", "not JSON"},
        {header.substr(0, header.size() - 1), "no end"},
        {replaced("\"value_bytes\":2", "\"value_bytes\":4") + values, "value size"},
        {replaced("\"column_step\":3", "\"column_step\":4") + values, "not inside"},
        {replaced("\"type\":\"short\"", "\"type\":\"float\"") + values, "type"},
        {replaced("\"rows\":4", "\"rows\":0") + values, "rows is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto read = readNetcdfAnswer(c.text);
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().find(c.why), std::string::npos) << read.error();
    }
}

}  // namespace
