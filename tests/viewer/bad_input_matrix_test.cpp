// Every command of `tesmar` and `tinrell` given inputs it must refuse: a missing, empty,
// truncated or unreadable file, a directory or a file of another kind where a file belongs, a
// number out of its range, and a station directory that is missing, a file or not writable.
// Each refusal ends with exit code 1 or 2, one line on stderr naming what was refused, no JSON
// or valid JSON on stdout, and nothing written or changed beside the inputs (a lock file left
// behind counts).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/child_process.h"
#include "tests/support/bufr_files.h"
#include "tests/support/grib_files.h"
#include "tests/support/saf_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesmar_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runTesmar;
using testing_support::TempDir;

// Tesmar cells run through runTesmar; tinrell cells run as a child process of TINRELL_PROGRAM (see
// run).
enum class Program { Tesmar, Tinrell };

// One command line that must be refused, and the word its refusal must name.
struct Cell {
    // Forms the failure message and is matched by its start against kKnownGaps.
    std::string label;  // command and input, for the failure message
    Program program = Program::Tesmar;
    // Already substituted: no placeholders remain when the cell runs.
    std::vector<std::string> args;
    // check requires this text somewhere in stderr. For file cells it is the bad file's filename.
    // For number cells it is "--" and the option, unless NumberCase::named overrides it. For
    // station cells it is the directory's last path component.
    std::string named;          // the refused file's name or the option's name
    bool needsNonRoot = false;  // root reads and writes through any permission
    std::string gap;            // a known shortfall: reported, not checked
};

// What a file slot of a command expects; each kind has its own bad files.
enum class Kind {
    // badFiles maps each kind to an extension and a good file. Segment, Hrpt and ProductDir have
    // no good file. They therefore get no truncated file, their unreadable file is a copy of
    // scene.nat, and the first test does not run them.
    Native,
    Grib,
    Fire,
    Bufr,
    Iasi,
    Saf,
    Picture,
    Segment,
    Hrpt,
    ProductDir,
    Locations
};

struct FileSlot {
    // Used only as the start of each cell's label. A command that reads files of two kinds has two
    // slots with the same name.
    std::string command;            // the label's first word
    std::vector<std::string> args;  // "{in}" is the file under test
    // Picks the set of bad files this slot is given.
    Kind kind;
};

// A command line with good inputs and one number out of its range.
struct NumberCase {
    // May use any key of Fixtures::good, such as {nat} or {out}; each is replaced before the run.
    std::vector<std::string> args;
    // Written without leading dashes: the label and the default named text prefix it with "--".
    std::string option;
    Program program = Program::Tesmar;
    std::string named = {};  // what the refusal names when it is not the option
};

// A command that writes into its station directory; "{dir}" is the directory under test.
struct StationSlot {
    std::string command;
    // Uses {dir} for the station under test and other Fixtures::good keys for its inputs.
    std::vector<std::string> args;
    Program program = Program::Tesmar;
    bool createsMissing = false;  // making a missing station is the command's job
};

// The known shortfalls, by the start of the cell's label: why the command does not refuse as it
// should yet. A gap's cells are reported, not checked.
const std::vector<std::pair<std::string, std::string>> kKnownGaps = {};

// The BUFR files of the cells: small files of two products the reader takes.
using testing_support::giiBufr;
using testing_support::iasiBufr;

// Every file, its size and its time of change, below `root`.
std::map<std::string, std::string> listing(const fs::path& root) {
    // Maps each path relative to root to its size and modification time, or to "dir" and the time
    // for a directory. Creating a file in a folder therefore shows up both as a new entry and as a
    // changed folder.
    std::map<std::string, std::string> entries;
    std::error_code ec;
    // A directory that cannot be opened is skipped rather than ending the walk. Any other error
    // sets ec and stops the walk where it is.
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
        struct stat st {};
        // lstat describes a symbolic link itself rather than its target; an entry that cannot be
        // stat'ed is left out of the listing.
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        const bool folder = S_ISDIR(st.st_mode);
        // The time keeps its nanoseconds, so a rewrite to the same size within the same second
        // still counts as a change.
        entries[fs::relative(it->path(), root).string()] =
            (folder ? std::string("dir ") : std::to_string(st.st_size) + " ") +
            std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return entries;
}

// Reports each entry of `after` missing from `before` as written, each whose size or time differs
// as changed, and each one gone as removed. Each item starts with a space, and the answer is empty
// when both listings agree.
std::string changes(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
    std::string said;
    for (const auto& [name, facts] : after) {
        const auto was = before.find(name);
        if (was == before.end())
            said += " written: " + name;
        else if (was->second != facts)
            said += " changed: " + name;
    }
    for (const auto& [name, facts] : before)
        if (!after.contains(name)) said += " removed: " + name;
    return said;
}

struct Outcome {
    // -1 until run fills it in.
    int code = -1;
    std::string out, err;
};

