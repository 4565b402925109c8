#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "common/scripted_host.h"
#include "tests/support/viewer_station.h"
#include "tools/synth/lrit_writer.h"
#include "viewer/display/picture_files.h"
#include "viewer/scene/channels.h"
#include "viewer/viewer.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// A station with a band of lines around the equator for slot 2013-05-01 12:00; channel 7 is
// not in the file, so entries that need it must fail on their own.
struct Station : testing_support::ViewerStation {
    std::vector<std::string> stamps;  // in the order the two threads of the cycle drew them
    std::mutex stamping;

    Station() {
        writeSlot("201305011200");
        clock.set(station::fileTime(dir / "nats/201305011200.nat") + std::chrono::seconds(60));
        viewer.oncre();  // again, now that the clock is the slot's
        viewer.controls.coastLines = false;
    }
    void writeSlot(const std::string& slot) {
        auto s = testing_support::smallStandard(1700, 2000);
        s.channels = "XXXXXX-XXXXX";
        s.time = slot;
        dir.native("nats/" + slot + ".nat", s);
    }
    std::vector<tesmar::Viewer::ProductRun> tick() {
        return viewer.tualotuyo(
            [this](tesmar::display::Image24&, const tesmar::display::DrawList& marks) {
                const std::lock_guard lock(stamping);
                stamps.push_back(marks.empty() ? std::string{} : marks.back().text);
            });
    }
    std::set<std::string> products() const {
        std::set<std::string> names;
        if (fs::exists(dir / "prods"))
            for (const auto& f : fs::directory_iterator(dir / "prods"))
                names.insert(f.path().filename().string());
        return names;
    }
};

constexpr const char* kList =
    "## eur zoom\nc\n3\n2\n1\n0\n0\n5\n"
    "## abs\ns\n7\n\n\n0\n0\n5\n"  // channel 7 is absent
    "## dif slice-3;120\nd\n9\n10\n\n0\n0\n5\n"
    "## goe\ng\n4\n\n\n0\n0\n5\n"     // no GOES imagery on this station
    "## det\ns\n9\n\n\n0\n0\nfive\n"  // detail is not a number
    "## sea mercator -10 10 10 -10 0 0\ns\n9\n\n\n0\n0\n3\n"
    "## ana\nb\n12\n\n\n0\n0\n5\n";  // a single anaglyph: channel 12 becomes 9

