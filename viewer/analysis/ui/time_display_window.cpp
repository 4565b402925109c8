/*
 * Builds a separate window with three entry fields, a chart of three coloured line series on
 * shared axes, and a message label under the chart. channels() reads the entries and checks their
 * ranges to make a SeriesChannels. showChart() refills the series and sets both axes' ranges from
 * the points, and say() replaces the message text. The Redo and Locations… buttons are passed
 * straight on as signals, so the caller reads the entries and draws.
 */
#include "viewer/analysis/ui/time_display_window.h"

#include <QChart>
#include <QChartView>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

namespace tesmar::ui {

// Qt::Window makes this a window of its own, not a child widget, even when a parent is given.
TimeDisplayWindow::TimeDisplayWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Time display");
    auto* layout = new QVBoxLayout(this);
    auto* entries = new QHBoxLayout;
    channel_ = new QLineEdit("9");
    difference_ = new QLineEdit("10");
    factor_ = new QLineEdit("0");
    for (auto* e : {channel_, difference_, factor_}) e->setMaximumWidth(60);
    entries->addWidget(new QLabel("Channel"));
    entries->addWidget(channel_);
    entries->addWidget(new QLabel("Difference channel"));
    entries->addWidget(difference_);
    entries->addWidget(new QLabel("/10* channel"));
    entries->addWidget(factor_);
    auto* redo = new QPushButton("Redo");
    auto* locations = new QPushButton("Locations…");
    locations->setToolTip("Choose another locations file for the next Series");
    entries->addStretch(1);
    entries->addWidget(redo);
    entries->addWidget(locations);
    layout->addLayout(entries);

    chart_ = new QChart;
    chart_->setTitle("Time evolution for the channels above");
    // Indexed by the series number, so it needs at least as many colours as lines_ has entries
    // (three).
    const Qt::GlobalColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue};
    axisX_ = new QValueAxis;
    axisY_ = new QValueAxis;
    axisX_->setTitleText("Minutes from the oldest image");
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    // Each series is added to the chart before it is attached to the axes, because Qt attaches
    // only series and axes that are already in the chart.
    for (std::size_t l = 0; l < lines_.size(); ++l) {
        lines_[l] = new QLineSeries;
        lines_[l]->setColor(colours[l]);
        lines_[l]->setPointsVisible(true);
        lines_[l]->setMarkerSize(6);
        chart_->addSeries(lines_[l]);
        lines_[l]->attachAxis(axisX_);
        lines_[l]->attachAxis(axisY_);
    }
    chart_->legend()->hide();
    auto* view = new QChartView(chart_);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(640, 400);
    layout->addWidget(view, 1);
    said_ = new QLabel;
    said_->setWordWrap(true);
    layout->addWidget(said_);

    // The buttons only emit signals; nothing here reads the entries or redraws.
    connect(redo, &QPushButton::clicked, this, &TimeDisplayWindow::redoRequested);
    connect(locations, &QPushButton::clicked, this, &TimeDisplayWindow::locationsRequested);
    resize(820, 560);
}

station::Result<analysis::SeriesChannels> TimeDisplayWindow::channels() const {
    using R = station::Result<analysis::SeriesChannels>;
    bool ok = false;
    analysis::SeriesChannels c;
    // trimmed() lets spaces around the number pass, while an empty or non-numeric entry leaves ok
    // false and is refused.
    c.channel = channel_->text().trimmed().toInt(&ok);
    if (!ok || c.channel < 1 || c.channel > 12) return R::failure("The channel must be a number from 1 to 12");
    c.difference = difference_->text().trimmed().toInt(&ok);
    if (!ok || c.difference < 0 || c.difference > 12)
        return R::failure("The difference channel must be a number from 0 (none) to 12");
    // A decimal comma is read as a point, so "0,5" gives 0.5; the factor has no range check.
    c.factor = factor_->text().trimmed().replace(',', '.').toDouble(&ok);
    if (!ok) return R::failure("The /10* channel entry must be a number");
    return c;
}

void TimeDisplayWindow::showChart(const analysis::SeriesChart& chart) {
    // yMin and yMax start inverted so the first point sets both. xMax starts at 1 so the x range
    // never collapses to zero width.
    double xMax = 1, yMin = 1e30, yMax = -1e30;
    for (std::size_t l = 0; l < lines_.size(); ++l) {
        lines_[l]->clear();
        // A series with no counterpart in chart.series stays cleared, and entries of chart.series
        // past the third are ignored.
        if (l >= chart.series.size()) continue;
        for (const auto& [x, y] : chart.series[l]) {
            lines_[l]->append(x, y);
            xMax = std::max(xMax, x);
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
        }
    }
    // With no points at all yMin is still above yMax, so the y range falls back to 0..1.
    if (yMin > yMax) yMin = 0, yMax = 1;
    // The pad is 5% of the span but at least 0.5. For example, values 250..290 give a pad of 2 and
    // a range of 248..292, and a flat 280 gives 279.5..280.5.
    const double pad = std::max(0.5, (yMax - yMin) * 0.05);
    axisX_->setRange(0, xMax);
    axisY_->setRange(yMin - pad, yMax + pad);
    chart_->setTitle(QString::fromStdString(chart.title));
    chart_->setTitleBrush(QBrush(Qt::black));
    // An empty axis text keeps the previous x-axis title.
    if (!chart.axis.empty()) axisX_->setTitleText(QString::fromStdString(chart.axis));
}

void TimeDisplayWindow::say(const QString& text) { said_->setText(text); }

}  // namespace tesmar::ui
