// SAF files read as the viewer reads them: the decode helper finds the datasets of the HDF5
// fixtures, our own reader takes the fixed layout when it finds none, and files that cannot
// be a product are refused with the reason.

#include "viewer/formats/saf_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "tests/support/saf_files.h"
#include "tests/support/temp_dir.h"
#include "viewer/formats/saf_fallback.h"

namespace {

using namespace tesmar::formats;
using testing_support::safFixture;
namespace fx = saf_fixtures;

TEST(SafReader, LandProductsFromTheirDatasetsOrTheFixedLayout) {
    const struct {
        std::string_view file;
        const char* region;
        const char* source;
        bool unsignedValues;
    } cases[] = {
        {fx::kLstEuro, "Euro", "dataset /LST", false},
        {fx::kLstEuroGzip, "Euro", "dataset /LST", false},  // chunked: the data is not at 2048
        {fx::kDssfSame, "SAme", "dataset /DSSF", true},
        {fx::kLstByDims, "SAfr", "dataset /LST", false},  // no region in the name: by its size
        {fx::kLstFallback, "Euro", "offset 2048", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file));
        const auto read = readSafFile(safFixture(c.file));
        ASSERT_TRUE(read) << read.error();
        const auto* p = std::get_if<LandProduct>(&*read);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->region.name, c.region);
        EXPECT_EQ(p->source, c.source);
        ASSERT_EQ(p->raw.size(), static_cast<std::size_t>(p->region.rows) *
                                     static_cast<std::size_t>(p->region.columns));
        for (const auto& [row, column] :
             {std::pair{1, 1}, std::pair{2, 3}, std::pair{p->region.rows, p->region.columns},
              std::pair{50, 47}}) {
            const int expected =
                c.unsignedValues ? fx::dssfRaw(row, column) : fx::lstRaw(row, column);
            EXPECT_EQ(p->rawAt(row, column), expected) << row << " " << column;
        }
    }
}

TEST(SafReader, OzoneFromNamedDatasetsOrTheFixedLayout) {
    auto read = readSafFile(safFixture(fx::kOzoneNamed));
    ASSERT_TRUE(read) << read.error();
    auto* o = std::get_if<OzoneProduct>(&*read);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->source,
              "datasets /GEOLOCATION/LONGITUDE /GEOLOCATION/LATITUDE /TOTAL_COLUMNS/TOTAL_OZONE");
    ASSERT_EQ(o->observations.size(), static_cast<std::size_t>(fx::kOzoneCount - 2));
    EXPECT_FLOAT_EQ(static_cast<float>(o->observations[fx::kOzoneNanValue].ozone),
                    static_cast<float>(fx::ozoneValue(fx::kOzoneNanValue + 1)));

    read = readSafFile(safFixture(fx::kOzoneFallback));
    ASSERT_TRUE(read) << read.error();
    o = std::get_if<OzoneProduct>(&*read);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->source, "offsets 15620 19460 166148");
    ASSERT_EQ(o->observations.size(), tesmar::formats::kOzoneCount - 1);
    EXPECT_FLOAT_EQ(
        static_cast<float>(o->observations.back().latitude),
        static_cast<float>(fx::ozoneLatitude(static_cast<int>(tesmar::formats::kOzoneCount) - 1)));
}

TEST(SafReader, FilesThatCannotBeAProductAreRefused) {
    testing_support::TempDir dir;
    auto copy = [&](std::string_view from, const std::string& to, std::uintmax_t size = 0) {
        std::filesystem::copy_file(safFixture(from), dir / to);
        if (size) std::filesystem::resize_file(dir / to, size);
        return dir / to;
    };
    const auto euroSize = std::filesystem::file_size(safFixture(fx::kLstFallback));
    dir.write("LSASAF_MSG_LST_Euro_text.h5", "not an HDF5 file at all\n");
    const struct {
        std::filesystem::path file;
        const char* says;
    } cases[] = {
        {dir / "missing.h5", "cannot be read"},
        {dir / "LSASAF_MSG_LST_Euro_text.h5", "is not an HDF5 file"},
        {copy(fx::kLstFallback, "LSASAF_MSG_LST_Euro_cut.h5", euroSize - 1), "too short"},
        {copy(fx::kLstEuro, "LSASAF_MSG_LST_NAfr_renamed.h5"),
         "is 651 x 1701, not the NAfr region's 1151 x 2211"},
        {safFixture(fx::kLstNoRegion), "names no known region"},
        {copy(fx::kLstFallback, "LSASAF_MSG_LST_Nowhere.h5", euroSize + 2),
         "names no known region"},
        {copy(fx::kOzoneFallback, "S-O3M_cut.h5", kOzoneLayoutSize - 4), "holds no ozone product"},
        // An HDF5 file too short for the layout, with no ozone datasets (a longer one would be
        // read at the layout's offsets: nothing in it says that it is not an ozone product).
        {copy(fx::kLstNoRegion, "S-O3M_but_land.h5"), "holds no ozone product"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const auto read = readSafFile(c.file);
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().find(c.says), std::string::npos) << read.error();
    }
}

}  // namespace

// The helper that cannot start, crashes or hangs costs the datasets, never the reading: a
// contiguous array is where the fixed layout expects it, a chunked one is not.
TEST(SafReader, AFailingHelperLeavesTheFixedLayout) {
    testing_support::TempDir dir;
    dir.write("crashes.sh", "#!/bin/sh\nkill -SEGV $$\n");
    dir.write("hangs.sh", "#!/bin/sh\nexec sleep 30\n");
    for (const char* script : {"crashes.sh", "hangs.sh"})
        std::filesystem::permissions(dir / script, std::filesystem::perms::owner_all);
    (void)testing_support::safFixtureDir();  // sets the helper the other tests use
    const std::string helper = std::getenv("TESMAR_DECODE");
    const struct {
        std::filesystem::path program;
        const char* why;
    } cases[] = {
        {dir / "missing-helper", "cannot be started"},
        {dir / "crashes.sh", "signal"},
        {dir / "hangs.sh", "took longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.filename().string());
        ::setenv("TESMAR_DECODE", c.program.c_str(), 1);
        const auto read = readSafFile(safFixture(fx::kLstEuro), std::chrono::milliseconds(300));
        const auto chunked =
            readSafFile(safFixture(fx::kLstEuroGzip), std::chrono::milliseconds(300));
        ::setenv("TESMAR_DECODE", helper.c_str(), 1);
        ASSERT_TRUE(read) << read.error();
        const auto& p = std::get<LandProduct>(*read);
        EXPECT_EQ(p.source, "offset 2048");
        EXPECT_EQ(p.rawAt(2, 3), -1949);
        ASSERT_FALSE(chunked);
        EXPECT_NE(chunked.error().find("too short"), std::string::npos) << chunked.error();
        EXPECT_NE(chunked.error().find(c.why), std::string::npos) << chunked.error();
    }
}