// Runs one cell and reduces it to an exit code and two outputs. The negative codes mean tinrell
// did not start (-1), tinrell timed out (-2) or tesmar threw (-3). check accepts only 1 and 2, so
// all of them fail.
Outcome run(const Cell& cell, const fs::path& workDir) {
    if (cell.program == Program::Tesmar) {
        // An exception out of a command would end the program: it counts as a crash.
        try {
            const auto r = runTesmar(cell.args);
            return {r.code, r.out, r.err};
        } catch (const std::exception& e) {
            // The message ends with a newline, so the one-line rule alone would pass it; the code
            // -3 is what fails the cell.
            return {-3, "", std::string("crashed: ") + e.what() + "\n"};
        }
    }
    auto child = station::ChildProcess::start(TINRELL_PROGRAM, cell.args,
                                              {workDir, std::chrono::seconds(20)});
    if (!child.ok()) return {-1, "", child.error()};
    const auto& ended = child->wait();
    // A timed-out child is given -2 in place of whatever exit code it reports.
    return {ended.timedOut ? -2 : ended.exitCode, ended.out, ended.err};
}

// The whole check of one cell; an empty answer when it holds.
std::string check(const Cell& cell, const fs::path& root) {
    // The listings before and after the run bracket everything the command touched under root, the
    // inputs included.
    const auto before = listing(root);
    const auto r = run(cell, root);
    std::string wrong;
    // A crash, a timeout and a success (0) all fail here alike.
    if (r.code != 1 && r.code != 2) wrong += " exit code " + std::to_string(r.code) + ";";
    // Counts newlines: an empty stderr, a message without a trailing newline, and two lines all
    // fail.
    if (std::count(r.err.begin(), r.err.end(), '\n') != 1) wrong += " stderr not one line;";
    if (r.err.find(cell.named) == std::string::npos)
        wrong += " stderr does not name " + cell.named + ";";
    // Empty stdout passes; otherwise the whole of it must parse as JSON.
    if (!r.out.empty() && !nlohmann::json::accept(r.out)) wrong += " stdout is not JSON;";
    const auto after = listing(root);
    // A lock file left behind appears here as written, and its folder appears as changed.
    if (const auto c = changes(before, after); !c.empty()) wrong += c + ";";
    // What a cell wrote goes, so the next cell starts from the same tree.
    for (const auto& [name, facts] : after)
        if (!before.contains(name)) {
            std::error_code ec;
            fs::remove_all(root / name, ec);
        }
    // An empty answer means the cell held.
    if (wrong.empty()) return {};
    // Stdout is cut to 300 characters so that a large JSON answer does not flood the report.
    return wrong + "\n  stderr: " + r.err + "  stdout: " + r.out.substr(0, 300);
}

// Replaces every occurrence of each key, taking keys in the map's sorted order. The search resumes
// after the inserted value, so a value that contains its own key is not expanded again. For
// example, "{st}/seq" becomes the station path followed by "/seq".
std::string replaced(std::string word, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        for (auto at = word.find(key); at != std::string::npos;
             at = word.find(key, at + value.size()))
            word.replace(at, key.size(), value);
    return word;
}

std::vector<std::string> replaced(const std::vector<std::string>& args,
                                  const std::map<std::string, std::string>& values) {
    std::vector<std::string> words;
    for (const auto& a : args) words.push_back(replaced(a, values));
    return words;
}

// The scratch tree: a station with a product list and a reception configuration, good
// inputs of every kind, and the bad files each kind is given.
struct Fixtures {
    // Declared before in and st, whose initialisers build on it: members are initialised in
    // declaration order.
    TempDir root;
    fs::path in = root / "in";
    fs::path st = root / "station";
    // Maps each placeholder to the path of a good input or of the output picture; each cell copies
    // it and adds {in} or {dir}.
    std::map<std::string, std::string> good;

    Fixtures() {
        fs::create_directories(in);
        // The station gets real directories (nats, received, other), which cd.txt lists one per
        // line; received is also the --from of convert.
        fs::create_directories(st / "nats");
        root.write("station/product.txt", "## abs\ns\n9\n\n\n0\n0\n5\n");
        fs::create_directories(st / "received");
        fs::create_directories(st / "other");
        root.write("station/cd.txt", st.string() + "\n" + (st / "received").string() + "\n" +
                                         (st / "other").string() + "\n");
        const auto nat = root.native("in/scene.nat", testing_support::patternBand());
        root.write("in/locs.txt", "name lon*100 lat*100\n-370 4042 Madrid\n339 645 Lagos\n");
        root.write("in/gii.bufr", giiBufr());
        fs::copy_file(testing_support::gribFixture(grib_fixtures::kTwoMessagesFile),
                      in / "good.grib");
        fs::copy_file(testing_support::gribFixture(grib_fixtures::kFirePlainFile),
                      in / "fire.grib2");
        root.write("in/iasi.bufr", iasiBufr());
        fs::copy_file(testing_support::safFixture(saf_fixtures::kLstEuro), in / "good.h5");
        // The good picture is made by show itself, so the Picture inputs depend on show working;
        // the EXPECT reports it if show fails.
        const auto png = runTesmar({"show", nat.string(), "--out", (in / "picture.png").string(),
                                    "--centre", "0", "0", "--channel", "9", "--dir", st.string()});
        EXPECT_EQ(png.code, 0) << png.err;
        // A plain file that the station cells put where a directory belongs.
        root.write("in/station-file", "not a station\n");
        good = {{"{nat}", nat.string()},
                {"{grib}", (in / "good.grib").string()},
                {"{bufr}", (in / "gii.bufr").string()},
                {"{saf}", (in / "good.h5").string()},
                {"{locs}", (in / "locs.txt").string()},
                {"{st}", st.string()},
                {"{out}", (st / "out.png").string()}};
    }