TEST(ProductCycle, MakesEveryEntryThatCanBeMadeAndSkipsTheOthers) {
    Station st;
    st.dir.write("product.txt", kList);
    const auto before = st.viewer.controls;

    const auto runs = st.tick();
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(st.products(),
              (std::set<std::string>{"eur_c321r5_201305011200.jpg", "dif_d910r5_201305011200.jpg",
                                     "sea_s9r3_201305011200.jpg",
                                     // The anaglyph's name holds characters 3 to 7 of its header.
                                     "ana_b12r5_ ana_201305011200.bmp"}));
    for (const auto& r : runs) {
        EXPECT_EQ(r.file.empty(), !r.why.empty()) << r.entry;
        if (r.file.empty()) continue;
        if (r.file.extension() == ".bmp") {
            EXPECT_EQ(testing_support::readFile(r.file).substr(0, 2), "BM");
            continue;
        }
        const auto decoded = tesmar::display::readJpeg(r.file);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_GT(decoded->width, 100);
        EXPECT_GT(decoded->height, 100);
    }
    EXPECT_NE(runs[1].why.find("Channel 7"), std::string::npos) << runs[1].why;
    EXPECT_NE(runs[3].why.find("no GOES image"), std::string::npos) << runs[3].why;
    EXPECT_NE(runs[4].why.find("five"), std::string::npos) << runs[4].why;

    // Nobody was asked anything, and each entry left the settings as it found them.
    EXPECT_TRUE(st.host.messages.empty()) << st.host.messages.front();
    EXPECT_TRUE(st.host.dialogs.empty());
    EXPECT_FALSE(st.viewer.gate.quiet);
    EXPECT_EQ(st.viewer.controls.channel, before.channel);
    EXPECT_EQ(st.viewer.controls.red, before.red);
    EXPECT_EQ(st.viewer.controls.lon, before.lon);
    EXPECT_EQ(st.viewer.controls.heightFocus, before.heightFocus);

    // The stamp: the label, the slot's date, the code's separator and the title.
    ASSERT_EQ(st.stamps.size(), 4u);
    const auto stamped = [&](const std::string& text) {
        return std::any_of(st.stamps.begin(), st.stamps.end(),
                           [&](const std::string& s) { return s.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(stamped("2013-05-01 12:00   Composite"));
    EXPECT_TRUE(stamped("2013-05-01 12:00  Single"));
}

// Code g takes the GOES image of the full hour before the slot, of the same day, else of the
// three-hour time before that hour; a compressed one or one of another day is not taken.
TEST(ProductCycle, GoesEntriesTakeTheImageOfTheHourBefore) {
    const struct {
        std::vector<std::string> received;  // slots of GOES 10.7 um images in lrit/
        bool compressed;
        const char* made;  // the slot of the image shown, or null: no product
    } cases[] = {
        {{"201305011100", "201305010900"}, false, "201305011100"},
        {{"201305010900"}, false, "201305010900"},
        {{"201304301100"}, false, nullptr},
        {{"201305011100"}, true, nullptr},
    };
    for (const auto& c : cases) {
        Station st;
        for (const auto& slot : c.received) {
            synth::LritImageRequest r;
            r.family = "goes";
            r.slot = slot;
            r.compressed = c.compressed;
            ASSERT_TRUE(synth::writeLritImage(st.dir / "lrit", r).ok());
        }
        st.dir.write("product.txt", "## goe\ng\n4\n\n\n-75\n0\n3\n");
        const auto runs = st.tick();
        ASSERT_EQ(runs.size(), 1u);
        if (!c.made) {
            EXPECT_TRUE(runs[0].file.empty());
            continue;
        }
        ASSERT_EQ(runs[0].why, "");
        EXPECT_EQ(runs[0].file.filename(), "goe_-10_7goes3_201305011200.jpg");
        EXPECT_EQ(st.viewer.title, "GOES13______-10_7_075W");
        ASSERT_TRUE(st.viewer.lritShown);
        EXPECT_NE(st.viewer.lritShown->segment.filename().string().find(c.made), std::string::npos);
        ASSERT_EQ(st.stamps.size(), 1u);
        EXPECT_NE(st.stamps[0].find("   GOES13"), std::string::npos) << st.stamps[0];
    }
}

// Code a pairs MSG of 30 minutes before the slot with Meteosat-7 of 15 minutes before: made at
// minutes 15 and 45 only, and not saved when a source or a Meteosat-7 segment is missing.
TEST(ProductCycle, TwoSatelliteAnaglyphEntries) {
    const struct {
        const char* slot;
        const char* box;
        std::set<int> drop;  // Meteosat-7 segments not received
        bool meteosat7;
        const char* made;  // the title, or null: no product
        const char* why;
    } cases[] = {
        {"201305011215", "2", {}, true, "Visible Channel Anaglyph 2", ""},
        {"201305011215", "9", {}, true, "Infrared Anaglyph 9", ""},
        {"201305011215", "9", {2}, true, nullptr, "infrared segments missing"},
        {"201305011215", "2", {2}, true, nullptr, "segment 2"},
        {"201305011215", "9", {}, false, nullptr, "no Meteosat-7 image"},
        {"201305011230", "9", {}, true, nullptr, "minutes 15 and 45"},
    };
    for (const auto& c : cases) {
        Station st;
        st.writeSlot("201305011145");
        st.writeSlot(c.slot);
        st.clock.set(station::fileTime(st.dir / "nats" / (std::string(c.slot) + ".nat")) + std::chrono::seconds(60));
        st.viewer.oncre();
        st.viewer.controls.coastLines = false;
        const bool visible = std::string(c.box) == "2";
        if (c.meteosat7) {
            synth::LritImageRequest r;
            r.family = visible ? "meteosat7-visible" : "meteosat7-infrared";
            r.slot = "201305011200";
            r.drop = c.drop;
            ASSERT_TRUE(synth::writeLritImage(st.dir / "201305011200_5", r).ok());
        }
        st.dir.write("product.txt", std::string("## two\na\n") + c.box + "\n\n\n0\n0\n5\n");
        const auto runs = st.tick();
        ASSERT_EQ(runs.size(), 1u) << c.slot << " " << c.box;
        EXPECT_NE(runs[0].why.find(c.why), std::string::npos) << runs[0].why;
        if (!c.made) {
            EXPECT_TRUE(runs[0].file.empty()) << runs[0].file;
            EXPECT_TRUE(st.products().empty());
            continue;
        }
        EXPECT_EQ(runs[0].file.filename(), std::string("two_a") + c.box + "r5_" + c.slot + ".bmp");
        EXPECT_EQ(st.viewer.title, c.made);
        ASSERT_EQ(st.stamps.size(), 1u);
        EXPECT_NE(st.stamps[0].find(std::string(" -30 min    ") + c.made), std::string::npos) << st.stamps[0];
        EXPECT_TRUE(st.viewer.controls.automaticStretch);
    }
}

// Two threads make the same pictures as one, byte for byte, and report them in list order;
// entries that write the same file stay in list order, so the last one is kept.
TEST(ProductCycle, TwoThreadsMakeWhatOneMakes) {
    const std::string list = std::string(kList) +
                             "## air\nf\n5\n6\n1\n0\n0\n2\n"
                             "## hrv zoom\nh\n12\n12\n9\n0\n0\n5\n"
                             "## com\nc\n9\n5\n1\n0\n0\n1\n"
                             "## com\nc\n9\n5\n1\n10\n0\n1\n";
    std::map<std::string, std::string> pictures[2];
    std::vector<std::string> order[2];
    for (const int threads : {1, 2}) {
        Station st;
        st.dir.write("product.txt", list);
        st.viewer.productThreads = threads;
        for (const auto& r : st.tick()) {
            order[threads - 1].push_back(r.entry + " " + r.file.filename().string() + " " + r.why);
            if (r.file.empty()) continue;
            std::ifstream in(r.file, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            pictures[threads - 1][r.file.filename().string()] = bytes.str();
        }
        EXPECT_EQ(st.stamps.size(), 8u);
        station::ConsoleHost quiet;
        EXPECT_NE(st.viewer.productPartner(quiet), nullptr)
            << "the second thread has a viewer of its own";
    }
    EXPECT_EQ(order[0], order[1]);
    EXPECT_EQ(pictures[0].size(), 7u);
    EXPECT_TRUE(pictures[0] == pictures[1]) << "a picture differs between one and two threads";
}

TEST(ProductCycle, EachSlotIsMadeOnce) {
    Station st;
    st.dir.write("product.txt", "## ir\ns\n9\n\n\n0\n0\n4\n");
    st.viewer.controls.coastLines = true;  // but the station has no coast mask
    const auto made = st.tick();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(made[0].note.find("coast mask"), std::string::npos)
        << "made without coasts, and said so";
    EXPECT_TRUE(st.host.messages.empty());
    const auto first = fs::last_write_time(st.dir / "prods/ir_s9r4_201305011200.jpg");

    // No new file: the next ticks do nothing, even with the file touched again.
    EXPECT_TRUE(st.tick().empty());
    fs::last_write_time(st.dir / "nats/201305011200.nat", fs::file_time_type::clock::now());
    EXPECT_TRUE(st.tick().empty());
    EXPECT_EQ(fs::last_write_time(st.dir / "prods/ir_s9r4_201305011200.jpg"), first);

    // The next slot arrives.
    st.writeSlot("201305011215");
    fs::last_write_time(st.dir / "nats/201305011215.nat",
                        fs::file_time_type::clock::now() + std::chrono::seconds(5));
    const auto runs = st.tick();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].file.filename(), "ir_s9r4_201305011215.jpg");
    EXPECT_EQ(st.products().size(), 2u);
}

TEST(ProductCycle, AnUnreadableOrEmptyStationMakesNothing) {
    Station st;
    // No product.txt: the slot is done with nothing to make.
    EXPECT_TRUE(st.tick().empty());
    EXPECT_FALSE(fs::exists(st.dir / "prods") && !fs::is_empty(st.dir / "prods"));

    // A damaged file is reported, never turned into pictures.
    Station broken;
    broken.dir.write("product.txt", "## ir\ns\n9\n\n\n0\n0\n4\n");
    fs::resize_file(broken.dir / "nats/201305011200.nat", 1000);
    const auto runs = broken.tick();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].file.empty());
    EXPECT_TRUE(broken.products().empty());
    EXPECT_TRUE(broken.host.messages.empty());
    EXPECT_TRUE(broken.tick().empty()) << "said once, not at every tick";
}

