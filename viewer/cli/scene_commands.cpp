// `tesmar info`, `tesmar value` and `tesmar nav`: the facts of a Native file, the value at a
// point, and the satellite's navigation both ways.

#include <ostream>

#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/scene/native_scene.h"
#include "viewer/scene/navigation.h"
#include "viewer/scene/point_value.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::jsonLine;
using station::cli::wholeWithin;
using station::cli::within;

struct InfoOptions {
    std::string file;
};

// Reads only the file's header, so the facts need no image data.
int info(const InfoOptions& o, CommandRun& run) {
    const auto s = readNativeHeader(o.file);
    if (!s) return fail(run.err, s.error());
    // slope and offset are parallel arrays in the order of the header's calibration entries, entry
    // i for both.
    Json slope = Json::array(), offset = Json::array();
    for (const auto& c : s->calibration) {
        slope.push_back(c.slope);
        offset.push_back(c.offset);
    }
    Json j;
    j["bsc"] = s->bsc;
    // Header fields of other numeric types are cast to double, int or long long so the JSON
    // library gets a type it stores.
    j["salong"] = static_cast<double>(s->salong);
    j["p95"] = static_cast<double>(s->p95);
    j["b105"] = static_cast<int>(s->b105);
    j["sol"] = s->sol;
    j["nol"] = s->nol;
    j["eac"] = s->eac;
    j["wec"] = s->wec;
    j["hrv_eac"] = s->hrv_eac;
    j["hrv_eac_nor"] = s->hrv_eac_nor;
    j["hrv_wec"] = s->hrv_wec;
    j["vis_off_h"] = s->vis_off_h;
    j["nopico_hrv"] = s->nopico_hrv;
    j["nobyco"] = s->nobyco;
    j["nobyco_hrv"] = s->nobyco_hrv;
    j["blocall"] = static_cast<long long>(s->blocall);
    j["cn"] = std::vector<int>(s->cn.begin(), s->cn.end());
    j["nnn"] = s->nnn;
    j["channels"] = s->channels;
    j["slope"] = slope;
    j["offset"] = offset;
    run.out << jsonLine(j) << '\n';
    return 0;
}

struct ValueOptions {
    std::string file;
    int channel = 0;
    double lon = 0, lat = 0;
};

int value(const ValueOptions& o, CommandRun& run) {
    const auto s = readNativeHeader(o.file);
    if (!s) return fail(run.err, s.error());
    // pointValue does the navigation and the count lookup; a place off the disk or out of the file
    // comes back as an error and exits through fail.
    const auto p = pointValue(*s, o.channel, o.lon, o.lat);
    if (!p) return fail(run.err, p.error());
    Json j;
    j["line"] = p->line;
    j["column"] = p->column;
    // Only channel 12 reports hrv_line, its line on the 11136-line HRV grid; line and column stay
    // on the 3712 grid.
    if (o.channel == 12) j["hrv_line"] = p->hrvLine;
    j["count"] = p->count;
    j["value"] = p->value;
    // Channels 4 to 11 are in kelvin; channels 1 to 3 and 12 are in percent.
    j["unit"] = o.channel >= 4 && o.channel <= 11 ? "K" : "%";
    run.out << jsonLine(j) << '\n';
    return 0;
}

struct NavOptions {
    std::vector<double> lonlat;
    std::vector<int> grid;
    std::string file;
};

// Without --file the default context is used; a Native file sets lonShift from its p95 field, for
// a satellite not at 0 degrees.
int navigate(const NavOptions& o, CommandRun& run) {
    nav::Context ctx;
    if (!o.file.empty()) {
        const auto s = readNativeHeader(o.file);
        if (!s) return fail(run.err, s.error());
        ctx.lonShift = s->p95;
    }
    Json j;
    // The option group makes exactly one of --lonlat and --grid present, each with two numbers, so
    // the else branch may read grid[0] and grid[1].
    if (o.lonlat.size() == 2) {
        const double lon = o.lonlat[0], lat = o.lonlat[1];
        const auto g = nav::geoToVisIr(lon, lat, ctx);
        const auto h = nav::geoToHrv(lon, lat, ctx);
        // Both grids must take the point, or the command fails and prints nothing.
        if (!g || !h) return fail(run.err, "the point is not visible from the satellite");
        j["lon"] = lon;
        j["lat"] = lat;
        j["line"] = g->line;
        j["column"] = g->column;
        j["hrv_line"] = h->line;
        j["hrv_column"] = h->column;
    } else {
        const int line = o.grid[0], column = o.grid[1];
        // The reverse direction; a position off the Earth's disk gives no coordinates and the
        // command fails.
        const auto p = nav::lintogeo(line, column, ctx);
        if (!p) return fail(run.err, "that grid position is off the Earth's disk");
        j["line"] = line;
        j["column"] = column;
        j["lon"] = p->lon;
        j["lat"] = p->lat;
    }
    run.out << jsonLine(j) << '\n';
    return 0;
}

}  // namespace

void declareSceneCommands(CLI::App& app, CommandRun& run) {
    {
        // Each subcommand gets its own shared_ptr of options inside its own block, so the three
        // declarations share no state.
        auto o = std::make_shared<InfoOptions>();
        auto* c = app.add_subcommand("info", "the facts of a Native file as JSON");
        c->add_option("FILE.nat", o->file, "a Native file")->required();
        runs(*c, run, o, &info);
    }
    {
        auto o = std::make_shared<ValueOptions>();
        auto* c =
            app.add_subcommand("value", "the grid position, stored count and value at a point");
        c->add_option("FILE.nat", o->file, "a Native file")->required();
        c->add_option("--channel", o->channel, "channel 1 to 12")
            ->type_name("K")
            ->required()
            ->check(wholeWithin(1, 12, "a channel"));
        c->add_option("--lon", o->lon, "longitude -180 to 180 (degrees east)")
            ->type_name("LON")
            ->required()
            ->check(within(-180, 180, "a longitude"));
        c->add_option("--lat", o->lat, "latitude -90 to 90 (degrees north)")
            ->type_name("LAT")
            ->required()
            ->check(within(-90, 90, "a latitude"));
        c->footer(
            "Values are brightness temperatures in kelvin for channels 4 to 11 and albedo in "
            "percent for the "
            "others. Lines count from the south, columns from the east of the 3712 x 3712 grid "
            "(HRV lines on the "
            "11136 x 11136 grid).");
        runs(*c, run, o, &value);
    }
    {
        auto o = std::make_shared<NavOptions>();
        auto* c = app.add_subcommand("nav", "grid position <-> longitude and latitude");
        // Exactly one of the two ways.
        auto* way = c->add_option_group("direction", "one of");
        auto* lonlat =
            way->add_option("--lonlat", o->lonlat, "the grid position of a point (degrees)")
                ->type_name("LON LAT")
                ->expected(2);
        // application_index applies each check to one number of the pair, so the first is checked
        // as a longitude and the second as a latitude.
        lonlat->check(within(-180, 180, "a longitude").application_index(0));
        lonlat->check(within(-90, 90, "a latitude").application_index(1));
        auto* grid = way->add_option("--grid", o->grid, "the point at a grid position (1 to 3712)")
                         ->type_name("LINE COLUMN")
                         ->expected(2);
        grid->check(wholeWithin(1, 3712, "a grid line").application_index(0));
        grid->check(wholeWithin(1, 3712, "a grid column").application_index(1));
        way->require_option(1);
        c->add_option("--file", o->file, "a Native file whose satellite is not at 0 degrees")
            ->type_name("FILE.nat");
        runs(*c, run, o, &navigate);
    }
}

}  // namespace tesmar::cli