    // The bad files of a kind, by the name of the bad input.
    std::vector<std::pair<std::string, fs::path>> badFiles(Kind kind) {
        // For each kind, gives the extension of the bad files and the good file, relative to root,
        // that the truncated and unreadable files are cut or copied from. An empty good name means
        // no good file of that kind is at hand.
        const std::map<Kind, std::pair<std::string, std::string>> extensionAndGood = {
            {Kind::Native, {"nat", "in/scene.nat"}},
            {Kind::Grib, {"grib", "in/good.grib"}},
            {Kind::Fire, {"grib2", "in/fire.grib2"}},
            {Kind::Iasi, {"iasi", "in/iasi.bufr"}},
            {Kind::Bufr, {"bufr", "in/gii.bufr"}},
            {Kind::Saf, {"h5", "in/good.h5"}},
            {Kind::Picture, {"png", "in/picture.png"}},
            {Kind::Segment, {"seg", ""}},
            {Kind::Hrpt, {"hrpt", ""}},
            {Kind::ProductDir, {"SEN3", ""}},
            {Kind::Locations, {"txt", "in/locs.txt"}},
        };
        const auto& [ext, goodName] = extensionAndGood.at(kind);
        // For Grib the bad files become in/grib-missing.grib, in/grib-empty.grib and so on.
        const std::string stem = "in/" + ext + "-";
        std::vector<std::pair<std::string, fs::path>> files;
        // Never created: the path of a file that does not exist.
        files.emplace_back("missing", root / (stem + "missing." + ext));
        // A product directory is itself a folder, so it gets an empty folder with a
        // product-directory name instead of an empty file and a folder.
        if (kind != Kind::ProductDir) {
            root.write(stem + "empty." + ext, "");
            files.emplace_back("empty", root / (stem + "empty." + ext));
            fs::create_directories(root / (stem + "folder." + ext));
            files.emplace_back("directory", root / (stem + "folder." + ext));
        } else {
            fs::create_directories(root / "in/S3A_OL_1_EFR____empty.SEN3");
            files.emplace_back("empty directory", root / "in/S3A_OL_1_EFR____empty.SEN3");
        }
        // Another kind: a picture where a Native belongs, a Native anywhere else.
        const auto other = root / (stem + "other." + ext);
        // copy_file fails on an existing target by default; the guard lets badFiles be called
        // again on the same tree.
        if (!fs::exists(other))
            fs::copy_file(kind == Kind::Native ? in / "picture.png" : in / "scene.nat", other);
        // Named like the kind's other bad files, so only its content is wrong.
        files.emplace_back("another kind", other);
        // Truncation needs a good file of the kind to cut.
        if (!goodName.empty()) {
            const auto whole = testing_support::readFile(root / goodName);
            // A Native cut inside its header, a GRIB file inside its first message, any other
            // file in half.
            const auto keep = kind == Kind::Native                       ? std::size_t{300000}
                              : kind == Kind::Grib || kind == Kind::Fire ? std::size_t{100}
                                                                         : whole.size() / 2;
            root.write(stem + "truncated." + ext, whole.substr(0, keep));
            files.emplace_back("truncated", root / (stem + "truncated." + ext));
        }
        const auto locked = root / (stem + "locked." + ext);
        if (!fs::exists(locked)) {
            fs::copy_file(goodName.empty() ? in / "scene.nat" : root / goodName, locked);
            // perms::none takes away even the owner's right to read. Root ignores it, hence
            // needsNonRoot for the unreadable cells.
            fs::permissions(locked, fs::perms::none);
        }
        files.emplace_back("unreadable", locked);
        return files;
    }
};

