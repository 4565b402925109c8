/*
 * Shows an orbit run's coast points on a world chart fixed to ±18000 by ±9000, with one scatter
 * series per class colour and a row of class panels. showMap removes the previous series on each
 * call, groups the points by matching their colour against kOrbitClassColours and adds the groups
 * in class order. Each panel takes its background from the class table and its text from the map's
 * limits.
 */
#include "viewer/analysis/ui/orbit_map_window.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <map>

namespace tesmar::ui {

namespace {

QColor qColour(const display::Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

// The panel's words stay readable on its colour: white on the dark classes.
QString panelStyle(const display::Rgb& c) {
    // Weighted brightness with weights 299, 587 and 114 (summing to 1000) against a threshold of
    // 128000, which is 128 on a 0 to 255 scale: blue (0,0,255) gives 29070 and gets white text,
    // while yellow (255,255,0) gives 225930 and gets black text.
    const bool dark = c.r * 299 + c.g * 587 + c.b * 114 < 128000;
    return QString("background-color: %1; color: %2; padding: 2px 6px;")
        .arg(qColour(c).name(), dark ? "white" : "black");
}

}  // namespace

OrbitMapWindow::OrbitMapWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Mapa mundi");
    auto* layout = new QVBoxLayout(this);

    chart_ = new QChart;
    chart_->setTitle("Orbit focus");
    chart_->legend()->hide();
    // The coast's own units, hundredths of a degree.
    axisX_ = new QValueAxis;
    axisX_->setRange(-18000, 18000);
    axisX_->setTickCount(7);
    axisX_->setLabelFormat("%.0f");
    axisY_ = new QValueAxis;
    axisY_->setRange(-9000, 9000);
    axisY_->setTickCount(7);
    axisY_->setLabelFormat("%.0f");
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    auto* view = new QChartView(chart_);
    view->setMinimumSize(720, 400);
    layout->addWidget(view, 1);

    auto* row = new QHBoxLayout;
    // Each panel starts at "0.00" and already carries its class colour.
    for (std::size_t n = 0; n < panels_.size(); ++n) {
        panels_[n] = new QLabel("0.00");
        panels_[n]->setAlignment(Qt::AlignCenter);
        panels_[n]->setMinimumWidth(60);
        panels_[n]->setStyleSheet(panelStyle(analysis::kOrbitClassColours[n]));
        row->addWidget(panels_[n]);
    }
    row->addStretch(1);
    layout->addLayout(row);
}

void OrbitMapWindow::showMap(const std::vector<analysis::OrbitCoastPoint>& coast,
                             const analysis::OrbitMap& map, const std::string& title) {
    chart_->removeAllSeries();
    // A series per class colour: seven at most, drawn black first so the rarer, higher
    // classes stay on top.
    std::map<std::size_t, QScatterSeries*> byClass;
    // Pairs stop at the shorter of the coast and colour lists.
    for (std::size_t j = 0; j < coast.size() && j < map.colours.size(); ++j) {
        std::size_t n = 0;
        // The search never tests the last table entry, so a colour matching no earlier class falls
        // into the last class's series.
        while (n + 1 < analysis::kOrbitClassColours.size() &&
               !(analysis::kOrbitClassColours[n] == map.colours[j]))
            ++n;
        // The std::map keeps the series ordered by class index, so lower classes are added first
        // and higher ones draw over them. A series takes its colour from the first point that
        // creates it.
        auto& series = byClass[n];
        if (!series) {
            const QColor colour = qColour(map.colours[j]);
            series = new QScatterSeries;
            series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            series->setMarkerSize(1);
            series->setColor(colour);
            series->setBorderColor(colour);
        }
        series->append(coast[j].lon, coast[j].lat);
    }
    for (auto& [n, series] : byClass) {
        chart_->addSeries(series);
        series->attachAxis(axisX_);
        series->attachAxis(axisY_);
    }
    axisX_->setTitleText(QString::fromStdString(title));
    // Panel n shows the text of map.limits[n].
    for (std::size_t n = 0; n < panels_.size(); ++n)
        panels_[n]->setText(QString::fromStdString(analysis::limitText(map.limits[n])));
}

}  // namespace tesmar::ui
