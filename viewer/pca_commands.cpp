// Merge > "Principal components": the correlation of the eleven VIS/IR channels around the
// point, the station's pca program turning it into component weights, and the picture of the
// three components, with coasts and rendering as for every composite.

#include <algorithm>

#include "viewer/analysis/pca_program.h"
#include "viewer/compose/correlation.h"
#include "viewer/viewer.h"

namespace tesmar {

bool Viewer::pca(int x, int y, analysis::PcaReport* report) {
    const auto refuse = [this](const std::string& why) {
        host.message(why);
        return false;
    };
    // The weights mix the eleven channels of the VIS/IR grid: an HRV picture, plain or
    // coloured, has no place in them.
    if (shown.hrvSingle || prodnr == 4)
        return refuse("Principal components are not made from an HRV picture");
    // The point is read on the window's own grid, which a zoomed picture no longer shows.
    if (zoom.depth() > 0) return refuse("Principal components are made on an unzoomed picture");
    if (scene.fich.empty() || !std::filesystem::exists(scene.fich)) {
        abrefiche();
        if (scene.fich.empty() || !std::filesystem::exists(scene.fich)) return false;
    }
    for (int k = 1; k <= analysis::kPcaChannels; ++k)
        if (!scene.channelPresent(k))
            return refuse("Channel " + std::to_string(k) +
                          " is not in this file: principal components need channels 1 to 11");
    if (ncha > 11) {
        ncha = 1;
        controls.channel = std::string("1");
        nomcan();
    }
    if (!leedatos()) return false;
    if (window.empty()) return refuse("The chosen centre lies outside the stored image");

    const auto geometry = display::PictureGeometry::visIr(window);
    x = std::clamp(x, 0, std::max(geometry.width - 1, 0));
    y = std::clamp(y, 0, std::max(geometry.height - 1, 0));
    const auto correlation =
        compose::two_channel_tt_correl(scene, window, geometry, x, y, cdo_ / "corris.txt");
    if (!correlation) return refuse(correlation.error());
    analysis::PcaReport unused;
    auto& r = report ? *report : unused;
    r.x = x;
    r.y = y;
    r.pca_va = correlation->pca_va;
    r.cells = correlation->cells;
    if (!correlation->pca_va)
        return refuse(
            "A channel does not vary around the point: no principal components can be formed");
    const auto weights = analysis::runPcaProgram(cdo_);
    if (!weights) return refuse(weights.error());
    r.weights = *weights;

    const station::BusyScope busy(host);
    const auto built = analysis::pcaPicture(scene, window, *weights, x, y, g, fx);
    if (!built.ok) return refuse(built.error);
    r.blocks = built.blocks;
    // `prodnr` keeps the kind of the picture the components replaced.
    shows_single = false;
    zoominchiv = false;
    shown.hrvSingle = false;
    shown.geometry = geometry;
    shown.incomplete = built.incomplete;
    rangeLabel.clear();
    superoverl();
    legend.clear();
    picture =
        controls.automaticStretch
            ? display::bitmapea_c(g, geometry, display::PictureKind::Composite, contrastControls())
            : display::bitmapea(g, geometry);
    title = "pca ";
    host.status(built.incomplete ? title + " (the file ends early: part of the picture is missing)"
                                 : title);
    marks.clear();
    drawMapMarks();
    pictureMade = true;
    return true;
}

}  // namespace tesmar
