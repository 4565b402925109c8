// The main window's ozone estimate: Merge > "MSG Ozone" shows channel 9 with the ozone
// channel's boxes fitted over it: a coloured square for each analysed box, the red contour
// lines of the index and the legend of the squares' colours.

#include <random>

#include "viewer/formats/ozone_estimate.h"
#include "viewer/formats/ui/grib_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QStatusBar>

namespace tesmar::ui {

void MainWindow::addOzoneCommands() {
    commands_["Merge/MSG Ozone"] = [this] { msgOzone(); };
}

void MainWindow::msgOzone() {
    using formats::kOzoneChannel;
    using formats::kWindowChannel;
    for (const int channel : {kOzoneChannel, kWindowChannel})
        if (!viewer_->scene.channelPresent(channel)) {
            host_->message("The ozone estimate needs channels 8 and 9; this file lacks channel " +
                           std::to_string(channel));
            return;
        }
    // The estimate is drawn over channel 9 as it stands, without height-focus.
    heightFocus_->setChecked(false);
    channel_->setValue(kWindowChannel);
    showImage();
    if (viewer_->ncha != kWindowChannel) return;  // the picture was refused; it said why

    const auto ctx = viewer_->overlayContext();
    station::BusyScope busy(*host_);
    const auto counts = formats::readOzoneCounts(ctx);
    if (!counts) {
        host_->message(counts.error());
        return;
    }
    formats::OzoneRequest request;
    // The levels are the GRIB window's "No. of contour values:", as its contours are.
    if (gribWindow_) request.nlin = gribWindow_->settings().levels;
    request.seed = std::random_device{}();
    const auto estimate = formats::show_ozone(*counts, formats::ozoneCalibration(viewer_->scene),
                                              formats::ozonePicture(ctx), request);
    const auto marks = estimate.marks();
    viewer_->marks.insert(viewer_->marks.end(), marks.begin(), marks.end());
    showPicture();
    statusBar()->showMessage(QString("Ozone: %1 boxes analysed, %2 contour levels")
                                 .arg(estimate.boxes.size())
                                 .arg(estimate.contours.levels.size()));
}

}  // namespace tesmar::ui
