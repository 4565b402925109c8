// The main window's graphic import: File > "Import graph" shows a picture of the station's
// images/ folder, Display > "Group enhance" and Remap > "Mercator group" process every picture
// of it into images_p/, and Merge > "RGB creator" builds one colour picture from one component
// of each of three pictures. Imported pictures fill the raster; they carry no navigation.

#include <QCoreApplication>
#include <QFileDialog>
#include <QStatusBar>

#include "viewer/compose/import_group.h"
#include "viewer/display/ui/fine_contrast_window.h"
#include "viewer/display/ui/remap_windows.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {
// Converts std::string texts into Qt strings for dialogs and the status bar.
QString q(const std::string& s) { return QString::fromStdString(s); }

// What a group did, in one message.
std::string groupSummary(const compose::GroupOutcome& outcome) {
    // The picture is singular only for exactly one. With 3 written and 1 failed the text is "3
    // pictures written to images_p; 1 not:", then one line per failure as "file: reason".
    const auto n = outcome.written.size();
    std::string text = std::to_string(n) + (n == 1 ? " picture" : " pictures") + " written to images_p";
    if (outcome.failed.empty()) return text;
    text += "; " + std::to_string(outcome.failed.size()) + " not:";
    for (const auto& f : outcome.failed) text += "\n" + f.file + ": " + f.reason;
    return text;
}
}  // namespace

// Four menu entries, one per command of this file; each runs at once without a window of its own.
void MainWindow::addImportCommands() {
    commands_["File/Import graph"] = [this] { importGraph(); };
    commands_["Display/Group enhance"] = [this] { groupEnhance(); };
    commands_["Remap/Mercator group"] = [this] { mercatorGroup(); };
    commands_["Merge/RGB creator"] = [this] { rgbCreator(); };
}

void MainWindow::showImported(const display::Image24& picture, const compose::ImportGeometry& geometry,
                              const std::string& title) {
    // The imported picture replaces the shown one entirely: marks and legend are cleared so
    // nothing from the previous picture is drawn over it, and the single-channel, HRV and
    // incomplete flags are reset.
    viewer_->picture = picture;
    viewer_->shown.geometry = geometry.picture();
    viewer_->shown.hrvSingle = false;
    viewer_->shown.incomplete = false;
    viewer_->shows_single = false;
    viewer_->marks.clear();
    viewer_->legend.clear();
    viewer_->title = title;
    viewer_->pictureMade = true;
    showPicture();
    enablePictureCommands();
    statusBar()->showMessage(q(title));
}

void MainWindow::importGraph() {
    // Each step returns early with its error message, so nothing is shown unless the file is
    // found, read and fitted.
    const auto file = compose::importGraphPicture(viewer_->cdo() / "images");
    if (!file) return host_->message(file.error());
    const auto read = display::readPicture(*file);
    if (!read) return host_->message(read.error());
    // The read image is fitted into the raster g at the sizes gsize and gsizev; the returned
    // geometry describes where it lies, and bitmapea_p1 makes the shown picture from that raster.
    const auto geometry = compose::importPicture(read->image, viewer_->g, viewer_->gsize, viewer_->gsizev);
    showImported(compose::bitmapea_p1(viewer_->g, geometry), geometry, file->filename().string());
}

void MainWindow::groupEnhance() {
    // Sources are taken from images/ with JPEG files before BMP files.
    const auto sources = compose::groupSources(viewer_->cdo() / "images", compose::GroupSources::JpegThenBmp);
    if (!sources) return host_->message(sources.error());
    compose::FineContrast contrast;
    // The fine contrast window's sliders and spreads are used only when that window has been made;
    // otherwise the default contrast applies.
    if (fineContrast_) contrast = {fineContrast_->sliders(), fineContrast_->spreads()};
    runImportGroup(*sources, compose::enhanceWork(contrast, viewer_->gsize, viewer_->gsizev));
}

