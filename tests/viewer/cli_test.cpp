/*
 * Tests the `tesmar` command line by running it as a separate process on synthetic Native files
 * made in temporary folders, covering info, value, nav, help, argument refusals, the product cycle
 * and convert. Each test checks the exit status: 0 for success, 1 when the data cannot give an
 * answer, 2 for a malformed command line. It also checks the one-line JSON on stdout or the single
 * stderr line. Files written by the scene generator are read back through readNativeHeader and
 * navigation, so the expected counts are computed from the same pattern the generator used.
 */
#include "viewer/cli/cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <sstream>

#include "common/segment_name.h"
#include "common/xrit_header.h"
#include "tests/support/json_out.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"
#include "tools/kit/reception_files.h"
#include "viewer/scene/native_scene.h"
#include "viewer/scene/navigation.h"

namespace {

using testing_support::TempDir;

// A short name for the process runner, returning code, out and err.
auto run(const std::vector<std::string>& args) {
    return testing_support::runTesmar(args);
}

// The number of "key" in a one-line JSON object.
double field(const std::string& json, const std::string& key) {
    const auto j = testing_support::jsonOut(json);
    // A missing or non-numeric key records a failure but returns −1, so the calling test goes on
    // and reports its other checks too.
    if (!j.contains(key) || !j[key].is_number()) {
        ADD_FAILURE() << key << " missing in " << json;
        return -1;
    }
    return j[key].get<double>();
}

TEST(CliInfo, PrintsTheSceneFacts) {
    TempDir dir;
    // The third channel is marked '-' in the channel string, and the sub-satellite longitude is
    // moved to 9.5, which "p95" must repeat.
    synth::SyntheticScene s = testing_support::smallStandard();
    s.channels = "XX-XXXXXXXXX";
    s.subSatLon = 9.5F;
    const auto r = run({"info", dir.native("a.nat", s).string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = testing_support::jsonOut(r.out);
    std::vector<std::string> keys;
    // The expected list is not alphabetical, so this compares the keys in the order the command
    // printed them, as jsonOut keeps them.
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    // The keys in the order scripts have always read them.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "bsc",        "salong", "p95",        "b105",        "sol",     "nol",
                        "eac",        "wec",    "hrv_eac",    "hrv_eac_nor", "hrv_wec", "vis_off_h",
                        "nopico_hrv", "nobyco", "nobyco_hrv", "blocall",     "cn",      "nnn",
                        "channels",   "slope",  "offset"}));
    EXPECT_EQ(j["bsc"], "201903181200");
    EXPECT_EQ(j["cn"], (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(j["channels"], "XX-XXXXXXXXX");
    EXPECT_EQ(field(r.out, "p95"), 9.5);
    EXPECT_EQ(field(r.out, "sol"), 1800);
    EXPECT_EQ(field(r.out, "blocall"), 3 * 7025 + 10 * 4705);
}

TEST(CliInfo, RefusesWhatIsNotANativeFile) {
    TempDir dir;
    dir.write("cabecero.nat", std::string(5153, 'x'));
    // An unreadable file and a missing file both give code 1. A call with no path at all is a
    // command-line error and gives 2.
    EXPECT_EQ(run({"info", (dir / "cabecero.nat").string()}).code, 1);
    EXPECT_EQ(run({"info", (dir / "missing.nat").string()}).code, 1);
    EXPECT_EQ(run({"info"}).code, 2);
}

TEST(CliValue, ReadsTheStoredCountAtThePoint) {
    TempDir dir;
    // Files around 0 N 0 E of every kind: the count is the pattern at stored line
    // line - sol and pixel column - eac.
    struct Case {
        const char* name;
        synth::SyntheticScene scene;
    };
    std::vector<Case> cases;
    // Three scenes are built: a standard file, an assembled one (mark 's') with its own line and
    // column range and HRV block, and the standard file moved to 41.5 E. Each is probed at its own
    // sub-satellite longitude, 0.1 N.
    synth::SyntheticScene standard = testing_support::smallStandard(1850, 1860);
    cases.push_back({"standard", standard});
    synth::SyntheticScene marked;
    marked.mark = 's';
    marked.north = 1870;
    marked.east = 1700;
    marked.west = 2000;
    marked.hrv = {11136, 4801, 6200, 1};
    cases.push_back({"assembled", marked});
    synth::SyntheticScene shifted = standard;
    shifted.subSatLon = 41.5F;
    cases.push_back({"at 41.5 E", shifted});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.native(std::string(c.name) + ".nat", c.scene);
        const auto scene = tesmar::readNativeHeader(path);
        ASSERT_TRUE(scene.ok());
        const double lon = c.scene.subSatLon;
        // Channels 1 and 9 are VIS/IR. Channel 12 is HRV, which is read at three HRV lines per
        // VIS/IR line.
        for (int k : {1, 9, 12}) {
            SCOPED_TRACE(k);
            const auto r = run({"value", path.string(), "--channel", std::to_string(k), "--lon",
                                std::to_string(lon), "--lat", "0.1"});
            ASSERT_EQ(r.code, 0) << r.err;
            const int line = static_cast<int>(field(r.out, "line"));
            const int column = static_cast<int>(field(r.out, "column"));
            const int count = static_cast<int>(field(r.out, "count"));
            if (k == 12) {
                const int hrvLine = static_cast<int>(field(r.out, "hrv_line"));
                // The HRV column offset switches from hrv_eac to hrv_eac_nor once 3 × line reaches
                // vis_off_h.
                const int visof = 3 * line < scene->vis_off_h ? scene->hrv_eac : scene->hrv_eac_nor;
                const int u = line - scene->sol;
                // The stored HRV row is 3 × (line − sol) plus the position of hrv_line within the
                // three HRV lines of that VIS/IR line. For example, with hrv_line = 3 × (line − 1)
                // + 2 and line − sol = 5, the row is 17.
                EXPECT_EQ(count, synth::patternCount(12, 3 * u + hrvLine - 3 * (line - 1),
                                                     column - visof));
            } else {
                const auto expected = tesmar::nav::geoToVisIr(lon, 0.1, {scene->p95});
                ASSERT_TRUE(expected);
                EXPECT_EQ(line, expected->line);
                // The probe sits at the sub-satellite longitude, so the column is 1856 in all
                // three scenes.
                EXPECT_EQ(column, 1856);
                EXPECT_EQ(count, synth::patternCount(k, line - scene->sol, column - scene->eac));
            }
            const double value = field(r.out, "value");
            // Channel 9 is converted to a temperature, and the others to albedo, which may exceed
            // 100 but is held below 199.
            if (k == 9) {
                EXPECT_GT(value, 0.0);  // a temperature in kelvin
                EXPECT_LT(value, 400.0);
            } else {
                EXPECT_GE(value, 0.0);  // albedo in percent
                EXPECT_LT(value, 199.0);
            }
        }
    }
}

TEST(CliValue, RefusesPointsWithoutAValue) {
    TempDir dir;
    synth::SyntheticScene s = testing_support::smallStandard(1850, 1860);
    // Channel 2 is marked absent, so asking for it is a data refusal (1), while channel 13 does
    // not exist at all (2).
    s.channels = "X-XXXXXXXXXX";
    const auto path = dir.native("a.nat", s).string();
    const struct {
        std::vector<std::string> extra;
        int code;
    } cases[] = {
        {{"--channel", "9", "--lon", "120", "--lat", "0"}, 1},  // off the disk
        {{"--channel", "9", "--lon", "0", "--lat", "45"}, 1},   // outside the stored lines
        {{"--channel", "2", "--lon", "0", "--lat", "0"}, 1},    // absent channel
        {{"--channel", "13", "--lon", "0", "--lat", "0"}, 2},   // no such channel
        {{"--channel", "0", "--lon", "0", "--lat", "0"}, 2},
        {{"--channel", "x", "--lon", "0", "--lat", "0"}, 2},
        {{"--channel", "9", "--lon", "east", "--lat", "0"}, 2},
        {{"--channel", "9", "--lon", "0", "--lat", "91"}, 2},
        {{"--channel", "9"}, 2},
        {{"--channel", "9", "--lon", "0", "--lat", "0", "--chanel", "9"}, 2},
    };
    // Every refusal must leave stdout empty and say something on stderr, whichever code it ends
    // with.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"value", path};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = run(args);
        EXPECT_EQ(r.code, c.code) << testing::PrintToString(c.extra);
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(CliValue, ShortFileIsAnErrorNotAZero) {
    TempDir dir;
    const auto path = dir.native("a.nat", testing_support::smallStandard(1850, 1860));
    // The file is cut short so that the probed point's data lies past the end. The reader must
    // fail with 1 rather than report a zero count.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 72830 * 8);
    const auto r = run({"value", path.string(), "--channel", "9", "--lon", "0", "--lat", "0.1"});
    EXPECT_EQ(r.code, 1);
}

TEST(CliNav, ConvertsBothWays) {
    auto r = run({"nav", "--lonlat", "7", "41"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The HRV grid is three times finer: 3 × 3178 = 9534 and 3 × 1668 = 5004.
    EXPECT_EQ(field(r.out, "line"), 3178);
    EXPECT_EQ(field(r.out, "column"), 1668);
    EXPECT_EQ(field(r.out, "hrv_line"), 9534);
    EXPECT_EQ(field(r.out, "hrv_column"), 5004);
    r = run({"nav", "--grid", "3178", "1668"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NEAR(field(r.out, "lon"), 7, 0.01);
    EXPECT_NEAR(field(r.out, "lat"), 41, 0.01);
    // Both calls are well-formed, so they give 1 rather than 2 even though they have no answer.
    EXPECT_EQ(run({"nav", "--grid", "1", "1856"}).code, 1);
    EXPECT_EQ(run({"nav", "--lonlat", "120", "0"}).code, 1);
    EXPECT_EQ(run({"nav"}).code, 2);

    TempDir dir;
    synth::SyntheticScene s = testing_support::smallStandard();
    s.subSatLon = 9.5F;
    // With `--file`, navigation uses the file's sub-satellite longitude, so 9.5 E at the equator
    // falls in column 1856.
    r = run({"nav", "--lonlat", "9.5", "0", "--file", dir.native("a.nat", s).string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(field(r.out, "column"), 1856);
}

TEST(Cli, HelpForEveryCommand) {
    const auto all = run({"--help"});
    EXPECT_EQ(all.code, 0);
    // Each listed command must appear in the general help, be recognised as a command-line
    // invocation and answer its own `--help` on stdout with a usage line starting "tesmar
    // <command>".
    for (const char* command :
         {"info", "value", "nav", "show", "sequence", "stats", "kit", "products", "convert", "grib", "fire",
          "grib-overlay", "timeseries"}) {
        SCOPED_TRACE(command);
        EXPECT_NE(all.out.find(command), std::string::npos);
        EXPECT_TRUE(tesmar::isCliInvocation({command}));
        const auto help = run({command, "--help"});
        EXPECT_EQ(help.code, 0);
        EXPECT_NE(help.out.find(std::string("tesmar ") + command), std::string::npos) << help.out;
        EXPECT_TRUE(help.err.empty());
    }
    // Only a leading command name makes the arguments a command-line call. Options alone or no
    // arguments do not.
    EXPECT_FALSE(tesmar::isCliInvocation({"--dir", "x"}));
    EXPECT_FALSE(tesmar::isCliInvocation({}));
}

// A mistyped or out-of-range argument ends the command at once with one line that names it,
// before any file is read; nothing is quietly ignored.
TEST(Cli, BadCommandLinesAreRefusedInOneLine) {
    TempDir dir;
    const auto file = dir.native("a.nat", testing_support::smallStandard(1850, 1860)).string();
    const auto png = (dir / "p.png").string();
    const struct {
        std::vector<std::string> args;
        const char* names;
    } cases[] = {
        {{"show", file, "--channel", "9", "--scoop", "5", "--centre", "0", "0", "--out", png},
         "--scoop"},
        {{"show", file, "--channel", "nine", "--centre", "0", "0", "--out", png},
         "'nine' is not a channel"},
        {{"show", file, "--channel", "9", "--centre", "5", "145", "--out", png},
         "'145' is not a latitude"},
        {{"show", file, "--channel", "9", "--centre", "5", "--out", png}, "--centre"},
        {{"show", file, "--channel", "9", "--centre", "0", "0", "--scope", "6", "--out", png},
         "'6' is not a scope"},
        {{"show", file, "--channel", "9", "--centre", "0", "0", "--size", "2000", "900", "--out",
          png},
         "'2000' is not a picture width"},
        {{"show", file, "--kind", "rainbow", "--centre", "0", "0", "--out", png},
         "'rainbow' is not a kind"},
        {{"show", file, "--kind", "composite", "--rgb", "9", "13", "1", "--centre", "0", "0",
          "--out", png},
         "'13' is not a channel"},
        {{"show", file, "--centre", "0", "0", "--out", png}, "--channel"},
        {{"show",       file,  "--channel", "9",  "--centre", "0",       "0",
          "--mercator", "-15", "62",        "35", "30",       "--polar", "-15",
          "62",         "35",  "30",        "0",  "90",       "--out",   png},
         "--polar"},
        {{"value", file, "--channel", "13", "--lon", "0", "--lat", "0"}, "'13' is not a channel"},
        {{"nav", "--lonlat", "7", "41", "--grid", "1", "1"}, "--grid"},
        {{"nav", "--grid", "0", "1"}, "'0' is not a grid line"},
        {{"products", "--dir", dir.path().string(), "--onse"}, "--onse"},
        {{"convert", "--from", "a", "--to", "b", "--start", "201913011200", "--end",
          "201901011200"},
         "'201913011200' is not a time"},
        {{"shwo", file}, "shwo"},
    };
    // Every case must end with code 2 and a single line that starts with "tesmar" and names the
    // offending word or value.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const auto r = run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(testing_support::saidInOneLine(r));
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("tesmar", 0), 0u) << r.err;
    }
    // The bad `show` calls stop before anything is drawn, so the picture is never created.
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace

namespace {

TEST(CliProducts, OnceMakesTheNewestSlotAndOneCycleRunsPerStation) {
    TempDir dir;
    auto s = testing_support::smallStandard(1700, 2000);
    s.time = "201305011200";
    dir.native("nats/201305011200.nat", s);
    // Two stations are listed, "## ir" and "## goe". With only this one slot present, the ir
    // product is expected to be made and goe to be reported as failed, and the whole cycle still
    // exits with 0.
    dir.write("product.txt", "## ir\ns\n9\n\n\n0\n0\n4\n## goe\ng\n1\n\n\n0\n0\n4\n");

    const auto made = run({"products", "--dir", dir.path().string(), "--once", "--no-towns"});
    EXPECT_EQ(made.code, 0) << made.err;
    EXPECT_NE(made.out.find("made:    " + (dir / "prods/ir_s9r4_201305011200.jpg").string()),
              std::string::npos)
        << made.out;
    EXPECT_NE(made.out.find("failed:  ## goe: "), std::string::npos) << made.out;

    // While another cycle holds the station, this one refuses to start.
    const int held = ::open((dir / ".product-cycle.lock").c_str(), O_RDWR | O_CREAT, 0644);
    // The test takes the exclusive lock itself without blocking. The run below must then refuse,
    // not wait, and the descriptor is closed only after it returns.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const auto refused = run({"products", "--dir", dir.path().string(), "--once"});
    ::close(held);
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.err.find("another product cycle"), std::string::npos) << refused.err;

    // The nats folder has no product.txt, so the cycle refuses and names the missing list.
    const auto noList = run({"products", "--dir", (dir / "nats").string(), "--once"});
    EXPECT_NE(noList.code, 0);
    EXPECT_NE(noList.err.find("product.txt"), std::string::npos) << noList.err;
}

}  // namespace

namespace {

// A slot as the broadcast names it, its image segments in the uncompressed form the stand-in
// decompressor takes; `tesmar convert` makes it one Native file with the station's `deco`.
TEST(CliConvert, ArchivedSegmentsBecomeANativeFile) {
    namespace seg = station::segments;
    TempDir dir;
    // The station folder gets the reception files, plus `deco` linked to the station program used
    // for decompression.
    for (const auto& f : kit::receptionFiles()) dir.write("station/" + f.name, f.bytes);
    std::filesystem::create_symlink(STATION_DECO_PROGRAM, dir / "station" / "deco");
    const std::string slot = "201906121030";
    // For every channel 1..12, each segment of the slot is written with an image header. Its
    // payload is filled with the channel number as the byte, and its declared data size in bits is
    // eight times the payload.
    for (int k = 1; k <= 12; ++k)
        for (int s = 1; s <= seg::segmentsOf(k); ++s) {
            const auto name =
                seg::SegmentName{'H', '4', false, seg::Part::Image, k, s, slot, true}.build();
            const auto data = static_cast<std::uint64_t>(seg::nominalBytes(seg::Part::Image, k) -
                                                         seg::kSegmentHeaderBytes);
            auto bytes = station::xrit::makeHeader(
                station::xrit::kFileTypeImage, seg::kSegmentHeaderBytes, data * 8,
                station::xrit::ImageStructure{10, k == 12 ? 5568 : 3712, 464, 0}, name);
            bytes.append(data, static_cast<char>(k));
            dir.write("archive/" + name, bytes);
        }
    const auto r = run({"convert", "--dir", (dir / "station").string(), "--from",
                        (dir / "archive").string(), "--to", (dir / "nats").string(), "--start",
                        "201906120000", "--end", "201906122359", "--threshold", "40", "--clean"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(slot + ": assembled"), std::string::npos) << r.out << r.err;
    const auto info = run({"info", (dir / "nats" / (slot + ".nat")).string()});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_EQ(testing_support::jsonOut(info.out)["b105"], 115)
        << "an assembled full-disk file (mark s): " << info.out;
    // The nats folder must hold only the new Native file, with no scratch folder left from
    // assembly.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "nats"), {}), 1)
        << "no scratch folder left";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "archive"), {}), 112)
        << "the archive is untouched";

    // The next day has no segments in the archive, so convert ends with a non-zero code and
    // explains that nothing can be made.
    const auto none =
        run({"convert", "--dir", (dir / "station").string(), "--from", (dir / "archive").string(),
             "--to", (dir / "nats").string(), "--start", "201906130000", "--end", "201906132359"});
    EXPECT_NE(none.code, 0);
    EXPECT_NE(none.err.find("No NATs can be generated for your choices"), std::string::npos)
        << none.err;
}

}  // namespace
