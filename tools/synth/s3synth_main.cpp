// s3synth: writes a Sentinel-3 product directory (OLCI or SLSTR) of netCDF-4 files.

#include <iostream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/json_output.h"
#include "tools/synth/sentinel3_writer.h"

namespace {

// This text is also the program's help. It promises the JSON keys and file layouts produced by
// main and writeSentinel3Product, so it must change with them.
constexpr const char* kDescription =
    R"(s3synth: writes a Sentinel-3 product directory into DIR (made when missing), named as the
ground segment names products, and prints {"product", "rows", "columns", "files"} as one JSON
line. OLCI: OaNN_radiance.nc (ushort, _FillValue 65535) for each band and geo_coordinates.nc
(int longitude and latitude, degrees x 10^6); SLSTR: Sn_radiance_an.nc (n < 7) and Sn_BT_io.nc
(short, _FillValue -32768), the brightness temperatures on the oblique view's coarser grid (half
the rows, 3/10 of the columns). netCDF-4 files, chunks of 512 x 512, zlib. A product of the same
name is replaced.)";

// Prints the reason after the program's name and returns the code, so a caller can write return
// fail(...).
int fail(const std::string& why, int code) {
    std::cerr << "s3synth: " << why << '\n';
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    using station::cli::wholeWithin;
    using station::cli::within;
    // Rows and columns that are not given stay as the request holds them. Below, a value not above
    // 0 stands for the instrument's default.
    synth::Sentinel3ProductRequest r;
    std::string dir;
    bool olci = false, slstr = false, pattern = false, earth = false, allBands = false;
    std::vector<double> centre;
    CLI::App app{kDescription, "s3synth"};
    app.add_option("DIR", dir, "the folder to write the product directory into")->required();
    auto* o = app.add_flag("--olci", olci, "an OLCI product (EFR)");
    // excludes makes CLI11 refuse both flags together. Giving neither is caught after parsing.
    app.add_flag("--slstr", slstr, "an SLSTR product (RBT)")->excludes(o);
    app.add_option("--rows", r.rows, "rows of the frame (default OLCI 4091, SLSTR 2400)")
        ->check(wholeWithin(1, 100000, "a row count"));
    app.add_option("--columns", r.columns, "columns of the frame (default OLCI 4865, SLSTR 3000)")
        ->check(wholeWithin(1, 100000, "a column count"));
    // The parse check allows 1 to 21, OLCI's range. SLSTR's limit of 9 is checked once the
    // instrument is known.
    auto* bands =
        app.add_option("--bands", r.bands, "the bands written (default OLCI 3 6 8, SLSTR 1 to 9)")
            ->expected(1, 21)
            ->check(wholeWithin(1, 21, "a band"));
    app.add_flag("--all-bands", allBands, "every band of the instrument")->excludes(bands);
    // The callback runs only when the flag is present, so geolocation stays as the request holds
    // it otherwise.
    app.add_flag(
        "--no-geolocation", [&](std::int64_t) { r.geolocation = false; },
        "OLCI: no geo_coordinates.nc");
    auto* p = app.add_flag("--pattern", pattern, "position-coded values (the default)");
    app.add_flag("--earth", earth, "land, sea and clouds under the frame's geolocation")
        ->excludes(p);
    app.add_option("--start", r.start, "the frame's start time")->type_name("yyyymmddThhmmss");
    app.add_option("--centre", centre, "--earth: the frame's centre (default -4 40)")
        ->type_name("LON LAT")
        ->expected(2)
        ->check(within(-180, 180, "a longitude").application_index(0))
        ->check(within(-80, 80, "a latitude").application_index(1));
    app.add_option("--deflate", r.deflate, "zlib level, 1 to 9 (1)")
        ->check(wholeWithin(1, 9, "a level"));
    if (const auto code =
            station::cli::parse(app, {argv + 1, argv + argc}, "s3synth", std::cout, std::cerr))
        return *code;
    if (!olci && !slstr) return fail("say --olci or --slstr", 2);
    r.olci = olci;
    if (earth) r.content = synth::Sentinel3Content::Earth;
    // The comma operator makes both assignments conditional on two values having been given.
    if (centre.size() == 2) r.lon = centre[0], r.lat = centre[1];
    if (allBands) {
        r.bands.clear();
        // Any --bands list is replaced by every band: 21 for OLCI, 9 for SLSTR.
        for (int b = 1; b <= (olci ? 21 : 9); ++b) r.bands.push_back(b);
    }
    for (int b : r.bands)
        if (b > (olci ? 21 : 9)) return fail("--bands: SLSTR bands are 1 to 9", 2);
    // The start time is checked before anything is written. The name is computed a second time
    // only to fetch its error text.
    if (!synth::sentinel3ProductName(r)) return fail(synth::sentinel3ProductName(r).error(), 2);

    const auto written = synth::writeSentinel3Product(dir, r);
    if (!written) return fail(written.error(), 1);
    station::Json files = station::Json::array();
    // The directory's entries are sorted because directory_iterator yields them in no set order.
    for (const auto& e : std::filesystem::directory_iterator(*written))
        files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    // Rows and columns repeat the defaults writeSentinel3Product applies (OLCI 4091 by 4865, SLSTR
    // 2400 by 3000), so the JSON matches the files' sizes.
    std::cout << station::jsonLine({{"product", written->string()},
                                    {"rows", r.rows > 0 ? r.rows
                                             : olci     ? 4091
                                                        : 2400},
                                    {"columns", r.columns > 0 ? r.columns
                                                : olci        ? 4865
                                                              : 3000},
                                    {"files", files}})
              << '\n';
    return 0;
}
