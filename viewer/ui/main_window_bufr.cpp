// The main window's BUFR overlays: Plots > BUFR > "Sounding TOVS", "Atmospheric motion",
// "Instability", "Profiling IASI" and "Any BUFR". Each window keeps its own file; "Display"
// reads it again from the start and draws over what the picture already shows. The IASI
// window also hands its soundings to the profile view ("Profile" in the picture's context
// menu), for as long as it stays open.

#include <QFileDialog>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "viewer/analysis/ui/profile_window.h"
#include "viewer/formats/bufr_drawing.h"
#include "viewer/formats/bufr_profiles.h"
#include "viewer/formats/radar_csv.h"
#include "viewer/formats/ui/bufr_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

using formats::BufrProduct;

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// The rows of the message table the file dialogs are titled with.
int chooseMessage(BufrProduct product) {
    switch (product) {
        case BufrProduct::Amv: return 16;   // "Choose an AMV file"
        case BufrProduct::Gii: return 20;   // "Choose a GII file"
        case BufrProduct::Iasi: return 26;  // "Choose an IASI TWT sounding file"
        default: return 10;                 // "Choose the BUFR file"
    }
}
constexpr int kClickNearProfiles = 24;  // "Click close to the area with IASI profiles"
constexpr int kNoZoomedProfiles = 25;   // "Profiles not enabled on zoomed images"

std::size_t indexOf(BufrProduct p) { return static_cast<std::size_t>(p); }
}  // namespace

void MainWindow::addBufrCommands() {
    commands_["Plots/BUFR/Sounding TOVS"] = [this] { openBufrWindow(BufrProduct::Sounding); };
    commands_["Plots/BUFR/Atmospheric motion"] = [this] { openBufrWindow(BufrProduct::Amv); };
    commands_["Plots/BUFR/Instability"] = [this] { openBufrWindow(BufrProduct::Gii); };
    commands_["Plots/BUFR/Profiling IASI"] = [this] { openBufrWindow(BufrProduct::Iasi); };
    commands_["Plots/BUFR/Any BUFR"] = [this] { openBufrWindow(BufrProduct::Radar); };
    viewer_->clicks.install(ClickTool::Profile,
                            {[this](int x, int y) { profileClick(x, y); }, [this] { endProfile(); }});
}

void MainWindow::openBufrWindow(BufrProduct product) {
    auto*& window = bufrWindows_[indexOf(product)];
    if (!window) {
        window = new BufrWindow(product, this);
        BufrWindow* w = window;
        connect(w, &BufrWindow::openRequested, this, [this, w] { chooseBufrFile(w); });
        connect(w, &BufrWindow::displayRequested, this, [this, w] { displayBufr(w); });
        if (product == BufrProduct::Iasi)
            connect(w, &BufrWindow::closed, this, [this] {
                // The soundings go with the window: "Profile" leaves the context menu.
                profileEntry_ = false;
                viewer_->clicks.release(ClickTool::Profile);
                endProfile();
            });
    }
    window->show();
    window->raise();
}

bool MainWindow::chooseBufrFile(BufrWindow* window) {
    const QString chosen = QFileDialog::getOpenFileName(
        frontWindow(this), q(viewer_->mess(chooseMessage(window->product()))),
        q((viewer_->cdo() / "bufrs").string()), "BUFR files (*.bufr *.bfr *.bin);;All files (*)");
    auto& file = bufrFiles_[indexOf(window->product())];
    file = chosen.toStdString();  // a cancelled dialog clears the choice
    if (chosen.isEmpty()) return false;
    window->setFileCaption(chosen);
    window->say("Chosen: " + chosen);
    return true;
}

