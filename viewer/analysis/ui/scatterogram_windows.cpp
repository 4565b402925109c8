/*
 * Two chart windows fed from one Scatterogram. The scatterogram window plots each pixel's three
 * byte values as three pairs, and the histogram window draws 256 bin counts as a line with the
 * instability text beneath. Both use the 0 to 255 axes made by byteAxis. ScatterogramWindow
 * rebuilds its axes on every call so their titles follow the picture's channels, while
 * HistogramWindow keeps its axes and only resizes the count axis.
 */
#include "viewer/analysis/ui/scatterogram_windows.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>

namespace tesmar::ui {

namespace {
// The fixed 0 to 255 range fits byte values.
QValueAxis* byteAxis(const QString& title) {
    auto* a = new QValueAxis;
    a->setRange(0, 255);
    a->setLabelFormat("%d");
    a->setTitleText(title);
    return a;
}
}  // namespace

ScatterogramWindow::ScatterogramWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Scatterogram 32x32 pixels");
    auto* layout = new QHBoxLayout(this);
    // Colours go by chart index: green for (red, green), blue for (green, blue) and red for (blue,
    // red).
    const QColor colours[3] = {QColor(0, 128, 0), Qt::blue, Qt::red};
    for (std::size_t k = 0; k < 3; ++k) {
        charts_[k] = new QChart;
        charts_[k]->legend()->hide();
        series_[k] = new QScatterSeries;
        series_[k]->setMarkerSize(4);
        series_[k]->setColor(colours[k]);
        series_[k]->setBorderColor(colours[k]);
        charts_[k]->addSeries(series_[k]);
        auto* view = new QChartView(charts_[k]);
        view->setMinimumSize(280, 280);
        layout->addWidget(view);
    }
}

void ScatterogramWindow::showScatterogram(const analysis::Scatterogram& s,
                                          const std::array<QString, 3>& channels) {
    for (std::size_t k = 0; k < 3; ++k) {
        series_[k]->clear();
        // Old axes are removed and deleted, since removeAxis returns ownership, before new ones
        // with the current channel titles are added.
        for (auto* axis : charts_[k]->axes()) {
            charts_[k]->removeAxis(axis);
            delete axis;
        }
        // Pair k uses bytes k and k+1 modulo 3, so k = 2 pairs byte 2 with byte 0.
        const std::size_t a = k, b = (k + 1) % 3;
        for (const auto& p : s.pixels) series_[k]->append(p[a], p[b]);
        auto* x = byteAxis("Channel " + channels[a]);
        auto* y = byteAxis("Channel " + channels[b]);
        charts_[k]->addAxis(x, Qt::AlignBottom);
        charts_[k]->addAxis(y, Qt::AlignLeft);
        // Attaching works only because the constructor already added the series to this chart.
        series_[k]->attachAxis(x);
        series_[k]->attachAxis(y);
    }
}

HistogramWindow::HistogramWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Histogram");
    auto* layout = new QVBoxLayout(this);
    auto* chart = new QChart;
    chart->legend()->hide();
    counts_ = new QLineSeries;
    counts_->setColor(Qt::blue);
    chart->addSeries(counts_);
    auto* bins = byteAxis("");
    countAxis_ = new QValueAxis;
    countAxis_->setLabelFormat("%d");
    chart->addAxis(bins, Qt::AlignBottom);
    chart->addAxis(countAxis_, Qt::AlignLeft);
    counts_->attachAxis(bins);
    counts_->attachAxis(countAxis_);
    auto* view = new QChartView(chart);
    view->setMinimumSize(420, 300);
    layout->addWidget(view, 1);
    instability_ = new QLabel;
    layout->addWidget(instability_);
}

void HistogramWindow::showHistogram(const analysis::Scatterogram& s) {
    counts_->clear();
    // Starts at 1, so an all-zero histogram still gets a count axis from 0 to 1.
    int most = 1;
    for (int b = 0; b < 256; ++b) {
        // Reads bins 0 to 255, so the histogram must have at least 256 entries.
        counts_->append(b, s.histogram[static_cast<std::size_t>(b)]);
        most = std::max(most, s.histogram[static_cast<std::size_t>(b)]);
    }
    countAxis_->setRange(0, most);
    instability_->setText(QString::fromStdString(s.text));
}

}  // namespace tesmar::ui
