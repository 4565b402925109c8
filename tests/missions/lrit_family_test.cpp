#include <gtest/gtest.h>

#include <cmath>

#include "viewer/missions/lrit_family.h"
#include "viewer/missions/lrit_mapping.h"
#include "viewer/missions/segment_reader.h"

namespace {

using namespace tesmar::missions;
using tesmar::nav::GeoPoint;

const std::string kSlot = "201912121200";
std::string msgStyle(const std::string& mission, const std::string& craft, const std::string& channel,
                     const std::string& segment) {
    return "L-000-" + mission + "-" + craft + "-" + channel + "-" + segment + "-" + kSlot + "-__";
}

TEST(LritFamily, NamesChooseTheFirstFamilyInOrder) {
    const struct {
        std::string name;
        const char* family;  // null: refused
        int header;
    } cases[] = {
        {msgStyle("MSG3__", "GOES13______", "10_7_075W", "000001___"), "goes", 6289},
        {msgStyle("MSG3__", "GOES13______", "00_7_075W", "000001___"), "goes", 6268},
        {msgStyle("MTP___", "MET7________", "00_7_057E", "000001___"), "meteosat7-visible", 163},
        {msgStyle("MTP___", "MET7________", "11_5_057E", "000001___"), "meteosat7-infrared", 163},
        {msgStyle("MSG3__", "MTSAT2______", "00_7_145E", "000001___"), "mtsat", 9439},
        {msgStyle("MSG3__", "MTSAT2______", "10_8_145E", "000001___"), "mtsat", 9739},
        {msgStyle("MSG3__", "MSG3________", "IR_108___", "000001___"), "msg-lrit", 6198},
        {"IMG_DK01B13_" + kSlot + "_001", "himawari", 1756},
        // Compressed, unknown, too short to hold a slot, a Himawari name of another shape.
        {msgStyle("MSG3__", "MSG3________", "IR_108___", "000001___") + "C_", nullptr, 0},
        {"L-000-MSG3__-MSG3________-IR_108___-000001___-" + kSlot + "-C_", nullptr, 0},
        {msgStyle("MSG3__", "NOAA19______", "10_7_075W", "000001___"), nullptr, 0},
        {"GOES13-" + kSlot, nullptr, 0},
        {"IMG_DK01B13_" + kSlot + "_001.bz2", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = identifyLritSegment(c.name);
        if (!c.family) {
            EXPECT_FALSE(s.ok());
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.error();
        EXPECT_EQ(s->family.key, c.family);
        EXPECT_EQ(s->header, c.header);
        EXPECT_EQ(s->slot, kSlot);
    }
    EXPECT_NE(identifyLritSegment("L-000-MSG3__-MSG3________-IR_108___-000001___-" + kSlot + "-C_")
                  .error()
                  .find("compressed"),
              std::string::npos);
}

TEST(LritFamily, SiblingsRewriteTheSegmentNumber) {
    const auto met7 = identifyLritSegment(msgStyle("MTP___", "MET7________", "00_7_057E", "000001___"));
    ASSERT_TRUE(met7.ok());
    EXPECT_EQ(lritSiblingName(*met7, 10), msgStyle("MTP___", "MET7________", "00_7_057E", "000010___"));
    const auto goes = identifyLritSegment(msgStyle("MSG3__", "GOES13______", "10_7_075W", "000003___"));
    ASSERT_TRUE(goes.ok());
    EXPECT_EQ(lritSiblingName(*goes, 7), msgStyle("MSG3__", "GOES13______", "10_7_075W", "000007___"));
    const auto goes11 = identifyLritSegment(msgStyle("MSG3__", "GOES11______", "10_7_135W", "000003___"));
    EXPECT_EQ(goes11->family.subLongitude, -135.0);
    const auto him = identifyLritSegment("IMG_DK01B13_" + kSlot + "_004");
    ASSERT_TRUE(him.ok());
    EXPECT_EQ(lritSiblingName(*him, 10), "IMG_DK01B13_" + kSlot + "_010");
}

// Every family's image position of a point comes back to the point within a pixel, and the
// picture pixel of the window's centre is the centre.
TEST(LritMapping, ImagePositionsComeBackToTheirPoint) {
    const struct {
        LritFamilyId id;
        GeoPoint point;
        double pixelDegrees;  // the size of a pixel near the point, generously
    } cases[] = {
        {LritFamilyId::Meteosat7Visible, {70, 20}, 0.05},  {LritFamilyId::Meteosat7Infrared, {40, -30}, 0.1},
        {LritFamilyId::Himawari, {135, 35}, 0.05},         {LritFamilyId::Mtsat, {150, -20}, 0.1},
        {LritFamilyId::Goes, {-80, 30}, 0.15},             {LritFamilyId::MsgLrit, {10, 45}, 0.1},
    };
    for (const auto& c : cases) {
        const auto& f = lritFamily(c.id);
        SCOPED_TRACE(std::string(f.key));
        const auto image = geoToImage(f, c.point);
        ASSERT_TRUE(image);
        EXPECT_GE(image->line, 0);
        EXPECT_LT(image->line, f.lines());
        EXPECT_GE(image->pixel, 0);
        EXPECT_LT(image->pixel, f.pixelsPerLine);
        const auto back = imageToGeo(f, *image);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->lon, c.point.lon, 2 * c.pixelDegrees);
        EXPECT_NEAR(back->lat, c.point.lat, 2 * c.pixelDegrees);

        for (int scope : {1, 3, 5}) {
            const auto w = lritWindow(f, c.point, scope);
            ASSERT_TRUE(w);
            ASSERT_FALSE(w->empty());
            // The picture pixel over the centre line and pixel.
            const int row = (image->line + 1 - w->filp) / w->degra, col = (image->pixel - w->ficp) / w->degra;
            const int y = f.flipped ? w->height() - 1 - row : row, x = f.flipped ? w->width() - 1 - col : col;
            const auto at = pictureToImage(f, *w, x, y);
            ASSERT_TRUE(at) << "scope " << scope;
            EXPECT_LE(std::abs(at->line - image->line), w->degra) << "scope " << scope;
            EXPECT_LE(std::abs(at->pixel - image->pixel), w->degra) << "scope " << scope;
        }
    }
    EXPECT_FALSE(geoToImage(lritFamily(LritFamilyId::Himawari), {-40, 0}));
    EXPECT_FALSE(lritWindow(lritFamily(LritFamilyId::Goes), {100, 0}, 5));
}

TEST(LritMapping, WindowsFollowTheFamilysRules) {
    // At the sub-satellite point and scope 1, grid line 1856 is image line nline / 2 of the
    // families stored from the north.
    const auto& mtsat = lritFamily(LritFamilyId::Mtsat);
    const auto w = lritWindow(mtsat, {140.7, 0}, 1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->centre.line + 1, mtsat.lines() / 2);
    EXPECT_EQ(w->degra, 5);
    // Clamped to the image: the whole height at scope 1, 740 lines at scope 5.
    EXPECT_EQ(w->filp, 1);
    EXPECT_EQ(w->lalp, mtsat.lines());
    const auto full = lritWindow(mtsat, {140.7, 0}, 5);
    EXPECT_EQ(full->lalp - full->filp, 740);
    EXPECT_EQ(full->lacp - full->ficp, 920);

    // Meteosat-7: the two-satellite lookup's own formula, line and pixel truncated.
    const auto& met7 = lritFamily(LritFamilyId::Meteosat7Visible);
    const auto grid = tesmar::nav::geoToVisIr(70 - 58.3, 20, {});
    const auto m = geoToImage(met7, {70, 20});
    EXPECT_EQ(m->line, static_cast<int>(std::trunc(grid->line * 5000 / 3712.0)));
    EXPECT_EQ(m->pixel, static_cast<int>(std::trunc(grid->column * 5000 / 3712.0)));
}

// Pictures show north up and east right: the upright families store lines from the north and
// pixels from the west, the turned ones from the south and the east.
TEST(LritMapping, NorthIsUpAndEastIsRightInEveryPicture) {
    for (const auto& f : lritFamilies()) {
        SCOPED_TRACE(std::string(f.key));
        const double lon = f.id == LritFamilyId::Goes ? -77 : f.subLongitude;
        const auto centre = geoToImage(f, {lon, 0}), north = geoToImage(f, {lon, 20}),
                   east = geoToImage(f, {lon + 20, 0});
        ASSERT_TRUE(centre && north && east);
        EXPECT_EQ(north->line < centre->line, !f.flipped);
        EXPECT_EQ(east->pixel > centre->pixel, !f.flipped);
    }
}

TEST(LritMapping, LinesComeFromTheirSegments) {
    const auto& goes = lritFamily(LritFamilyId::Goes);
    const auto& met7 = lritFamily(LritFamilyId::Meteosat7Infrared);
    const struct {
        const LritFamily& f;
        int line, segment, row;
    } cases[] = {
        // GOES reads one line further: image line 465 (index 464) is row 1 of segment 2, and
        // the last line of a segment has no row (zeros).
        {goes, 464, 2, 1}, {goes, 463, 1, 464}, {goes, 0, 1, 1},
        {met7, 0, 1, 0},   {met7, 499, 1, 499}, {met7, 500, 2, 0}, {met7, 2499, 5, 499},
    };
    for (const auto& c : cases) {
        const auto s = lineSource(c.f, c.line);
        EXPECT_EQ(s.segment, c.segment) << c.f.key << " " << c.line;
        EXPECT_EQ(s.row, c.row) << c.f.key << " " << c.line;
    }
    EXPECT_EQ(sampleByte(SampleKind::BigEndian16, 1023), 255);
    EXPECT_EQ(sampleByte(SampleKind::BigEndian16, 4000), 255);
    EXPECT_EQ(sampleByte(SampleKind::BigEndian16, 400), 100);
    EXPECT_EQ(sampleByte(SampleKind::Packed10, 1023), 255);
}

}  // namespace
