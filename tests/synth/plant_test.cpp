// Planted discs land where the viewer's navigation finds them, over the scene's content.

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tools/synth/native_writer.h"
#include "viewer/scene/native_scene.h"
#include "viewer/scene/point_value.h"

namespace {

TEST(Plant, DiscsOfOneTemperatureWhereTheViewerLooks) {
    testing_support::TempDir dir;
    synth::SyntheticScene s;
    s.south = 3000, s.north = 3250, s.east = 1450, s.west = 1800;
    synth::uniformInfrared(s, 290.0);
    s.plants = {{9, 10.0, 40.0, 30.0, 220.0}, {9, 10.0, 40.0, 10.0, 205.0}, {10, 5.0, 38.0, 15.0, 250.0}};
    const auto path = dir / "planted.nat";
    ASSERT_TRUE(synth::writeNative(s, path));
    const auto scene = tesmar::readNativeHeader(path);
    ASSERT_TRUE(scene) << scene.error();

    const struct {
        int channel;
        double lon, lat, kelvin;
    } cases[] = {
        {9, 10.0, 40.0, 205.0},  // the later, smaller disc covers the centre
        {9, 10.2, 40.0, 220.0},  // about 17 km east: the wider disc only
        {9, 11.0, 40.0, 290.0},  // about 85 km east: the ground
        {10, 10.0, 40.0, 290.0}, // channel 9's discs leave channel 10 alone
        {10, 5.0, 38.0, 250.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channel << " " << c.lon << " " << c.lat);
        const auto v = tesmar::pointValue(*scene, c.channel, c.lon, c.lat);
        ASSERT_TRUE(v) << v.error();
        EXPECT_NEAR(v->value, c.kelvin, 0.6);  // one count of the calibration
    }
}

}  // namespace
