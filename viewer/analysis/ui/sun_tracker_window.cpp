/*
 * Holds the sun tracker's two entries, its map image and a message line, and turns button presses
 * into signals for other code to answer. The map lives in map_, a square image kTrackMapSize on
 * each side. clean resets it from a bare map, drawMarks paints over it, and each change is copied
 * to the label through showMap. settings parses and range-checks both entries before a track is
 * computed.
 */
#include "viewer/analysis/ui/sun_tracker_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "viewer/analysis/sun_track_map.h"
#include "viewer/display/picture/qt_picture.h"

namespace tesmar::ui {

SunTrackerWindow::SunTrackerWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      map_(analysis::kTrackMapSize, analysis::kTrackMapSize, QImage::Format_RGB32) {
    setWindowTitle("Sun tracker");
    // Default settings give the entries their first text.
    const analysis::SunTrackSettings start;
    auto* layout = new QVBoxLayout(this);
    auto* entries = new QHBoxLayout;
    precision_ = new QLineEdit(QString::number(start.precision));
    precision_->setToolTip("P: the search of each point ends when its mismatch falls to 10^P");
    day_ = new QLineEdit(QString::number(start.day));
    day_->setToolTip("Day of the year, 1 to 366");
    for (auto* e : {precision_, day_}) e->setMaximumWidth(70);
    entries->addWidget(new QLabel("Precision:"));
    entries->addWidget(precision_);
    entries->addWidget(new QLabel("Julian Day"));
    entries->addWidget(day_);
    entries->addStretch(1);
    auto* refresh = new QPushButton("Refresh");
    refresh->setToolTip("Draw the track of the day over the map");
    auto* cleanButton = new QPushButton("Clean");
    cleanButton->setToolTip("Take every track off the map");
    entries->addWidget(refresh);
    entries->addWidget(cleanButton);
    layout->addLayout(entries);

    image_ = new QLabel;
    image_->setFixedSize(analysis::kTrackMapSize, analysis::kTrackMapSize);
    layout->addWidget(image_, 0, Qt::AlignHCenter);
    said_ = new QLabel;
    said_->setWordWrap(true);
    layout->addWidget(said_);

    // The map stays white until the first clean supplies one.
    map_.fill(Qt::white);
    showMap();
    // The buttons only emit signals; computing and drawing are left to whatever is connected.
    connect(refresh, &QPushButton::clicked, this, &SunTrackerWindow::refreshRequested);
    connect(cleanButton, &QPushButton::clicked, this, &SunTrackerWindow::cleanRequested);
}

station::Result<analysis::SunTrackSettings> SunTrackerWindow::settings() const {
    using R = station::Result<analysis::SunTrackSettings>;
    bool ok = false;
    analysis::SunTrackSettings s;
    // A comma is accepted as the decimal point, e.g. "-6,5" reads as -6.5.
    s.precision = precision_->text().trimmed().replace(',', '.').toDouble(&ok);
    // Below -12 the search never ends on its tolerance; above 0 it ends at once.
    if (!ok || s.precision < -12 || s.precision > 0)
        return R::failure("\"Precision:\" must be a number from -12 to 0");
    // toInt refuses fractions, so "12.5" fails as not a whole number.
    s.day = day_->text().trimmed().toInt(&ok);
    if (!ok || s.day < 1 || s.day > 366)
        return R::failure("\"Julian Day\" must be a whole number from 1 to 366");
    return s;
}

void SunTrackerWindow::clean(const QImage& map) {
    map_.fill(Qt::white);
    // The painter is ended before showMap, so the pixmap copy sees the finished image.
    QPainter p(&map_);
    p.drawImage(0, 0, map);
    p.end();
    showMap();
}

void SunTrackerWindow::drawMarks(const display::DrawList& marks) {
    // Nothing is filled first, so earlier tracks stay under the new marks.
    picture::paintMarks(map_, marks);
    showMap();
}

void SunTrackerWindow::showMap() {
    image_->setPixmap(QPixmap::fromImage(map_));
}

void SunTrackerWindow::say(const QString& text) {
    said_->setText(text);
}

}  // namespace tesmar::ui
