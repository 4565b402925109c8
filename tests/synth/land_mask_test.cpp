// Land and sea of the synthetic Earth: the shoreline grid the build makes with gmt, its reader,
// and the hand-drawn outlines that stand in without it.

#include "tools/synth/land_mask.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/synth/hand_drawn_land.h"

namespace {

namespace fs = std::filesystem;
using synth::LandMask;
using synth::Surface;
using testing_support::TempDir;

// A grid laid out as gmt grdlandmask writes one: coordinate variables named after their
// dimensions and a variable `zName`(lat, lon) of bytes, the first row at lats.front().
void writeGrid(const fs::path& path, const std::vector<double>& lons,
               const std::vector<double>& lats, const std::vector<signed char>& z,
               const char* zName = "z") {
    int id = -1, lonDim = -1, latDim = -1, lonVar = -1, latVar = -1, zVar = -1;
    ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER, &id), NC_NOERR);
    ASSERT_EQ(nc_def_dim(id, "lon", lons.size(), &lonDim), NC_NOERR);
    ASSERT_EQ(nc_def_dim(id, "lat", lats.size(), &latDim), NC_NOERR);
    ASSERT_EQ(nc_def_var(id, "lon", NC_DOUBLE, 1, &lonDim, &lonVar), NC_NOERR);
    ASSERT_EQ(nc_def_var(id, "lat", NC_DOUBLE, 1, &latDim, &latVar), NC_NOERR);
    const int dims[2] = {latDim, lonDim};
    ASSERT_EQ(nc_def_var(id, zName, NC_BYTE, 2, dims, &zVar), NC_NOERR);
    ASSERT_EQ(nc_enddef(id), NC_NOERR);
    ASSERT_EQ(nc_put_var_double(id, lonVar, lons.data()), NC_NOERR);
    ASSERT_EQ(nc_put_var_double(id, latVar, lats.data()), NC_NOERR);
    ASSERT_EQ(nc_put_var_schar(id, zVar, z.data()), NC_NOERR);
    ASSERT_EQ(nc_close(id), NC_NOERR);
}

// Three cells by two, centred on 10..12 E and 40..41 N: land in the south-west and the
// north-east corners.
const std::vector<double> kLons = {10, 11, 12};
const std::vector<signed char> kSouthRow = {1, 0, 0}, kNorthRow = {0, 0, 1};

TEST(ShorelineGrid, FindsCellsWhicheverWayTheRowsRun) {
    TempDir tmp;
    for (const bool fromSouth : {true, false}) {
        SCOPED_TRACE(fromSouth ? "rows from the south" : "rows from the north");
        std::vector<signed char> z = fromSouth ? kSouthRow : kNorthRow;
        const auto& second = fromSouth ? kNorthRow : kSouthRow;
        z.insert(z.end(), second.begin(), second.end());
        writeGrid(tmp / "grid.nc", kLons,
                  fromSouth ? std::vector{40.0, 41.0} : std::vector{41.0, 40.0}, z);
        const auto grid = synth::ShorelineGrid::read(tmp / "grid.nc");
        ASSERT_TRUE(grid.ok()) << grid.error();
        struct Case {
            double lon, lat;
            std::optional<bool> land;
        };
        for (const auto c : {Case{9.6, 39.6, true}, Case{10.4, 40.4, true}, Case{11, 40, false},
                             Case{12, 40, false}, Case{12.4, 41.4, true}, Case{10, 41, false},
                             Case{9.4, 40, std::nullopt}, Case{12.6, 41, std::nullopt},
                             Case{11, 39.4, std::nullopt}, Case{11, 41.6, std::nullopt}})
            EXPECT_EQ(grid->landAt(c.lon, c.lat), c.land) << c.lon << " " << c.lat;
    }
}

std::vector<signed char> smallGrid() {
    std::vector<signed char> z = kSouthRow;
    z.insert(z.end(), kNorthRow.begin(), kNorthRow.end());
    return z;
}

// Points across the hand-drawn continents and seas, to compare a mask with the outlines.
const std::vector<std::pair<double, double>> kSamplePoints = {
    {10, 45}, {14, 37.5}, {21.5, 32}, {18.6, -33.9}, {-5, 45.5}, {10, 25}, {-40, 75},
    {0, 80},  {-60, -10}, {45, -20},  {0, 0},        {30, 50},   {9, 48.5}};

