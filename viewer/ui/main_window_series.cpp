// The main window's time series: Display > "Series" reads the chosen Native files once at the
// places of the locations file, and the "Time display" window draws their lines; "Redo"
// draws again with other channels from the values already read.

#include <QFileDialog>
#include <QStatusBar>
#include <fstream>
#include <iterator>

#include "viewer/analysis/series_reading.h"
#include "viewer/analysis/ui/time_display_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/qt_host.h"

namespace tesmar::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

void MainWindow::addSeriesCommands() { commands_["Display/Series"] = [this] { timeSeries(); }; }

// Made on first use and kept. Its Redo signal redraws from the values already read, and its
// Locations signal picks another locations file, so both keep working however often the window is
// shown again.
TimeDisplayWindow* MainWindow::timeDisplay() {
    if (!timeDisplay_) {
        timeDisplay_ = new TimeDisplayWindow(this);
        connect(timeDisplay_, &TimeDisplayWindow::redoRequested, this, [this] { drawSeries(); });
        connect(timeDisplay_, &TimeDisplayWindow::locationsRequested, this, [this] { chooseLocations(); });
    }
    return timeDisplay_;
}

bool MainWindow::chooseLocations() {
    const QString chosen =
        QFileDialog::getOpenFileName(frontWindow(this), "Open a text file with the locations to be plotted",
                                     q(viewer_->cdo().string()), "Text files (*.txt);;All files (*)");
    // A cancelled dialog keeps the previous locations and file; false tells timeSeries to stop.
    if (chosen.isEmpty()) return false;
    std::ifstream in(chosen.toStdString(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto parsed = analysis::parseLocations(text);
    // If the stream is in a failed state, the message says the file cannot be read; otherwise it
    // gives the parser's reason. Either way seriesLocationsFile_ and seriesLocations_ keep their
    // previous values.
    if (!in || !parsed) {
        host_->message("The locations file " + chosen.toStdString() + " cannot be used: " +
                       (in ? parsed.error() : std::string("it cannot be read")));
        return false;
    }
    seriesLocationsFile_ = chosen.toStdString();
    seriesLocations_ = std::move(*parsed);
    // Only a window that already exists is told; the new locations are used by the next Series.
    if (timeDisplay_) timeDisplay_->say("Locations from " + chosen + " for the next Series");
    return true;
}

void MainWindow::timeSeries() {
    // The locations file is asked for once; "Locations…" changes it.
    if ((seriesLocations_.empty() || !std::filesystem::exists(seriesLocationsFile_)) && !chooseLocations()) return;
    const QStringList chosen = QFileDialog::getOpenFileNames(
        frontWindow(this), "Select the NATIVE files for creating the GRAPHIC formats", q((viewer_->cdo() / "nats").string()),
        "Native files (*.nat *.NAT);;All files (*)");
    // Cancelling the file dialog keeps the previous reading, and the window is still drawn from
    // seriesFiles_ as they were.
    if (!chosen.isEmpty()) {
        seriesFiles_.clear();
        seriesUnread_.clear();
        int done = 0;
        station::BusyScope busy(*host_);
        for (const auto& f : chosen) {
            // Each file is announced with the count done before it, so three files show 0, 1 and 2
            // of 3. The call after the loop, with done equal to the total, ends the bar.
            host_->progress(done++, static_cast<int>(chosen.size()));
            auto read = analysis::readSeriesFile(f.toStdString(), seriesLocations_);
            // A file that fails is kept with its reason instead of stopping the loop; only the
            // first failure is named in the window's line.
            if (read) seriesFiles_.push_back(std::move(read->file));
            else seriesUnread_.push_back(f.toStdString() + ": " + read.error());
        }
        host_->progress(done, done);
    }
    drawSeries();
}

// The channels are taken from the window on each call, so Redo needs no file access. An error from
// the channels or the chart goes to the window's line, not a message box, and the window is shown
// and raised in every case.
void MainWindow::drawSeries() {
    auto* window = timeDisplay();
    const auto channels = window->channels();
    if (!channels) {
        window->say(q(channels.error()));
    } else if (const auto chart = analysis::seriesChart(seriesFiles_, seriesLocations_, *channels); !chart) {
        window->say(q(chart.error()));
    } else {
        window->showChart(*chart);
        QString said = QString("%1 files from %2").arg(chart->order.size()).arg(q(seriesLocationsFile_.filename().string()));
        // Files refused while reading and files the chart skipped are counted together. The one
        // named is the first read failure, else the first skipped file. For example, 2 unread and
        // 1 skipped give "; 3 not read (…)".
        const std::size_t unread = seriesUnread_.size() + chart->skipped.size();
        if (unread > 0)
            said += QString("; %1 not read (%2)")
                        .arg(unread)
                        .arg(q(seriesUnread_.empty() ? chart->skipped.front() : seriesUnread_.front()));
        window->say(said);
    }
    window->show();
    window->raise();
}

}  // namespace tesmar::ui
