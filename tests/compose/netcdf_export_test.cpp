/*
 * Checks the export of brightness temperatures as points. exportValue turns a double into the
 * short stored in the file, and selectExportPoints walks a display raster over a data window,
 * keeping each cell that has a temperature and lies inside the region. writeExportNetcdf then
 * stores those points in a classic netCDF file. Each point carries a row of three shorts: ten
 * times the temperature, and longitude and latitude offset by 180 and 90 and multiplied by 100. It
 * also carries the temperature and position as floating values. The file holds the rows in a
 * fixed-size "point" table padded with zeros, and again as one entry per point along "obs" with
 * descriptive attributes, read back here through the netCDF C library.
 */
#include "viewer/compose/netcdf_export.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <cmath>
#include <limits>

#include "tests/support/scenes.h"
#include "tests/support/temp_dir.h"
#include "viewer/scene/calibration.h"

namespace {

using namespace tesmar;
using namespace tesmar::compose;
using testing_support::makeWindow;
using testing_support::TempDir;

// One calibration is shared by the selection and the expected rows, so both turn a raster byte
// into the same temperature.
const ChannelCalibration kChannel9{0.19, -0.19 * 51};

// Builds the row expected for raster byte v at a grid line and column. The byte stands for the
// count 4 × v, so 100 becomes 400, as in the kelvin check below. A place that cannot be located
// fails the test here.
ExportRow expectedRow(int line, int column, std::uint8_t v) {
    const auto p = nav::lintogeo(line, column, {});
    EXPECT_TRUE(p.has_value());
    return {exportValue(10 * calib::brightnessTemperature(9, kChannel9, 4.0 * v)),
            exportValue((p->lon + 180) * 100), exportValue((p->lat + 90) * 100)};
}

// Values are truncated, not rounded, and clamped to 0 below and to 32767 above. NaN and infinity
// both come out as 0, not as the upper limit.
TEST(NetcdfExport, ValuesAreTruncatedIntoAShort) {
    const struct {
        double in;
        std::int16_t out;
    } cases[] = {{-5, 0},
                 {0, 0},
                 {12.9, 12},
                 {2799.99, 2799},
                 {32767.5, 32767},
                 {64535, 32767},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {std::numeric_limits<double>::infinity(), 0}};
    for (const auto& c : cases) EXPECT_EQ(exportValue(c.in), c.out) << c.in;
}

TEST(NetcdfExport, PointsOfTheWindowInsideTheRegion) {
    const auto scene = testing_support::standardFullDiskScene();
    display::Raster g;
    g.fill(100);  // also the cells just past the window: they must not be taken
    const ExportTemperature t{9, kChannel9};

    // Grid lines 3150..3154 and columns 1991..1995, near 5 W 40 N: the bounds are exclusive.
    const auto rows = selectExportPoints(g, makeWindow(3149, 3154, 1990, 1995), scene, {}, t);
    // Five lines by five columns give 25 points. There are no more, although the raster is filled
    // past the window.
    ASSERT_EQ(rows.size(), 25u);
    // The first value is ten times the temperature, so a value above 2000 means warmer than 200 K.
    EXPECT_GT(rows[0].row[0], 2000);
    EXPECT_EQ(rows[0].row, expectedRow(3150, 1991, 100));
    EXPECT_EQ(rows[1].row, expectedRow(3150, 1992, 100));  // a line from the east first
    EXPECT_EQ(rows[5].row, expectedRow(3151, 1991, 100));  // then the next line north
    EXPECT_EQ(rows[24].row, expectedRow(3154, 1995, 100));
    // The row's integers are truncated from the point's own values.
    const auto place = nav::lintogeo(3151, 1991, {});
    ASSERT_TRUE(place);
    EXPECT_EQ(rows[5].lon, place->lon);
    EXPECT_EQ(rows[5].lat, place->lat);
    // The float temperature is the calibration of count 400, the raster's 100 times 4.
    EXPECT_FLOAT_EQ(rows[5].kelvin, calib::brightnessTemperature(9, kChannel9, 400));

    // At scope 2 every other line and pixel.
    const auto sampled = selectExportPoints(g, makeWindow(3149, 3154, 1990, 1995, 2), scene, {}, t);
    // At scope 2 the lines are 3150, 3152 and 3154 and the columns 1991, 1993 and 1995: three by
    // three.
    ASSERT_EQ(sampled.size(), 9u);
    EXPECT_EQ(sampled[1].row, expectedRow(3150, 1993, 100));
    // Index 3 starts the second sampled line, which is 3152, one step of two after the first.
    EXPECT_EQ(sampled[3].row, expectedRow(3152, 1991, 100));

    // Cells without a temperature are no points.
    g.at(0, 0, 0) = 0;
    EXPECT_EQ(selectExportPoints(g, makeWindow(3149, 3154, 1990, 1995), scene, {}, t).size(), 24u);
}

TEST(NetcdfExport, NoPointsWithoutTemperatureOrOutsideTheRegion) {
    const auto scene = testing_support::standardFullDiskScene();
    display::Raster g;
    g.fill(100);
    const ExportTemperature ir{9, kChannel9};
    // Nothing is selected for a window outside the region, for no temperature, for a temperature
    // asked of channel 1, or for a window whose first and last line are the same.
    EXPECT_TRUE(selectExportPoints(g, makeWindow(1800, 1900, 1800, 1900), scene, {}, ir)
                    .empty());  // 0 N 0 E
    EXPECT_TRUE(
        selectExportPoints(g, makeWindow(3149, 3154, 1990, 1995), scene, {}, std::nullopt).empty());
    EXPECT_TRUE(selectExportPoints(g, makeWindow(3149, 3154, 1990, 1995), scene, {},
                                   ExportTemperature{1, kChannel9})
                    .empty());
    EXPECT_TRUE(selectExportPoints(g, makeWindow(3154, 3154, 1990, 1995), scene, {}, ir)
                    .empty());  // empty window
}

TEST(NetcdfExport, AtMostTheFileHoldsAreTaken) {
    const auto scene = testing_support::standardFullDiskScene();
    display::Raster g;
    g.fill(100);
    // A window far larger than the table yields exactly kExportPoints points, each inside the
    // region. Undoing the factor 100 and the offsets, 17177 to 17809 is longitude −8.23 to −1.91,
    // and 12728 to 13325 is latitude 37.28 to 43.25.
    const auto rows = selectExportPoints(g, makeWindow(3084, 3235, 1879, 2110), scene, {},
                                         ExportTemperature{9, kChannel9});
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kExportPoints));
    for (const auto& p : rows) {
        EXPECT_GT(p.row[1], 17177);
        EXPECT_LT(p.row[1], 17809);
        EXPECT_GT(p.row[2], 12728);
        EXPECT_LT(p.row[2], 13325);
    }
}

