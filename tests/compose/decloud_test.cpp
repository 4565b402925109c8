// The de-cloud step over a series of uniform scenes: a cell is coloured only from the files
// where it is clear, and keeps that colour through the cloudy files after it.

#include "viewer/compose/decloud.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/compose/window_fixture.h"

namespace {

using namespace tesmar;
using namespace tesmar::compose;
using testing_support::TempDir;

using Loaded = testing_support::LoadedWindow;
const auto load = [](const TempDir& dir, const std::string& name, const synth::SyntheticScene& s) {
    return testing_support::loadWindow(dir, name, s);
};

// Clear: channel 9 warm and channel 7 colder than it by more than a kelvin; cloudy: channel
// 9 cold. Channel 2 stays dark (count 100).
synth::SyntheticScene scene(double t9, double t7) {
    synth::SyntheticScene s = testing_support::smallStandard(1850, 1860);
    s.content = synth::Content::Uniform;
    synth::uniformInfrared(s, t9);
    s.uniformCounts[6] = synth::countForTemperature(s, 7, t7);
    s.uniformCounts[1] = 100;
    return s;
}

ComplexSettings settings() {
    ComplexSettings c;
    c.planes = {PlaneRecipe{9, 0, 300, 200, 2}, PlaneRecipe{7, 0, 300, 200, 3},
                PlaneRecipe{9, 7, 10, -10, 2}};
    return c;
}

using Cell = std::array<std::uint8_t, 3>;
Cell cell(const display::Raster& g) {
    return {g.at(0, 3, 4), g.at(1, 3, 4), g.at(2, 3, 4)};
}

// The series' own loop: the work plane cleared before the first file, one step per file,
// the picture after each step.
std::vector<Cell> series(const std::vector<Loaded>& files, const DecloudFilters& filters,
                         std::vector<int>& written) {
    auto g = std::make_unique<display::Raster>();
    auto fx = std::make_unique<display::WorkPlane>();
    fx->clear();
    std::vector<Cell> after;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto r = superseis_fbb({files[i].scene, files[i].window, {files[i].scene.p95}},
                                     settings(), filters, i == 0, false, *g, *fx);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.title, "Complex composite of T-differences (9-0)+(7-0)+(9-7)");
        after.push_back(cell(*g));
        written.push_back(r.cellsWritten);
    }
    return after;
}

Cell fixedComposite(const Loaded& l) {
    auto g = std::make_unique<display::Raster>();
    auto fx = std::make_unique<display::WorkPlane>();
    const auto r = superseis_f({l.scene, l.window, {l.scene.p95}}, settings(), false, *g, *fx);
    EXPECT_TRUE(r.ok) << r.error;
    return cell(*g);
}

TEST(Decloud, ACellClearOnlyInTheSecondFileKeepsItsColour) {
    TempDir dir;
    const auto cloudy1 = load(dir, "1.nat", scene(230, 228));
    const auto clear = load(dir, "2.nat", scene(290, 280));
    const auto cloudy3 = load(dir, "3.nat", scene(235, 233));
    const auto fromClear = fixedComposite(clear), fromFirst = fixedComposite(cloudy1);
    ASSERT_NE(fromClear, fromFirst);

    DecloudFilters filters;
    filters.fullFirstImage = false;
    std::vector<int> written;
    const auto plain = series({cloudy1, clear, cloudy3}, filters, written);
    // The window's 7 x 20 cells are written only from the clear file.
    EXPECT_EQ(written, (std::vector<int>{0, 140, 0}));
    // Work-plane value 0 is black in every plane.
    EXPECT_EQ(plain[0], (Cell{0, 0, 0}));
    EXPECT_EQ(plain[1], fromClear);
    EXPECT_EQ(plain[2], fromClear);

    filters.fullFirstImage = true;
    written.clear();
    const auto full = series({cloudy1, clear, cloudy3}, filters, written);
    EXPECT_EQ(written, (std::vector<int>{140, 140, 0}));
    EXPECT_EQ(full[0], fromFirst);  // the fixed composite of the first file, cloud and all
    EXPECT_EQ(full[1], fromClear);
    EXPECT_EQ(full[2], fromClear);
}

TEST(Decloud, EachFilterCanKeepTheLastColour) {
    TempDir dir;
    const auto clear = load(dir, "clear.nat", scene(290, 280));
    const struct {
        const char* what;
        synth::SyntheticScene second;
    } cases[] = {
        {"channel 9 not above 250 K", scene(249, 240)},
        {"channel 7 not colder than channel 9 by a kelvin", scene(291, 290.5)},
        {"channel 2 not below 60 %", [] {
             auto s = scene(292, 280);
             s.uniformCounts[1] = 1023;
             return s;
         }()},
    };
    DecloudFilters filters;
    filters.fullFirstImage = false;
    for (const auto& c : cases) {
        const auto second = load(dir, std::string(c.what) + ".nat", c.second);
        ASSERT_NE(fixedComposite(second), fixedComposite(clear)) << c.what;
        std::vector<int> written;
        const auto after = series({clear, second}, filters, written);
        EXPECT_EQ(after[1], after[0]) << c.what;
    }
}

TEST(Decloud, RefusalsLeaveTheWorkPlaneAndPicture) {
    TempDir dir;
    auto s = scene(290, 280);
    s.channels = "XXXXXX-XXXXX";  // no channel 7
    const auto l = load(dir, "no7.nat", s);
    auto g = std::make_unique<display::Raster>();
    auto fx = std::make_unique<display::WorkPlane>();
    g->at(0, 3, 4) = 9;
    fx->at(0, 3, 4) = 99;
    for (const auto& channels : {std::array{2, 9, 7}, std::array{2, 12, 8}, std::array{0, 9, 8}}) {
        DecloudFilters filters;
        filters.channels = channels;
        filters.fullFirstImage = false;
        auto settingsWithout7 = settings();
        settingsWithout7.planes[1].a = 8;
        settingsWithout7.planes[2].b = 8;
        const auto r = superseis_fbb({l.scene, l.window, {l.scene.p95}}, settingsWithout7, filters,
                                     false, false, *g, *fx);
        EXPECT_FALSE(r.ok) << channels[1];
        EXPECT_TRUE(r.title.empty());
        EXPECT_EQ(g->at(0, 3, 4), 9);
        EXPECT_EQ(fx->at(0, 3, 4), 99);
    }
}

}  // namespace
