// The main window's channel scatter: Plots > "(Temperature scatter)" reads the composite
// entries' three channels in the square around the last click on the picture from the file,
// charts them in the "Brightness temperature plot" window and outlines the square; the
// chart's selections light the matching cells on the picture.

#include <QGroupBox>
#include <QLineEdit>
#include <QStatusBar>

#include "viewer/analysis/scatter_space.h"
#include "viewer/analysis/selection_colour.h"
#include "viewer/analysis/ui/scatter_window.h"
#include "viewer/compose/recipes.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {
std::optional<int> channelEntry(const QLineEdit* entry) {
    bool ok = false;
    const int k = entry->text().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return std::abs(k);  // a negative entry inverts the plane; the channel is its magnitude
}
}  // namespace

void MainWindow::addScatterCommands() {
    commands_["Plots/(Temperature scatter)"] = [this] { ttriple(); };
}

ScatterWindow* MainWindow::scatterWindow() {
    if (!scatterWindow_) {
        scatterWindow_ = new ScatterWindow(this);
        connect(scatterWindow_, &ScatterWindow::selected, this,
                [this](analysis::ScatterSelection s) { scatterSelection(s); });
    }
    return scatterWindow_;
}

void MainWindow::ttriple() {
    // Sentinel-3 pictures will scatter their own bytes; until then only the SEVIRI kinds.
    if (viewer_->prodnr < 0 || viewer_->prodnr > 6)
        return host_->message("Scatter not available for this product");
    // The composite entries name the channels: show them if they are hidden.
    viewer_->controls.compositionPanel = true;
    compositionBox_->setVisible(true);
    std::array<int, 3> k{};
    const QLineEdit* entries[] = {red_, green_, blue_};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto c = channelEntry(entries[i]);
        if (!c)
            return host_->message(QString("'%1' is not a channel number").arg(entries[i]->text()).toStdString());
        k[i] = *c;
    }
    const auto channels = analysis::scatterChannels(k[0], k[1], k[2]);
    if (!channels) return host_->message(channels.error());

    auto* window = scatterWindow();
    window->nameModes(*channels);
    station::BusyScope busy(*host_);
    auto run = analysis::runScatter(viewer_->overlayContext(), *channels, viewer_->clickposx,
                                    viewer_->clickposy, window->radius());
    if (!run) return host_->message(run.error());
    if (run->incomplete) statusBar()->showMessage("The file ends early; its missing lines read 0");

    const auto mode = window->mode();
    const auto dots = window->dots();
    const analysis::RecipeColour recipe =
        dots == analysis::ScatterDots::Dust ? compose::colcuadust : compose::colcuanatu;
    const auto kept = window->keepPoints() ? std::optional<std::uint32_t>(keptColour_) : std::nullopt;
    ScatterChart chart{*channels, analysis::scatterTitle(mode, *channels), {}, {}, run->stats, {},
                       analysis::standardised(run->samples, run->stats)};
    chart.points.reserve(run->samples.size());
    chart.colours.reserve(run->samples.size());
    for (const auto& s : run->samples) {
        chart.points.push_back(analysis::scatterPoint(mode, s));
        chart.colours.push_back(analysis::scatterColour(mode, dots, recipe, s, kept));
    }
    const auto& st = run->stats;
    if (st.rRG && st.rRB && st.rGB) chart.principal = compose::calc_mycomp(*st.rRG, *st.rRB, *st.rGB);
    window->showScatter(chart);
    window->say(QString("Square of radius %1 around %2, %3")
                    .arg(analysis::scatterRadius(window->radius()))
                    .arg(viewer_->clickposx)
                    .arg(viewer_->clickposy));
    window->show();
    window->raise();
    keptColour_ = analysis::nextKeptColour(keptColour_);
    if (const auto outline = analysis::squareOutline(viewer_->overlayContext(), *run))
        viewer_->marks.push_back(*outline);
    scatterMode_ = mode;
    scatterLast_ = std::move(*run);
    showPicture();
}

void MainWindow::scatterSelection(analysis::ScatterSelection s) {
    if (!scatterLast_) return;  // nothing charted yet
    const auto colour = analysis::selectionColour(++selections_);
    const auto ctx = viewer_->overlayContext();
    for (const auto& sample : analysis::scatterSelected(scatterLast_->samples, scatterMode_, s))
        for (const auto& p : analysis::highlightPixels(ctx, sample)) {
            if (p.x >= viewer_->picture.width || p.y >= viewer_->picture.height) continue;
            auto* px = viewer_->picture.pixel(p.x, p.y);
            px[0] = colour.r, px[1] = colour.g, px[2] = colour.b;
        }
    scatterWindow()->markSelection(s, colour);
    showPicture();
}

}  // namespace tesmar::ui
