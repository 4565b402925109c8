// fuzz_corpus DIR: writes the seed corpus of every fuzz target into DIR/<target>/, each seed
// made by the station's own writers (the synthetic Native writer and received slot, the kit,
// the product list and purge writers, the picture writers), so the fuzzers start from files
// the station really meets. Nothing here is committed: the corpus is made afresh by the build.

#include <bzlib.h>
#include <netcdf.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/segment_name.h"
#include "common/segment_templates.h"
#include "common/xrit_header.h"
#include "fuzz/native_patches.h"
#include "fuzz/netcdf_layout.h"
#include "station/purge.h"
#include "station/station_paths.h"
#include "tools/kit/bit_mask.h"
#include "tools/synth/avhrr_writer.h"
#include "tools/synth/lrit_writer.h"
#include "tools/kit/coast_text.h"
#include "tools/kit/mask_files.h"
#include "tools/kit/towns.h"
#include "tools/synth/received_slot.h"
#include "tools/synth/sentinel3_writer.h"
#include "tools/synth/shapefile_writer.h"
#include "viewer/display/picture_files.h"
#include "viewer/formats/grib_answer.h"
#include "viewer/formats/saf_answer.h"
#include "viewer/analysis/pca_weights.h"
#include "viewer/compose/decloud_fields.h"
#include "viewer/formats/netcdf_answer.h"
#include "viewer/formats/saf_fallback.h"
#include "viewer/display/png_writer.h"
#include "viewer/products/product_editor.h"
#include "viewer/products/product_list.h"

namespace {

namespace fs = std::filesystem;
namespace seg = station::segments;

class Corpus {
  public:
    explicit Corpus(fs::path root) : root_(std::move(root)) {}

    void add(const std::string& target, const std::string& name, const std::string& bytes) {
        const auto dir = root_ / target;
        fs::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary) << bytes;
        ++count_;
    }
    int count() const { return count_; }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
    int count_ = 0;
};

