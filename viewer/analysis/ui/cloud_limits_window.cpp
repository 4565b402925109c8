/*
 * Builds the limits window and reads its four entries back as a CloudLimits. The entries start
 * from a default CloudLimits and can be overwritten with setLimits. limits() parses them one by
 * one through whole() and then checks the two pairs, so the caller gets either four whole numbers
 * in order or the first refusal. The window runs nothing itself: "Go ahead" only emits
 * goAheadRequested.
 */
#include "viewer/analysis/ui/cloud_limits_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

namespace tesmar::ui {

namespace {

QLineEdit* entry(int value) {
    auto* e = new QLineEdit(QString::number(value));
    e->setMaximumWidth(90);
    return e;
}

// The whole number typed in `e`, or the refusal that names its label.
station::Result<int> whole(const QLineEdit* e, const char* label) {
    bool ok = false;
    // The text is trimmed, so spaces around the number are accepted; an empty or partly numeric
    // entry fails.
    const int v = e->text().trimmed().toInt(&ok);
    // The message quotes the trimmed text: "12a" typed in Line south gives "Line south" must be a
    // whole number, not "12a".
    if (!ok)
        return station::Result<int>::failure(std::string("\"") + label +
                                             "\" must be a whole number, not \"" +
                                             e->text().trimmed().toStdString() + "\"");
    return v;
}

}  // namespace

CloudLimitsWindow::CloudLimitsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Limits for cloud analysis");
    const analysis::CloudLimits start;
    south_ = entry(start.south);
    north_ = entry(start.north);
    east_ = entry(start.east);
    west_ = entry(start.west);

    auto* layout = new QVBoxLayout(this);
    auto* corners = new QHBoxLayout;
    // The entries are grouped by corner: north and west make the upper west corner, south and east
    // the lower east one.
    auto* upper = new QGroupBox("Upper west corner");
    auto* upperForm = new QFormLayout(upper);
    upperForm->addRow("Line North", north_);
    upperForm->addRow("Column West", west_);
    auto* lower = new QGroupBox("Lower east corner");
    auto* lowerForm = new QFormLayout(lower);
    lowerForm->addRow("Line south", south_);
    lowerForm->addRow("Column East", east_);
    corners->addWidget(upper);
    corners->addWidget(lower);
    layout->addLayout(corners);

    auto* row = new QHBoxLayout;
    shortSpan_ = new QCheckBox("short time span");
    shortSpan_->setToolTip(
        "File the tops by minute and hour (the slots of one day) instead of month and third of the "
        "month");
    auto* go = new QPushButton("Go ahead");
    go->setDefault(true);
    row->addWidget(shortSpan_);
    row->addStretch(1);
    row->addWidget(go);
    layout->addLayout(row);

    said_ = new QLabel;
    said_->setWordWrap(true);
    layout->addWidget(said_);

    connect(go, &QPushButton::clicked, this, &CloudLimitsWindow::goAheadRequested);
}

void CloudLimitsWindow::setLimits(const analysis::CloudLimits& limits, const QString& note) {
    south_->setText(QString::number(limits.south));
    north_->setText(QString::number(limits.north));
    east_->setText(QString::number(limits.east));
    west_->setText(QString::number(limits.west));
    // The note replaces whatever the line said before; an empty note clears it.
    said_->setText(note);
}

station::Result<analysis::CloudLimits> CloudLimitsWindow::limits() const {
    using R = station::Result<analysis::CloudLimits>;
    // The entries are parsed in the order south, north, east, west, and the first one that fails
    // is the one reported.
    const auto south = whole(south_, "Line south");
    if (!south) return R::failure(south.error());
    const auto north = whole(north_, "Line North");
    if (!north) return R::failure(north.error());
    const auto east = whole(east_, "Column East");
    if (!east) return R::failure(east.error());
    const auto west = whole(west_, "Column West");
    if (!west) return R::failure(west.error());
    // Lines count from the south and columns from the east: the other way round, the
    // rectangle holds nothing and the run would file only start values.
    if (*south > *north) return R::failure("\"Line south\" must not lie north of \"Line North\"");
    if (*east > *west) return R::failure("\"Column East\" must not lie west of \"Column West\"");
    return analysis::CloudLimits{*south, *north, *east, *west};
}

bool CloudLimitsWindow::shortSpan() const {
    return shortSpan_->isChecked();
}

void CloudLimitsWindow::say(const QString& text) {
    said_->setText(text);
}

}  // namespace tesmar::ui
