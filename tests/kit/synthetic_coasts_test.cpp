// The kit's coast lines and the synthetic Earth's land come from the same shorelines, so the
// coasts burnt into a picture of a synthetic scene lie on its land edges.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/kit/gmt_source.h"
#include "tools/synth/land_mask.h"
#include "viewer/scene/navigation.h"

namespace {

bool gmtInstalled() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && ::access((std::filesystem::path(d) / "gmt").c_str(), X_OK) == 0)
            return true;
    return false;
}

struct EdgeCount {
    std::size_t checked = 0, onEdge = 0;
};

// Counts the shoreline points whose VIS/IR pixel, with its eight neighbours, holds both water
// and land of the synthetic scene (polar ice, land or sea, is left out).
EdgeCount coastPointsOnLandEdges(const std::vector<kit::GeoLine>& lines,
                                 const synth::LandMask& mask) {
    EdgeCount n;
    for (const auto& line : lines)
        for (const auto& p : line) {
            if (std::fabs(p.lat) > 60) continue;
            const auto at = tesmar::nav::geoToVisIr(p.lon, p.lat, {});
            if (!at) continue;
            bool water = false, land = false, seen = true;
            for (int dl = -1; dl <= 1; ++dl)
                for (int dc = -1; dc <= 1; ++dc) {
                    const auto g = tesmar::nav::lintogeo(at->line + dl, at->column + dc, {});
                    if (!g) {
                        seen = false;
                        continue;
                    }
                    const bool sea = mask.at(g->lon, g->lat) == synth::Surface::Sea;
                    water = water || sea;
                    land = land || !sea;
                }
            if (!seen) continue;
            ++n.checked;
            if (water && land) ++n.onEdge;
        }
    return n;
}

TEST(SyntheticCoasts, TheKitsShorelinesRunAlongTheSyntheticLandEdges) {
    if (!gmtInstalled()) GTEST_SKIP() << "gmt is not installed (Debian packages gmt gmt-gshhg-low)";
    if (!synth::LandMask::builtGrid()) GTEST_SKIP() << "built without gmt: no shoreline grid";
    const auto& mask = synth::LandMask::standard();
    ASSERT_TRUE(mask.fromShorelines()) << mask.source();
    const auto lines = kit::fetchShorelines("gmt");
    ASSERT_TRUE(lines.ok()) << lines.error();

    // Nine points in ten at the time of writing (the hand-drawn outlines: fewer than one in
    // ten). The rest lie on fjords, narrow lakes and islets that fall between pixel centres.
    const auto n = coastPointsOnLandEdges(*lines, mask);
    ASSERT_GT(n.checked, 50000U);
    EXPECT_GT(n.onEdge, n.checked * 85 / 100) << n.onEdge << " of " << n.checked;
}

}  // namespace
