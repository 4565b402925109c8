// `tesmar bufr`: what a product window reads from a BUFR file (soundings, motion vectors,
// instability indices, IASI soundings) as JSON, or the radar composite written as the grid CSV.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "common/atomic_file.h"
#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/formats/bufr_products.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::oneOf;
using station::cli::wholeWithin;
using namespace tesmar::formats;

struct BufrOptions {
    std::string file;
    std::string product;
    int channel = 1;
    int index = 5;
    bool profiles = false;
    std::string out;
    std::string dir;
};

Json codedOrNull(std::int64_t coded) {
    return coded == kMissingCoded ? Json() : Json(coded);
}

Json messagesJson(const std::vector<ReadMessage>& messages) {
    Json list = Json::array();
    for (const auto& r : messages) {
        const auto& m = r.message;
        list.push_back(Json{{"offset", m.offset},
                            {"totalLength", m.totalLength},
                            {"edition", m.edition},
                            {"subsets", m.subsets},
                            {"descriptor", m.descriptor()},
                            {"compressed", m.compressed},
                            {"status", r.status}});
    }
    return list;
}

Json pairsJson(const std::vector<std::pair<std::int64_t, std::int64_t>>& pairs) {
    Json list = Json::array();
    for (const auto& [a, b] : pairs) list.push_back(Json::array({codedOrNull(a), codedOrNull(b)}));
    return list;
}

Json observationJson(const BufrObservation& o) {
    Json coded = Json::object();
    for (const auto& [element, value] : o.coded)
        coded[std::to_string(element)] = codedOrNull(value);
    Json j{{"message", o.message},   {"subset", o.subset},
           {"latitude", o.latitude}, {"longitude", o.longitude},
           {"coded", coded},         {"value", o.value ? Json(*o.value) : Json()}};
    if (o.profiles) {
        j["levels"] = o.profiles->levels;
        j["profile"] = pairsJson(o.profiles->first);
        j["profile2"] = pairsJson(o.profiles->second);
    }
    return j;
}

// The grid, row after row, one value a line, under a temporary name until complete.
station::Result<std::uintmax_t> writeRadarCsv(const std::filesystem::path& out,
                                              const RadarDecoding& radar) {
    std::error_code ec;
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    return station::writeFileAtomically(
        out,
        [&](std::ostream& s) {
            for (auto v : radar.grid) s << static_cast<int>(v) << '\n';
            return static_cast<bool>(s);
        },
        station::IfExists::Replace);
}

// Every option belongs to one product: one given for another would silently do nothing.
std::string misplacedOption(const BufrOptions& o, const CLI::App& c) {
    if (c.count("--channel") && o.product != "sounding") return "--channel is for soundings";
    if (c.count("--index") && o.product != "gii")
        return "--index is for the instability product (gii)";
    if (o.profiles && o.product != "iasi") return "--profiles is for IASI soundings";
    if ((c.count("--out") || c.count("--dir")) && o.product != "radar")
        return "--out and --dir are for the radar grid";
    return {};
}

int bufr(const BufrOptions& o, CommandRun& run) {
    std::ifstream in(o.file, std::ios::binary);
    if (!in) return fail(run.err, o.file + ": cannot be opened");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const auto product = *bufrProductNamed(o.product);

    if (product == BufrProduct::Radar) {
        const auto r = readBufrRadar(bytes);
        if (!r.anyRead()) return fail(run.err, o.file + ": " + whyNothingRead(r.messages, product));
        const auto out =
            o.out.empty() ? stationOf(o.dir) / "creas" / "radar.csv" : std::filesystem::path(o.out);
        if (auto written = writeRadarCsv(out, r.radar); !written)
            return fail(run.err, written.error());
        run.out << station::jsonLine(Json{{"product", o.product},
                                          {"messages", messagesJson(r.messages)},
                                          {"rows", r.radar.rows},
                                          {"columns", r.radar.columns},
                                          {"out", out.string()}});
        return 0;
    }

    const auto r =
        readBufrProduct(bytes, product, {.channel = o.channel, .index = o.index}, o.profiles);
    if (!r.anyRead()) return fail(run.err, o.file + ": " + whyNothingRead(r.messages, product));
    Json observations = Json::array();
    for (const auto& obs : r.observations) observations.push_back(observationJson(obs));
    run.out << station::jsonLine(Json{{"product", o.product},
                                      {"messages", messagesJson(r.messages)},
                                      {"observations", std::move(observations)},
                                      {"kept", r.kept}});
    return 0;
}

}  // namespace

void declareBufrCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<BufrOptions>();
    auto* c = app.add_subcommand(
        "bufr", "the observations a product window reads from a BUFR file, as JSON");
    c->add_option("FILE", o->file, "a BUFR file")->required();
    c->add_option("--product", o->product, "sounding, amv, gii, iasi or radar")
        ->required()
        ->check(oneOf({"sounding", "amv", "gii", "iasi", "radar"}, "a BUFR product"));
    c->add_option("--channel", o->channel,
                  "sounding channel (limited to the instrument's channels)")
        ->capture_default_str()
        ->check(wholeWithin(1, 19, "a sounding channel"));
    c->add_option("--index", o->index,
                  "instability product: 1 K, 2 KO, 3 lifted index, 4 maximum buoyancy, 5 water")
        ->capture_default_str()
        ->check(wholeWithin(1, 5, "an instability product"));
    c->add_flag("--profiles", o->profiles,
                "IASI: the level pairs of both profiles of each observation");
    c->add_option("--out", o->out, "radar: the grid CSV (default STATION/creas/radar.csv)");
    stationDirOption(*c, o->dir,
                     "radar: the station directory receiving creas/radar.csv (default: here)");
    c->footer(
        R"(Each message carries its status: "read" or why it was passed over. Observations without a
position are dropped; "value" (null when missing) is the element the window shows, in its unit
(kelvin, hectopascals, kelvin or millimetres); "coded" holds the kept elements by their number
in the product's layout. "kept" counts the observations with a value.)");
    c->callback([&run, o, c] {
        run.action = [&run, o, c] {
            if (const auto why = misplacedOption(*o, *c); !why.empty())
                return usage(run.err, "bufr", why);
            return bufr(*o, run);
        };
    });
}

}  // namespace tesmar::cli