// Gives "(none)" for an absent attribute, which the tests compare against. A present attribute is
// read into a string sized by its stated length, with no terminating null.
std::string textAttribute(int id, int var, const char* name) {
    std::size_t length = 0;
    if (nc_inq_attlen(id, var, name, &length) != NC_NOERR) return "(none)";
    std::string text(length, '\0');
    EXPECT_EQ(nc_get_att_text(id, var, name, text.data()), NC_NOERR);
    return text;
}

// Returns the length of a named dimension. A missing name fails the test, and 0 is returned.
std::size_t lengthOf(int id, const char* dimension) {
    int dim = -1;
    std::size_t length = 0;
    EXPECT_EQ(nc_inq_dimid(id, dimension, &dim), NC_NOERR) << dimension;
    EXPECT_EQ(nc_inq_dimlen(id, dim, &length), NC_NOERR);
    return length;
}

// The times are seconds since 1970. writtenAt and writer together make up the history attribute.
ExportDescription description() {
    ExportDescription d;
    d.title = "Brightness temperatures: Average of single channel 9";
    d.source = "SEVIRI channel 9 (Window 10.8) of 2 Meteosat Native files";
    d.firstTime = 1552909500;  // 2019-03-18 11:45
    d.lastTime = 1552910400;   // 2019-03-18 12:00
    d.writtenAt = 1797134400;  // 2026-12-13 04:00
    d.writer = "tesmar stats";
    return d;
}

