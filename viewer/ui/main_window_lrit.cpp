// The main window's other missions: Display > "Anaglyph", and the "Lrit" menu: "Open" chooses a decompressed segment of another satellite (or
// of MSG's low-rate service) in the station's lrit/ folder, "Display" draws its image around
// the centre entries at the scope, "Decompress" and "Bunzip decompress" make segments readable.

#include <QFileDialog>
#include <QLabel>
#include <QStatusBar>

#include "viewer/anaglyph_display.h"
#include "viewer/lrit_display.h"
#include "viewer/missions/lrit_decompress.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {

// "yyyy-mm-dd hh:mm" of a slot time.
QString slotText(const std::string& slot) {
    if (slot.size() != 12) return QString::fromStdString(slot);
    return QString::fromStdString(slot.substr(0, 4) + "-" + slot.substr(4, 2) + "-" + slot.substr(6, 2) + " " +
                                  slot.substr(8, 2) + ":" + slot.substr(10, 2));
}

}  // namespace

void MainWindow::addLritCommands() {
    // Display > "Anaglyph": the single anaglyph of the channel entry (stereo of one satellite).
    commands_["Display/Anaglyph"] = [this] {
        pullControls();
        if (!showSingleAnaglyph(*viewer_)) return;
        showPicture();
        enablePictureCommands();
        pushControls();
        refreshWindowFacts();
        statusBar()->showMessage(QString::fromStdString(viewer_->title));
    };
    commands_["Lrit/Open"] = [this] { openLritSegment(); };
    const auto display = [this](bool composite) {
        if (lritSegment_.empty() || !std::filesystem::exists(lritSegment_)) openLritSegment();
        if (lritSegment_.empty()) return;
        pullControls();
        if (!showLrit(*viewer_, lritSegment_, composite)) return;
        showPicture();
        enablePictureCommands();
        statusBar()->showMessage(QString::fromStdString(viewer_->title));
    };
    commands_["Lrit/Display"] = [display] { display(false); };
    // GOES's three channels, or Himawari's bands of the R G B entries (0 to 12).
    commands_["Lrit/GOES Composite"] = [display] { display(true); };
    commands_["Lrit/AHI Composite"] = [display] { display(true); };
    commands_["Lrit/Decompress"] = [this] {
        missions::LritDecompression done;
        {
            station::BusyScope busy(*host_);
            missions::decompressLritSegments(viewer_->cdo(), done);
        }
        const auto& failed = done.failed;
        if (!failed.empty())
            host_->message(QString("%1 segment(s) could not be decompressed, the first: %2: %3")
                               .arg(failed.size())
                               .arg(QString::fromStdString(failed.front().file), QString::fromStdString(failed.front().reason))
                               .toStdString());
    };
    commands_["Lrit/Bunzip decompress"] = [this] {
        const QString chosen = QFileDialog::getOpenFileName(
            this, "Select one of the files to decompress (all bz in the directory will be decompressed)",
            QString::fromStdString((viewer_->cdo() / "lrit").string()), "All files (*.*)");
        if (chosen.isEmpty()) return;
        const std::filesystem::path folder = std::filesystem::path(chosen.toStdString()).parent_path();
        missions::LritDecompression done;
        {
            station::BusyScope busy(*host_);
            missions::decompressHimawariArchives(folder, done);
        }
        if (!done.failed.empty())
            host_->message(QString("%1 archive(s) could not be decoded, the first: %2")
                               .arg(done.failed.size())
                               .arg(QString::fromStdString(done.failed.front().file + ": " + done.failed.front().reason))
                               .toStdString());
    };
}

void MainWindow::openLritSegment() {
    const QString chosen = QFileDialog::getOpenFileName(
        this, "Choose a decompressed lrit segment for the wished time",
        QString::fromStdString((viewer_->cdo() / "lrit").string()), "LRIT decompressed segment (*)");
    if (chosen.isEmpty()) return;
    lritSegment_ = chosen.toStdString();
    const auto named = missions::identifyLritSegment(lritSegment_.filename().string());
    if (named) sceneTime_->setText(slotText(named->slot));
}

}  // namespace tesmar::ui
