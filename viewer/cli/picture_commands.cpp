// `tesmar show`: the picture the viewer makes, written as PNG with no display.

#include "common/clock.h"
#include "viewer/cli/shown_picture.h"
#include "viewer/viewer.h"

namespace tesmar::cli {

namespace {

int show(const ShowOptions& o, CommandRun& run) {
    CommandHost host;
    const station::SystemClock clock;
    Viewer v(host, clock, stationOf(o.dir));
    if (auto refused = makeShownPicture(v, host, o, run)) return *refused;
    return writeShownPicture(v, host, o, run);
}

}  // namespace

void declarePictureCommands(CLI::App& app, CommandRun& run) {
    auto o = std::make_shared<ShowOptions>();
    auto* c = app.add_subcommand("show", "the picture the viewer makes, as PNG");
    declareShowOptions(*c, *o, kChannels | kWindow | kRendering | kOverlays | kZoom | kRemap);
    c->footer(kShowFooter);
    runs(*c, run, o, &show);
}

}  // namespace tesmar::cli
