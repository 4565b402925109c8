/*
 * Builds the Profile window's chart and fills it from one sounding. The constructor sets up two
 * point series that share one reversed vertical axis, with temperature on a bottom axis and
 * humidity on a top axis, plus a caption label and a Close button. showSounding empties both
 * series, then either says no sounding was found or appends each level that has a vertical
 * coordinate and fits the vertical axis to those coordinates. Closing the window, by the button or
 * otherwise, goes through closeEvent, which emits closed.
 */
#include "viewer/analysis/ui/profile_window.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

namespace tesmar::ui {

namespace {
// Square markers of size 4, with border and fill in the same colour, so each level shows as a
// solid dot.
QScatterSeries* pointSeries(const QColor& colour) {
    auto* s = new QScatterSeries;
    s->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    s->setMarkerSize(4);
    s->setColor(colour);
    s->setBorderColor(colour);
    return s;
}
}  // namespace

ProfileWindow::ProfileWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Profile");
    auto* layout = new QVBoxLayout(this);

    chart_ = new QChart;
    chart_->setTitle("Temperature (in red, bottom scale in K) and <br>  humidity (in green, top scale in ppm) profiles");
    chart_->legend()->hide();
    temperature_ = pointSeries(Qt::red);
    humidity_ = pointSeries(QColor(0, 160, 0));
    chart_->addSeries(temperature_);
    chart_->addSeries(humidity_);

    auto* bottom = new QValueAxis;
    bottom->setRange(150, 350);
    bottom->setLabelFormat("%d");
    auto* top = new QValueAxis;
    top->setRange(0, 500);
    top->setLabelFormat("%d");
    top->setLabelsColor(QColor(0, 160, 0));
    auto* left = new QValueAxis;
    left->setReverse(true);  // the vertical coordinate grows downwards, as pressure does
    left->setRange(0, 1000);  // until a sounding gives its own levels
    left->setLabelFormat("%'d");
    chart_->addAxis(bottom, Qt::AlignBottom);
    chart_->addAxis(top, Qt::AlignTop);
    chart_->addAxis(left, Qt::AlignLeft);
    temperature_->attachAxis(bottom);
    temperature_->attachAxis(left);
    humidity_->attachAxis(top);
    humidity_->attachAxis(left);

    auto* view = new QChartView(chart_);
    view->setMinimumSize(420, 460);
    view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(view, 1);

    said_ = new QLabel;
    layout->addWidget(said_);
    auto* close = new QPushButton("Close");
    layout->addWidget(close);
    // QWidget::close still runs closeEvent, so the button also emits closed.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void ProfileWindow::showSounding(const analysis::ProfileSounding* sounding, const QString& where) {
    // Cleared first, so a missing sounding leaves both series empty instead of showing the
    // previous one.
    temperature_->clear();
    humidity_->clear();
    if (!sounding) {
        said_->setText("No IASI sounding in the degree of " + where);
        return;
    }
    // The bounds start inverted, so hi >= lo below holds only if at least one level had a
    // coordinate.
    double lo = 1e300, hi = -1e300;
    for (const auto& level : analysis::profileLevels(*sounding)) {
        // A level without a coordinate cannot be placed, so neither of its values is charted. A
        // level may still add only a temperature or only a humidity.
        if (!level.coordinate) continue;
        const double y = *level.coordinate;
        lo = std::min(lo, y), hi = std::max(hi, y);
        if (level.temperature) temperature_->append(*level.temperature, y);
        if (level.humidity) humidity_->append(*level.humidity, y);
    }
    // The left axis is the only vertical one. With no coordinates it keeps its previous range. A
    // single coordinate, e.g. every level at 500, would give an empty range, so the range becomes
    // 500 to 501.
    if (hi >= lo)
        for (auto* axis : chart_->axes(Qt::Vertical)) axis->setRange(lo, hi > lo ? hi : lo + 1);
    said_->setText(QString("Sounding at %1, %2 (tenths of a degree) for %3")
                       .arg(sounding->lonTenths)
                       .arg(sounding->latTenths)
                       .arg(where));
}

// Listeners are told first, then accept lets the close go ahead.
void ProfileWindow::closeEvent(QCloseEvent* event) {
    emit closed();
    event->accept();
}

}  // namespace tesmar::ui