TEST(NetcdfExport, FileReadsBackAsWritten) {
    TempDir dir;
    const auto file = dir / "ncs_201903181200.nc";
    // A file already at the target path must be replaced, not appended to or refused.
    dir.write("ncs_201903181200.nc", "an older file that is replaced");
    const std::vector<ExportPoint> points = {{{2801, 17500, 12990}, 280.19F, -4.995, 39.9},
                                             {{2799, 17501, 12990}, 279.95F, -4.987, 39.9}};
    const auto written = writeExportNetcdf(file, points, description());
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(*written, file);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
              1);  // no temporary left

    int id = -1;
    ASSERT_EQ(nc_open(file.c_str(), NC_NOWRITE, &id), NC_NOERR);
    int format = 0;
    ASSERT_EQ(nc_inq_format(id, &format), NC_NOERR);
    EXPECT_EQ(format, NC_FORMAT_CLASSIC);
    // The point table keeps all 12501 rows of three values, although only two points were written.
    EXPECT_EQ(lengthOf(id, "point"), 12501u);
    EXPECT_EQ(lengthOf(id, "value"), 3u);
    int var = -1, type = 0, varDims = 0;
    ASSERT_EQ(nc_inq_varid(id, "bt", &var), NC_NOERR);
    ASSERT_EQ(nc_inq_vartype(id, var, &type), NC_NOERR);
    EXPECT_EQ(type, NC_SHORT);
    ASSERT_EQ(nc_inq_varndims(id, var, &varDims), NC_NOERR);
    EXPECT_EQ(varDims, 2);
    // The buffer is filled with −1 first, so the zeros after the two rows must come from the file.
    std::vector<short> values(12501 * 3, -1);
    ASSERT_EQ(nc_get_var_short(id, var, values.data()), NC_NOERR);
    EXPECT_EQ(values[0], 2801);
    EXPECT_EQ(values[1], 17500);
    EXPECT_EQ(values[2], 12990);
    EXPECT_EQ(values[3], 2799);
    // From index 6 onward lies the zero padding after the two three-value rows.
    for (std::size_t i = 6; i < values.size(); ++i) ASSERT_EQ(values[i], 0) << i;

    // The same points for netCDF tools, in the same order.
    EXPECT_EQ(lengthOf(id, "obs"), 2u);
    const auto column = [id](const char* name) {
        std::vector<double> v(2, -1);
        int var = -1;
        EXPECT_EQ(nc_inq_varid(id, name, &var), NC_NOERR) << name;
        EXPECT_EQ(nc_get_var_double(id, var, v.data()), NC_NOERR) << name;
        return v;
    };
    // The temperature is stored from the float, so the expected values are float literals widened
    // to double.
    EXPECT_EQ(column("temperature"), (std::vector<double>{280.19F, 279.95F}));
    EXPECT_EQ(column("longitude"), (std::vector<double>{-4.995, -4.987}));
    EXPECT_EQ(column("latitude"), (std::vector<double>{39.9, 39.9}));
    // Each point's time is the description's lastTime.
    EXPECT_EQ(column("time"), (std::vector<double>{1552910400, 1552910400}));
    // Each entry names an attribute on a variable, or on the file itself when the name is empty.
    // The time attributes give the description's seconds as UTC text.
    const struct {
        const char* variable;  // empty: the file's own
        const char* attribute;
        const char* text;
    } attributes[] = {{"", "Conventions", "CF-1.8"},
                      {"", "featureType", "point"},
                      {"", "time_coverage_start", "2019-03-18T11:45:00Z"},
                      {"", "time_coverage_end", "2019-03-18T12:00:00Z"},
                      {"", "history", "2026-12-13T04:00:00Z tesmar stats"},
                      {"", "title", "Brightness temperatures: Average of single channel 9"},
                      {"temperature", "units", "K"},
                      {"temperature", "coordinates", "time latitude longitude"},
                      {"longitude", "units", "degrees_east"},
                      {"latitude", "units", "degrees_north"},
                      {"time", "units", "seconds since 1970-01-01 00:00:00"}};
    for (const auto& a : attributes) {
        // An empty variable name leaves owner at NC_GLOBAL.
        int owner = NC_GLOBAL;
        if (*a.variable) {
            ASSERT_EQ(nc_inq_varid(id, a.variable, &owner), NC_NOERR);
        }
        EXPECT_EQ(textAttribute(id, owner, a.attribute), a.text)
            << a.variable << ":" << a.attribute;
    }
    nc_close(id);
}

// With no points the table still has 12501 rows, all zero, and obs is empty. Without scene times
// the coverage attributes are left out rather than written empty, while history still appears.
TEST(NetcdfExport, NoPointsAndNoSceneTime) {
    TempDir dir;
    auto d = description();
    d.firstTime.reset();
    d.lastTime.reset();
    const auto written = writeExportNetcdf(dir / "x.nc", std::vector<ExportPoint>{}, d);
    ASSERT_TRUE(written.ok()) << written.error();
    int id = -1;
    ASSERT_EQ(nc_open(written->c_str(), NC_NOWRITE, &id), NC_NOERR);
    EXPECT_EQ(lengthOf(id, "point"), 12501u);
    EXPECT_EQ(lengthOf(id, "obs"), 0u);
    EXPECT_EQ(textAttribute(id, NC_GLOBAL, "time_coverage_start"), "(none)");
    EXPECT_EQ(textAttribute(id, NC_GLOBAL, "history"), "2026-12-13T04:00:00Z tesmar stats");
    nc_close(id);
}

// A missing parent folder makes the write fail with a non-empty message.
TEST(NetcdfExport, UnwritableFolderIsRefused) {
    TempDir dir;
    const auto written =
        writeExportNetcdf(dir / "missing/x.nc", std::vector<ExportPoint>{}, description());
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(written.error().empty());
}

}  // namespace
