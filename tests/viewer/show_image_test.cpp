/*
 * Tests the viewer's "Show image" path and the commands that build on a shown picture: drawing a
 * channel, refusals that leave the picture unchanged, towns and cut-short files, the coastline
 * dialog, sizes set by the window, recipes, channel-box cleaning, colour slices with their legend,
 * zooming, remapping with Take to Main, and a one-file temporal average, plus the "show" CLI. A
 * Fixture derived from ViewerStation opens a synthetic Native file and can set the channel and
 * centre, then call nomcan and geogracr in that order. Refusals are checked by keeping picture.rgb
 * before the call and comparing it afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/scripted_host.h"
#include "tests/support/viewer_station.h"
#include "viewer/cli/cli.h"
#include "tests/support/json_out.h"
#include "viewer/compose/recipes.h"
#include "viewer/stats_commands.h"
#include "viewer/viewer.h"

namespace {

using testing_support::TempDir;

// Each open writes scene.nat into the station directory and asserts that the viewer accepts it.
struct Fixture : testing_support::ViewerStation {
    void open(const synth::SyntheticScene& s) { ASSERT_TRUE(viewer.abrefiche_secre(dir.native("scene.nat", s))); }
    // "Show image" of channel 9 around 0 N 0 E.
    bool showChannel9() {
        viewer.controls.channel = "9";
        viewer.controls.lon = "0";
        viewer.controls.lat = "0";
        viewer.nomcan();
        return viewer.geogracr();
    }
};

synth::SyntheticScene band() { return testing_support::smallStandard(1700, 2000); }

TEST(ShowImage, DrawsTheChannelOverTheWindow) {
    Fixture f;
    f.open(band());
    ASSERT_TRUE(f.showChannel9());
    EXPECT_EQ(f.viewer.prodnr, 1);
    EXPECT_EQ(f.host.lastStatus(), "Single Channel 9");
    // Lines 1700 to 2000 are stored: the picture is clipped to them, 920 pixels wide.
    EXPECT_EQ(f.viewer.picture.width, 920);
    // The picture has one row per window line, lal minus fil.
    EXPECT_EQ(f.viewer.picture.height, f.viewer.window.lal - f.viewer.window.fil);
    const auto& w = f.viewer.window;
    // The first cell of g holds the synthetic count of the window's first line and column, divided
    // by 4.
    EXPECT_EQ(f.viewer.g.at(0, 0, 0), synth::patternCount(9, w.fil, w.fic) / 4);

    // The read-out of a cell tells its grid position and the count stored there.
    const auto t = f.viewer.readtem(0, f.viewer.picture.height - 1);
    EXPECT_EQ(t.line, w.fil + f.viewer.scene.sol);
    EXPECT_EQ(t.column, w.lac - 1 + f.viewer.scene.eac);
    EXPECT_EQ(t.countText, std::to_string(synth::patternCount(9, w.fil, w.lac - 1)));
    EXPECT_EQ(t.valueText.rfind("Brightness T: ", 0), 0u);
}

TEST(ShowImage, NothingDrawnLeavesThePictureAlone) {
    Fixture f;
    f.open(band());
    f.viewer.controls.lon = "0";
    f.viewer.controls.lat = "0";
    ASSERT_TRUE(f.viewer.geogracr());
    const auto before = f.viewer.picture.rgb;
    // A centre far north of the stored band, an absent channel, a channel out of range.
    f.viewer.controls.lat = "60";
    EXPECT_FALSE(f.viewer.geogracr());
    f.viewer.controls.lat = "0";
    for (const char* k : {"13", "0"}) {
        f.viewer.controls.channel = k;
        EXPECT_FALSE(f.viewer.geogracr());
    }
    EXPECT_EQ(f.viewer.picture.rgb, before);
    EXPECT_EQ(f.viewer.prodnr, 1);
}

TEST(ShowImage, TownsAndIncompleteFiles) {
    Fixture f;
    // The town file's first line is a header; both towns end up marked.
    f.dir.write("town.txt", "LON LAT NAME\n0 0 Null Island\n700 4100 Ajaccio\n");
    const auto path = f.dir.native("scene.nat", band());
    // The file is cut short, yet it still opens; drawing then sets shown.incomplete and tells so
    // in the status line.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 100 * 72830);
    ASSERT_TRUE(f.viewer.abrefiche_secre(path));
    f.viewer.controls.lon = "0";
    f.viewer.controls.lat = "0";
    f.viewer.controls.towns = true;
    ASSERT_TRUE(f.viewer.geogracr());
    EXPECT_TRUE(f.viewer.shown.incomplete);
    EXPECT_NE(f.host.lastStatus().find("part of the picture is missing"), std::string::npos);
    ASSERT_EQ(f.viewer.marks.size(), 4u);  // square and name of each town
    // Marks come in pairs, square first, so index 1 is the first town's name.
    EXPECT_EQ(f.viewer.marks[1].text, "Null Island");
}

// With coast lines on and no mask known, the interactive drawing opens one file dialog and asks;
// with unattended set, it draws again without a second dialog.
TEST(ShowImage, MissingCoastMaskIsAskedForInteractivelyOnly) {
    Fixture f;
    f.open(band());
    f.viewer.controls.lon = "0";
    f.viewer.controls.lat = "0";
    f.viewer.controls.coastLines = true;
    ASSERT_TRUE(f.viewer.geogracr());
    ASSERT_EQ(f.host.dialogs.size(), 1u);
    EXPECT_EQ(f.host.dialogs[0].title, "Choose a global coastline file");
    EXPECT_EQ(f.host.messages.back(), "Which is your COAST LINE bitmap for Meteosat?");
    f.viewer.unattended = true;
    ASSERT_TRUE(f.viewer.geogracr());
    EXPECT_EQ(f.host.dialogs.size(), 1u);
}

// onresiz sets gsize and gsizev from the window: 1000×800 and 1121×811 both give 920×740,
// 1400×1000 gives 1200×930, and 3000×2000 gives 1280×1024.
TEST(DisplaySize, FollowsTheWindow) {
    Fixture f;
    const struct {
        int w, h, gsize, gsizev;
    } cases[] = {{1000, 800, 920, 740}, {1400, 1000, 1200, 930}, {3000, 2000, 1280, 1024}, {1121, 811, 920, 740}};
    for (const auto& c : cases) {
        f.viewer.onresiz(c.w, c.h);
        EXPECT_EQ(f.viewer.gsize, c.gsize) << c.w;
        EXPECT_EQ(f.viewer.gsizev, c.gsizev) << c.h;
    }
}

TEST(CliShow, WritesAPng) {
    TempDir dir;
    const auto scene = dir.native("scene.nat", band());
    const auto out = dir / "picture.png";
    std::ostringstream o, e;
    const int code = tesmar::runCli({"show", scene.string(), "--channel", "9", "--centre", "0", "0", "--scope", "2",
                                     "--out", out.string(), "--dir", dir.path().string()},
                                    o, e);
    ASSERT_EQ(code, 0) << e.str();
    std::ifstream png(out, std::ios::binary);
    char sig[8] = {};
    png.read(sig, 8);
    // The PNG signature has "PNG" in its bytes 1 to 3; stdout carries the picture's size as JSON.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    const auto shown = testing_support::jsonOut(o.str());
    EXPECT_EQ(shown["width"], 920) << o.str();
    EXPECT_EQ(shown["height"], 150) << o.str();  // 300 lines at scope 2


    // At scope 4 the default 920 columns miss the disk's edges; 1280 x 1024 holds all 3712.
    for (const auto& [size, width] : std::vector<std::pair<std::vector<std::string>, int>>{
             {{}, 920}, {{"--size", "1280", "1024"}, 928}, {{"--size", "1001", "801"}, 928}}) {
        std::vector<std::string> args = {"show", scene.string(), "--channel", "9", "--centre", "0", "0",
                                         "--scope", "4", "--out", out.string()};
        args.insert(args.end(), size.begin(), size.end());
        std::ostringstream so, se;
        ASSERT_EQ(tesmar::runCli(args, so, se), 0) << se.str();
        EXPECT_EQ(testing_support::jsonOut(so.str())["width"], width) << so.str();
    }

    // A centre outside the stored band draws nothing and exits 1; a missing --centre or a scope of
    // 9 is a usage error and exits 2.
    EXPECT_EQ(tesmar::runCli({"show", scene.string(), "--channel", "9", "--centre", "0", "60", "--out", out.string()},
                             o, e),
              1);
    EXPECT_EQ(tesmar::runCli({"show", scene.string(), "--channel", "9", "--out", out.string()}, o, e), 2);
    EXPECT_EQ(tesmar::runCli({"show", scene.string(), "--channel", "9", "--centre", "0", "0", "--scope", "9", "--out",
                              out.string()},
                             o, e),
              2);
}

}  // namespace

namespace {

// The dust recipe fills the composite dialog: fixed ranges, a gamma of 5 on plane 1, and the ihs,
// tails and automatic-stretch boxes off whatever they were before.
TEST(Recipes, FillTheDialogAndBuildInFixedMode) {
    Fixture f;
    f.open(band());
    f.viewer.controls.lon = "0";
    f.viewer.controls.lat = "0";
    f.viewer.controls.ihs = true;
    f.viewer.controls.tails = true;
    const auto* dust = tesmar::compose::findRecipe("dust");
    ASSERT_NE(dust, nullptr);
    ASSERT_TRUE(f.viewer.runRecipe(*dust));
    EXPECT_EQ(f.viewer.prodnr, 5);
    EXPECT_EQ(f.viewer.title, "Dust-type composite of T-differences (10-9)+(9-7)+(9-0)");
    EXPECT_TRUE(f.viewer.complex.fixedRanges);
    EXPECT_EQ(f.viewer.complex.planes[1].gamma, 5);
    EXPECT_FALSE(f.viewer.controls.ihs || f.viewer.controls.tails || f.viewer.controls.automaticStretch);
    // The product cycle's composite builds what the dialog holds, named "Complex".
    ASSERT_TRUE(f.viewer.night());
    EXPECT_EQ(f.viewer.title, "Complex composite of T-differences (10-9)+(9-7)+(9-0)");
}

TEST(Recipes, RefusedBuildKeepsTitleAndKind) {
    Fixture f;
    synth::SyntheticScene s = band();
    // The sixth channel is left out; drawing without a channel set shows "Single Channel 1", and
    // the refused recipe must keep that title, prodnr 1 and the picture.
    s.channels = "XXXXX-XXXXXX";  // no WV7.3: airmass cannot be made
    f.open(s);
    f.viewer.controls.lon = "0";
    f.viewer.controls.lat = "0";
    ASSERT_TRUE(f.viewer.geogracr());
    const auto before = f.viewer.picture.rgb;
    EXPECT_FALSE(f.viewer.runRecipe(*tesmar::compose::findRecipe("airmass")));
    EXPECT_EQ(f.viewer.prodnr, 1);
    EXPECT_EQ(f.viewer.title, "Single Channel 1");
    EXPECT_EQ(f.viewer.picture.rgb, before);
}

TEST(Recipes, MultiIndexTitleAndRefusal) {
    Fixture f;
    f.open(band());
    f.viewer.controls.lon = "0";
    f.viewer.controls.lat = "0";
    // The title "Complex composite of scales " ends in a space.
    ASSERT_TRUE(f.viewer.superseis_panop());
    EXPECT_EQ(f.viewer.prodnr, 5);
    EXPECT_EQ(f.viewer.title, "Complex composite of scales ");
    // Without channel 4 the picture and its title stay.
    synth::SyntheticScene s = band();
    // The fourth channel is left out, so superseis_panop is refused and the channel-1 picture and
    // title stay.
    s.channels = "XXX-XXXXXXXX";
    f.open(s);
    ASSERT_TRUE(f.viewer.geogracr());
    const auto before = f.viewer.picture.rgb;
    EXPECT_FALSE(f.viewer.superseis_panop());
    EXPECT_EQ(f.viewer.title, "Single Channel 1");
    EXPECT_EQ(f.viewer.picture.rgb, before);
}

// Each kind is asked for with the same --rgb 9 10 4 and must write its file; an unknown kind is a
// usage error with exit code 2.
TEST(CliShow, KindsWritePictures) {
    TempDir dir;
    const auto scene = dir.native("scene.nat", band());
    for (const char* kind :
         {"composite", "difference", "complex", "dust", "night", "convection", "airmass", "natural", "multi-index"}) {
        const auto out = dir / (std::string(kind) + ".png");
        std::ostringstream o, e;
        const int code = tesmar::runCli({"show", scene.string(), "--kind", kind, "--rgb", "9", "10", "4", "--centre",
                                         "0", "0", "--out", out.string(), "--dir", dir.path().string()},
                                        o, e);
        EXPECT_EQ(code, 0) << kind << ": " << e.str();
        EXPECT_TRUE(std::filesystem::exists(out)) << kind;
    }
    std::ostringstream o, e;
    EXPECT_EQ(tesmar::runCli({"show", scene.string(), "--kind", "rainbow", "--centre", "0", "0", "--out",
                              (dir / "x.png").string()},
                             o, e),
              2);
}

}  // namespace

namespace {

TEST(ChannelBoxes, CleanedWhileTypedAndHintedWhenAbsent) {
    Fixture f;
    synth::SyntheticScene s = band();
    // Channel 3 is absent here. nc_c(1) cleans the green box and returns whether the channel typed
    // is absent: "x" leaves "2", "-" and an empty box stay as they are, and both "3" and "-3" are
    // flagged, so the sign plays no part in the check.
    s.channels = "XX-XXXXXXXXX";
    f.open(s);
    const struct {
        const char* typed;
        const char* kept;
        bool absent;
    } cases[] = {{"x", "2", false}, {"-", "-", false}, {"", "", false}, {"1", "1", false},
                 {"-3", "-3", true}, {"3", "3", true},  {"9", "9", false}};
    for (const auto& c : cases) {
        f.viewer.controls.green = c.typed;
        EXPECT_EQ(f.viewer.nc_c(1), c.absent) << c.typed;
        EXPECT_EQ(f.viewer.controls.green, c.kept) << c.typed;
    }
}

}  // namespace

namespace {

// A slice from 1 to 400 repaints the picture and prefixes the title with the range, while prodnr
// stays 1.
TEST(ColourSliceCommand, PaintsThePictureOrSaysWhyNot) {
    Fixture f;
    f.open(band());
    ASSERT_TRUE(f.showChannel9());
    const auto grey = f.viewer.picture.rgb;
    tesmar::compose::ColourSliceSettings wide;
    wide.lower = "1";
    wide.upper = "400";
    ASSERT_TRUE(f.viewer.colourslice(wide));
    EXPECT_EQ(f.viewer.title, "Sliced (1 ; 400) Single Channel 9");
    EXPECT_NE(f.viewer.picture.rgb, grey);
    EXPECT_EQ(f.viewer.prodnr, 1);

    // The picture is drawn again first, so before holds the unsliced picture that the two refused
    // slices must leave alone.
    ASSERT_TRUE(f.viewer.geogracr());
    const auto before = f.viewer.picture.rgb;
    f.viewer.controls.heightFocus = true;
    EXPECT_FALSE(f.viewer.colourslice(wide));
    // Height focus refuses the slice with this status; a non-numeric upper bound refuses it too.
    EXPECT_EQ(f.host.lastStatus(), "Slicing not enabled for height-focus or hrv imagery");
    f.viewer.controls.heightFocus = false;
    wide.upper = "x";
    EXPECT_FALSE(f.viewer.colourslice(wide));
    EXPECT_EQ(f.viewer.picture.rgb, before);
}

// Keeps only text marks, in drawing order, leaving out squares and other drawing operations.
std::vector<std::string> textsOf(const tesmar::display::DrawList& marks) {
    std::vector<std::string> texts;
    for (const auto& m : marks)
        if (m.kind == tesmar::display::DrawOp::Kind::Text) texts.push_back(m.text);
    return texts;
}

TEST(ColourSliceCommand, TheLegendGoesWithThePictureItIsPaintedOn) {
    Fixture f;
    f.open(band());
    ASSERT_TRUE(f.showChannel9());
    tesmar::compose::ColourSliceSettings slice;
    slice.lower = "1";
    slice.upper = "400";
    ASSERT_TRUE(f.viewer.colourslice(slice));
    // The legend gives lower, upper and middle: 201 for 1 to 400, and 250 for 200 to 300 below.
    EXPECT_EQ(textsOf(f.viewer.pictureMarks()), (std::vector<std::string>{"1", "400", "201"}));
    // A second slice paints its bar over the first: its numbers replace the first ones.
    slice.lower = "200";
    slice.upper = "300";
    ASSERT_TRUE(f.viewer.colourslice(slice));
    EXPECT_EQ(textsOf(f.viewer.pictureMarks()), (std::vector<std::string>{"200", "300", "250"}));

    // Re-coloured without red, the picture is drawn again from the raster: no bar, no numbers.
    tesmar::compose::RestrictColourSettings noRed;
    // Keep flags go red, green, blue, so only red is dropped.
    noRed.keep = {false, true, true};
    ASSERT_TRUE(f.viewer.recolour(noRed));
    EXPECT_TRUE(textsOf(f.viewer.pictureMarks()).empty());
    // Red is gone everywhere (drawn inverted, as channel 9 is: 255 - 0).
    for (std::size_t i = 0; i < f.viewer.picture.rgb.size(); i += 3) ASSERT_EQ(f.viewer.picture.rgb[i], 255) << i;

    // Any other drawing of the picture drops them too.
    ASSERT_TRUE(f.viewer.colourslice(slice));
    // contrastNormal draws the picture again and must drop the legend, as recolour did.
    f.viewer.contrastNormal();
    EXPECT_TRUE(textsOf(f.viewer.pictureMarks()).empty());
}

}  // namespace

namespace {

TEST(ZoomCommands, ZoomOutReplaysTheLevelsThatStay) {
    Fixture f;
    f.open(testing_support::smallStandard(1500, 2200));
    f.viewer.controls.lon = "0";
    f.viewer.controls.lat = "0";
    ASSERT_TRUE(f.viewer.geogracr());
    const std::pair<int, int> clicks[] = {{100, 600}, {700, 50}, {460, 370}};
    for (const auto& [x, y] : clicks) {
        f.viewer.clickposx = x;
        f.viewer.clickposy = y;
        ASSERT_TRUE(f.viewer.zoomin());
    }
    EXPECT_EQ(f.viewer.zoom_c, 3);
    // Zooming out to level 2 builds the picture again from the remaining two clicks; drawing
    // afresh and zooming with those same clicks must give identical bytes.
    ASSERT_TRUE(f.viewer.zoom_out());
    EXPECT_EQ(f.viewer.zoom_c, 2);
    const auto replayed = f.viewer.picture.rgb;
    // The same two levels made afresh give the same picture.
    ASSERT_TRUE(f.viewer.geogracr());
    for (int i = 0; i < 2; ++i) {
        f.viewer.clickposx = clicks[i].first;
        f.viewer.clickposy = clicks[i].second;
        ASSERT_TRUE(f.viewer.zoomin());
    }
    EXPECT_EQ(f.viewer.picture.rgb, replayed);
    // The read-out of a zoomed pixel names the cell it shows.
    const auto t = f.viewer.readtem(460, 370);
    EXPECT_TRUE(t.onDisk);
}

TEST(ZoomCommands, RefusalsAndRecentre) {
    Fixture f;
    f.open(testing_support::smallStandard(1, 3712));
    f.viewer.controls.lon = "0";
    f.viewer.controls.lat = "0";
    // The test's band is the full 1 to 3712 lines; at this slider value zoomin is refused with the
    // message below.
    f.viewer.controls.scopeSlider = 1;  // every fifth pixel: no zoom
    ASSERT_TRUE(f.viewer.geogracr());
    EXPECT_FALSE(f.viewer.zoomin());
    EXPECT_EQ(f.host.messages.back(), "No zoom for images at low resolution. Please use the slider");
    // Re-centre on a click in space changes nothing; on the disk it takes the point.
    f.viewer.clickposx = 0;
    f.viewer.clickposy = 0;
    // A click at the corner lies in space: recentre returns false and the lon box stays "0"; the
    // picture's middle gives back about 0 N 0 E, within 0.2 degrees.
    EXPECT_FALSE(f.viewer.recentre());
    EXPECT_EQ(f.viewer.controls.lon, "0");
    f.viewer.clickposx = f.viewer.picture.width / 2;
    f.viewer.clickposy = f.viewer.picture.height / 2;
    ASSERT_TRUE(f.viewer.recentre());
    EXPECT_NEAR(std::stod(f.viewer.controls.lon), 0.0, 0.2);
    EXPECT_NEAR(std::stod(f.viewer.controls.lat), 0.0, 0.2);
    // Eight levels, then a refusal.
    f.viewer.controls.scopeSlider = 5;
    ASSERT_TRUE(f.viewer.geogracr());
    // The click is still at the picture's middle from the recentre, so each level zooms about the
    // same pixel; the ninth is refused and zoom_c stays 8.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(f.viewer.zoomin());
    EXPECT_FALSE(f.viewer.zoomin());
    EXPECT_EQ(f.viewer.zoom_c, 8);
}

}  // namespace

namespace {

TEST(RemapCommands, ZoomedPicturesAreRefusedAndTakeToMainMakesKindSeven) {
    Fixture f;
    f.open(testing_support::smallStandard(2900, 3400));
    f.viewer.controls.lon = "7";
    f.viewer.controls.lat = "45";
    ASSERT_TRUE(f.viewer.geogracr());
    const auto corners = f.viewer.mercator(false);
    ASSERT_TRUE(corners);
    tesmar::display::RemapRequest request;
    request.corners = *corners;
    ASSERT_TRUE(f.viewer.remapPicture(request));
    EXPECT_GT(f.viewer.projection.width, 0);
    ASSERT_TRUE(f.viewer.taketomain());
    // After Take to Main, prodnr is 7 and the read-out gives no value text.
    EXPECT_EQ(f.viewer.prodnr, 7);
    EXPECT_TRUE(f.viewer.readtem(100, 100).valueText.empty());

    ASSERT_TRUE(f.viewer.geogracr());
    f.viewer.clickposx = 100;
    f.viewer.clickposy = 100;
    ASSERT_TRUE(f.viewer.zoomin());
    // Once the picture is zoomed, both mercator and remapPicture are refused, the latter with the
    // message below.
    EXPECT_FALSE(f.viewer.mercator(false));
    EXPECT_FALSE(f.viewer.remapPicture(request));
    EXPECT_EQ(f.host.messages.back(), "Choose your area at standard resolution");
}

}  // namespace

namespace {

// The projection's pixel that a main-window pixel shows after "Take to Main": the main
// picture keeps the bottom rows of the grid.
::testing::AssertionResult showsTheProjection(const tesmar::Viewer& v) {
    const auto& main = v.picture;
    const auto& projection = v.projection;
    // The main picture matches the projection's bottom rows: main row y is projection row y +
    // shift, so with a projection of 500 rows and a main picture of 400 rows, main row 0 is
    // projection row 100; columns are compared up to the narrower width.
    const int shift = projection.height - main.height;
    if (shift < 0) return ::testing::AssertionFailure() << "the main picture is higher than the projection";
    for (int y = 0; y < main.height; ++y)
        for (int x = 0; x < std::min(main.width, projection.width); ++x)
            for (int p = 0; p < 3; ++p)
                if (main.pixel(x, y)[p] != projection.pixel(x, y + shift)[p])
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " plane " << p << ": " << int(main.pixel(x, y)[p])
                           << " in the main window, " << int(projection.pixel(x, y + shift)[p]) << " projected";
    return ::testing::AssertionSuccess();
}

TEST(RemapCommands, TakeToMainShowsThePictureInItsProjectedColours) {
    const struct {
        const char* name;
        bool airmass;  // else channel 9, inverted and stretched
    } cases[] = {{"airmass", true}, {"infrared", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.open(testing_support::smallStandard(2900, 3400));
        f.viewer.controls.lon = "7";
        f.viewer.controls.lat = "45";
        // Airmass is built by its recipe, infrared as inverted channel 9; both must reach the main
        // window in the same colours as the projection.
        if (c.airmass) {
            ASSERT_TRUE(f.viewer.runRecipe(*tesmar::compose::findRecipe("airmass")));
            // The box may be ticked again: a recipe's picture is not stretched all the same.
            f.viewer.controls.automaticStretch = true;
        } else {
            f.viewer.controls.channel = "9";
            f.viewer.nomcan();
            ASSERT_TRUE(f.viewer.controls.inverted);
            ASSERT_TRUE(f.viewer.geogracr());
        }
        const auto corners = f.viewer.mercator(false);
        ASSERT_TRUE(corners);
        tesmar::display::RemapRequest request;
        request.corners = *corners;
        ASSERT_TRUE(f.viewer.remapPicture(request));
        ASSERT_TRUE(f.viewer.taketomain());
        EXPECT_TRUE(showsTheProjection(f.viewer));
        // Drawn again (zoomed), it keeps those colours.
        const auto taken = f.viewer.picture;
        // Drawing again must keep the bytes taken from the projection.
        f.viewer.renderPicture();
        EXPECT_EQ(f.viewer.picture.rgb, taken.rgb);
    }
}

TEST(TemporalCommands, AverageOfOneFileIsThePictureItWasMadeOf) {
    Fixture f;
    const auto path = f.dir.native("nats/scene.nat", testing_support::smallStandard(2900, 3400));
    ASSERT_TRUE(f.viewer.abrefiche_secre(path));
    f.viewer.controls.lon = "7";
    f.viewer.controls.lat = "45";
    ASSERT_TRUE(f.viewer.runRecipe(*tesmar::compose::findRecipe("airmass")));
    const auto recipe = f.viewer.picture.rgb;
    f.viewer.controls.automaticStretch = true;
    // The automatic-stretch box is ticked after the recipe; averaging the one file must still give
    // prodnr 5 and the recipe's picture byte for byte.
    const auto run = tesmar::temporalStatistic(f.viewer, tesmar::compose::Statistic::Average, {path});
    ASSERT_TRUE(run.made);
    EXPECT_EQ(f.viewer.prodnr, 5);
    EXPECT_EQ(f.viewer.picture.rgb, recipe);
}

}  // namespace