TEST(ProductCycle, ShowItNowMakesTheWindowsEntryIntoCreas) {
    Station st;
    tesmar::products::ProductForm form;
    form.chosen = "## europe";
    form.box1 = "9";
    form.detail = 4;
    EXPECT_FALSE(st.viewer.tualotuyo_now(form, {}).why.empty()) << "no file is open yet";

    ASSERT_TRUE(st.viewer.abrefiche_secre(st.dir / "nats/201305011200.nat"));
    form.slicing = true;
    form.lower = "250.5";
    form.upper = "300";
    const auto run = st.viewer.tualotuyo_now(form, {});
    EXPECT_EQ(run.file, st.dir / "creas/euro_201305011200.jpg") << run.why;
    EXPECT_TRUE(tesmar::display::readJpeg(run.file).ok());
    EXPECT_NE(st.viewer.title.find("Sliced (250 ; 300)"), std::string::npos) << st.viewer.title;
}

// No entry chosen and no name typed: the window's prompt is not an entry, so nothing is made,
// and the refusal says what to do in the viewer's language.
TEST(ProductCycle, ShowItNowWithNoEntryRefusesAndWritesNothing) {
    Station st;
    ASSERT_TRUE(st.viewer.abrefiche_secre(st.dir / "nats/201305011200.nat"));
    tesmar::products::ProductForm form;  // the list box empty, showing its prompt
    form.box1 = "9";
    auto run = st.viewer.tualotuyo_now(form, {});
    EXPECT_TRUE(run.file.empty());
    EXPECT_EQ(run.why, "Choose an entry from the list, or type the name of a new one");
    form.typed = "   ";
    st.viewer.transla();
    run = st.viewer.tualotuyo_now(form, {});
    EXPECT_EQ(run.why, "Elija una entrada de la lista, o escriba el nombre de una nueva");
    EXPECT_FALSE(fs::exists(st.dir / "creas")) << "nothing written";

    // A name typed for an entry not yet added is made under that name.
    form.typed = "europe";
    run = st.viewer.tualotuyo_now(form, {});
    EXPECT_EQ(run.file, st.dir / "creas/euro_201305011200.jpg") << run.why;
}