// Every command that reads a file, with good values for the rest of its command line.
const std::vector<FileSlot> kFileSlots = {
    {"info", {"info", "{in}"}, Kind::Native},
    {"value", {"value", "{in}", "--channel", "9", "--lon", "0", "--lat", "0"}, Kind::Native},
    {"nav", {"nav", "--file", "{in}", "--lonlat", "0", "0"}, Kind::Native},
    {"show",
     {"show", "{in}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--dir", "{st}"},
     Kind::Native},
    {"sequence",
     {"sequence", "{in}", "--type", "single", "--channel", "9", "--out", "{st}/seq", "--dir",
      "{st}"},
     Kind::Native},
    {"stats",
     {"stats", "{in}", "--kind", "average", "--channel", "9", "--out", "{out}", "--dir", "{st}"},
     Kind::Native},
    {"products", {"products", "--once", "--dir", "{st}", "--file", "{in}"}, Kind::Native},
    {"grib", {"grib", "{in}"}, Kind::Grib},
    {"fire", {"fire", "{in}"}, Kind::Fire},
    {"grib-overlay",
     {"grib-overlay", "{in}", "--channel", "9", "{grib}", "--out", "{out}", "--centre", "0", "0",
      "--dir", "{st}"},
     Kind::Native},
    {"grib-overlay",
     {"grib-overlay", "{nat}", "{in}", "--channel", "9", "--out", "{out}", "--centre", "0", "0",
      "--dir", "{st}"},
     Kind::Grib},
    {"timeseries", {"timeseries", "--locations", "{locs}", "{in}"}, Kind::Native},
    {"timeseries", {"timeseries", "--locations", "{in}", "{nat}"}, Kind::Locations},
    {"dust", {"dust", "{in}", "--lon", "0", "--lat", "0", "--dir", "{st}"}, Kind::Native},
    {"cloudtops", {"cloudtops", "{in}", "--dir", "{st}"}, Kind::Native},
    {"glint", {"glint", "{in}", "--channel", "9", "--dir", "{st}"}, Kind::Native},
    {"suntrack", {"suntrack", "--day", "100", "--file", "{in}", "--dir", "{st}"}, Kind::Native},
    {"bufr", {"bufr", "{in}", "--product", "gii"}, Kind::Bufr},
    {"bufr-overlay",
     {"bufr-overlay", "{in}", "--channel", "9", "{bufr}", "--product", "gii", "--out", "{out}",
      "--centre", "0", "0", "--dir", "{st}"},
     Kind::Native},
    {"bufr-overlay",
     {"bufr-overlay", "{nat}", "{in}", "--channel", "9", "--product", "gii", "--out", "{out}",
      "--centre", "0", "0", "--dir", "{st}"},
     Kind::Bufr},
    {"saf", {"saf", "{in}"}, Kind::Saf},
    {"saf-overlay",
     {"saf-overlay", "{in}", "--channel", "9", "{saf}", "--out", "{out}", "--centre", "0", "0",
      "--dir", "{st}"},
     Kind::Native},
    {"saf-overlay",
     {"saf-overlay", "{nat}", "{in}", "--channel", "9", "--out", "{out}", "--centre", "0", "0",
      "--dir", "{st}"},
     Kind::Saf},
    {"ozone", {"ozone", "{in}", "--centre", "0", "0", "--dir", "{st}"}, Kind::Native},
    {"profile", {"profile", "{in}", "--lon", "60", "--lat", "-30"}, Kind::Iasi},
    {"droplet", {"droplet", "{in}", "--lon", "0", "--lat", "0", "--dir", "{st}"}, Kind::Native},
    {"glass",
     {"glass", "{in}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--at", "50", "35",
      "--dir", "{st}"},
     Kind::Native},
    {"transect",
     {"transect", "{in}", "--from", "0", "0", "--to", "0.5", "0.5", "--dir", "{st}"},
     Kind::Native},
    {"scatter",
     {"scatter", "{in}", "--rgb", "3", "2", "1", "--lon", "0", "--lat", "0", "--dir", "{st}"},
     Kind::Native},
    {"scatterogram",
     {"scatterogram", "{in}", "--channel", "9", "--centre", "0", "0", "--at", "50", "35", "--dir",
      "{st}"},
     Kind::Native},
    {"import", {"import", "{in}", "--out", "{out}", "--dir", "{st}"}, Kind::Picture},
    {"pca",
     {"pca", "{in}", "--channel", "9", "--out", "{out}", "--lon", "0", "--lat", "0", "--dir",
      "{st}"},
     Kind::Native},
    {"decloud", {"decloud", "{in}", "--dir", "{st}"}, Kind::Native},
    {"lrit", {"lrit", "{in}", "--out", "{out}", "--dir", "{st}"}, Kind::Segment},
    {"anaglyph",
     {"anaglyph", "{in}", "--out", "{out}", "--centre", "0", "0", "--dir", "{st}"},
     Kind::Native},
    {"avhrr", {"avhrr", "{in}", "--out", "{out}", "--dir", "{st}"}, Kind::Hrpt},
    {"sentinel3", {"sentinel3", "{in}", "--out", "{out}", "--dir", "{st}"}, Kind::ProductDir},
};

// The commands that draw the picture of `show` share its centre and scope.
const std::vector<std::vector<std::string>> kPictureCommands = {
    {"show", "{nat}", "--channel", "9", "--out", "{out}", "--dir", "{st}"},
    {"sequence", "{nat}", "--type", "single", "--channel", "9", "--out", "{st}/seq", "--dir",
     "{st}"},
    {"stats", "{nat}", "--kind", "average", "--channel", "9", "--out", "{out}", "--dir", "{st}"},
    {"grib-overlay", "{nat}", "{grib}", "--channel", "9", "--out", "{out}", "--dir", "{st}"},
    {"dust", "{nat}", "--lon", "0", "--lat", "0", "--dir", "{st}"},
    {"glint", "{nat}", "--channel", "9", "--dir", "{st}"},
    {"bufr-overlay", "{nat}", "{bufr}", "--channel", "9", "--product", "gii", "--out", "{out}",
     "--dir", "{st}"},
    {"saf-overlay", "{nat}", "{saf}", "--channel", "9", "--out", "{out}", "--dir", "{st}"},
    {"ozone", "{nat}", "--dir", "{st}"},
    {"droplet", "{nat}", "--lon", "0", "--lat", "0", "--dir", "{st}"},
    {"glass", "{nat}", "--channel", "9", "--out", "{out}", "--at", "50", "35", "--dir", "{st}"},
    {"transect", "{nat}", "--from", "0", "0", "--to", "0.5", "0.5", "--dir", "{st}"},
    {"scatter", "{nat}", "--rgb", "3", "2", "1", "--lon", "0", "--lat", "0", "--dir", "{st}"},
    {"scatterogram", "{nat}", "--channel", "9", "--at", "50", "35", "--dir", "{st}"},
    {"pca", "{nat}", "--channel", "9", "--out", "{out}", "--lon", "0", "--lat", "0", "--dir",
     "{st}"},
    {"decloud", "{nat}", "--dir", "{st}"},
    {"anaglyph", "{nat}", "--out", "{out}", "--dir", "{st}"},
    {"cloudtops", "{nat}", "--dir", "{st}"},
};

