// The main window's GRIB overlays: Plots > GRIB > "OSI SST or model data" (the GRIB display)
// and "Fires". The windows give the settings; the session decodes through the helper process;
// the drawing core makes the marks, which stay on the picture until it is drawn again.

#include <QFileDialog>
#include <random>

#include "viewer/formats/grib_drawing.h"
#include "viewer/formats/ui/grib_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {
// Converts the std::string texts of the session and the drawing core into Qt strings for the
// windows' captions and messages.
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Each menu path only opens its window; decoding and drawing start from the buttons of that
// window.
void MainWindow::addGribCommands() {
    commands_["Plots/GRIB/OSI SST or model data"] = [this] { openGribWindow(); };
    commands_["Plots/GRIB/Fires"] = [this] { openFireWindow(); };
}

// The window is made on first use and its signals are connected once; later calls only show it and
// bring it to the front.
void MainWindow::openGribWindow() {
    if (!gribWindow_) {
        gribWindow_ = new GribWindow(this);
        connect(gribWindow_, &GribWindow::openRequested, this, [this] { chooseGribFile(); });
        connect(gribWindow_, &GribWindow::drawRequested, this, [this] { drawGrib(); });
        connect(gribWindow_, &GribWindow::nextRequested, this, [this] { nextGrib(); });
        connect(gribWindow_, &GribWindow::scanRequested, this, [this] {
            // Flipping the scan order redraws at once, so the new marks are appended to those of
            // the earlier draw rather than replacing them.
            grib_.toggleScan();
            gribWindow_->setScanText(q(grib_.scan().text()));
            drawGrib();
        });
    }
    gribWindow_->show();
    gribWindow_->raise();
}

// The fire window shares chooseGribFile and the single grib_ session with the GRIB window, so a
// file chosen in either one is the file both draw from.
void MainWindow::openFireWindow() {
    if (!fireWindow_) {
        fireWindow_ = new FireWindow(this);
        connect(fireWindow_, &FireWindow::openRequested, this, [this] { chooseGribFile(); });
        connect(fireWindow_, &FireWindow::drawRequested, this, [this] { drawFires(); });
    }
    fireWindow_->show();
    fireWindow_->raise();
}

// Returns false when the dialog is cancelled, leaving the session's earlier file in place. Only
// windows that already exist are told of the choice.
bool MainWindow::chooseGribFile() {
    const QString chosen = QFileDialog::getOpenFileName(frontWindow(this), "Choose the GRIB file",
                                                        q((viewer_->cdo() / "gribs").string()),
                                                        "GRIB files (*.grb *.grib *.grb2 *.grib2 *.bin);;All files (*)");
    if (chosen.isEmpty()) return false;
    grib_.choose(chosen.toStdString());
    if (gribWindow_) {
        gribWindow_->setFileCaption(chosen);
        gribWindow_->say("Chosen: " + chosen);
    }
    if (fireWindow_) fireWindow_->say("Chosen: " + chosen);
    return true;
}

// An empty string means a picture is shown and can take marks; otherwise the text says why drawing
// is refused. A width of zero or less, or an empty geometry, counts as no picture.
QString MainWindow::noPictureToDrawOn() const {
    if (viewer_->picture.width <= 0 || viewer_->shown.geometry.empty())
        return "Show a picture first: the data are drawn over it";
    return {};
}

