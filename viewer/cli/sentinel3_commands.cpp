// `tesmar sentinel3`: a Sentinel-3 product directory drawn as "Polar" > "Sentinel" draws it,
// the overview of the whole frame, or with --zoom the full-resolution view that Zoom in on the
// overview opens.

#include <ostream>

#include "common/command_line.h"
#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/display/png_writer.h"
#include "viewer/missions/sentinel3_picture.h"

namespace tesmar::cli {

namespace {

using station::Json;
using station::cli::wholeWithin;

// Filled by the options declared below: rgb holds three entries only when --rgb is given, since it
// expects exactly three, and zoom holds two only when --zoom is given; otherwise both stay empty
// and the command takes the per-kind default colours and the overview.
struct Sentinel3Options {
    std::string product, out, dir;
    std::vector<int> rgb;
    bool coast = false;
    std::vector<int> zoom;
    int contrast = 0;
    bool noStretch = false;
};

// Gives one entry per plane of s.extremes: the maximum (second) or minimum (first) of its pair, or
// null where a plane has no extremes. Any product that is not SLSTR gets a single null instead of
// an array, which is what the footer promises for OLCI.
Json extremesJson(const missions::Sentinel3Source& s, bool maximum) {
    if (s.frame.kind != missions::Sentinel3Kind::Slstr) return Json();
    Json out = Json::array();
    for (const auto& e : s.extremes)
        out.push_back(e ? Json(maximum ? e->second : e->first) : Json());
    return out;
}

// Resolves the product directory and its kind, builds the request, draws the overview or the full
// view, writes the PNG, and only then prints one JSON line. It returns 0, or the code from fail
// with its message on run.err.
int sentinel3(const Sentinel3Options& given, CommandRun& run) {
    // A file of the product names its directory, as the desktop's file dialog takes it; any
    // other file is refused as itself, not as the folder that happens to hold it.
    Sentinel3Options o = given;
    // Using the error_code overloads makes an unreadable path simply not a file or directory,
    // rather than an exception.
    std::error_code ec;
    // A file inside a product is turned into its folder. A radiance file of an OLCI product, for
    // example, becomes the product directory. The folder's kind is tested first, so a stray file
    // is reported under its own name.
    if (std::filesystem::is_regular_file(o.product, ec)) {
        const auto folder = std::filesystem::path(o.product).parent_path();
        if (!missions::sentinel3KindOf(folder))
            return fail(run.err, o.product + ": is a file, not a Sentinel-3 product directory");
        o.product = folder.string();
    }
    if (!std::filesystem::is_directory(o.product, ec))
        return fail(run.err, o.product + ": no such directory");
    // The kind is looked up again on the final path, so a directory given directly gets the same
    // check as a folder reached from a file.
    const auto kind = missions::sentinel3KindOf(o.product);
    if (!kind) return fail(run.err, o.product + ": " + kind.error());
    // Refused before anything is read, since the footer says SLSTR products carry no coast points.
    if (o.coast && *kind == missions::Sentinel3Kind::Slstr)
        return fail(run.err,
                    o.product + ": SLSTR products carry no coast points (--coast is for OLCI)");
    missions::Sentinel3Request request;
    request.product = o.product;
    // The --rgb check accepts 1 to 21 for either kind; without --rgb, OLCI takes kOlciDefaultRgb
    // and anything else takes kSlstrDefaultRgb.
    if (o.rgb.size() == 3)
        request.rgb = {o.rgb[0], o.rgb[1], o.rgb[2]};
    else
        request.rgb = *kind == missions::Sentinel3Kind::Olci ? missions::kOlciDefaultRgb
                                                             : missions::kSlstrDefaultRgb;
    request.coast = o.coast;
    request.station = stationOf(o.dir);
    request.contrast = o.contrast;
    request.stretch = !o.noStretch;
    display::Raster g;
    // Exactly two --zoom entries select the full view around overview position (X, Y); any other
    // size falls back to the overview.
    const auto p = o.zoom.size() == 2
                       ? missions::sentinel3FullView(request, nullptr, o.zoom[0], o.zoom[1], g)
                       : missions::sentinel3Overview(request, g);
    if (!p) return fail(run.err, p.error());
    // A failed write returns before the JSON, so a JSON line on run.out always means the PNG
    // exists.
    const auto png = display::writePng(p->picture, o.out);
    if (!png) return fail(run.err, png.error());
    const auto& f = p->source.frame;
    Json files = Json::array();
    for (const auto& file : f.files()) files.push_back(file.string());
    // step_rows and step_columns follow the footer. For R = 4091 rows, 4091 div 740 = 5, so
    // step_rows = 6, and overview row 700 reads product row 4200, which is beyond the frame and
    // drawn black.
    const Json j{{"out", o.out},
                 {"width", p->picture.width},
                 {"height", p->picture.height},
                 {"product", missions::sentinel3KindName(f.kind)},
                 {"rows", f.rows},
                 {"columns", f.columns},
                 {"step_rows", f.steps.rows},
                 {"step_columns", f.steps.columns},
                 {"files", files},
                 {"view", p->full ? "full" : "overview"},
                 {"minimum", extremesJson(p->source, false)},
                 {"maximum", extremesJson(p->source, true)},
                 {"coast_points", p->coastPoints ? Json(*p->coastPoints) : Json()},
                 {"title", p->title},
                 {"prodnr", p->prodnr}};
    run.out << station::jsonLine(j) << '\n';
    return 0;
}

}  // namespace

// Registers the sentinel3 subcommand. Its options live in a shared Sentinel3Options that is handed
// to runs together with the command function.
void declareSentinel3Commands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<Sentinel3Options>();
    auto* c =
        app.add_subcommand("sentinel3",
                           "an OLCI or SLSTR product directory of Sentinel-3: the overview, or "
                           "the full view around an overview position");
    c->add_option("DIR", o->product, "the product directory (its name holds _OL_ or _SL_)")
        ->required();
    c->add_option("--rgb", o->rgb,
                  "the bands of red, green and blue: OLCI 1 to 21 (8 6 3), SLSTR 1 to 9 (3 2 1)")
        ->type_name("R G B")
        ->expected(3)
        ->check(wholeWithin(1, 21, "a band entry"));
    c->add_flag("--coast", o->coast, "OLCI: the points of STATION/coast.txt, white");
    // application_index makes each check apply to one entry: X is bounded by kSentinelGsize and Y
    // by kSentinelGsizev.
    c->add_option("--zoom", o->zoom, "the full view around this position of the overview")
        ->type_name("X Y")
        ->expected(2)
        ->check(wholeWithin(0, missions::kSentinelGsize, "an overview x").application_index(0))
        ->check(wholeWithin(0, missions::kSentinelGsizev, "an overview y").application_index(1));
    c->add_option("--contrast", o->contrast, "contrast level of the stretch, -2 to 4 (0)")
        ->check(wholeWithin(-2, 4, "a contrast level"));
    c->add_flag("--no-stretch", o->noStretch, "the planes' bytes as they are, not stretched");
    stationDirOption(*c, o->dir, "the station directory of coast.txt (default: here)");
    c->add_option("--out", o->out, "the picture (PNG)")->type_name("PICTURE.png")->required();
    // Worked with the full-view formula: with step_rows = 6 and Y = 100, picture row 0 shows
    // product row clamp(600 - 370, 0, R - 1) = 230.
    c->footer(
        R"(The picture is 921 x 741. R rows and C columns come from the band variables (OLCI OaNN_radiance in
OaNN_radiance.nc; SLSTR Sn_radiance_an in Sn_radiance_an.nc for n < 7, Sn_BT_io in Sn_BT_io.nc from
7); the three bands, and with --coast OLCI's geo_coordinates.nc, must have one shape. The overview
steps are step_rows = R div 740 + 1 and step_columns = C div 920 + 1: overview pixel (x, y) shows
product row step_rows.y and column step_columns.x, black beyond the frame. The full view around
overview position (X, Y) shows at (x, y) product row clamp(step_rows.Y + y - 370, 0, R - 1) and
column clamp(step_columns.X + x - 460, 0, C - 1); a position beyond the frame is refused. Planes
before the stretch (as --no-stretch writes them): OLCI the high byte of each 16-bit value; SLSTR
round((v - minimum) 255 / (maximum + 0.001 - minimum)), halves to even, with the plane's extremes
over the whole frame (minimum, maximum; null for OLCI). Fill values are 0 and left out of the
extremes. Coast points are the points of coast.txt strictly inside the picture's longitudes and
latitudes; each is drawn in the first cell whose longitude and latitude (hundredths of a degree)
div 3 are the point's, along a square spiral from the cell of the point before; coast_points
counts those found. prodnr is 49 for an overview, 50 for a full view.)");
    runs(*c, run, o, &sentinel3);
}

}  // namespace tesmar::cli