// Takes args by value and returns it with `more` appended, leaving the shared command table
// untouched.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Each case breaks one option of an otherwise good command line. Several options are tried on both
// sides of their range, such as --channel 13 and 0.
std::vector<NumberCase> numberCases() {
    std::vector<NumberCase> cases = {
        {{"value", "{nat}", "--channel", "13", "--lon", "0", "--lat", "0"}, "channel"},
        {{"value", "{nat}", "--channel", "0", "--lon", "0", "--lat", "0"}, "channel"},
        {{"value", "{nat}", "--channel", "9", "--lon", "200", "--lat", "0"}, "lon"},
        {{"value", "{nat}", "--channel", "9", "--lon", "0", "--lat", "95"}, "lat"},
        {{"nav", "--lonlat", "200", "0"}, "lonlat"},
        {{"nav", "--lonlat", "0", "95"}, "lonlat"},
        {{"nav", "--grid", "0", "5"}, "grid"},
        {{"nav", "--grid", "5", "3713"}, "grid"},
        {{"show", "{nat}", "--out", "{out}", "--centre", "0", "0", "--channel", "13"}, "channel"},
        {{"show", "{nat}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--rgb", "13",
          "1", "1"},
         "rgb"},
        {{"show", "{nat}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--size",
          "100", "100"},
         "size"},
        {{"show", "{nat}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--size",
          "2000", "2000"},
         "size"},
        {{"show", "{nat}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--mercator",
          "-200", "10", "10", "-10"},
         "mercator"},
        {{"show", "{nat}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--polar",
          "-10", "80", "10", "60", "0", "95"},
         "polar"},
        {{"sequence", "{nat}", "--type", "single", "--channel", "13", "--out", "{st}/seq"},
         "channel"},
        {{"stats", "{nat}", "--kind", "average", "--channel", "0", "--out", "{out}"}, "channel"},
        {{"products", "--dir", "{st}", "--every", "0"}, "every"},
        {{"products", "--dir", "{st}", "--every", "soon"}, "every"},
        {{"grib", "{grib}", "--message", "-1"}, "message"},
        {{"grib", "{grib}", "--message", "99"}, "message", Program::Tesmar, "no message 99"},
        {{"grib", "{grib}", "--at", "0", "95"}, "at"},
        {{"fire", "{grib}", "--message", "-1"}, "message"},
        {{"grib-overlay", "{nat}", "{grib}", "--channel", "9", "--out", "{out}", "--centre", "0",
          "0", "--message", "-1"},
         "message"},
        {{"grib-overlay", "{nat}", "{grib}", "--channel", "9", "--out", "{out}", "--centre", "0",
          "0", "--levels", "0"},
         "levels"},
        {{"grib-overlay", "{nat}", "{grib}", "--channel", "9", "--out", "{out}", "--centre", "0",
          "0", "--scan", "4"},
         "scan"},
        {{"grib-overlay", "{nat}", "{grib}", "--channel", "9", "--out", "{out}", "--centre", "0",
          "0", "--sparse", "0"},
         "sparse"},
        {{"timeseries", "--locations", "{locs}", "{nat}", "--channel", "13"}, "channel"},
        {{"timeseries", "--locations", "{locs}", "{nat}", "--difference", "13"}, "difference"},
        {{"dust", "{nat}", "--lon", "200", "--lat", "0"}, "lon"},
        {{"dust", "{nat}", "--lon", "0", "--lat", "95"}, "lat"},
        {{"dust", "{nat}", "--lon", "0", "--lat", "0", "--area", "11"}, "area"},
        {{"dust", "{nat}", "--lon", "0", "--lat", "0", "--area", "0"}, "area"},
        {{"dust-layer", "--tg", "-5", "--td", "280", "--th", "1"}, "tg"},
        {{"dust-layer", "--tg", "300", "--td", "-5", "--th", "1"}, "td"},
        {{"dust-layer", "--tg", "300", "--td", "280", "--th", "-1"}, "th"},
        {{"cloudtops", "{nat}", "--dir", "{st}", "--axes", "0", "4", "4"}, "axes"},
        {{"cloudtops", "{nat}", "--dir", "{st}", "--axes", "2", "11", "4"}, "axes"},
        {{"suntrack", "--day", "0", "--dir", "{st}"}, "day"},
        {{"suntrack", "--day", "367", "--dir", "{st}"}, "day"},
        {{"bufr", "{bufr}", "--product", "gii", "--index", "6"}, "index"},
        {{"bufr", "{bufr}", "--product", "gii", "--index", "0"}, "index"},
        {{"bufr-overlay", "{nat}", "{bufr}", "--channel", "9", "--product", "gii", "--out", "{out}",
          "--centre", "0", "0", "--levels", "0"},
         "levels"},
        {{"bufr-overlay", "{nat}", "{bufr}", "--channel", "9", "--product", "gii", "--out", "{out}",
          "--centre", "0", "0", "--index", "6"},
         "index"},
        {{"bufr-overlay", "{nat}", "{bufr}", "--channel", "9", "--product", "gii", "--out", "{out}",
          "--centre", "0", "0", "--sparse", "0"},
         "sparse"},
        {{"saf", "{saf}", "--at", "0", "1"}, "at"},
        {{"saf", "{saf}", "--lonlat", "200", "0"}, "lonlat"},
        {{"ozone", "{nat}", "--centre", "0", "0", "--levels", "31"}, "levels"},
        {{"ozone", "{nat}", "--centre", "0", "0", "--levels", "-1"}, "levels"},
        {{"ozone", "{nat}", "--centre", "0", "0", "--lon", "200", "--lat", "0"}, "lon"},
        {{"profile", "{bufr}", "--lon", "200", "--lat", "0"}, "lon"},
        {{"profile", "{bufr}", "--lon", "0", "--lat", "95"}, "lat"},
        {{"droplet", "{nat}", "--lon", "0", "--lat", "0", "--square", "7"}, "square"},
        {{"droplet", "{nat}", "--lon", "0", "--lat", "0", "--square", "0"}, "square"},
        {{"droplet", "{nat}", "--lon", "200", "--lat", "0"}, "lon"},
        {{"glass", "{nat}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--at", "50",
          "35", "--bigger", "5"},
         "bigger"},
        {{"glass", "{nat}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--at", "50",
          "35", "--bigger", "0"},
         "bigger"},
        {{"glass", "{nat}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--at", "50",
          "35", "--smoother", "2"},
         "smoother"},
        {{"glass", "{nat}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--at", "50",
          "35", "--smoother", "6"},
         "smoother"},
        {{"glass", "{nat}", "--channel", "9", "--out", "{out}", "--centre", "0", "0", "--at", "-5",
          "100"},
         "at"},
        {{"transect", "{nat}", "--from", "200", "0", "--to", "0.5", "0.5"}, "from"},
        {{"transect", "{nat}", "--from", "0", "0", "--to", "0.5", "0.5", "--channels", "13", "1",
          "2"},
         "channels"},
        {{"scatter", "{nat}", "--rgb", "3", "2", "1", "--lon", "0", "--lat", "0", "--mode", "5"},
         "mode"},
        {{"scatter", "{nat}", "--rgb", "3", "2", "1", "--lon", "0", "--lat", "0", "--mode", "0"},
         "mode"},
        {{"scatter", "{nat}", "--rgb", "3", "2", "1", "--lon", "200", "--lat", "0"}, "lon"},
        {{"scatterogram", "{nat}", "--channel", "9", "--centre", "0", "0", "--at", "-5", "100"},
         "at"},
        {{"import", "{st}/../in/picture.png", "--out", "{out}", "--enhance", "--centres", "0", "26",
          "26"},
         "centres"},
        {{"import", "{st}/../in/picture.png", "--out", "{out}", "--enhance", "--centres", "52",
          "26", "26"},
         "centres"},
        {{"import", "{st}/../in/picture.png", "--out", "{out}", "--enhance", "--spreads", "0", "30",
          "30"},
         "spreads"},
        {{"import", "{st}/../in/picture.png", "--out", "{out}", "--enhance", "--spreads", "151",
          "30", "30"},
         "spreads"},
        {{"orbit", "--dir", "{st}", "--scans", "0"}, "scans"},
        {{"orbit", "--dir", "{st}", "--eccentricity", "-1"}, "eccentricity"},
        {{"orbit", "--dir", "{st}", "--period", "0"}, "period"},
        {{"orbit", "--dir", "{st}", "--refresh", "0"}, "refresh"},
        {{"orbit", "--dir", "{st}", "--inclination", "400"}, "inclination"},
        {{"orbit", "--dir", "{st}", "--solar-lat", "95"}, "solar-lat"},
        {{"orbit", "--dir", "{st}", "--utc-start", "2e6"}, "utc-start"},
        {{"orbit", "--dir", "{st}", "--widen", "0"}, "widen"},
        {{"pca", "{nat}", "--channel", "9", "--out", "{out}", "--lon", "200", "--lat", "0"}, "lon"},
        {{"pca", "{nat}", "--channel", "9", "--out", "{out}", "--lon", "0", "--lat", "95"}, "lat"},
        {{"decloud", "{nat}", "--dir", "{st}", "--gamma", "0", "1", "1"}, "gamma"},
        {{"decloud", "{nat}", "--dir", "{st}", "--gamma", "6", "1", "1"}, "gamma"},
        {{"decloud", "{nat}", "--dir", "{st}", "--filters", "13", "9", "7"}, "filters"},
        {{"lrit", "{nat}", "--out", "{out}", "--contrast", "5"}, "contrast"},
        {{"lrit", "{nat}", "--out", "{out}", "--contrast", "-3"}, "contrast"},
        {{"anaglyph", "{nat}", "--out", "{out}", "--centre", "0", "0", "--height", "6"}, "height"},
        {{"anaglyph", "{nat}", "--out", "{out}", "--centre", "0", "0", "--height", "-1"}, "height"},
        {{"avhrr", "{nat}", "--out", "{out}", "--pan", "6"}, "pan"},
        {{"avhrr", "{nat}", "--out", "{out}", "--pan", "-1"}, "pan"},
        {{"avhrr", "{nat}", "--out", "{out}", "--skip", "-1"}, "skip"},
        {{"avhrr", "{nat}", "--out", "{out}", "--contrast", "5"}, "contrast"},
        {{"sentinel3", "{st}", "--out", "{out}", "--contrast", "5"}, "contrast"},
        {{"convert", "--dir", "{st}", "--from", "{st}/received", "--to", "{st}/nats", "--start",
          "201913011200", "--end", "201901011200"},
         "start"},
        {{"convert", "--dir", "{st}", "--from", "{st}/received", "--to", "{st}/nats", "--start",
          "201901011200", "--end", "201901011200", "--threshold", "101"},
         "threshold"},
        {{"convert", "--dir", "{st}", "--from", "{st}/received", "--to", "{st}/nats", "--start",
          "201901011200", "--end", "201901011200", "--threshold", "-1"},
         "threshold"},
        {{"--once", "--dir", "{st}", "--satellite", "0"}, "satellite", Program::Tinrell},
        {{"--once", "--dir", "{st}", "--satellite", "10"}, "satellite", Program::Tinrell},
        {{"--once", "--dir", "{st}", "--settle", "-1"}, "settle", Program::Tinrell},
        {{"--once", "--dir", "{st}", "--settle", "90000"}, "settle", Program::Tinrell},
        {{"--headless", "--dir", "{st}", "--interval", "0"}, "interval", Program::Tinrell},
        {{"--once", "--dir", "{st}", "--now", "201913011200"}, "now", Program::Tinrell},
    };
    // Every picture command also gets a --centre longitude of 200, a --centre latitude of 95, and
    // scopes of 6 and 0: four cells each, with the same values for all commands.
    for (const auto& command : kPictureCommands) {
        cases.push_back({with(command, {"--centre", "200", "0"}), "centre"});
        cases.push_back({with(command, {"--centre", "0", "95"}), "centre"});
        cases.push_back({with(command, {"--centre", "0", "0", "--scope", "6"}), "scope"});
        cases.push_back({with(command, {"--centre", "0", "0", "--scope", "0"}), "scope"});
    }
    return cases;
}

