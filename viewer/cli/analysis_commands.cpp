// `tesmar timeseries`: the values of up to three locations through a series of Native files,
// and the lines the "Time display" window draws of them, as JSON.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/analysis/series_reading.h"
#include "viewer/cli/command_table.h"
#include "viewer/scene/scene_time.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;
using station::cli::within;

// The defaults 9, 10 and 0 are the same as the entries of the Time display window.
struct TimeSeriesOptions {
    std::string locations;
    std::vector<std::string> files;
    int channel = 9, difference = 10;
    double factor = 0;
};

int timeseries(const TimeSeriesOptions& o, CommandRun& run) {
    // The whole locations file is read as text in binary mode.
    std::ifstream in(o.locations, std::ios::binary);
    // A folder opens as a stream on Linux, and its first read throws: refused here.
    if (!in || std::filesystem::is_directory(o.locations))
        return fail(run.err, o.locations + ": cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A parse failure is reported after the file name.
    const auto locations = analysis::parseLocations(text);
    if (!locations) return fail(run.err, o.locations + ": " + locations.error());

    std::vector<analysis::SeriesFile> read;
    std::vector<std::vector<std::optional<analysis::LocationPlace>>> places;
    Json skipped = Json::array();
    // A file that cannot be read is listed with its reason and kept out of read. read and places
    // grow together, so one index serves both.
    for (const auto& f : o.files) {
        auto r = analysis::readSeriesFile(f, *locations);
        if (!r) {
            skipped.push_back(Json{{"file", f}, {"skipped", r.error()}});
            continue;
        }
        read.push_back(std::move(r->file));
        places.push_back(std::move(r->places));
    }
    // Nothing read at all is a refusal, not an empty series.
    if (read.empty()) return fail(run.err, "no file of the series could be read: " + skipped.front()["skipped"].get<std::string>());
    // seriesChart receives the channel, difference channel and factor as one SeriesChannels.
    const auto chart = analysis::seriesChart(read, *locations, {o.channel, o.difference, o.factor});
    if (!chart) return fail(run.err, chart.error());

    Json j;
    j["locations"] = Json::array();
    for (const auto& l : *locations) j["locations"].push_back(Json{{"name", l.name}, {"lon", l.lon}, {"lat", l.lat}});
    j["files"] = Json::array();
    // Minutes count from the first file in the chart's order. For example, a file 900 seconds
    // later gets 15.
    const auto oldest = chart->order.empty() ? 0 : *sceneEpoch(read[static_cast<std::size_t>(chart->order.front())].bsc);
    for (const int k : chart->order) {
        const auto& f = read[static_cast<std::size_t>(k)];
        Json values = Json::array();
        for (std::size_t l = 0; l < f.locations.size(); ++l) {
            const auto& place = places[static_cast<std::size_t>(k)][l];
            // A location without values in this file, or without a place, is left out. Locations
            // are numbered from 1.
            if (!f.locations[l] || !place) continue;
            values.push_back(Json{{"location", l + 1},
                                  {"line", place->line},
                                  {"column", place->column},
                                  {"cells", *f.locations[l]}});
        }
        j["files"].push_back(Json{{"file", f.name},
                                  {"bsc", f.bsc},
                                  {"minutes", (*sceneEpoch(f.bsc) - oldest) / 60},
                                  {"values", std::move(values)}});
    }
    // Files that could not be read come after all the read files.
    for (auto& s : skipped) j["files"].push_back(std::move(s));
    j["series"] = Json::array();
    for (std::size_t l = 0; l < chart->series.size(); ++l)
        j["series"].push_back(Json{{"location", l + 1}, {"points", chart->series[l]}});
    j["title"] = chart->title;
    j["axis"] = chart->axis;
    // Everything is written as one JSON line.
    run.out << station::jsonLine(j) << '\n';
    return 0;
}

}  // namespace

void declareAnalysisCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<TimeSeriesOptions>();
    auto* c = app.add_subcommand("timeseries", "values of up to three locations through a series of Native files, as JSON");
    c->add_option("FILE.nat", o->files, "the Native files of the series")->required();
    c->add_option("--locations", o->locations, "the locations file (first line skipped; then LON*100 LAT*100 NAME)")
        ->type_name("LOCS.txt")
        ->required();
    c->add_option("--channel", o->channel, "the channel plotted")->capture_default_str()->check(wholeWithin(1, 12, "a channel"));
    c->add_option("--difference", o->difference, "the channel taken from it, 0 for none")
        ->capture_default_str()
        ->check(wholeWithin(0, 12, "a channel or 0"));
    c->add_option("--factor", o->factor, "the \"/10* channel\" entry: the value is A - F/10 x B")
        ->capture_default_str()
        ->check(within(-1e6, 1e6, "a factor"));
    c->footer(R"(Per file, in time order, the 3 x 3 values of all twelve channels around each location (kelvin for
channels 4 to 11, albedo in percent otherwise; cells[channel-1][3 x row + column], row and column from
the south-east, cell 4 the location's own pixel). A location off the disk or whose cells leave the
stored area has no values in that file; a file that cannot be read is listed with why. Each series
holds [minutes since the oldest file, value] where the channel (and the difference channel) is above 0.)");
    runs(*c, run, o, &timeseries);
}

}  // namespace tesmar::cli