TEST(LandMask, FallsBackToTheOutlinesWhenTheGridCannotBeRead) {
    TempDir tmp;
    tmp.write("garbage.nc", std::string(4096, 'x'));
    writeGrid(tmp / "no-z.nc", kLons, {40, 41}, smallGrid(), "mask");
    writeGrid(tmp / "uneven.nc", {10, 11, 13}, {40, 41}, smallGrid());
    for (const char* name : {"absent.nc", "garbage.nc", "no-z.nc", "uneven.nc"}) {
        SCOPED_TRACE(name);
        const LandMask mask(tmp / name);
        EXPECT_FALSE(mask.fromShorelines());
        EXPECT_NE(mask.source().find("hand-drawn outlines ("), std::string::npos) << mask.source();
        EXPECT_NE(mask.source().find(name), std::string::npos) << mask.source();
        for (const auto& [lon, lat] : kSamplePoints)
            EXPECT_EQ(mask.at(lon, lat), synth::handDrawnSurfaceAt(lon, lat)) << lon << " " << lat;
    }
}

TEST(LandMask, TakesTheGridWhereItReachesAndTheOutlinesBeyond) {
    TempDir tmp;
    writeGrid(tmp / "grid.nc", kLons, {48, 49}, smallGrid());  // over land in the outlines
    const LandMask mask(tmp / "grid.nc");
    ASSERT_TRUE(mask.fromShorelines()) << mask.source();
    EXPECT_EQ(mask.at(10, 48), Surface::Land);
    EXPECT_EQ(mask.at(10 + 360, 48), Surface::Land);  // the same place
    EXPECT_EQ(mask.at(11, 48.5), Surface::Sea);
    EXPECT_EQ(synth::handDrawnSurfaceAt(11, 48.5), Surface::Land);
    EXPECT_EQ(mask.at(12, 49), Surface::Land);
    for (const auto& [lon, lat] : kSamplePoints)
        EXPECT_EQ(mask.at(lon, lat), synth::handDrawnSurfaceAt(lon, lat)) << lon << " " << lat;
}

TEST(LandMask, DesertAndIceLieOverTheGridsLand) {
    TempDir tmp;
    // Two columns of cells from the Sahara to the Arctic, every 5 degrees.
    std::vector<double> lats;
    for (double lat = 25; lat <= 75; lat += 5) lats.push_back(lat);
    std::vector<signed char> z(2 * lats.size(), 0);
    z[0] = z[1] = 1;  // 25 N
    z[19] = 1;        // 70 N, 11 E
    writeGrid(tmp / "grid.nc", {10, 11}, lats, z);
    const LandMask mask(tmp / "grid.nc");
    ASSERT_TRUE(mask.fromShorelines()) << mask.source();
    EXPECT_EQ(mask.at(10, 25), Surface::Desert);
    EXPECT_EQ(mask.at(10, 70), Surface::Sea);
    EXPECT_EQ(mask.at(11, 70), Surface::Ice);
    EXPECT_EQ(mask.at(10, 75), Surface::Ice);  // polar sea is ice, as in the outlines
}

// The grid the build made from the GSHHG shorelines puts land and sea where they are.
TEST(LandMask, TheBuildsGridKnowsCoastsTheOutlinesMiss) {
    const auto built = LandMask::builtGrid();
    if (!built) GTEST_SKIP() << "built without gmt: the synthetic Earth uses the outlines";
    const auto& mask = LandMask::standard();
    ASSERT_TRUE(mask.fromShorelines()) << mask.source();
    EXPECT_EQ(&mask, &LandMask::standard());
    struct Place {
        const char* name;
        double lon, lat;
        Surface surface;
    };
    for (const auto& p :
         {Place{"Sicily", 14.0, 37.5, Surface::Land}, Place{"Cyrenaica", 21.5, 32.0, Surface::Land},
          Place{"Gulf of Sidra", 18.5, 31.5, Surface::Sea},
          Place{"Strait of Sicily", 12.5, 36.5, Surface::Sea},
          Place{"Sardinia", 9.0, 40.0, Surface::Land},
          Place{"Cape Town", 18.6, -33.9, Surface::Land},
          Place{"False Bay", 18.7, -34.2, Surface::Sea},
          Place{"Bay of Biscay", -5.0, 45.5, Surface::Sea},
          Place{"Lake Victoria", 33.0, -1.0, Surface::Sea},
          Place{"Lake Geneva", 6.5, 46.45, Surface::Sea},
          Place{"Sahara", 10.0, 25.0, Surface::Desert},
          Place{"Greenland", -40.0, 75.0, Surface::Ice},
          Place{"Deccan, seen from 41.5 E", 78.0, 18.0, Surface::Land},
          Place{"Bay of Bengal", 88.0, 15.0, Surface::Sea}})
        EXPECT_EQ(mask.at(p.lon, p.lat), p.surface) << p.name;
    EXPECT_EQ(synth::surfaceAt(14.0, 37.5), Surface::Land);
}

}  // namespace