// Every command that writes into its station directory.
const std::vector<StationSlot> kStationSlots = {
    {"kit", {"kit", "{dir}"}, Program::Tesmar, true},
    {"products", {"products", "--once", "--dir", "{dir}"}},
    {"convert",
     {"convert", "--dir", "{dir}", "--from", "{st}/received", "--to", "{dir}/nats", "--start",
      "201901011200", "--end", "201901011200"}},
    {"stats",
     {"stats", "{nat}", "--kind", "average", "--channel", "9", "--out", "{dir}/out.png", "--dir",
      "{dir}"}},
    {"cloudtops", {"cloudtops", "{nat}", "--dir", "{dir}"}},
    {"decloud", {"decloud", "{nat}", "--dir", "{dir}"}},
    {"import", {"import", "--group", "enhance", "--dir", "{dir}"}},
    {"lrit-decompress", {"lrit-decompress", "--dir", "{dir}"}},
    {"tinrell", {"--once", "--dir", "{dir}"}, Program::Tinrell},
};

std::vector<Cell> cells(Fixtures& f) {
    std::vector<Cell> all;
    // Bad files are made once per kind and shared by every slot of that kind, so badFiles runs at
    // most once per kind.
    std::map<Kind, std::vector<std::pair<std::string, fs::path>>> bad;
    for (const auto& slot : kFileSlots) {
        if (!bad.contains(slot.kind)) bad[slot.kind] = f.badFiles(slot.kind);
        for (const auto& [input, file] : bad[slot.kind]) {
            auto values = f.good;
            values["{in}"] = file.string();
            // A file cell names the bad file. Only the unreadable one depends on permissions, so
            // only it is skipped when running as root.
            all.push_back({slot.command + " / " + input + " " + file.filename().string(),
                           Program::Tesmar,
                           replaced(slot.args, values),
                           file.filename().string(),
                           input == "unreadable",
                           {}});
        }
    }
    for (const auto& c : numberCases()) {
        const auto args = replaced(c.args, f.good);
        // Tinrell cells carry no command word, so their label starts with the program's name; the
        // label ends with the command line's last argument.
        std::string label = c.program == Program::Tinrell ? "tinrell" : args.front();
        // The refusal names "--" and the option, or the case's own text, such as "no message 99"
        // for a GRIB message past the file's end.
        all.push_back({label + " / --" + c.option + " " + args.back(),
                       c.program,
                       args,
                       c.named.empty() ? "--" + c.option : c.named,
                       false,
                       {}});
    }
    // The station of the reception processor: no cd.txt, an empty one, a folder or a Native in
    // its place, one that cannot be read.
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> configurations =
        {
            {"missing cd.txt", [](const fs::path&) {}},
            {"empty cd.txt", [](const fs::path& d) { std::ofstream(d / "cd.txt"); }},
            {"cd.txt a directory", [](const fs::path& d) { fs::create_directories(d / "cd.txt"); }},
            {"cd.txt another kind",
             [&f](const fs::path& d) { fs::copy_file(f.in / "scene.nat", d / "cd.txt"); }},
            {"cd.txt unreadable",
             [&f](const fs::path& d) {
                 // A copy of the good cd.txt, so only its permission makes it bad.
                 fs::copy_file(f.st / "cd.txt", d / "cd.txt");
                 fs::permissions(d / "cd.txt", fs::perms::none);
             }},
        };
    int n = 0;
    // Each configuration gets a fresh directory, tinrell-1 to tinrell-5, so one cd.txt never meets
    // another. The "missing" case leaves its directory empty.
    for (const auto& [input, make] : configurations) {
        const auto d = f.root / ("tinrell-" + std::to_string(++n));
        fs::create_directories(d);
        make(d);
        // Every configuration must be refused with a message naming cd.txt.
        all.push_back({"tinrell / " + input,
                       Program::Tinrell,
                       {"--once", "--dir", d.string()},
                       "cd.txt",
                       input == "cd.txt unreadable",
                       {}});
    }
    // The station directory itself: missing, a file in its place, one that cannot be written.
    const auto readOnly = f.root / "read-only-station";
    // The read-only station holds a good product.txt and cd.txt, so the missing write right is all
    // its commands must refuse. Owner read and execute still let them list and read it.
    fs::create_directories(readOnly);
    fs::copy_file(f.st / "product.txt", readOnly / "product.txt");
    fs::copy_file(f.st / "cd.txt", readOnly / "cd.txt");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    const std::vector<std::pair<std::string, fs::path>> stations = {
        {"missing station", f.root / "nowhere"},
        {"file as station", f.in / "station-file"},
        {"unwritable station", readOnly},
    };
    // Each station slot meets each of the three bad stations, except that kit skips the missing
    // one, since creating it is kit's job.
    for (const auto& slot : kStationSlots)
        for (const auto& [input, dir] : stations) {
            if (slot.createsMissing && input == "missing station") continue;
            auto values = f.good;
            values["{dir}"] = dir.string();
            all.push_back({slot.command + " / " + input,
                           slot.program,
                           replaced(slot.args, values),
                           dir.filename().string(),
                           input == "unwritable station",
                           {}});
        }
    // Gaps are matched by label prefix, so one entry can cover every cell of a command or of one
    // input.
    for (auto& c : all)
        for (const auto& [start, why] : kKnownGaps)
            if (c.label.starts_with(start)) c.gap = why;
    return all;
}