// Whatever a run puts into the channel entry, and whatever it puts back, the label beside the
// entry names the channel the entry holds.
TEST(ProductCycle, TheChannelLabelNamesTheChannelInTheEntry) {
    Station st;
    const auto file = st.dir / "nats/201305011200.nat";
    st.dir.write("product.txt", "## air\nf\n5\n6\n1\n0\n0\n2\n## one\ns\n1\n\n\n0\n0\n5\n");
    auto showItNow = [](char code, const char* box1) {
        return [code, box1](tesmar::Viewer& v) {
            tesmar::products::ProductForm form;
            form.chosen = "## now";
            form.code = code;
            form.box1 = box1;
            return !v.tualotuyo_now(form, {}).file.empty();
        };
    };
    struct Case {
        const char* entry;  // the channel in the entry before the command
        std::function<bool(tesmar::Viewer&)> command;
        const char* label;  // the label after it
    } cases[] = {
        {"9", showItNow('f', "5"), "Window 10.8"},  // the airmass is drawn over channel 2
        {"2", showItNow('s', "9"), "Near infrared 0.8"},
        {"9",
         [&](tesmar::Viewer& v) {
             v.date_ante.clear();
             return v.tualotuyo({}, file).size() == 2;
         },
         "Window 10.8"},
        {"12", [](tesmar::Viewer& v) { return v.composite(); },
         "Visible 0.6"},  // composites leave HRV
        {"2", [](tesmar::Viewer& v) { return v.hr_colour(); }, "High resolution VIS"},
    };
    ASSERT_TRUE(st.viewer.abrefiche_secre(file));
    st.viewer.controls.lon = "0";  // within the file's band of lines
    st.viewer.controls.lat = "0";
    for (const auto& c : cases) {
        st.viewer.controls.channel = c.entry;
        st.viewer.nomcan();
        EXPECT_TRUE(c.command(st.viewer)) << c.entry << " -> " << c.label;
        EXPECT_EQ(st.host.facts[station::Fact::ChannelName], c.label)
            << "entry " << st.viewer.controls.channel;
        EXPECT_EQ(st.host.facts[station::Fact::ChannelName],
                  tesmar::channels::name(std::stoi(st.viewer.controls.channel)));
    }
}

}  // namespace
