// Merge > HRIT to Native: the conversion window's start, the slot selection and the run.

#include <QApplication>

#include "viewer/conversion/ui/hrit_window.h"
#include "viewer/ui/main_window.h"

namespace tesmar::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The window is made and connected once, on first use, so later menu picks only show and raise it
// and never stack a second startRequested connection.
void MainWindow::hritToNative() {
    if (!hritWindow_) {
        hritWindow_ = new HritWindow(this);
        connect(hritWindow_, &HritWindow::startRequested, this, [this] { startConversion(); });
    }
    hritWindow_->show();
    hritWindow_->raise();
}

void MainWindow::startConversion() {
    auto options = hritWindow_->options();
    const auto checked = conversion::checkOptions(options);
    // The window gets the options back before the check result is looked at, so it shows them even
    // when they are refused.
    hritWindow_->setOptions(options);
    if (!checked) {
        hritWindow_->setStatus(q(checked.error()), HritWindow::Lamp::Refused);
        return;
    }
    hritWindow_->setStatus("Counting started..", HritWindow::Lamp::Counting);
    // Lets the "Counting started" line paint before countSegments holds the event loop.
    QApplication::processEvents();
    const auto census = conversion::countSegments(options);
    hritWindow_->setStatus(QString("Found %1 uncompressed and %2 compressed HRIT files for merge")
                               .arg(census.uncompressed)
                               .arg(census.compressed),
                           HritWindow::Lamp::Counting);
    const auto offered = conversion::offeredSlots(census, options);
    // Returning here leaves the lamp on Counting with the census line showing.
    if (offered.empty()) {
        host_->message("No NATs can be generated for your choices");
        return;
    }
    // On the conversion window the user pressed its button in, in front of it.
    SlotSelectionDialog selection(offered, hritWindow_);
    if (selection.exec() != QDialog::Accepted) return;
    const auto chosen = selection.chosen();
    if (chosen.empty()) return;
    // Each progress line repaints the status but drops user input, so the conversion window cannot
    // start another run while this one is going.
    const auto progress = [this](const std::string& line) {
        hritWindow_->setStatus(q(line), HritWindow::Lamp::Assembling);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const auto outcomes =
        conversion::convert(options, chosen, viewer_->cdo(), conversion::stationDecoBatch(viewer_->cdo()), progress);
    int made = 0;
    QStringList failed;
    // An outcome without a file counts as a failure and is reported with its slot and reason;
    // every other outcome counts as made.
    for (const auto& o : outcomes) {
        if (o.file.empty()) failed << q(o.slot + ": " + o.why);
        else ++made;
    }
    hritWindow_->setStatus(QString("Completed conversion of %1 slots").arg(made), HritWindow::Lamp::Done);
    // The message appears only when at least one slot failed.
    if (!failed.isEmpty()) host_->message(("Not assembled:\n" + failed.join("\n")).toStdString());
}

}  // namespace tesmar::ui