// The command lines of the matrix are good but for the input under test: given the good file
// of its kind, each one works.
TEST(BadInputMatrix, TheCommandLinesWorkWithGoodInputs) {
    // The matrix proves something only if the lines it breaks work when whole, so each file slot
    // runs once with the good file of its kind.
    Fixtures f;
    const std::map<Kind, std::string> goodFile = {{Kind::Native, "{nat}"},
                                                  {Kind::Grib, "{grib}"},
                                                  {Kind::Bufr, "{bufr}"},
                                                  {Kind::Saf, "{saf}"},
                                                  {Kind::Picture, "{st}/../in/picture.png"},
                                                  {Kind::Locations, "{locs}"},
                                                  {Kind::Fire, "{st}/../in/fire.grib2"},
                                                  {Kind::Iasi, "{st}/../in/iasi.bufr"}};
    for (const auto& slot : kFileSlots) {
        // Kinds with no entry here (Segment, Hrpt, ProductDir) have no good file and are not run.
        const auto good = goodFile.find(slot.kind);
        // pca runs the principal-components program of the station, which this one lacks.
        if (good == goodFile.end() || slot.command == "pca") continue;
        auto values = f.good;
        // The good file's own placeholders, such as {st} in the Picture entry, are resolved first,
        // then the whole line.
        values["{in}"] = replaced(good->second, f.good);
        const auto r = runTesmar(replaced(slot.args, values));
        EXPECT_EQ(r.code, 0) << slot.command << ": " << r.err;
    }
}

