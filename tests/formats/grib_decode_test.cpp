// Decoding as the viewer does it: our walk over the file, the helper process, the answer read
// back, the whole-degree nodes; on the ecCodes-written fixtures with their analytic values.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "tests/support/grib_files.h"
#include "tests/support/temp_dir.h"
#include "viewer/formats/degree_nodes.h"
#include "viewer/formats/grib_decoder.h"
#include "viewer/formats/grib_overlay.h"
#include "viewer/formats/grib_session.h"

namespace {

using namespace tesmar::formats;
using testing_support::fileBytes;
using testing_support::gribFixture;
namespace fx = grib_fixtures;

// Returns the haversine term, the squared sine of half the great-circle angle between the two
// points. It grows with distance and never exceeds 1, so the nearest-point search can compare it
// directly without taking a square root or arcsine.
double closeness(double lat1, double lon1, double lat2, double lon2) {
    const double r = std::numbers::pi / 180, a = std::sin((lat2 - lat1) * r / 2), b = std::sin((lon2 - lon1) * r / 2);
    return a * a + std::cos(lat1 * r) * std::cos(lat2 * r) * b * b;
}

// Every message of every fixture decodes to its formula at every grid point, missing exactly
// where the bitmap leaves points out, and every whole-degree node holds the value of the grid
// point nearest to it (found here by brute force over the whole grid).
TEST(GribDecode, EveryFixtureDecodesToItsFormula) {
    for (const auto& m : fx::kMessages) {
        if (m.grid.points() > 100'000) continue;  // the quarter-degree globe: the oracle and the benchmark
        SCOPED_TRACE(std::string(m.file));
        auto file = GribFile::open(gribFixture(m.file));
        ASSERT_TRUE(file) << file.error();
        // The last entry of kMessages is checked as the second message (index 1) of its file;
        // every other entry is the first message.
        const int index = &m == &fx::kMessages.back() ? 1 : 0;
        DecodeRequest request;
        request.values = true;
        auto d = file->decode(index, request);
        ASSERT_TRUE(d) << d.error();
        EXPECT_EQ(d->facts.editionNumber, m.edition);
        EXPECT_EQ(d->facts.parameter, m.parameter);
        // The caption is dataDate followed by dataTime, padded with one leading zero when the time
        // is below 1000. For example, a dataTime of 600 ends the caption in "0600".
        EXPECT_EQ(captionDate(d->facts), std::to_string(m.dataDate) + (m.dataTime < 1000 ? "0" : "") + std::to_string(m.dataTime));
        ASSERT_EQ(d->values.size(), static_cast<std::size_t>(m.grid.points()));
        for (long j = 0; j < m.grid.nj; ++j)
            for (long i = 0; i < m.grid.ni; ++i) {
                // Decoded points are row-major: row j, then column i, with i running fastest.
                const auto& g = d->values[static_cast<std::size_t>(j * m.grid.ni + i)];
                ASSERT_NEAR(g.lat, m.grid.lat(j), 1e-6);
                // Longitudes are compared after normalisation because one point can be stored as
                // either -30 or 330.
                ASSERT_NEAR(normalisedLongitude(g.lon), normalisedLongitude(m.grid.lon(i)), 1e-6);
                const auto want = fx::fieldValue(m.field, g.lat, g.lon);
                // An empty optional marks a point the bitmap leaves out, and the decoder must give
                // exactly kMissing there.
                if (!want) ASSERT_EQ(g.value, kMissing) << i << "," << j;
                else ASSERT_NEAR(g.value, *want, m.tolerance + 1e-9) << i << "," << j;
            }
        ASSERT_TRUE(d->field);
        const auto& f = *d->field;
        const double south = std::min(m.grid.firstLat, m.grid.lastLat()), north = std::max(m.grid.firstLat, m.grid.lastLat());
        // The box covers only whole degrees inside the grid, so the south edge rounds up and the
        // north edge rounds down. For example, a southern latitude of -40.5 gives a south edge of
        // -40.
        EXPECT_EQ(f.box.south, static_cast<int>(std::ceil(south)));
        EXPECT_EQ(f.box.north, static_cast<int>(std::floor(north)));
        // A sample of the nodes, the box's edges among them.
        for (int lat = f.box.south; lat <= f.box.north; lat += lat == f.box.south || lat + 9 > f.box.north ? 1 : 9)
            for (int lon = f.box.west; lon <= f.box.east; lon += lon == f.box.west || lon + 23 > f.box.east ? 1 : 23) {
                // 10 is above any value closeness can return, so the first grid point always
                // replaces it.
                double best = 10;
                for (const auto& g : d->values) best = std::min(best, closeness(lat, lon, g.lat, g.lon));
                // Any of the nearest points will do: the points of a pole row are all as near.
                bool found = false;
                for (const auto& g : d->values)
                    found = found || (closeness(lat, lon, g.lat, g.lon) <= best + 1e-14 && g.value == f.at(lat, lon));
                ASSERT_TRUE(found) << lat << "," << lon << ": " << f.at(lat, lon);
            }
    }
}

TEST(GribDecode, BoxesKeepTheirSignAndPlace) {
    const struct {
        std::string_view file;
        // Boxes are given in the order south, north, west, east.
        DegreeBox box;
    } cases[] = {
        {fx::kSouthFirstEd1.file, {-40, -10, 10, 50}},    // first latitude negative, rows from the south
        {fx::kConstantEd1.file, {30, 50, -10, 20}},       // first longitude negative
        {fx::kPlainEd2.file, {30, 60, -30, 10}},          // edition 2 stores -30 as 330
        {fx::kGlobalDegreeEd1.file, {-90, 90, -180, 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file));
        auto file = GribFile::open(gribFixture(c.file));
        ASSERT_TRUE(file);
        auto d = file->decode(0);
        ASSERT_TRUE(d) << d.error();
        EXPECT_EQ(d->field->box, c.box);
    }
}

TEST(GribDecode, AConstantFieldDecodesButHasNothingToScale) {
    auto file = GribFile::open(gribFixture(fx::kConstantEd1.file));
    auto d = file->decode(0);
    ASSERT_TRUE(d) << d.error();
    for (double v : d->field->nodes) ASSERT_EQ(v, fx::kConstantValue);
    // Every node holds the same value, so the extremes have no range to scale a drawing over.
    EXPECT_FALSE(fieldExtremes(*d->field).drawable());
}

TEST(GribDecode, FiresLieOnTheLinesAndColumnsTheScanFlagsGive) {
    for (auto name : {fx::kFirePlainFile, fx::kFireBulletinFile}) {
        SCOPED_TRACE(std::string(name));
        auto file = GribFile::open(gribFixture(name));
        ASSERT_TRUE(file);
        ASSERT_EQ(file->count(), 1);
        // In the bulletin fixture the message starts 103 bytes in, so the walk must find it after
        // leading bytes; in the plain fixture it starts at byte 0.
        EXPECT_EQ(file->walk().messages[0].offset, name == fx::kFireBulletinFile ? 103 : 0);
        DecodeRequest request;
        request.fires = true;
        auto d = file->decode(0, request);
        ASSERT_TRUE(d) << d.error();
        std::vector<std::tuple<int, int, int>> got, want;
        // Fires are compared as sorted lists, so the order the decoder emits them in does not
        // matter.
        for (const auto& f : d->fires) got.emplace_back(f.line, f.column, f.value);
        for (const auto& f : fx::kFires)
            want.emplace_back(fx::fireLine(f.j), fx::fireColumn(f.i), f.value);
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST(FireMapping, TheScanFlagsDecideWhereTheFirstPointIsStored) {
    const struct {
        bool iNeg, jPos;
        int line, column;
    } cases[] = {{false, false, 3712, 3712}, {true, false, 3712, 1}, {false, true, 1, 3712}, {true, true, 1, 1}};
    for (const auto& c : cases) {
        // Point (0, 0) on a 3712 by 3712 grid lands on line and column 1 or 3712, depending on the
        // two scan flags. With neither flag set it lands on the last line and the last column.
        const auto f = fireAt(0, 0, 2, 3712, 3712, c.iNeg, c.jPos);
        EXPECT_EQ(f.line, c.line);
        EXPECT_EQ(f.column, c.column);
    }
    EXPECT_EQ(fireAt(3711, 3711, 1, 3712, 3712, false, false).line, 1);
}

TEST(GribWalk, MessagesBetweenFillerAreFoundInOrder) {
    const auto walk = walkGrib(fileBytes(gribFixture(fx::kTwoMessagesFile)));
    ASSERT_EQ(walk.messages.size(), 2u);
    EXPECT_TRUE(walk.stop.empty());
    EXPECT_EQ(walk.messages[0].edition, 1);
    EXPECT_EQ(walk.messages[1].edition, 2);
    // The second message begins right after the first message and the filler, which places the
    // first message at offset 0.
    EXPECT_EQ(walk.messages[1].offset, walk.messages[0].length + static_cast<std::int64_t>(fx::kFiller.size()));
    for (const auto& m : walk.messages) EXPECT_TRUE(m.decodable()) << m.error;
}

// Writes the low n bytes of v big-endian at b[at] to b[at+n-1]. It fills from the last byte
// backwards, shifting v right by one byte each step.
void putBE(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v, int n) {
    for (int k = n - 1; k >= 0; --k, v >>= 8) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v);
}

// Offset of section `number` in an edition-2 message that starts at 0.
std::size_t section2(const std::vector<std::uint8_t>& b, int number) {
    // Edition-2 sections follow the 16-byte indicator section. Each starts with a 4-byte
    // big-endian length and then its number byte, so the loop hops from length to length until the
    // number matches.
    std::size_t at = 16;
    while (b[at + 4] != number) at += (std::size_t{b[at]} << 24) | (std::size_t{b[at + 1]} << 16) | (std::size_t{b[at + 2]} << 8) | b[at + 3];
    return at;
}

// Offset of the grid description of an edition-1 message that starts at 0.
std::size_t grid1(const std::vector<std::uint8_t>& b) {
    // The edition-1 indicator section is 8 bytes long. The product definition section follows with
    // its 3-byte length at bytes 8 to 10, and the grid description comes right after it.
    return 8 + ((std::size_t{b[8]} << 16) | (std::size_t{b[9]} << 8) | b[10]);
}

// Broken messages are told apart before any decoder sees them; the walk never reads outside
// the file.
TEST(GribWalk, BrokenMessagesAreRefusedWithTheirReason) {
    const auto ed1 = fileBytes(gribFixture(fx::kGlobalDegreeEd1.file));
    const auto ed2 = fileBytes(gribFixture(fx::kPlainEd2.file));
    using Patch = std::function<void(std::vector<std::uint8_t>&)>;
    const struct {
        const char* name;
        const std::vector<std::uint8_t>& from;
        Patch patch;
        std::string stop, error;
    } cases[] = {
        {"truncated", ed2, [](auto& b) { b.resize(b.size() / 2); }, "runs past the file's end", ""},
        {"length past the end", ed1, [](auto& b) { putBE(b, 4, b.size() + 10, 3); }, "runs past the file's end", ""},
        {"no 7777", ed2, [](auto& b) { b[b.size() - 1] = '6'; }, "", "does not end in 7777"},
        {"inflated point count", ed2, [](auto& b) { putBE(b, section2(b, 3) + 6, 99'999, 4); }, "", "is not Ni x Nj"},
        {"too many points", ed2,
         [](auto& b) {
             const auto s3 = section2(b, 3);
             // The point count, Ni and Nj are all changed together, so count still equals Ni x Nj.
             // Only the size limit can then trip: 5000 x 5000 is 25,000,000, above 16,777,216.
             putBE(b, s3 + 6, 5000ull * 5000, 4);
             putBE(b, s3 + 30, 5000, 4);
             putBE(b, s3 + 34, 5000, 4);
         },
         "", "more than 16777216 points"},
        {"unknown grid template", ed2, [](auto& b) { putBE(b, section2(b, 3) + 12, 40, 2); }, "", "grid template 3.40"},
        {"unknown edition-1 grid", ed1, [](auto& b) { b[grid1(b) + 5] = 4; }, "", "grid type 4"},
        {"Ni zero", ed1, [](auto& b) { putBE(b, grid1(b) + 6, 0, 2); }, "", "no points along one axis"},
        {"section past its message", ed2, [](auto& b) { putBE(b, section2(b, 3), 1u << 30, 4); }, "", "does not fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = c.from;
        c.patch(bytes);
        const auto walk = walkGrib(bytes);
        // Damage named by a stop halts the walk itself. Otherwise the walk still lists the
        // message, with the reason in its error.
        if (!c.stop.empty()) {
            EXPECT_NE(walk.stop.find(c.stop), std::string::npos) << walk.stop;
            continue;
        }
        ASSERT_EQ(walk.messages.size(), 1u);
        EXPECT_NE(walk.messages[0].error.find(c.error), std::string::npos) << walk.messages[0].error;
    }
    // An empty input yields no messages.
    EXPECT_TRUE(walkGrib({}).messages.empty());
}

// Whatever the helper does, decoding ends with the message and the helper reaped.
TEST(GribDecode, AFailingHelperGivesAMessageNeverACrash) {
    testing_support::TempDir dir;
    const struct {
        const char* name;
        const char* script;
        const char* reason;
    } cases[] = {
        {"crash", "#!/bin/sh\nkill -SEGV $$\n", "signal 11"},
        {"hang", "#!/bin/sh\nexec sleep 30\n", "took longer than 300 ms"},
        {"garbage", "#!/bin/sh\necho '{\"message\": 3}'\n", "not understood"},
        {"huge box", "#!/bin/sh\necho '{\"message\":{},\"nodes\":{\"south\":-900}}'\n", "not understood"},
        {"refusal", "#!/bin/sh\necho 'tesmar-decode: it said no' >&2\nexit 1\n", "it said no"},
        {"missing", nullptr, "cannot be started"},
    };
    const auto grib = gribFixture(fx::kConstantEd1.file);
    auto file = GribFile::open(grib);
    ASSERT_TRUE(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "missing" case writes no script, so this path names no file.
        const auto stand = dir / c.name;
        if (c.script) {
            dir.write(c.name, c.script);
            // Giving the owner all permissions makes the script executable.
            std::filesystem::permissions(stand, std::filesystem::perms::owner_all);
        }
        ::setenv("TESMAR_DECODE", stand.c_str(), 1);
        DecodeRequest request;
        // The hang case sleeps for 30 s, so decode must stop it at this 300 ms limit, and the
        // reason quotes that limit.
        request.limit = std::chrono::milliseconds(300);
        const auto d = file->decode(0, request);
        ::setenv("TESMAR_DECODE", TESMAR_DECODE_PROGRAM, 1);
        ASSERT_FALSE(d);
        EXPECT_NE(d.error().find(kNotDecoded), std::string::npos) << d.error();
        EXPECT_NE(d.error().find(c.reason), std::string::npos) << d.error();
        // waitpid with -1 and WNOHANG returns -1 only when the process has no children at all. A
        // running or unreaped helper would give 0 or its pid instead.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // no child left behind
    }
}

TEST(GribAnswer, AnswersThatDoNotAddUpAreRefused) {
    DecodedMessage d;
    d.facts.editionNumber = 1;
    d.facts.Ni = 3;
    d.facts.Nj = 2;
    // A 3 by 2 grid gives 6 nodes. Box south 0, north 1, west 0, east 2 holds 2 rows of 3 nodes,
    // and node (1, 2) is the last one, which is missing.
    d.field = DegreeField{{0, 1, 0, 2}, {1, 2, 3, 4, 5, kMissing}};
    const auto good = answerText(d);
    // The second argument becomes facts.index of the read answer.
    auto read = readAnswer(good, 4, 99);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->facts.index, 4);
    EXPECT_EQ(read->field->at(1, 2), kMissing);
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Each text breaks one rule. East 3 makes 2 x 4 = 8 nodes instead of 6, and south 2 lies above
    // north 1. The other texts have a north beyond 90, a negative or oversized Ni, a non-numeric
    // value, an unknown edition, no fields, no JSON, or trailing text.
    for (const auto& bad : {replace("\"east\":2", "\"east\":3"), replace("\"south\":0", "\"south\":2"),
                            replace("\"north\":1", "\"north\":91"), replace("\"Ni\":3", "\"Ni\":-3"),
                            replace("\"Ni\":3", "\"Ni\":30000000"), replace("[1.0", "[\"a\""),
                            replace("\"editionNumber\":1", "\"editionNumber\":7"), std::string("{}"),
                            std::string("not json"), good + "]"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(readAnswer(bad, 0, 0));
    }
}

TEST(DegreeNodes, GlobalGridsWrapAndRegionalOnesStayInTheirBox) {
    // 0..359 in steps of 1, 3 rows: node 180 is grid point 180, node -180 the same point.
    ScannedGrid g;
    g.Ni = 360;
    g.Nj = 3;
    for (long j = 0; j < g.Nj; ++j)
        for (long i = 0; i < g.Ni; ++i) {
            g.lats.push_back(1.0 - static_cast<double>(j));
            g.lons.push_back(static_cast<double>(i));
            g.values.push_back(static_cast<double>(i));
        }
    // A full 360-column globe is laid on the box -180 to 180. Both end nodes map to the point at
    // 180, and -1 maps to 359.
    auto f = degreeField(g);
    ASSERT_TRUE(f) << f.error();
    EXPECT_EQ(f->box, (DegreeBox{-1, 1, -180, 180}));
    EXPECT_EQ(f->at(0, -180), 180);
    EXPECT_EQ(f->at(0, 180), 180);
    EXPECT_EQ(f->at(0, -1), 359);
    EXPECT_EQ(f->at(0, 0), 0);
    // Across the date line: 170 E to 170 W; nodes outside the grid stay missing.
    ScannedGrid r;
    r.Ni = 21;
    r.Nj = 1;
    // Longitudes run from 170 to 190. Node 175 is column 5, and node -175 (185) is column 15.
    for (long i = 0; i < r.Ni; ++i) {
        r.lats.push_back(0);
        r.lons.push_back(170.0 + static_cast<double>(i));
        r.values.push_back(static_cast<double>(i));
    }
    f = degreeField(r);
    ASSERT_TRUE(f) << f.error();
    EXPECT_EQ(f->at(0, 175), 5);
    EXPECT_EQ(f->at(0, -175), 15);
    EXPECT_EQ(f->at(0, 0), kMissing);
    // A repeated longitude breaks the even spacing, so degreeField refuses the grid.
    r.lons[5] = r.lons[4];  // no longer regular
    EXPECT_FALSE(degreeField(r));
}

}  // namespace

namespace {

// The windows' session: "Next_grib_in_file" runs through the messages and, past the last one,
// starts again at the first; the scan sense starts from each message's own flags.
TEST(GribSession, NextRunsThroughTheMessagesAndStartsAgain) {
    GribSession session;
    session.choose(gribFixture(fx::kTwoMessagesFile));
    auto first = session.current();
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first->facts.editionNumber, 1);
    EXPECT_EQ(session.scan().text(), "1-1");
    // Toggling changes only the current message's scan sense. Moving to the next message starts
    // again from that message's own flags.
    session.toggleScan();
    EXPECT_EQ(session.scan().text(), "11");
    ASSERT_TRUE(session.next());
    auto second = session.current();
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(second->facts.index, 1);
    EXPECT_EQ(second->facts.editionNumber, 2);
    EXPECT_EQ(session.scan().text(), "1-1");  // the new message's own sense again
    // Past the last message, next returns false and goes back to the first message.
    EXPECT_FALSE(session.next());             // "No more gribs"
    EXPECT_EQ(session.index(), 0);
}

}  // namespace
