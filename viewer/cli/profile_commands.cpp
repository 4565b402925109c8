// `tesmar profile`: the IASI sounding the profile view would plot for a click at a place, as
// JSON: the first sounding in the place's whole degree, with its levels.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/analysis/profile_data.h"
#include "viewer/cli/command_table.h"
#include "viewer/formats/bufr_profiles.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::within;

// lon and lat start at 0, but both are required options, so a successful parse always replaces
// them.
struct ProfileOptions {
    std::string file;
    double lon = 0, lat = 0;
};

// Turns a missing level value into JSON null, so each level row keeps three entries; a level with
// no humidity prints as [coordinate, temperature, null].
Json orNull(const std::optional<double>& v) {
    return v ? Json(*v) : Json();
}

int profile(const ProfileOptions& o, CommandRun& run) {
    // The file is opened in binary and read whole into a byte vector below, because the BUFR
    // reader takes the full buffer rather than a stream.
    std::ifstream in(o.file, std::ios::binary);
    // A folder opens as a stream on Linux, and its first read throws: refused here.
    if (!in || std::filesystem::is_directory(o.file))
        return fail(run.err, o.file + ": cannot be opened");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    using formats::BufrProduct;
    const auto reading = formats::readBufrProduct(bytes, BufrProduct::Iasi, {}, true);
    // When nothing could be decoded, the error line carries the reader's explanation, built from
    // the messages it met, after the file name.
    if (!reading.anyRead())
        return fail(run.err,
                    o.file + ": " + formats::whyNothingRead(reading.messages, BufrProduct::Iasi));
    const auto data = formats::profileDataOf(reading);
    // soundingAt gives an index into data.soundings, or nothing when no sounding falls in the
    // place's degree.
    const auto found = analysis::soundingAt(data, o.lon, o.lat);
    // Every key is present from the start, with null values, so the output line has the same shape
    // whether or not a sounding matched; only the sounding count is always filled.
    Json j{{"soundings", data.soundings.size()},
           {"index", Json()},
           {"lon_tenths", Json()},
           {"lat_tenths", Json()},
           {"levels", Json()}};
    if (found) {
        const auto& s = data.soundings[*found];
        Json levels = Json::array();
        for (const auto& l : analysis::profileLevels(s))
            levels.push_back(Json::array({orNull(l.coordinate), orNull(l.temperature),
                                          orNull(l.humidity)}));
        // Reported from 1: the sounding at index 2 prints as 3.
        j["index"] = *found + 1;
        j["lon_tenths"] = s.lonTenths;
        j["lat_tenths"] = s.latTenths;
        j["levels"] = std::move(levels);
    }
    // Exits 0 even when no sounding matched; that case shows as the null fields.
    run.out << station::jsonLine(j) << '\n';
    return 0;
}

}  // namespace

void declareProfileCommands(CLI::App& app, CommandRun& run) {
    // The options live in a shared_ptr handed to runs with the handler, so the parse targets
    // outlive this declaring function.
    auto o = std::make_shared<ProfileOptions>();
    auto* c = app.add_subcommand(
        "profile", "the IASI temperature and humidity profile at a place, as the profile view plots it");
    c->add_option("FILE", o->file, "an IASI sounding file (BUFR)")->required();
    c->add_option("--lon", o->lon, "longitude of the place, degrees east")
        ->required()
        ->check(within(-180, 180, "a longitude"));
    c->add_option("--lat", o->lat, "latitude of the place, degrees north")
        ->required()
        ->check(within(-90, 90, "a latitude"));
    c->footer(
        R"(The sounding shown is the first one read whose position, cut to whole degrees, equals the
place rounded to whole degrees. "levels" lists [coordinate, temperature K, humidity ppm] per
level, null where the file left a value missing; "index" counts soundings from 1. With no
sounding in that degree, "index", the position and "levels" are null.)");
    runs(*c, run, o, &profile);
}

}  // namespace tesmar::cli
