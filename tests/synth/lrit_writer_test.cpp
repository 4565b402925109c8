// The segment images of the other geostationary families: names the viewer's family rules
// read back, headers and sizes of each family, samples where the family's packing puts them.

#include "tools/synth/lrit_writer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/decompressor.h"
#include "common/unpack10.h"
#include "common/xrit_header.h"
#include "tests/support/temp_dir.h"
#include "viewer/missions/lrit_mapping.h"

namespace {

namespace fs = std::filesystem;
namespace missions = tesmar::missions;
using missions::LritFamily;
using missions::LritFamilyId;
using missions::SampleKind;
using synth::LritImageRequest;
using testing_support::readFile;
using testing_support::TempDir;

// Every expected first name in familyCases carries these twelve characters, and
// identifyLritSegment must give them back as the slot; the refusal test swaps them for a day that
// does not exist or for ten characters.
constexpr const char* kSlot = "201912121200";

// Only family, slot and channel are set; every other field keeps its default. An empty channel
// leaves the choice to the writer, as the msg-lrit and himawari cases show by expecting IR_108 and
// B13 in their names.
LritImageRequest request(const std::string& key, const std::string& channel = "") {
    LritImageRequest r;
    r.family = key;
    r.slot = kSlot;
    r.channel = channel;
    return r;
}

// The stored sample at a line of a segment file's data and a pixel, read by the family's
// packing.
unsigned storedSample(const std::string& bytes, const LritFamily& f, int header, int line,
                      int pixel) {
    const std::size_t at = static_cast<std::size_t>(header) +
                           static_cast<std::size_t>(line) * static_cast<std::size_t>(f.lineBytes());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data()) + at;
    // The pixel is read by the family's packing. Byte takes one byte per pixel. BigEndian16 puts
    // the high byte first, so bytes 0x01 0x02 read as 258. Packed10 is unpacked from a span that
    // covers this line's bytes only.
    switch (f.sample) {
        case SampleKind::Byte:
            return data[pixel];
        case SampleKind::BigEndian16:
            return data[2 * pixel] * 256u + data[2 * pixel + 1];
        case SampleKind::Packed10:
            return station::unpackPixel({data, static_cast<std::size_t>(f.lineBytes())},
                                        static_cast<std::size_t>(pixel));
    }
    // Reached only when f.sample holds none of the three listed kinds; the sample then reads as 0.
    return 0;
}

// Every segment but the first two and the last: enough to see numbering and packing, without
// writing whole images.
std::set<int> middleSegments(const std::string& key) {
    // Segments from 3 up to one before the last. A family of 10 segments gives {3..9}, so the
    // writer keeps segments 1, 2 and 10.
    std::set<int> middle;
    const int segments = synth::lritFamilyOfKey(key)->segments;
    for (int k = 3; k < segments; ++k) middle.insert(k);
    return middle;
}

// Key and channel go into the request. The other fields are what the viewer must find from
// firstName alone: family id, total header length and sub-satellite longitude.
struct FamilyCase {
    std::string key, channel;
    LritFamilyId id;
    int header;
    double subLongitude;
    std::string firstName;  // as the broadcast names segment 1
};

// Built once and shared by reference. Within one family the header length can change with the
// channel, as 6289 and 6268 for the two goes channels, or 9439 and 9739 for mtsat.
const std::vector<FamilyCase>& familyCases() {
    static const std::vector<FamilyCase> cases = {
        {"goes", "10_7", LritFamilyId::Goes, 6289, -75,
         "L-000-MSG3__-GOES13______-10_7_075W-000001___-201912121200-__"},
        {"goes", "00_7", LritFamilyId::Goes, 6268, -75,
         "L-000-MSG3__-GOES13______-00_7_075W-000001___-201912121200-__"},
        {"goes11", "03_9", LritFamilyId::Goes, 6289, -135,
         "L-000-MSG3__-GOES11______-03_9_135W-000001___-201912121200-__"},
        {"meteosat7-visible", "", LritFamilyId::Meteosat7Visible, 163, 58.3,
         "L-000-MTP___-MET7________-00_7_057E-000001___-201912121200-__"},
        {"meteosat7-infrared", "", LritFamilyId::Meteosat7Infrared, 163, 58.3,
         "L-000-MTP___-MET7________-11_5_057E-000001___-201912121200-__"},
        {"mtsat", "00_7", LritFamilyId::Mtsat, 9439, 140.7,
         "L-000-MSG3__-MTSAT2______-00_7_145E-000001___-201912121200-__"},
        {"mtsat", "10_8", LritFamilyId::Mtsat, 9739, 140.7,
         "L-000-MSG3__-MTSAT2______-10_8_145E-000001___-201912121200-__"},
        {"msg-lrit", "", LritFamilyId::MsgLrit, 6198, 0,
         "L-000-MSG3__-MSG3________-IR_108___-000001___-201912121200-__"},
        {"msg-lrit", "VIS006", LritFamilyId::MsgLrit, 6198, 0,
         "L-000-MSG3__-MSG3________-VIS006___-000001___-201912121200-__"},
        {"himawari", "", LritFamilyId::Himawari, 1756, 140.7, "IMG_DK01B13_201912121200_001"},
        {"himawari", "VIS", LritFamilyId::Himawari, 1756, 140.7, "IMG_DK01VIS_201912121200_001"},
    };
    return cases;
}

