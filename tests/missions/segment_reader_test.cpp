/*
 * Tests the LRIT segment reader end to end. The synthetic writer lays down a family's segment
 * files in a temporary folder, and lritDisplay reads them into a picture from a request that names
 * one segment. Each checked picture byte is compared with expectedByte, which works the other way:
 * from picture position to image line and pixel, then to segment row, then to the writer's pattern
 * sample. The cases cover plain pictures of every family, dropped and cut segments, segments
 * refused with a message, and three-plane composites built from channels written side by side.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "tests/support/temp_dir.h"
#include "tools/synth/lrit_writer.h"
#include "viewer/missions/lrit_picture.h"
#include "viewer/missions/segment_reader.h"

namespace {

using namespace tesmar::missions;
using testing_support::TempDir;

// The byte a plain (unstretched) picture shows at (x, y): the pattern's sample of the stored
// line and pixel that the picture position stands for, or 0 past a GOES segment's end.
int expectedByte(const LritFamily& f, const LritWindow& w, int x, int y) {
    // A picture position with no image line and pixel is expected to read as zero.
    const auto image = pictureToImage(f, w, x, y);
    if (!image) return 0;
    const auto src = lineSource(f, image->line);
    // A row at or past linesPerSegment has no stored line in its segment, which is the case of a
    // GOES segment's last image line that lineSource places one row further, so the picture holds
    // 0 there.
    if (src.row >= f.linesPerSegment) return 0;
    // The writer's pattern takes no channel, so one sample serves every channel of a family;
    // sampleByte turns it into the byte shown.
    return sampleByte(f.sample, synth::lritPatternSample(f, src.segment, src.row, image->pixel));
}

// Writes every segment of the requested image into dir and returns the path of segment 1, the one
// a request names. EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in
// functions returning void.
std::filesystem::path firstSegment(const std::filesystem::path& dir, const synth::LritImageRequest& r) {
    const auto written = synth::writeLritImage(dir, r);
    EXPECT_TRUE(written.ok()) << written.error();
    return dir / *synth::lritSegmentName(r, 1);
}

// Every pixel of plain pictures of each family, at three scopes and at the centre and the
// image's edge, holds the sample of the line and pixel its position stands for.
TEST(SegmentReader, EveryPixelComesFromItsSegmentLineAndPixel) {
    // One temporary folder serves the whole test; each family writes into its own subfolder so the
    // segment sets never meet.
    TempDir dir;
    for (const std::string key : {"goes", "meteosat7-visible", "meteosat7-infrared", "mtsat", "himawari", "msg-lrit"}) {
        SCOPED_TRACE(key);
        synth::LritImageRequest r;
        r.family = key;
        const auto segment = firstSegment(dir.path() / key, r);
        // The family is read back from the written file name, so the name the writer chose must
        // also be one that identifyLritSegment accepts.
        const auto named = identifyLritSegment(segment.filename().string());
        ASSERT_TRUE(named.ok());
        const LritFamily& f = named->family;
        // GOES is centred at longitude -77 and every other family under its sub-satellite
        // longitude; the second centre lies 50 degrees west and 45 north of that.
        const double lon = f.id == LritFamilyId::Goes ? -77 : f.subLongitude;
        // The centre, and a point near the disk's north-western limb.
        for (const auto& centre : {tesmar::nav::GeoPoint{lon, 0}, tesmar::nav::GeoPoint{lon - 50, 45}}) {
            for (int scope : {1, 3, 5}) {
                SCOPED_TRACE(::testing::Message() << centre.lon << " " << centre.lat << " scope " << scope);
                LritRequest request;
                request.segment = segment;
                request.centre = centre;
                request.scope = scope;
                // Unstretched, the picture bytes are the sampled bytes themselves, which is what
                // expectedByte predicts.
                request.stretch = false;
                tesmar::display::Raster g;
                const auto p = lritDisplay(request, g);
                ASSERT_TRUE(p.ok()) << p.error();
                // Every segment was written, so nothing may be reported as incomplete.
                EXPECT_FALSE(p->incomplete);
                ASSERT_EQ(p->picture.width, p->window.width());
                ASSERT_EQ(p->picture.height, p->window.height());
                // Every mismatch is counted, but only the first three are reported because ++wrong
                // < 4 holds for counts 1 to 3; the EXPECT after the loop still fails on any count.
                int wrong = 0;
                for (int y = 0; y < p->picture.height; ++y)
                    for (int x = 0; x < p->picture.width; ++x)
                        if (p->picture.pixel(x, y)[0] != expectedByte(f, p->window, x, y) && ++wrong < 4)
                            ADD_FAILURE() << "pixel " << x << ", " << y;
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

// Missing and short segments read as zeros and are listed; the other segments still show.
// Files of other names beside a Himawari set change nothing.
TEST(SegmentReader, MissingAndShortSegmentsAreZerosAndListed) {
    TempDir dir;
    const struct {
        const char* family;
        std::set<int> drop;
        std::map<int, std::uint64_t> truncate;
        std::vector<int> listed;
    } cases[] = {
        {"meteosat7-infrared", {2}, {}, {2}},
        {"mtsat", {}, {{3, 20000}}, {3}},
        {"goes", {1, 7}, {}, {1, 7}},
        {"himawari", {4}, {{5, 1756 + 11000 * 100}}, {4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        synth::LritImageRequest r;
        r.family = c.family;
        r.drop = c.drop;
        r.truncate = c.truncate;
        const auto folder = dir.path() / c.family;
        // With segment 1 dropped there is no file of that name, so the request names segment 2,
        // and the reader must still find the whole set from it.
        const auto segment = folder / *synth::lritSegmentName(r, c.drop.count(1) ? 2 : 1);
        ASSERT_TRUE(synth::writeLritImage(folder, r).ok());
        // The decoys lie beside a Himawari set with names close to its segments; they must neither
        // be read nor change which segments are listed as missing.
        if (std::string(c.family) == "himawari") {
            // Decoys: an archive, a twelfth segment, a copy, another band, another slot.
            const std::string slot = r.slot;
            for (const std::string decoy : {"IMG_DK01B13_" + slot + "_004.bz2", "IMG_DK01B13_" + slot + "_011",
                                            "IMG_DK01B13_" + slot + "_004 (copy)", "IMG_DK01B14_" + slot + "_004",
                                            std::string("IMG_DK01B13_201912121210_004")})
                std::ofstream(folder / decoy) << std::string(5000, 'x');
        }
        LritRequest request;
        request.segment = segment;
        request.scope = 1;
        request.stretch = false;
        tesmar::display::Raster g;
        const auto p = lritDisplay(request, g);
        ASSERT_TRUE(p.ok()) << p.error();
        // Truncated segments are listed together with the dropped ones, in ascending order as the
        // cases give them.
        EXPECT_EQ(p->missingSegments, c.listed);
        EXPECT_TRUE(p->incomplete);
        const LritFamily& f = p->segment.family;
        // Each picture row shows zeros where its line's segment is gone, the pattern elsewhere.
        int checked = 0;
        for (int y = 0; y < p->picture.height; ++y) {
            // Only the middle column is checked on each row, since a whole line comes from one
            // segment row.
            const int x = p->picture.width / 2;
            const auto image = pictureToImage(f, p->window, x, y);
            if (!image) continue;
            const auto src = lineSource(f, image->line);
            // A line is gone when its segment was dropped, or when the cut file holds fewer bytes
            // than the segment's header plus row + 1 whole lines; a line only partly present
            // counts as gone and must read as zeros.
            const bool gone = c.drop.count(src.segment) ||
                              (c.truncate.count(src.segment) &&
                               c.truncate.at(src.segment) < static_cast<std::uint64_t>(
                                   p->segment.header + (src.row + 1) * f.lineBytes()));
            const int want = gone ? 0 : expectedByte(f, p->window, x, y);
            ASSERT_EQ(p->picture.pixel(x, y)[0], want) << "row " << y << " segment " << src.segment;
            ++checked;
        }
        // Guards against a window where almost no row maps to an image line, which would let the
        // loop pass without checking anything.
        EXPECT_GT(checked, 100);
    }
}

TEST(SegmentReader, SegmentsThatCannotBeShownAreRefused) {
    TempDir dir;
    synth::LritImageRequest r;
    r.family = "meteosat7-visible";
    const auto segment = firstSegment(dir.path(), r);
    // This file has the same name shape as the written segment but another slot, and it holds text
    // instead of a header.
    const auto header = dir.path() / "L-000-MTP___-MET7________-00_7_057E-000001___-201912121300-__";
    std::ofstream(header) << "not a header at all";
    const auto empty = dir.path() / "L-000-MTP___-MET7________-00_7_057E-000001___-201912121400-__";
    // Creates the file with no bytes.
    std::ofstream{empty};
    const struct {
        std::filesystem::path segment;
        std::optional<tesmar::nav::GeoPoint> centre;
        const char* says;
    } cases[] = {
        {dir.path() / "L-000-MTP___-MET7________-00_7_057E-000001___-201912121200-C_", {}, "compressed"},
        {dir.path() / "L-000-MTP___-MET7________-00_7_057E-000001___-201912121500-__", {}, "no such file"},
        {header, {}, "not a meteosat7-visible segment"},
        {empty, {}, "not a meteosat7-visible segment"},
        {dir.path() / "picture.png", {}, "not a segment of a known satellite"},
        {dir.path(), {}, "not a segment"},
        {segment, tesmar::nav::GeoPoint{-60, 0}, "not on the disk"},
    };
    // Scope and stretch stay at their defaults; only the segment and, in the last case, a centre
    // off the disk change.
    for (const auto& c : cases) {
        LritRequest request;
        request.segment = c.segment;
        request.centre = c.centre;
        tesmar::display::Raster g;
        const auto p = lritDisplay(request, g);
        ASSERT_FALSE(p.ok()) << c.segment;
        EXPECT_NE(p.error().find(c.says), std::string::npos) << p.error();
    }
}

// Composites read each plane from its own channel or band; a channel that was not received is
// a black plane and lists every segment.
TEST(SegmentReader, CompositesReadEachPlaneFromItsChannel) {
    TempDir dir;
    const struct {
        const char* family;
        std::vector<std::string> written;  // the channels or bands received
        std::array<int, 3> rgb;
        // The plane bytes from the sample s of a received channel (-1: not received).
        std::function<std::array<int, 3>(int s)> planes;
    } cases[] = {
        {"goes", {"03_9", "00_7"}, {0, 0, 0}, [](int s) { return std::array<int, 3>{(s + 255) / 2, s, s}; }},
        {"goes", {"10_7", "03_9", "00_7"}, {0, 0, 0}, [](int s) { return std::array<int, 3>{127, s, s}; }},
        {"himawari", {"B16", "VIS"}, {0, 0, 0}, [](int s) { return std::array<int, 3>{s, 0, s}; }},
        {"himawari", {"B04", "IR1"}, {12, 2, 5}, [](int s) { return std::array<int, 3>{s, s, 0}; }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const auto folder = dir.path() / std::to_string(n++);
        synth::LritImageRequest r;
        r.family = c.family;
        // Every channel of a case goes into the same folder, so the composite finds its channels
        // as siblings of one segment.
        for (const auto& channel : c.written) {
            r.channel = channel;
            ASSERT_TRUE(synth::writeLritImage(folder, r).ok()) << channel;
        }
        LritRequest request;
        // After the loop r.channel is the last channel written, so the request names segment 1 of
        // a channel that exists.
        request.segment = folder / *synth::lritSegmentName(r, 1);
        request.scope = 2;
        request.stretch = false;
        request.composite = true;
        request.rgb = c.rgb;
        tesmar::display::Raster g;
        const auto p = lritDisplay(request, g);
        ASSERT_TRUE(p.ok()) << p.error();
        const LritFamily& f = p->segment.family;
        // A composite with a channel not received is incomplete and lists as many segments as the
        // family has, those of the absent channel.
        EXPECT_EQ(p->incomplete, c.written.size() < 3);
        EXPECT_EQ(p->missingSegments.size(), c.written.size() < 3 ? static_cast<std::size_t>(f.segments) : 0u);
        // A sparse grid, every 37th row and 41st column, is enough, since each plane follows the
        // same sample.
        for (int y = 0; y < p->picture.height; y += 37)
            for (int x = 0; x < p->picture.width; x += 41) {
                // planes maps the one pattern sample to the three expected bytes; for example,
                // with GOES and 10_7 not received, a sample of 100 gives (177, 100, 100).
                const auto want = c.planes(expectedByte(f, p->window, x, y));
                const auto* rgb = p->picture.pixel(x, y);
                ASSERT_EQ((std::array<int, 3>{rgb[0], rgb[1], rgb[2]}), want) << x << ", " << y;
            }
    }
    // A composite of an MTSAT segment is refused; only the refusal itself is checked.
    LritRequest refused;
    synth::LritImageRequest r;
    r.family = "mtsat";
    ASSERT_TRUE(synth::writeLritImage(dir.path() / "m", r).ok());
    refused.segment = dir.path() / "m" / *synth::lritSegmentName(r, 1);
    refused.composite = true;
    tesmar::display::Raster g;
    EXPECT_FALSE(lritDisplay(refused, g).ok());
}

}  // namespace