void MainWindow::drawGrib() {
    if (const auto why = noPictureToDrawOn(); !why.isEmpty()) {
        gribWindow_->say(why);
        return;
    }
    // Without a file the dialog opens first; cancelling it ends the draw without a message.
    if (!grib_.hasFile() && !chooseGribFile()) return;
    const auto settings = gribWindow_->settings();
    formats::DecodedMessage decoded;
    {
        // The busy scope lives only inside this block, so the busy state ends once decoding
        // returns and before the marks are drawn.
        station::BusyScope busy(*host_);
        auto d = grib_.current();
        if (!d) {
            gribWindow_->say(q(d.error()));
            // The window gets the detailed decode error, and the host shows the standard
            // not-decoded message.
            host_->message(viewer_->mess(msg::Extra::GribNotDecoded));
            return;
        }
        decoded = std::move(*d);
    }
    // The window's controls follow the message: whether it is GRIB edition 1 and whether it
    // carries a bitmap.
    gribWindow_->setEdition(decoded.facts.editionNumber == 1, decoded.facts.bitmapPresent);
    gribWindow_->setScanText(q(grib_.scan().text()));
    // Whether the file is OSI is judged from its file name alone.
    const bool osi = formats::isOsiFile(grib_.file().filename().string());
    // A new random seed on each draw, so the labels may fall in different places when the same
    // message is drawn twice.
    const auto drawing = formats::drawGribField(decoded, settings, grib_.scan(), osi, viewer_->overlayContext(),
                                                viewer_->idisp2, formats::seededLabelDraw(std::random_device{}()));
    viewer_->marks.insert(viewer_->marks.end(), drawing.marks.begin(), drawing.marks.end());
    showPicture();
    gribWindow_->setLimits(q(drawing.lower), q(drawing.upper));
    gribWindow_->setInfo(q(drawing.info));
    // A refusal reason takes precedence over the counts. For example, message 3 drawn as five
    // contour levels reads "Message 3: 5 contour levels".
    QString said = QString("Message %1").arg(decoded.facts.index);
    if (!drawing.why.empty()) said += ": not drawn, " + q(drawing.why);
    else if (drawing.contours) said += QString(": %1 contour levels").arg(drawing.contours->levels.size());
    else said += QString(": %1 points on the picture").arg(drawing.discs);
    gribWindow_->say(said);
}

void MainWindow::nextGrib() {
    // With no file yet, drawGrib asks for one and draws the current message instead of advancing.
    if (!grib_.hasFile()) {
        drawGrib();
        return;
    }
    // When the session has no further message, nothing is drawn and both the host and the window
    // say so.
    if (!grib_.next()) {
        host_->message(viewer_->mess(msg::Extra::NoMoreGribs));
        gribWindow_->say("No more gribs: Draw starts again at the first message");
        return;
    }
    drawGrib();
}

void MainWindow::drawFires() {
    if (const auto why = noPictureToDrawOn(); !why.isEmpty()) {
        fireWindow_->say(why);
        return;
    }
    if (!grib_.hasFile() && !chooseGribFile()) return;
    formats::DecodeRequest request;
    // Asks the decoder for the message's fire list as well as its facts.
    request.fires = true;
    formats::DecodedMessage decoded;
    {
        station::BusyScope busy(*host_);
        auto d = grib_.current(request);
        if (!d) {
            fireWindow_->say(q(d.error()));
            host_->message(viewer_->mess(msg::Extra::GribNotDecoded));
            return;
        }
        decoded = std::move(*d);
    }
    // Only a message on the satellite's view grid is drawn as fires; any other grid type is
    // refused with its name.
    if (decoded.facts.gridType != "space_view") {
        fireWindow_->say("This message is no fire product: its grid is " + q(decoded.facts.gridType) +
                         ", not the satellite's view");
        return;
    }
    // The caption comes from the GRIB window's settings when that window exists, otherwise from
    // default settings.
    const std::string caption = gribWindow_ ? gribWindow_->settings().caption : formats::GribSettings{}.caption;
    const auto marks = formats::drawFires(decoded, caption, viewer_->overlayContext(), viewer_->idisp2);
    viewer_->marks.insert(viewer_->marks.end(), marks.begin(), marks.end());
    showPicture();
    // The on-picture count is one less than the marks returned: 12 marks are reported as "11 on
    // the picture".
    fireWindow_->say(QString("%1 fires in the message, %2 on the picture")
                         .arg(decoded.fires.size())
                         .arg(marks.size() - 1));
}

}  // namespace tesmar::ui