void MainWindow::displayBufr(BufrWindow* window) {
    const auto product = window->product();
    if (const auto why = noPictureToDrawOn(); !why.isEmpty()) return window->say(why);
    if (viewer_->zoominchiv) {
        host_->message("not enabled on zoomed images, sorry");
        return;
    }
    auto& file = bufrFiles_[indexOf(product)];
    if (file.empty() && !chooseBufrFile(window)) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) return window->say("Cannot open " + q(file.string()));

    station::BusyScope busy(*host_);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const auto settings = window->settings();
    formats::ProductReading reading;
    reading.product = product;
    QString said;
    if (product == BufrProduct::Radar) {
        const auto radar = formats::readBufrRadar(bytes);
        if (!radar.anyRead()) {
            said = "Nothing read: " + q(formats::whyNothingRead(radar.messages, product));
        } else {
            const auto out = viewer_->cdo() / "creas" / "radar.csv";
            const auto written = formats::writeRadarCsv(out, radar.radar);
            said = written ? QString("Radar grid of %1 rows and %2 columns written to %3")
                                 .arg(radar.radar.rows)
                                 .arg(radar.radar.columns)
                                 .arg(q(out.string()))
                           : q(written.error());
        }
    } else {
        reading = formats::readBufrProduct(bytes, product, settings.choice,
                                           product == BufrProduct::Iasi);
        if (!reading.anyRead())
            return window->say("Nothing read: " + q(formats::whyNothingRead(reading.messages, product)));
    }
    const auto drawing = formats::drawBufrProduct(reading, settings, file.string(), viewer_->overlayContext(),
                                                  viewer_->idisp2, formats::seededLabelDraw(std::random_device{}()));
    const auto marks = drawing.all();
    viewer_->marks.insert(viewer_->marks.end(), marks.begin(), marks.end());
    showPicture();
    window->showDrawn(drawing);
    if (product == BufrProduct::Radar) return window->say(said);

    said = QString("%1 observations kept, %2 drawn").arg(drawing.kept).arg(drawing.drawn);
    if (drawing.contours) said += QString(", %1 contour levels").arg(drawing.contours->levels.size());
    if (!drawing.why.empty()) said += ": " + q(drawing.why);
    if (!drawing.notice.empty()) said += ". " + q(drawing.notice);
    window->say(said);

    if (product == BufrProduct::Iasi) {
        viewer_->profiles = formats::profileDataOf(reading);
        profileEntry_ = !viewer_->profiles.empty();
        window->setProfilingNotice(profileEntry_);
    }
}

void MainWindow::startProfile() {
    if (viewer_->zoominchiv) {
        host_->message(viewer_->mess(kNoZoomedProfiles));
        return;
    }
    host_->message(viewer_->mess(kClickNearProfiles));
    viewer_->clicks.take(ClickTool::Profile);
    if (!profileWindow_) {
        profileWindow_ = new ProfileWindow(this);
        connect(profileWindow_, &ProfileWindow::closed, this, [this] {
            // Closing the view ends the tool and takes "Profile" off the menu until the
            // IASI window reads a file again.
            profileEntry_ = false;
            viewer_->clicks.release(ClickTool::Profile);
        });
    }
    profileWindow_->show();
    profileWindow_->raise();
    if (auto* iasi = bufrWindows_[indexOf(BufrProduct::Iasi)]) iasi->setProfilingNotice(true);
}

void MainWindow::profileClick(int x, int y) {
    if (!profileWindow_) return;
    profileWindow_->raise();
    const auto t = viewer_->readtem(x, y);
    if (!t.inside || !t.onDisk) {
        profileWindow_->showSounding(nullptr, "a point off the Earth");
        return;
    }
    const auto found = analysis::soundingAt(viewer_->profiles, t.lon, t.lat);
    const QString where = QString("%1, %2").arg(t.lon, 0, 'f', 1).arg(t.lat, 0, 'f', 1);
    profileWindow_->showSounding(found ? &viewer_->profiles.soundings[*found] : nullptr, where);
}

void MainWindow::endProfile() {
    if (profileWindow_) profileWindow_->hide();
}

}  // namespace tesmar::ui
