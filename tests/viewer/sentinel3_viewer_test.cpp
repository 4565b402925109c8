// Polar > "Sentinel" in the viewer: the overview becomes the picture (kind 49), Zoom in on it
// shows the full view of the click (kind 50) and a click outside the frame keeps the overview;
// a refused product keeps the picture before.

#include <gtest/gtest.h>

#include "tests/support/sentinel3_files.h"
#include "tests/support/viewer_station.h"
#include "tools/synth/sentinel3_writer.h"

namespace {

TEST(Sentinel3Viewer, OverviewThenZoomIn) {
    testing_support::useBuiltDecoder();
    testing_support::ViewerStation st;
    auto& v = st.viewer;
    synth::Sentinel3ProductRequest r;
    r.olci = true;
    r.rows = 800;
    r.columns = 1000;
    const auto product = synth::writeSentinel3Product(st.dir.path(), r);
    ASSERT_TRUE(product) << product.error();
    v.controls.red = "8", v.controls.green = "6", v.controls.blue = "3";

    v.sentinelProduct = st.dir.path() / "S3A_OL_1_EFR____gone.SEN3";
    EXPECT_FALSE(showSentinel3(v));
    EXPECT_FALSE(v.pictureMade);

    v.sentinelProduct = *product;
    ASSERT_TRUE(showSentinel3(v)) << st.host.messages.back();
    EXPECT_EQ(v.prodnr, 49);
    EXPECT_EQ(v.picture.width, 921);
    const std::string overview = v.title;

    // Steps of 2 rows and 2 columns: x 600 is past the frame's 1000 columns.
    v.clickposx = 600, v.clickposy = 100;
    EXPECT_FALSE(v.zoomin());
    EXPECT_EQ(v.prodnr, 49);
    v.clickposx = 200, v.clickposy = 100;
    ASSERT_TRUE(v.zoomin()) << st.host.messages.back();
    EXPECT_EQ(v.prodnr, 50);
    EXPECT_EQ(v.picture.width, 921);
    EXPECT_EQ(v.title, overview);
    // Further zooms magnify the full view's raster, as any picture's.
    v.clickposx = 460, v.clickposy = 370;
    EXPECT_TRUE(v.zoomin());
    EXPECT_TRUE(v.marks.empty());
}

}  // namespace