std::string readFile(const fs::path& p, std::size_t most = std::string::npos) {
    std::ifstream in(p, std::ios::binary);
    std::string s{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (s.size() > most) s.resize(most);
    return s;
}

// ---- Native files: programs of edits (see native_patches.h) ----

std::string be32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
            static_cast<char>(u)};
}
std::string be24(std::uint32_t v) {
    return {static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

void nativeSeeds(Corpus& c) {
    using namespace fuzzing::native_patches;
    const auto bases = baseScenes().size();
    for (std::size_t b = 0; b < bases; ++b)
        c.add("native", "base" + std::to_string(b), std::string(1, static_cast<char>(b)));
    auto op = [](Op o) { return std::string(1, static_cast<char>(o)); };
    // A standard band made a full disk's first lines; a region whose stated width differs.
    c.add("native", "south-1",
          std::string(1, 0) + op(kDecimal) + '\0' + be32(1) + op(kDecimal) + '\1' + be32(3));
    c.add("native", "stated-columns", std::string(1, 1) + op(kDecimal) + '\5' + be32(1000));
    // Without HRV; with a channel missing from the middle.
    c.add("native", "no-hrv",
          std::string(1, 0) + op(kField) + '\2' + '\0' + '\x0b' + "XXXXXXXXXXX-");
    c.add("native", "absent-4", std::string(1, 1) + op(kField) + '\2' + '\3' + '\0' + "-");
    // An assembled file whose bounds or HRV windows move.
    c.add("native", "assembled-north", std::string(1, 3) + op(kWord) + '\1' + be32(3712));
    c.add("native", "assembled-hrv",
          std::string(1, 4) + op(kWord) + '\6' + be32(11136) + op(kWord) + '\5' + be32(1));
    // The mark on a standard file, and taken off an assembled one.
    c.add("native", "marked-standard", std::string(1, 0) + op(kField) + '\x0e' + '\0' + '\0' + "s");
    c.add("native", "unmarked-assembled",
          std::string(1, 4) + op(kField) + '\x0e' + '\0' + '\0' + " ");
    // Cut inside the header, and inside the second line.
    c.add("native", "cut-header", std::string(1, 0) + op(kCut) + be24(392300));
    c.add("native", "cut-line",
          std::string(1, 1) + op(kCut) +
              be24(static_cast<std::uint32_t>(native::kImageStart) + 70000));
    // A line's packed pixels overwritten.
    c.add("native", "pixels",
          std::string(1, 2) + op(kBytes) +
              be24(static_cast<std::uint32_t>(native::kImageStart) + 65) + '\x08' +
              std::string(8, '\xff'));
}

// ---- Segment names and templates ----

void segmentSeeds(Corpus& c) {
    int n = 0;
    auto add = [&](const seg::SegmentName& s) {
        c.add("segment_names", "name" + std::to_string(n++), s.build());
    };
    add({'H', '4', false, seg::Part::Image, 9, 8, "201903181200", true});
    add({'H', '1', true, seg::Part::Image, 12, 24, "201512312355", false});
    add({'L', '2', false, seg::Part::Prologue, 0, 0, "202002291200", false});
    add({'H', '3', false, seg::Part::Epilogue, 0, 0, "201903181215", true});
    c.add("segment_names", "template", seg::templateText('4'));
    const auto lines = seg::templateLines('2');
    c.add("segment_names", "template-crlf",
          lines[0] + "\r\n" + lines[100] + "\r\n\r\nshort line\r\n");
}

// ---- Segment images of other satellites: names, and whole segments of each family ----

void lritSeeds(Corpus& c) {
    // A name alone: a flag byte (odd), then the name.
    c.add("lrit_segments", "name-goes", "\x01L-000-MSG3__-GOES13______-10_7_075W-000003___-201912121200-__");
    c.add("lrit_segments", "name-himawari", "\x01IMG_DK01VIS_201912121200_004");
    const char* const families[] = {"goes", "meteosat7-visible", "meteosat7-infrared", "himawari", "mtsat", "msg-lrit"};
    for (int f = 0; f < 6; ++f) {
        synth::LritImageRequest r;
        r.family = families[f];
        const auto dir = std::filesystem::temp_directory_path() / "station-corpus-lrit" / r.family;
        const auto written = synth::writeLritImage(dir, r);
        if (!written || written->empty()) continue;
        std::ifstream in(written->front(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Flag (even), family, segment 1, scope 5, the centre below the satellite (longitude
        // + 180 in two bytes, latitude + 80 in one), no composite; the segment's head and a few
        // lines keep the seed small.
        const int lon = 180 + static_cast<int>(synth::lritFamilyOfKey(r.family)->subLongitude);
        std::string choices{'\0', static_cast<char>(f), '\0', '\4', static_cast<char>(lon >> 8),
                            static_cast<char>(lon & 0xFF), '\x50', '\0'};
        c.add("lrit_segments", r.family, choices + bytes.substr(0, 20000));
        std::filesystem::remove_all(dir);
    }
}

// ---- polar orbiters: the head of an HRPT pass and of an EPS product, a reference crossing,
// a netCDF answer ----

void polarSeeds(Corpus& c) {
    namespace f = tesmar::formats;
    const auto dir = fs::temp_directory_path() / ("station-corpus-avhrr-" + std::to_string(::getpid()));
    for (const bool eps : {false, true}) {
        synth::AvhrrPassRequest r;
        r.eps = eps;
        r.lines = 3;
        const auto written = synth::writeAvhrrPass(dir, r);
        if (!written || written->empty()) continue;
        std::ifstream in(written->front(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // Settings: EPS (a multiple of 8) or HRPT with pan 2 and resolution 1; no skip.
        c.add("polar_files", eps ? "eps-head" : "hrpt-3-lines",
              std::string{eps ? '\0' : '\x10', '\0'} + bytes.substr(0, eps ? 30000 : bytes.size()));
    }
    fs::remove_all(dir);
    c.add("polar_files", "crossing", std::string{'\x11', '\0'} + "2026\n12\n11\n7\n42\n24\n");
    f::NetcdfVariable v;
    v.name = "Oa08_radiance";
    v.rows = 3;
    v.columns = 4;
    v.type = f::NetcdfType::UShort;
    v.fill = 65535;
    v.sampling = {0, 2, 2, 0, 2, 2};
    std::string answer = f::netcdfAnswerHeader(v);
    for (int k = 0; k < 4; ++k) f::appendNetcdfValue(answer, v.type, 1000 * k);
    c.add("polar_files", "netcdf-answer", answer);
}

// ---- Sentinel-3 netCDF files: tiny products of the Sentinel-3 writer, described in the
// target's layout bytes (netcdf_layout.h), and the bytes of a classic file written here; each
// after the choice of variables, the first row and the source (see netcdf_checks_fuzz.cpp) ----

// A classic (CDF-1) file of 3 x 4 variables: an SLSTR band with its fill, the geolocation, and
// an OLCI band of each kind the helper refuses (float, three dimensions).
std::string classicNetcdf(const fs::path& file) {
    int id = 0, rows = 0, columns = 0, depth = 0;
    if (nc_create(file.c_str(), NC_CLOBBER, &id) != NC_NOERR) return {};
    nc_def_dim(id, "rows", 3, &rows);
    nc_def_dim(id, "columns", 4, &columns);
    nc_def_dim(id, "depth", 2, &depth);
    const int plane[] = {rows, columns}, cube[] = {depth, rows, columns};
    int band = 0, lon = 0, lat = 0, real = 0, deep = 0;
    nc_def_var(id, "S1_radiance_an", NC_SHORT, 2, plane, &band);
    const short fill = -32768;
    nc_put_att_short(id, band, "_FillValue", NC_SHORT, 1, &fill);
    nc_def_var(id, "longitude", NC_INT, 2, plane, &lon);
    nc_def_var(id, "latitude", NC_INT, 2, plane, &lat);
    nc_def_var(id, "Oa01_radiance", NC_FLOAT, 2, plane, &real);
    nc_def_var(id, "Oa02_radiance", NC_SHORT, 3, cube, &deep);
    nc_enddef(id);
    short shorts[12];
    int lons[12], lats[12];
    float floats[12];
    for (int k = 0; k < 12; ++k) {
        shorts[k] = static_cast<short>(k == 5 ? fill : 100 * k - 300);
        lons[k] = -10000000 + 2700 * k;
        lats[k] = 50000000 - 2700 * k;
        floats[k] = 0.5f * static_cast<float>(k);
    }
    nc_put_var_short(id, band, shorts);
    nc_put_var_int(id, lon, lons);
    nc_put_var_int(id, lat, lats);
    nc_put_var_float(id, real, floats);
    nc_close(id);
    return readFile(file);
}

// The layout of a file the netCDF library reads: its variables' names, types, shapes, fills,
// chunking and first values (a variable the layout cannot name or size is left out).
fuzzing::netcdf_layout::Layout layoutOf(const fs::path& file) {
    namespace nl = fuzzing::netcdf_layout;
    nl::Layout l;
    int id = 0;
    if (nc_open(file.c_str(), NC_NOWRITE, &id) != NC_NOERR) return l;
    int format = 0, count = 0;
    nc_inq_format(id, &format);
    l.format = format == NC_FORMAT_NETCDF4 ? nl::kNetcdf4 : format == NC_FORMAT_NETCDF4_CLASSIC ? nl::kNetcdf4Classic : nl::kClassic;
    nc_inq_nvars(id, &count);
    const auto names = nl::variableNames();
    for (int var = 0; var < count && l.variables.size() < 3; ++var) {
        char name[NC_MAX_NAME + 1] = {};
        int dims = 0, dimIds[NC_MAX_VAR_DIMS] = {};
        nl::Variable v;
        nc_inq_var(id, var, name, &v.type, &dims, dimIds, nullptr);
        const auto at = std::find(names.begin(), names.end(), name);
        if (at == names.end() || dims > 3) continue;
        v.name = static_cast<int>(at - names.begin());
        bool sized = true;
        for (int d = 0; d < dims; ++d) {
            std::size_t side = 0;
            nc_inq_dimlen(id, dimIds[d], &side);
            const auto big = std::find(nl::kLongSides.begin(), nl::kLongSides.end(), side);
            sized = sized && side > 0 && (side < 200 || big != nl::kLongSides.end());
            v.sides.push_back(side < 200 ? static_cast<int>(side) : 200 + static_cast<int>(big - nl::kLongSides.begin()));
        }
        if (!sized) continue;
        nc_type fillType = NC_NAT;
        std::size_t fills = 0;
        if (nc_inq_att(id, var, "_FillValue", &fillType, &fills) == NC_NOERR && fillType == v.type && fills == 1) {
            long long value = 0;
            nc_get_att_longlong(id, var, "_FillValue", &value);
            v.fill = nl::kOwnType;
            v.fillValue = value;
        }
        int storage = 0, shuffle = 0, deflate = 0, level = 0;
        std::size_t chunk[NC_MAX_VAR_DIMS] = {};
        v.storage = nl::kLibraryChoice;
        if (nc_inq_var_chunking(id, var, &storage, chunk) == NC_NOERR && storage == NC_CHUNKED) {
            nc_inq_var_deflate(id, var, &shuffle, &deflate, &level);
            v.storage = deflate ? nl::kDeflated : nl::kChunked;
        } else if (storage == NC_CONTIGUOUS && l.format != nl::kClassic) {
            v.storage = nl::kContiguous;
        }
        for (int d = 0; d < dims; ++d) v.chunks.push_back(chunk[d] > 0 ? static_cast<int>((chunk[d] - 1) % 256) : 0);
        const auto corner = nl::cornerOf(v);
        const std::vector<std::size_t> start(corner.size(), 0);
        std::vector<long long> values(nl::cornerValues(v));
        nc_get_vara_longlong(id, var, start.data(), corner.data(), values.data());
        v.values.assign(values.begin(), values.end());
        l.variables.push_back(std::move(v));
    }
    nc_close(id);
    return l;
}

void netcdfSeeds(Corpus& c) {
    namespace nl = fuzzing::netcdf_layout;
    const auto dir = fs::temp_directory_path() / ("station-corpus-s3-" + std::to_string(::getpid()));
    // The choice byte: the variables (an OLCI band n is n - 1, the geolocation 21 and 22, an
    // SLSTR band n is 22 + n), 0x20 the extremes, 0x40 every few rows instead of a block, 0x80
    // the facts alone.
    auto described = [&](const std::string& name, int choice, int firstRow, const nl::Layout& l) {
        if (!l.variables.empty())
            c.add("netcdf_checks", name,
                  std::string{static_cast<char>(choice), static_cast<char>(firstRow), '\1'} + nl::layoutBytes(l));
    };
    synth::Sentinel3ProductRequest olci;
    olci.rows = 4;
    olci.columns = 5;
    olci.bands = {8};
    if (const auto p = synth::writeSentinel3Product(dir, olci)) {
        const auto band = layoutOf(*p / "Oa08_radiance.nc"), geolocation = layoutOf(*p / "geo_coordinates.nc");
        described("olci-oa08-extremes", 7 | 0x20, 1, band);
        described("olci-geolocation-every", 21 | 0x40, 0, geolocation);
        described("olci-geolocation-facts", 22 | 0x80, 0, geolocation);
        // The same band in a CDF-5 file (the classic formats before it have no ushort), and 3-D.
        auto classic = band;
        classic.format = nl::kCdf5;
        described("olci-oa08-cdf5", 7 | 0x40, 0, classic);
        auto deep = band;
        deep.variables.front().sides.insert(deep.variables.front().sides.begin(), 2);
        deep.variables.front().chunks.insert(deep.variables.front().chunks.begin(), 0);
        deep.variables.front().values.resize(nl::cornerValues(deep.variables.front()), 7);
        described("olci-oa08-3d", 7, 0, deep);
    }
    synth::Sentinel3ProductRequest slstr;
    slstr.olci = false;
    slstr.rows = 4;
    slstr.columns = 10;
    slstr.bands = {3, 8};
    if (const auto p = synth::writeSentinel3Product(dir, slstr)) {
        described("slstr-s3-block", 22 + 3, 2, layoutOf(*p / "S3_radiance_an.nc"));
        auto bt = layoutOf(*p / "S8_BT_io.nc");
        described("slstr-s8-every-extremes", (22 + 8) | 0x60, 0, bt);
        // Its rows beyond the helper's limit, and along an unlimited dimension.
        if (!bt.variables.empty()) {
            bt.variables.front().sides.front() = 211;  // (1 << 20) + 1
            bt.variables.front().values.resize(nl::cornerValues(bt.variables.front()), 300);
            described("slstr-s8-too-long", 22 + 8, 0, bt);
            bt.variables.front().sides.front() = 0;
            bt.variables.front().values.resize(nl::cornerValues(bt.variables.front()), 1200);
            described("slstr-s8-unlimited", (22 + 8) | 0x20, 0, bt);
        }
    }
    fs::create_directories(dir);
    const auto classic = dir / "classic.nc";
    if (const auto bytes = classicNetcdf(classic); !bytes.empty()) {
        auto raw = [&](const std::string& name, int choice, int firstRow) {
            c.add("netcdf_checks", name, std::string{static_cast<char>(choice), static_cast<char>(firstRow), '\0'} + bytes);
        };
        raw("classic-s1-extremes", (22 + 1) | 0x20, 0);
        raw("classic-geolocation", 21, 1);
        raw("classic-float-band", 0, 0);
        raw("classic-3d-band", 1, 0);
    }
    fs::remove_all(dir);
}

// ---- The de-cloud window's fields: its start texts, and the same typed otherwise ----

void decloudSeeds(Corpus& c) {
    const tesmar::compose::DecloudFilterTexts start;
    std::string text;
    for (std::size_t k = 0; k < 3; ++k) text += start.channels[k] + "\n" + start.thresholds[k] + "\n";
    c.add("decloud_settings", "start", text);
    c.add("decloud_settings", "typed", " +3\n1e2 \n\t10\n273.15\n11\n-0.5\nno full first image\n");
}

// ---- xRIT headers: the first bytes of the synthetic reception's files ----

void xritSeeds(Corpus& c) {
    const auto dir = fs::temp_directory_path() / ("station-corpus-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    synth::ReceivedSlotOptions o;
    o.content = synth::Content::Pattern;
    o.only = std::set<synth::SegmentKey>{{9, 1}, {12, 1}};
    const auto files = synth::writeReceivedSlot(o, dir);
    if (files)
        for (const auto& f : *files)
            c.add("xrit_header", f.name.substr(26, 9) + f.name.substr(36, 6),
                  readFile(dir / f.name, 6400));
    fs::remove_all(dir);
    namespace xrit = station::xrit;
    c.add("xrit_header", "lossless",
          xrit::makeHeader(xrit::kFileTypeImage, 64, 8000, xrit::ImageStructure{10, 3712, 464, 1},
                           "x-C_"));
    c.add("xrit_header", "bare", xrit::makeHeader(xrit::kFileTypeImage, 16, 0, std::nullopt, ""));
}

// ---- product.txt and the viewer's start-up ----

std::string productText() {
    namespace p = tesmar::products;
    std::vector<p::ProductEntry> entries;
    const p::MercatorCorners corners{-15, 62, 35, 30, false, false};
    for (const char code : p::kKindOrder) {
        p::ProductForm form;
        form.typed = std::string(1, code) + "x_" + std::to_string(entries.size());
        form.code = code;
        form.zoomed = code == 'c';
        form.mercator = code == 'f';
        form.slicing = code == 's' || code == 'd';
        form.detail = static_cast<int>(entries.size()) % 5 + 1;
        if (const auto e = p::entryFromForm(form, corners, entries)) entries.push_back(*e);
    }
    return p::productListText(entries);
}

void productSeeds(Corpus& c, const fs::path& source) {
    const auto made = productText();
    c.add("product_list", "editor", made);
    const auto demo = readFile(source / "tools" / "demo-product.txt");
    if (!demo.empty()) c.add("product_list", "demo", demo);
    c.add("viewer_startup", "editor", "EUMETSAT \n" + made);
    if (!demo.empty()) c.add("viewer_startup", "demo", "Station label\r\n" + demo);
}

// ---- purge.txt, cd.txt, cdr.txt and the names the purge keeps ----

void stationSeeds(Corpus& c) {
    const auto dir = fs::temp_directory_path() / ("station-corpus-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (station::writePurgePolicy(dir, station::PurgePolicy{}))
        c.add("station_files", "purge", readFile(dir / station::kPurgeFile));
    if (station::writePurgePolicy(dir, {0, 5, 1, 2, 3, 2147483647}))
        c.add("station_files", "purge-extremes", readFile(dir / station::kPurgeFile));
    if (station::writeCd(dir, dir / "received", dir / "received13"))
        c.add("station_files", "cd", readFile(dir / "cd.txt"));
    if (station::writeCdr(dir, "/srv/other-station"))
        c.add("station_files", "cdr", readFile(dir / "cdr.txt"));
    c.add("station_files", "names",
          "eur_c321r5_201305011200.jpg\n201903181200.nat\n201903181200\n201903181200_5\n");
    fs::remove_all(dir);
}

// ---- Overlay texts ----

void overlaySeeds(Corpus& c) {
    using tesmar::nav::GeoPoint;
    const std::vector<kit::GeoLine> lines = {{{-9.5, 43.0}, {-8.9, 42.1}, {-8.8, 41.2}},
                                             {{3.2, 42.4}, {3.0, 43.1}}};
    c.add("overlay_texts", "coast", kit::formatCoastText(kit::toCoastLines(lines)));
    const std::vector<kit::Place> places = {{{-3.7, 40.42}, "Madrid"},
                                            {{8.55, 47.37}, "Z\xc3\xbcrich"},
                                            {{-58.38, -34.6}, "Buenos Aires"}};
    c.add("overlay_texts", "towns", kit::formatTownText(places));
    c.add("overlay_texts", "towns-cp1252", "town\r\n-370 4042 M\xe1laga\r\n855 4737 ##hidden\r\n");
    c.add("overlay_texts", "fires", "-370,4042,310\n855,4737,295\n## comment,1,2\n");
}

// ---- The analysis tools' texts: locations, component weights, the orbit view's coast and
// fields ----

void analysisSeeds(Corpus& c) {
    c.add("analysis_texts", "locations", std::string{'\0'} + "name lon*100 lat*100\n-370 4042 Madrid\n## kept out\n855 4737 Zurich\n339 645 Lagos\n");
    // Component r's weights r + j / 100 over the channels, its eigenvalue 4 - r.
    std::string weights;
    for (int i = 0; i < tesmar::analysis::kCorrisoLines; ++i) {
        const int r = i / 12 + 1, j = i % 12;
        weights += std::to_string(r) + " " + (j ? std::to_string(j) : "11") + " " +
                   (j ? std::to_string(r) + "." + (j < 10 ? "0" : "") + std::to_string(j) + "E+00" : std::to_string(4 - r)) +
                   "\n";
    }
    c.add("analysis_texts", "corriso", std::string{'\1'} + weights);
    const std::vector<kit::GeoLine> lines = {{{-9.5, 43.0}, {-8.9, 42.1}, {-8.8, 41.2}}, {{3.2, 42.4}, {3.0, 43.1}}};
    c.add("analysis_texts", "coast_heo", std::string{'\2'} + kit::formatCoastText(kit::toCoastLines(lines)));
    c.add("analysis_texts", "orbit-fields", std::string{'\3'} + "75\n55\n12\n30\n1\n14.5\n10\n8\n15\n");
}

// ---- Shapefiles: polylines, a polygon and a point, as a GIS writes them ----

void shapefileSeeds(Corpus& c) {
    synth::ShapefileWriter w;
    w.poly(3, {{{-9.5, 43.0}, {-8.9, 42.1}}, {{3.2, 42.4}, {3.0, 43.1}, {3.1, 43.3}}});
    w.point(1.0, 2.0);
    w.poly(5, {{{0, 0}, {1, 0}, {1, 1}, {0, 0}}});
    c.add("shapefile", "mixed", w.file());
    synth::ShapefileWriter empty;
    c.add("shapefile", "empty", empty.file());
}

// ---- Coast masks: the picture's choices, then rows of a kit mask ----

// The choices in the order the target takes them (see coast_masks_fuzz.cpp): scene, HRV
// picture, centre, scope, satellite position, HRV mask, whole file, rows at the window.
std::string maskChoices(int scene, bool hrv, double lon, double lat, int scope, int shift,
                        bool hrvMask) {
    std::string c;
    c += static_cast<char>(scene);
    c += static_cast<char>(hrv ? 1 : 0);
    for (const double deg : {lon, lat}) {
        const auto v = static_cast<std::uint16_t>(std::lround(deg * 100) + 9000);
        c += static_cast<char>(v >> 8);
        c += static_cast<char>(v & 0xff);
    }
    c += static_cast<char>(scope - 1);
    c += static_cast<char>(shift);
    if (hrv) c += static_cast<char>(hrvMask ? 1 : 0);
    c += '\1';  // the file is whole
    c += '\0';  // the bytes go to the window's first rows
    return c;
}

void maskSeeds(Corpus& c) {
    kit::BitMask mask(3712, 4, false);
    for (int b = 0; b < 3712; b += 7) mask.put(b % 4, b, true);
    const std::string rows(reinterpret_cast<const char*>(mask.bytes().data()), mask.bytes().size());
    kit::BitMask hrv(11136, 2, true);
    for (int b = 0; b < 11136; b += 5) hrv.put(b % 2, b, false);
    const std::string hrvRows(reinterpret_cast<const char*>(hrv.bytes().data()),
                              hrv.bytes().size());
    c.add("coast_masks", "europe", maskChoices(0, false, 7, 41, 5, 0, false) + rows);
    c.add("coast_masks", "region-shifted", maskChoices(1, false, 3, 10, 3, 1, false) + rows);
    c.add("coast_masks", "hrv-mask", maskChoices(3, true, 0, 5, 5, 0, true) + hrvRows);
    c.add("coast_masks", "hrv-from-visir", maskChoices(4, true, 0, 5, 5, 2, false) + rows);
    c.add("coast_masks", "bmp-header",
          maskChoices(0, false, 0, 0, 1, 4, false) + kit::bmpHeader(3712, 3712) + rows);
}

// ---- Pictures for the graphic import ----

// An 8-bit BMP stored top-down: a 16-colour palette of greys and 7 x 3 indexes, each row
// padded to 8 bytes, laid out here since no writer of the station makes 8-bit BMP files.
std::string paletteBmp() {
    auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    constexpr int kWidth = 7, kHeight = 3, kColours = 16, kStride = 8;
    constexpr std::uint32_t kPixelsAt = 14 + 40 + 4 * kColours;
    std::string out = "BM";
    le(out, kPixelsAt + kStride * kHeight, 4);
    le(out, 0, 4);
    le(out, kPixelsAt, 4);
    le(out, 40, 4);
    le(out, kWidth, 4);
    le(out, static_cast<std::uint32_t>(-kHeight), 4);
    le(out, 1, 2);
    le(out, 8, 2);
    le(out, 0, 4);
    le(out, kStride * kHeight, 4);
    le(out, 2835, 4);
    le(out, 2835, 4);
    le(out, kColours, 4);
    le(out, 0, 4);
    for (int k = 0; k < kColours; ++k) out += std::string(3, static_cast<char>(k * 17)) + '\0';
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) out += static_cast<char>((x + 5 * y) % kColours);
        out.append(kStride - kWidth, '\0');
    }
    return out;
}

void pictureSeeds(Corpus& c) {
    namespace display = tesmar::display;
    const auto dir = fs::temp_directory_path() / ("station-corpus-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    display::Image24 image(23, 9);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            auto* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 11);
            p[1] = static_cast<std::uint8_t>(y * 28);
            p[2] = static_cast<std::uint8_t>((x + y) * 7);
        }
    for (const int quality : {90, 20}) {
        const auto p = dir / ("q" + std::to_string(quality) + ".jpg");
        if (display::writeJpeg(image, p, quality))
            c.add("pictures", p.filename().string(), readFile(p));
    }
    const auto png = dir / "picture.png";
    if (display::writePng(image, png)) c.add("pictures", "picture.png", readFile(png));
    c.add("pictures", "picture.bmp", display::bmpBytes(image));
    c.add("pictures", "palette.bmp", paletteBmp());
    fs::remove_all(dir);
}

// ---- gzip and bzip2 archives ----

std::string gzip(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string bzip2(const std::string& data) {
    std::string out(data.size() + data.size() / 100 + 700, '\0');
    auto size = static_cast<unsigned>(out.size());
    if (BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                                 static_cast<unsigned>(data.size()), 1, 0, 0) != BZ_OK)
        return {};
    out.resize(size);
    return out;
}

void archiveSeeds(Corpus& c) {
    const std::string text = seg::templateText('4');
    const std::string other = "RAW PRODUCT 201903181200\n" + std::string(300, '\x7f');
    c.add("archives", "template.gz", gzip(text));
    c.add("archives", "two-streams.gz", gzip(text.substr(0, 200)) + gzip(other));
    c.add("archives", "empty.gz", gzip(""));
    c.add("archives", "template.bz2", bzip2(text));
    c.add("archives", "two-streams.bz2", bzip2(other) + bzip2(text.substr(0, 300)));
    c.add("archives", "empty.bz2", bzip2(""));
}

// GRIB messages of both editions laid out section by section (zeros where the walk does not
// look), and answers of the decode helper.
std::string bigEndian(std::uint64_t v, int n) {
    std::string out(static_cast<std::size_t>(n), '\0');
    for (int k = n - 1; k >= 0; --k, v >>= 8) out[static_cast<std::size_t>(k)] = static_cast<char>(v & 0xff);
    return out;
}

std::string edition2(int gridTemplate, std::uint32_t ni, std::uint32_t nj, bool local) {
    auto section = [](int number, std::size_t length, const std::string& head = {}) {
        std::string s = bigEndian(length, 4) + static_cast<char>(number) + head;
        s.resize(length, '\0');
        return s;
    };
    std::string grid = section(3, 72);
    grid.replace(6, 4, bigEndian(std::uint64_t{ni} * nj, 4));
    grid.replace(12, 2, bigEndian(static_cast<std::uint64_t>(gridTemplate), 2));
    grid.replace(30, 4, bigEndian(ni, 4));
    grid.replace(34, 4, bigEndian(nj, 4));
    std::string body = section(1, 21) + (local ? section(2, 9) : "") + grid + section(4, 34) + section(5, 21) +
                       section(6, 6, std::string(1, '\xff')) + section(7, 5 + ni * nj / 4 + 1);
    return "GRIB" + std::string(2, '\0') + '\x02' + '\x02' + bigEndian(16 + body.size() + 4, 8) + body + "7777";
}

std::string edition1(int gridType, std::uint16_t ni, std::uint16_t nj) {
    std::string pds = bigEndian(28, 3) + std::string(25, '\0');
    pds[7] = static_cast<char>(0x80);
    std::string gds = bigEndian(32, 3) + std::string(29, '\0');
    gds[5] = static_cast<char>(gridType);
    gds.replace(6, 2, bigEndian(ni, 2));
    gds.replace(8, 2, bigEndian(nj, 2));
    std::string bds = bigEndian(11 + ni * nj / 8 + 1, 3);
    bds.resize(11 + ni * nj / 8 + 1, '\0');
    const std::string body = pds + gds + bds;
    return "GRIB" + bigEndian(8 + body.size() + 4, 3) + '\x01' + body + "7777";
}

void gribSeeds(Corpus& c) {
    c.add("grib", "edition2", edition2(0, 36, 19, false));
    c.add("grib", "edition2-local", edition2(0, 10, 10, true));
    c.add("grib", "space-view", edition2(90, 64, 64, false));
    c.add("grib", "edition1", edition1(0, 36, 19));
    c.add("grib", "two-with-filler", edition1(0, 8, 8) + "filler between\n" + edition2(0, 8, 8, false));
    tesmar::formats::DecodedMessage d;
    d.facts.editionNumber = 2;
    d.facts.Ni = 4;
    d.facts.Nj = 3;
    d.facts.gridType = "regular_ll";
    d.field = tesmar::formats::DegreeField{{10, 11, -1, 1}, {280, 281, 282, 283, tesmar::formats::kMissing, 285}};
    d.points.push_back({0, 10, tesmar::formats::GridValue{10, 0, 282}, {}});
    d.values.push_back({10, -1, 280});
    c.add("grib", "answer", tesmar::formats::answerText(d));
    d.field.reset();
    d.points.clear();
    d.values.clear();
    d.facts.gridType = "space_view";
    d.fires = {{1, 4, 2}, {3, 1, 1}};
    c.add("grib", "answer-fires", tesmar::formats::answerText(d));
}

// SAF files of the fixed layout: a small land region (choice byte 4, then rows and columns) and
// the ozone layout (choice byte 0), and the decode helper's answers.
void safSeeds(Corpus& c) {
    namespace f = tesmar::formats;
    std::string land(f::kLandDataOffset + 2 * 3 * 4, '\0');
    std::copy(std::begin(f::kHdf5Signature), std::end(f::kHdf5Signature), land.begin());
    for (std::size_t k = f::kLandDataOffset; k < land.size(); ++k)
        land[k] = static_cast<char>(k * 37);
    c.add("saf_fallback", "land-3x4", std::string{'\x04', '\x02', '\x03'} + land);
    std::string ozone(f::kOzoneLayoutSize, '\0');
    std::copy(std::begin(f::kHdf5Signature), std::end(f::kHdf5Signature), ozone.begin());
    c.add("saf_fallback", "ozone-layout", std::string{'\x00'} + ozone);
    f::SafAnswer a;
    a.land = f::LandDataset{"/LST", 2, 2, {-1949, 0, 32767, -8000}};
    c.add("saf_fallback", "answer-land", f::safAnswerText(a));
    a.land.reset();
    a.ozone = f::OzoneDatasets{"/LONGITUDE", "/LATITUDE", "/TOTAL_OZONE",
                               {1, 2},       {40, 41},    {300, 310}};
    c.add("saf_fallback", "answer-ozone", f::safAnswerText(a));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: fuzz_corpus DIR [SOURCE]\n"
                     "writes the seeds of every fuzz target into DIR/<target>/; SOURCE is the\n"
                     "checkout (for tools/demo-product.txt)\n";
        return 2;
    }
    Corpus corpus(argv[1]);
    const fs::path source = argc == 3 ? fs::path(argv[2]) : fs::current_path();
    nativeSeeds(corpus);
    segmentSeeds(corpus);
    xritSeeds(corpus);
    lritSeeds(corpus);
    polarSeeds(corpus);
    netcdfSeeds(corpus);
    decloudSeeds(corpus);
    productSeeds(corpus, source);
    stationSeeds(corpus);
    overlaySeeds(corpus);
    analysisSeeds(corpus);
    shapefileSeeds(corpus);
    maskSeeds(corpus);
    pictureSeeds(corpus);
    archiveSeeds(corpus);
    gribSeeds(corpus);
    safSeeds(corpus);
    std::cout << "fuzz_corpus: " << corpus.count() << " seeds in " << corpus.root().string()
              << '\n';
    return 0;
}
