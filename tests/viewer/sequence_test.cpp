/*
 * Tests the viewer's sequence run, which turns a list of Native files into one picture per scene
 * time in a destination folder, and the command-line "sequence" that drives the same run. A
 * Station fixture writes small synthetic Native files named by their scene time and centres the
 * viewer on them with channel 9. It wraps tesmar::go_loop with a callback that records each
 * picture's last stamp text and the zoom depth at stamping. The tests cover the asked-for cleaning
 * of old pictures, refusals that stop a run before anything is written, and files skipped with a
 * reason. They also cover the return of the file shown before, the repeat of the last zoom, and
 * the CLI's output lines, stderr text and exit codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "tests/support/tesmar_run.h"
#include "tests/support/viewer_station.h"
#include "viewer/cli/cli.h"
#include "viewer/display/picture_files.h"
#include "viewer/sequence_commands.h"
#include "viewer/viewer.h"

namespace {

namespace fs = std::filesystem;
using tesmar::products::SequenceSettings;
using tesmar::products::SequenceType;

// A station with small Native files around the equator, the viewer centred on them.
struct Station : testing_support::ViewerStation {
    // One entry per stamped picture: the text of the last mark drawn on it, or an empty string
    // when it had no marks.
    std::vector<std::string> stamps;
    std::vector<int> zoomDepths;  // of each picture as it was stamped

    // Centre 0 N 0 E and channel 9 are set before any run, which is why each stamp in the first
    // test ends in "Single Channel 9".
    Station() {
        viewer.controls.lon = "0";
        viewer.controls.lat = "0";
        viewer.controls.channel = "9";
    }
    fs::path native(const std::string& time, const std::string& channels = "XXXXXXXXXXXX") {
        auto s = testing_support::smallStandard(1800, 1810);
        s.time = time;
        s.channels = channels;
        return dir.native("nats/" + time + ".nat", s);
    }
    // Only the destination is set here; clean, type, bitmap and zoomed keep their defaults unless
    // a test changes them, and with the defaults the pictures are written as .jpg.
    SequenceSettings settings(const std::string& folder = "loop") const {
        SequenceSettings s;
        s.destination = dir / folder;
        return s;
    }
    // The callback runs once per stamped picture and reads the viewer's zoom depth at that moment,
    // so a test can see the zoom in force while a picture was made even after the run has unzoomed
    // the viewer.
    tesmar::SequenceRun run(const SequenceSettings& s, const std::vector<fs::path>& natives) {
        return tesmar::go_loop(
            viewer, s, natives,
            [this](tesmar::display::Image24&, const tesmar::display::DrawList& marks) {
                stamps.push_back(marks.empty() ? std::string{} : marks.back().text);
                zoomDepths.push_back(viewer.zoom.depth());
            });
    }
    // Only file names are kept, in a set, so directory order does not matter; directory_iterator
    // throws on a missing folder, so tests use fs::exists where the folder may be absent.
    std::set<std::string> folder(const std::string& name = "loop") const {
        std::set<std::string> names;
        for (const auto& f : fs::directory_iterator(dir / name))
            names.insert(f.path().filename().string());
        return names;
    }
};

// The files are given as 12:15, 12:00, 12:30, so the run must sort them by scene time and name
// each picture by it.
TEST(Sequence, ThreeFilesIntoACleanedFolderAreNamedByTheirSceneTimes) {
    Station st;
    const auto a = st.native("201305011215"), b = st.native("201305011200"),
               c = st.native("201305011230");
    // An earlier sequence's pictures, and a file that is not one of them.
    st.dir.write("loop/201001010000.jpg", "old");
    st.dir.write("loop/201001010015.bmp", "old");
    st.dir.write("loop/notes.txt", "mine");
    auto s = st.settings();
    s.clean = true;
    // The one scripted answer to the deletion question: yes.
    st.host.askAnswers = {true};

    const auto run = st.run(s, {a, b, c});
    ASSERT_TRUE(run.refusal.empty()) << run.refusal;
    EXPECT_EQ(run.cleaned.size(), 2u);
    ASSERT_EQ(st.host.messages.size(), 1u);  // the question, and nothing else
    EXPECT_NE(st.host.messages[0].find("Delete the 2 pictures"), std::string::npos)
        << st.host.messages[0];
    EXPECT_EQ(st.folder(), (std::set<std::string>{"201305011200.jpg", "201305011215.jpg",
                                                  "201305011230.jpg", "notes.txt"}));

    // Made oldest first, each stamped with its own date and title.
    ASSERT_EQ(run.pictures.size(), 3u);
    EXPECT_EQ(run.made(), 3);
    EXPECT_EQ(run.pictures[0].native, b);
    EXPECT_EQ(run.pictures[2].native, c);
    ASSERT_EQ(st.stamps.size(), 3u);
    EXPECT_EQ(st.stamps[0], "EUMETSAT 2013-05-01 12:00   Single Channel 9");
    EXPECT_EQ(st.stamps[2], "EUMETSAT 2013-05-01 12:30   Single Channel 9");
    // The written file is decoded as a real JPEG, and its width must be the picture's 920 columns.
    const auto decoded = tesmar::display::readJpeg(st.dir / "loop/201305011215.jpg");
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->width, 920);
    // The run must leave gate.quiet unset when it ends.
    EXPECT_FALSE(st.viewer.gate.quiet);
}

TEST(Sequence, CleaningIsAskedAndLimited) {
    Station st;
    const auto a = st.native("201305011200");
    st.dir.write("loop/201001010000.jpg", "old");

    // No: nothing is deleted, the sequence is still made.
    auto s = st.settings();
    s.clean = true;
    // Answered no: the old picture stays next to the new one, and the sequence is still written.
    st.host.askAnswers = {false};
    auto run = st.run(s, {a});
    EXPECT_TRUE(run.cleaned.empty());
    EXPECT_EQ(st.folder(), (std::set<std::string>{"201001010000.jpg", "201305011200.jpg"}));

    // The station directory and the folders holding it are never cleaned, whatever the answer.
    st.dir.write("201001010000.jpg", "the user's");
    for (const fs::path& folder : {st.dir.path(), st.dir.path().parent_path()}) {
        s.destination = folder;
        st.host.askAnswers = {true};
        // Even with yes as the answer, the whole run is refused, not just the cleaning: no picture
        // entries, and 201305011200.jpg is not written.
        run = st.run(s, {a});
        EXPECT_NE(run.refusal.find("not cleaned"), std::string::npos) << folder;
        EXPECT_TRUE(run.pictures.empty());
        EXPECT_TRUE(fs::exists(st.dir / "201001010000.jpg"));
        EXPECT_FALSE(fs::exists(st.dir / "201305011200.jpg"));
    }
}

// Five inputs give five entries in run.pictures, each with a reason when it was not made; only the
// 12:00 and 12:30 files are written.
TEST(Sequence, AFileThatFailsIsReportedAndSkipped) {
    Station st;
    const auto good = st.native("201305011200");
    const auto noChannel9 = st.native("201305011215", "XXXXXXXX-XXX");
    const auto later = st.native("201305011230");
    st.dir.write("nats/broken.nat", "not a Native file");
    const auto twin = st.dir / "nats/copy.nat";
    // A byte copy under another name has the same scene time as good and would write the same
    // 201305011200.jpg, so the copy is the one skipped.
    fs::copy_file(good, twin);

    const auto run =
        st.run(st.settings(), {later, st.dir / "nats/broken.nat", noChannel9, good, twin});
    ASSERT_EQ(run.pictures.size(), 5u);
    EXPECT_EQ(run.made(), 2);
    EXPECT_EQ(st.folder(), (std::set<std::string>{"201305011200.jpg", "201305011230.jpg"}));
    std::map<std::string, std::string> why;
    // Reasons are keyed by file name to look up each skipped file, whatever its place in the
    // sorted list.
    for (const auto& p : run.pictures) why[p.native.filename().string()] = p.why;
    EXPECT_NE(why["201305011215.nat"].find("Channel 9"), std::string::npos)
        << why["201305011215.nat"];
    EXPECT_NE(why["broken.nat"].find("cannot be read"), std::string::npos) << why["broken.nat"];
    EXPECT_NE(why["copy.nat"].find("same scene time"), std::string::npos) << why["copy.nat"];
    EXPECT_EQ(run.pictures.back().native, st.dir / "nats/broken.nat");  // no time: last
    // A failing file is reported only in its entry's why: no dialog is raised while the run goes
    // on.
    EXPECT_TRUE(st.host.messages.empty())
        << "no dialog while the files are made: " << st.host.messages.front();

    // The folder is made at the first picture; one that cannot be made ends the run whole.
    const auto blocked = st.run(st.settings("nats/broken.nat/loop"), {later, good});
    EXPECT_NE(blocked.refusal.find("cannot be made"), std::string::npos) << blocked.refusal;
    EXPECT_TRUE(blocked.pictures.empty());
}

// The 11:00 file is current before the run; afterwards the viewer must be back on it, with its
// time in scene.bsc, and prodnr must be 3 after this Difference run.
TEST(Sequence, TheFileCurrentBeforeComesBackWithThePictureOfTheChosenKind) {
    Station st;
    const auto before = st.native("201305011100");
    const auto a = st.native("201305011200");
    ASSERT_TRUE(st.viewer.abrefiche_secre(before));
    st.viewer.controls.red = "9";
    st.viewer.controls.green = "10";

    auto s = st.settings();
    s.type = SequenceType::Difference;
    s.bitmap = true;
    // With bitmap set the one picture is written as .bmp; an empty restoreWhy means the earlier
    // file came back without a problem.
    const auto run = st.run(s, {a});
    EXPECT_EQ(run.made(), 1);
    EXPECT_TRUE(run.restoreWhy.empty()) << run.restoreWhy;
    EXPECT_EQ(st.folder(), std::set<std::string>{"201305011200.bmp"});
    EXPECT_EQ(st.viewer.scene.fich, before);
    EXPECT_EQ(st.viewer.scene.bsc, "201305011100");
    EXPECT_EQ(st.viewer.prodnr, 3);
}

TEST(Sequence, ZoomedAsInTheLastZooming) {
    Station st;
    const auto a = st.native("201305011200");
    auto s = st.settings();
    s.zoomed = true;
    // Nothing was zoomed yet: there is no zoom to repeat.
    auto run = st.run(s, {a});
    EXPECT_NE(run.refusal.find("zoom"), std::string::npos);
    EXPECT_FALSE(fs::exists(st.dir / "loop"));

    ASSERT_TRUE(st.viewer.abrefiche_secre(a));
    st.viewer.controls.scopeSlider = 5;  // every stored pixel: zooming is allowed
    ASSERT_TRUE(st.viewer.geogracr());
    st.viewer.clickposx = 460;
    st.viewer.clickposy = 5;
    // One zoom level at click (460, 5), which the zoomed run is expected to repeat.
    ASSERT_TRUE(st.viewer.zoomin());
    st.viewer.clickposx = 0;  // the pointer moved on since
    run = st.run(s, {a});
    EXPECT_EQ(run.made(), 1);
    ASSERT_EQ(st.zoomDepths.size(), 1u);
    // The picture was stamped at zoom depth 1, so the stored zoom was repeated rather than one
    // taken from the current pointer.
    EXPECT_EQ(st.zoomDepths[0], 1);
    EXPECT_EQ(st.viewer.zoom.depth(), 0);  // the file current before is shown again unzoomed
    EXPECT_EQ(st.viewer.clickposx, 0);
}

// Puts "sequence" in front of the given arguments and runs the command, returning its exit code,
// stdout and stderr.
testing_support::TesmarRun sequence(std::vector<std::string> args) {
    args.insert(args.begin(), "sequence");
    return testing_support::runTesmar(args);
}

TEST(CliSequence, OneLinePerFile) {
    Station st;
    const auto a = st.native("201305011215"), b = st.native("201305011200");
    const auto absent = st.native("201305011230", "XXXXXXXX-XXX");
    st.dir.write("loop/201001010000.bmp", "old");
    const std::string dir = st.dir.path().string(), out = (st.dir / "loop").string();

    // With --clean the old bitmap is deleted without a question and reported first, so its line
    // must sit at offset 0 of stdout.
    const auto made =
        sequence({"--dir", dir, "--type", "single", "--channel", "9", "--centre", "0", "0",
                  "--scope", "2", "--bmp", "--clean", "--out", out, a.string(), b.string()});
    EXPECT_EQ(made.code, 0) << made.err;
    // The old picture goes first; then one line per picture, oldest first, with what it lacks.
    const auto deleted = made.out.find("deleted: " + out + "/201001010000.bmp\n");
    const auto first = made.out.find("written: " + out + "/201305011200.bmp  (No coast lines");
    const auto second = made.out.find("written: " + out + "/201305011215.bmp");
    EXPECT_EQ(deleted, 0u) << made.out;
    EXPECT_NE(first, std::string::npos) << made.out;
    EXPECT_NE(second, std::string::npos) << made.out;
    EXPECT_LT(first, second);
    EXPECT_EQ(st.folder(), (std::set<std::string>{"201305011200.bmp", "201305011215.bmp"}));

    // The first file lacks channel 9, which this composite asks for: the run still exits 0 and
    // writes the other picture.
    const auto partly = sequence({"--dir", dir, "--type", "composite", "--rgb", "9", "10", "4",
                                  "--centre", "0", "0", "--out", out, absent.string(), a.string()});
    // A series with a gap is still made; the file left out is told on stderr.
    EXPECT_EQ(partly.code, 0) << partly.err;
    EXPECT_NE(partly.out.find("written: " + out + "/201305011215.jpg"), std::string::npos)
        << partly.out;
    // The skipped file is not named anywhere on stdout; it appears only in the stderr line.
    EXPECT_EQ(partly.out.find(absent.string()), std::string::npos) << partly.out;
    EXPECT_NE(partly.err.find("tesmar: skipped " + absent.string() + ": "), std::string::npos)
        << partly.err;

    // A file that cannot be read at all is skipped as well, into a folder made for the rest.
    const auto missing = st.dir / "nats/201305011245.nat";
    const auto gap = sequence({"--dir", dir, "--type", "single", "--channel", "9", "--centre", "0",
                               "0", "--out", out + "-gap", missing.string(), b.string()});
    EXPECT_EQ(gap.code, 0) << gap.err;
    // rfind with position 0 checks that the text starts at the beginning, and the single newline
    // in stderr shows that the skip is its only line.
    EXPECT_EQ(gap.out.rfind("written: " + out + "-gap/201305011200.jpg", 0), 0u) << gap.out;
    EXPECT_EQ(gap.err.rfind("tesmar: skipped " + missing.string() + ": it cannot be read", 0), 0u)
        << gap.err;
    EXPECT_EQ(std::count(gap.err.begin(), gap.err.end(), '\n'), 1) << gap.err;
    EXPECT_EQ(st.folder("loop-gap"), std::set<std::string>{"201305011200.jpg"});

    // Each argument list is a usage error: exit code 2 and stderr containing the given text, here
    // a bad type, no --out, no input file, scope 7, or --zoom, which this command does not know.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } refusals[] = {
        {{"--type", "airmass", "--out", out, a.string()}, "'airmass' is not a sequence type"},
        {{"--type", "single", a.string()}, "--out"},
        {{"--type", "single", "--out", out}, "FILE.nat is required"},
        {{"--type", "single", "--scope", "7", "--out", out, a.string()}, "--scope"},
        {{"--type", "single", "--zoom", "1", "2", "--out", out, a.string()},
         "unknown option --zoom"},
    };
    for (const auto& r : refusals) {
        const auto refused = sequence(r.args);
        EXPECT_EQ(refused.code, 2) << r.says;
        EXPECT_NE(refused.err.find(r.says), std::string::npos) << refused.err;
    }
    // A lone "sequence" argument is recognised as a command-line call.
    EXPECT_TRUE(tesmar::isCliInvocation({"sequence"}));
}

}  // namespace