// For each case only segments 1, 2 and the last are written. Their names, headers, sizes and
// samples must agree with the viewer's family rules.
TEST(LritWriter, WritesEachFamilyAsTheViewerNamesAndReadsIt) {
    TempDir tmp;
    for (const auto& c : familyCases()) {
        SCOPED_TRACE(c.key + " " + c.channel);
        const auto dir = tmp / (c.key + c.channel);
        auto r = request(c.key, c.channel);
        r.drop = middleSegments(c.key);
        const auto written = synth::writeLritImage(dir, r);
        ASSERT_TRUE(written.ok()) << written.error();
        ASSERT_FALSE(written->empty());
        EXPECT_EQ(written->front().filename().string(), c.firstName);

        // The family is found from the expected name, not from what the writer returned. The
        // viewer's rules and the writer therefore have to agree on their own.
        const auto first = missions::identifyLritSegment(c.firstName);
        ASSERT_TRUE(first.ok()) << first.error();
        const LritFamily& f = first->family;
        EXPECT_EQ(f.id, c.id);
        EXPECT_EQ(f.subLongitude, c.subLongitude);
        EXPECT_EQ(first->header, c.header);
        EXPECT_EQ(first->slot, kSlot);

        // The writer returns its files in segment order, so the n-th entry of `written` is segment
        // segments[n].
        std::vector<int> segments = {1, 2, f.segments};
        ASSERT_EQ(written->size(), segments.size());
        for (std::size_t n = 0; n < segments.size(); ++n) {
            const int k = segments[n];
            SCOPED_TRACE("segment " + std::to_string(k));
            const auto& path = (*written)[n];
            const std::string name = path.filename().string();
            // Three names of segment k must be one: the viewer's sibling of segment 1, the
            // writer's own name, and the file on disk.
            EXPECT_EQ(missions::lritSiblingName(*first, k), name);
            // A failing lritSegmentName gives "", which never equals the non-empty file name, so
            // the check fails rather than dereferencing an error.
            EXPECT_EQ(synth::lritSegmentName(r, k).ok() ? *synth::lritSegmentName(r, k) : "", name);
            const auto named = missions::identifyLritSegment(name);
            ASSERT_TRUE(named.ok()) << named.error();
            EXPECT_EQ(named->family.id, c.id);
            EXPECT_EQ(named->header, c.header);

            const std::string bytes = readFile(path);
            // The file must be exactly as long as the family's segment with this header. A short
            // or padded file would shift every sample read below.
            ASSERT_EQ(bytes.size(), f.segmentBytes(c.header));
            const auto h = station::xrit::parseHeader(bytes);
            ASSERT_TRUE(h.has_value());
            EXPECT_EQ(h->totalHeaderLength, static_cast<std::uint32_t>(c.header));
            ASSERT_TRUE(h->image.has_value());
            // Compression must be 0 because storedSample reads the samples straight from the bytes
            // after the header.
            EXPECT_EQ(h->image->compression, 0);
            EXPECT_EQ(h->image->columns, f.pixelsPerLine);
            EXPECT_EQ(h->image->lines, f.linesPerSegment);
            EXPECT_EQ(h->annotation, name);

            const int last = f.pixelsPerLine - 1;
            for (const auto& [line, pixel] : std::vector<std::pair<int, int>>{
                     {0, 0}, {0, 1}, {1, 0}, {7, 1234}, {f.linesPerSegment - 1, last}})
                EXPECT_EQ(storedSample(bytes, f, c.header, line, pixel),
                          synth::lritPatternSample(f, k, line, pixel))
                    << "line " << line << " pixel " << pixel;
        }
    }
}