TEST(BadInputMatrix, EveryCommandRefusesEveryBadInputCleanly) {
    Fixtures f;
    // A zero effective user id is root, which reads and writes through any permission, so the
    // permission cells could not fail there.
    const bool root = ::geteuid() == 0;
    int checked = 0, skipped = 0;
    for (const auto& cell : cells(f)) {
        // A known gap is printed with its reason and counted as skipped rather than checked.
        if (!cell.gap.empty()) {
            std::cout << "known gap: " << cell.label << ": " << cell.gap << '\n';
            ++skipped;
            continue;
        }
        if (cell.needsNonRoot && root) {
            ++skipped;
            continue;
        }
        ++checked;
        // Cells run one after another on the same tree; check removes what each wrote, so the next
        // starts from the same listing.
        const auto wrong = check(cell, f.root.path());
        EXPECT_TRUE(wrong.empty()) << cell.label << ":" << wrong;
    }
    // The counts show how much of the matrix ran, for example when running as root skips the
    // permission cells.
    std::cout << "bad-input matrix: " << checked << " cells checked, " << skipped << " skipped\n";
    // Permissions back, so the scratch tree can be removed.
    std::error_code ec;
    // Adding owner_all to each entry, the locked files and the read-only station included, lets
    // the TempDir be removed. A directory gets its rights back before the iterator enters it.
    for (fs::recursive_directory_iterator it(f.root.path(), ec), end; !ec && it != end;
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
}

}  // namespace