void MainWindow::mercatorGroup() {
    // Remapping needs the scene of the open Native file and the corners of the Mercator dialog;
    // either one missing stops the group with a message.
    if (viewer_->scene.fich.empty())
        return host_->message("Open the Native file whose pictures the group holds first");
    display::RemapRequest request;
    if (!mercatorDialog_ || !mercatorDialog_->request(request))
        return host_->message("Set the corners with Remap > Mercator first");
    const auto sources = compose::groupSources(viewer_->cdo() / "images", compose::GroupSources::JpegOnly);
    if (!sources) return host_->message(sources.error());
    // The window's controls are copied into the viewer before leedatos reads the data; if it
    // fails, nothing is processed.
    pullControls();
    if (!viewer_->leedatos()) return;
    // The request's output sizes are overwritten with the current raster sizes, whatever the
    // dialog held.
    request.gsize = viewer_->gsize;
    request.gsizev = viewer_->gsizev;
    const compose::MercatorFrame frame{&viewer_->scene, viewer_->window, viewer_->navContext(), request};
    runImportGroup(*sources, compose::mercatorWork(frame));
}

void MainWindow::runImportGroup(const std::vector<std::filesystem::path>& sources,
                                const compose::PictureWork& work) {
    // One busy scope spans the whole group; results go to images_p/.
    station::BusyScope busy(*host_);
    std::size_t done = 0;
    const auto outcome = compose::runGroup(sources, viewer_->cdo() / "images_p", work,
                                           [&](const std::filesystem::path& source, bool) {
                                               // The progress callback counts each source as it is
                                               // reached, for example "2 of 5: a.jpg", and
                                               // processes events so that the status bar repaints
                                               // during the loop. Its second argument is ignored.
                                               statusBar()->showMessage(QString("%1 of %2: %3")
                                                                            .arg(++done)
                                                                            .arg(sources.size())
                                                                            .arg(q(source.filename().string())));
                                               QCoreApplication::processEvents();
                                           });
    host_->message(groupSummary(outcome));
}

void MainWindow::rgbCreator() {
    std::array<std::filesystem::path, 3> files;
    // One dialog per plane, in the order red, green, blue.
    for (int p = 0; p < 3; ++p) {
        const QString chosen = QFileDialog::getOpenFileName(
            this, QString("Open graphic file number %1 to compose (0=red,1=green,2=blue)").arg(p),
            q((viewer_->cdo() / "images").string()), "Jpeg files (*.jpg);;Png files (*.png);;All files (*)");
        if (!chosen.isEmpty()) {
            files[static_cast<std::size_t>(p)] = chosen.toStdString();
        } else if (p == 0) {
            // Cancelling the first dialog aborts the composite.
            return;  // nothing to start from
        } else {
            // Cancelling a later dialog reuses the previous plane's file: choosing a.jpg and
            // cancelling twice makes all three planes from a.jpg.
            files[static_cast<std::size_t>(p)] = files[static_cast<std::size_t>(p - 1)];  // the previous plane's file again
        }
    }
    std::array<display::ReadPicture, 3> read;
    for (std::size_t p = 0; p < 3; ++p) {
        auto one = display::readPicture(files[p]);
        // The first file that cannot be read stops the composite with its error; nothing is shown.
        if (!one) return host_->message(one.error());
        read[p] = std::move(*one);
    }
    const auto geometry = compose::composeRgbPlanes({&read[0].image, &read[1].image, &read[2].image}, viewer_->g,
                                                    viewer_->gsize, viewer_->gsizev);
    // Composing can fail on the three read images; its error is shown and the current picture is
    // left as it is.
    if (!geometry) return host_->message(geometry.error());
    showImported(compose::bitmapea_p1(viewer_->g, *geometry), *geometry,
                 "RGB of " + files[0].filename().string() + ", " + files[1].filename().string() + ", " +
                     files[2].filename().string());
}

}  // namespace tesmar::ui