TEST(LritWriter, PatternSamplesFillEachPackingAndTellPositionsApart) {
    for (const auto& f : missions::lritFamilies()) {
        SCOPED_TRACE(std::string(f.key));
        // This is the largest value each packing holds: 8 bits give 255, 10 bits give 1023, and 16
        // bits give 65535.
        const unsigned limit = f.sample == SampleKind::Byte       ? 255
                               : f.sample == SampleKind::Packed10 ? 1023
                                                                  : 65535;
        unsigned highest = 0;
        for (int i = 0; i < f.pixelsPerLine; ++i)
            highest = std::max(highest, synth::lritPatternSample(f, 1, 0, i));
        EXPECT_LE(highest, limit);
        // Two-byte samples beyond 1020 are the ones a picture clamps to 255.
        if (f.sample == SampleKind::BigEndian16) {
            // Two-byte samples need not fill all 16 bits, but they must pass 1020 so that the
            // clamped range of a picture is reached.
            EXPECT_GT(highest, 1020U);
        } else {
            EXPECT_EQ(highest, limit);
        }
        const unsigned here = synth::lritPatternSample(f, 2, 5, 100);
        EXPECT_NE(synth::lritPatternSample(f, 3, 5, 100), here);
        EXPECT_NE(synth::lritPatternSample(f, 1, 5, 100), here);
        EXPECT_NE(synth::lritPatternSample(f, 2, 6, 100), here);
        EXPECT_NE(synth::lritPatternSample(f, 2, 5, 101), here);
    }
}

TEST(LritWriter, LeavesOutDroppedSegmentsAndCutsTruncatedOnes) {
    TempDir tmp;
    auto r = request("mtsat");
    // The undamaged image is written first, before drop and truncate are set, and serves as the
    // reference for the damaged one.
    const auto whole = synth::writeLritImage(tmp / "whole", r);
    ASSERT_TRUE(whole.ok()) << whole.error();
    r.drop = {2, 5};
    r.truncate = {{3, 5000}, {6, 0}};
    const auto damaged = synth::writeLritImage(tmp / "damaged", r);
    ASSERT_TRUE(damaged.ok()) << damaged.error();

    std::vector<std::string> expected;
    // The damaged folder must hold segments 1, 3, 4 and 6. namesIn sorts, so this also relies on
    // the names sorting in segment order.
    for (const int k : {1, 3, 4, 6}) expected.push_back(*synth::lritSegmentName(r, k));
    EXPECT_EQ(testing_support::namesIn(tmp / "damaged"), expected);
    // expected[1] is segment 3 and (*whole)[2] is segment 3 as well, since the whole image lists
    // segment k at index k - 1. The cut file is the first 5000 bytes.
    const auto cut = readFile(tmp / "damaged" / expected[1]);
    EXPECT_EQ(cut, readFile((*whole)[2]).substr(0, 5000));
    // A cut to 0 leaves an empty file for segment 6, not a missing one.
    EXPECT_EQ(fs::file_size(tmp / "damaged" / expected[3]), 0U);
    // Segment 4 is neither dropped nor cut, so it matches the whole image byte for byte.
    EXPECT_EQ(readFile(tmp / "damaged" / expected[2]), readFile((*whole)[3]));
}

TEST(LritWriter, HimawariArchivesUnpackToThePlainSegments) {
    TempDir tmp;
    auto r = request("himawari", "IR1");
    // bzip2 takes about a second for each segment of the pattern: two are enough.
    r.drop = {2, 3, 4, 5, 6, 7, 8, 9};
    const auto plain = synth::writeLritImage(tmp / "plain", r);
    // The same request, now with bz2 set: each file must be the plain segment's bzip2 archive,
    // named with ".bz2" added.
    r.bz2 = true;
    const auto packed = synth::writeLritImage(tmp / "packed", r);
    ASSERT_TRUE(plain.ok()) << plain.error();
    ASSERT_TRUE(packed.ok()) << packed.error();
    ASSERT_EQ(packed->size(), plain->size());
    // Each archive must unpack to a file with the plain segment's name and bytes.
    const station::ArchiveDecompressor bunzip(station::ArchiveFormat::Bzip2);
    for (std::size_t n = 0; n < plain->size(); ++n) {
        const auto& archive = (*packed)[n];
        EXPECT_EQ(archive.filename().string(), (*plain)[n].filename().string() + ".bz2");
        const auto d = bunzip.decompress({archive, std::nullopt});
        ASSERT_TRUE(d.ok) << d.reason;
        EXPECT_EQ(d.output.filename(), (*plain)[n].filename());
        EXPECT_EQ(readFile(d.output), readFile((*plain)[n]));
    }
}

// Off the disk 0; on it land and sea differ, land the brighter in a visible channel.
TEST(LritWriter, EarthImagesShowLandAndSeaOnTheDiskOnly) {
    struct Case {
        std::string key, channel;
        tesmar::nav::GeoPoint land, sea;
        bool visible;
    };
    const std::vector<Case> cases = {
        {"meteosat7-visible", "", {78, 22}, {70, -20}, true},  // India, Indian Ocean
        {"goes", "10_7", {-60, -10}, {-30, -10}, false},       // Amazon, Atlantic
        {"himawari", "VIS", {122, -25}, {112, 12}, true},      // Australia, China Sea
        {"msg-lrit", "IR_108", {20, 0}, {-20, -20}, false},    // Congo, Atlantic
    };
    TempDir tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto r = request(c.key, c.channel);
        r.content = synth::LritContent::Earth;
        const auto written = synth::writeLritImage(tmp / c.key, r);
        ASSERT_TRUE(written.ok()) << written.error();
        const LritFamily f = *synth::lritFamilyOfKey(c.key);
        const auto named = missions::identifyLritSegment(written->front().filename().string());
        ASSERT_TRUE(named.ok()) << named.error();
        const int header = named->header;
        const auto sampleAt = [&](missions::ImagePoint p) {
            const int k = p.line / f.linesPerSegment;
            return storedSample(readFile((*written)[static_cast<std::size_t>(k)]), f, header,
                                p.line % f.linesPerSegment, p.pixel);
        };
        // Corner (0, 0) must lie off the disk, where the sample is 0.
        ASSERT_FALSE(missions::imageToGeo(f, {0, 0}).has_value());
        EXPECT_EQ(sampleAt({0, 0}), 0U);
        const auto land = missions::geoToImage(f, c.land), sea = missions::geoToImage(f, c.sea);
        ASSERT_TRUE(land && sea);
        const unsigned landValue = sampleAt(*land), seaValue = sampleAt(*sea);
        // A sea sample above 0 tells the disk's sea from space. In the infrared cases land only
        // has to differ from sea, with no order between them.
        EXPECT_GT(seaValue, 0U);
        EXPECT_NE(landValue, seaValue);
        if (c.visible) {
            EXPECT_GT(landValue, seaValue);
        }
    }
}

// Each case changes one field of a valid meteosat7-infrared request. The writer must return a
// non-empty error and leave "out" empty or absent; namesIn gives an empty list for a folder that
// does not exist.
TEST(LritWriter, RefusesRequestsThatDoNotFitTheFamilyAndWritesNothing) {
    struct Case {
        const char* what;
        LritImageRequest request;
    };
    // Each call starts from a fresh request, so one case's change never leaks into another.
    const auto with = [](auto change) {
        auto r = request("meteosat7-infrared");
        change(r);
        return r;
    };
    const std::vector<Case> cases = {
        {"unknown family", with([](auto& r) { r.family = "meteosat8"; })},
        {"no such day", with([](auto& r) { r.slot = "201902291200"; })},
        {"slot too short", with([](auto& r) { r.slot = "2019021212"; })},
        {"visible channel in the infrared family", with([](auto& r) { r.channel = "00_7"; })},
        {"channel too long", with([](auto& r) { r.channel = "10_80"; })},
        {"channel breaking the name", with([](auto& r) { r.channel = "1/_8"; })},
        {"Himawari band too short", with([](auto& r) { r.family = "himawari", r.channel = "B1"; })},
        {"compressed Himawari", with([](auto& r) { r.family = "himawari", r.compressed = true; })},
        {"archive of a broadcast segment", with([](auto& r) { r.bz2 = true; })},
        {"dropping a segment past the last", with([](auto& r) { r.drop = {6}; })},
        {"truncating segment 0", with([](auto& r) {
             // Segment numbers start at 1, so segment 0 has nothing to cut.
             r.truncate = {{0, 10}};
         })},
        {"cutting beyond the end", with([](auto& r) {
             // The cut length is larger than a meteosat7-infrared segment, so the cut would make
             // the file longer rather than shorter.
             r.truncate = {{1, 2'000'000}};
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own folder, so a file left by one refusal cannot hide or cause a
        // failure in another.
        TempDir tmp;
        const auto r = synth::writeLritImage(tmp / "out", c.request);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error().empty());
        EXPECT_TRUE(testing_support::namesIn(tmp / "out").empty());
    }
}

}  // namespace
