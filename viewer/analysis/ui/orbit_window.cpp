/*
 * Edits the orbit's nine numeric fields as captioned line edits in a grid, with two check boxes,
 * beside a scan chart fixed to -2..2. "Calculate" and "mapa mundi" are forwarded directly as
 * signals. The preset buttons overwrite only the entries their preset function sets. fields()
 * parses each entry by its caption, requires whole numbers for scans and refresh, and stops at the
 * first bad entry. showScan replaces the chart's series, grouping the points by colour.
 */
#include "viewer/analysis/ui/orbit_window.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>
#include <map>

namespace tesmar::ui {

namespace {

// The captions, valuesOf and the field indices are all indexed by the same k, so their orders must
// match. Each caption is also passed to orbitFieldNumber and used in the whole-number error.
const char* const kCaptions[] = {
    "Inclination",      "Eccentricity(%)", "Orbit period (hours)", "Number of scans",
    "High node E",      "Widen",           "Refresh (minutes)",    "Solar latitude (<23.4°)",
    "UTC start at node"};

std::array<double, 9> valuesOf(const analysis::OrbitFields& f) {
    return {f.inclination, f.eccentricity,    f.period,        double(f.scans), f.highNode,
            f.widen,       double(f.refresh), f.solarLatitude, f.utcStart};
}

QString textOf(double value) {
    return QString::fromStdString(analysis::fieldText(value));
}

// Both axes stay at -2..2, so scans are drawn on a fixed scale rather than fitted.
QValueAxis* fixedAxis() {
    auto* axis = new QValueAxis;
    axis->setRange(-2, 2);
    axis->setTickCount(5);  // a tick every 1
    axis->setLabelFormat("%.0f");
    return axis;
}

}  // namespace

OrbitWindow::OrbitWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("View from orbit");
    auto* layout = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    // Field k goes in row k, with its caption in column 0 and its entry in column 1.
    for (int k = 0; k < FieldCount; ++k) {
        auto*& edit = edits_[static_cast<std::size_t>(k)];
        edit = new QLineEdit;
        edit->setMaximumWidth(80);
        grid->addWidget(new QLabel(QString::fromUtf8(kCaptions[k])), k, 0);
        grid->addWidget(edit, k, 1);
    }
    vert2horiz_ = new QCheckBox("vert2horiz");
    fixedSteps_ = new QCheckBox("Fixed steps");
    grid->addWidget(vert2horiz_, FieldCount, 0);
    grid->addWidget(fixedSteps_, FieldCount, 1);
    // Default-constructed OrbitFields fill the entries.
    setFields(analysis::OrbitFields{});

    auto* calculate = new QPushButton("Calculate");
    auto* polar = new QPushButton("For Polar");
    auto* geo = new QPushButton("For Geo");
    auto* map = new QPushButton("mapa mundi");
    grid->addWidget(calculate, FieldCount + 1, 0, 1, 2);
    grid->addWidget(polar, FieldCount + 2, 0);
    grid->addWidget(geo, FieldCount + 2, 1);
    grid->addWidget(map, FieldCount + 3, 0, 1, 2);
    // The stretch row under the buttons keeps the controls packed at the top.
    grid->setRowStretch(FieldCount + 4, 1);
    layout->addLayout(grid);

    chart_ = new QChart;
    chart_->setTitle("Scan view");
    chart_->legend()->hide();
    axisX_ = fixedAxis();
    axisY_ = fixedAxis();
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    auto* view = new QChartView(chart_);
    view->setMinimumSize(480, 480);
    layout->addWidget(view, 1);

    connect(calculate, &QPushButton::clicked, this, &OrbitWindow::calculateRequested);
    connect(map, &QPushButton::clicked, this, &OrbitWindow::mapRequested);
    connect(polar, &QPushButton::clicked, this,
            [this] { applyPreset(&analysis::applyPolarPreset); });
    connect(geo, &QPushButton::clicked, this, [this] { applyPreset(&analysis::applyGeoPreset); });
}

void OrbitWindow::setFields(const analysis::OrbitFields& f) {
    const auto values = valuesOf(f);
    for (std::size_t k = 0; k < FieldCount; ++k) edits_[k]->setText(textOf(values[k]));
    vert2horiz_->setChecked(f.vert2horiz);
    fixedSteps_->setChecked(f.fixedSteps);
}

// The preset is run on a default field set and on a copy with every numeric field raised by 1. A
// field the preset sets comes out equal in both runs and is written to its entry; a field it
// leaves alone differs by 1, so its entry keeps what was typed. For example, a preset that sets
// the inclination but not the period writes only the inclination. vert2horiz is always taken from
// the first run, and fixedSteps is left unchanged.
void OrbitWindow::applyPreset(void (*preset)(analysis::OrbitFields&)) {
    // The preset applied to two different starts: the fields it writes come out the same.
    analysis::OrbitFields first, second;
    second.inclination += 1, second.eccentricity += 1, second.period += 1, second.scans += 1,
        second.highNode += 1, second.widen += 1, second.refresh += 1, second.solarLatitude += 1,
        second.utcStart += 1;
    preset(first);
    preset(second);
    const auto a = valuesOf(first), b = valuesOf(second);
    for (std::size_t k = 0; k < FieldCount; ++k)
        if (a[k] == b[k]) edits_[k]->setText(textOf(a[k]));
    vert2horiz_->setChecked(first.vert2horiz);
}

station::Result<analysis::OrbitFields> OrbitWindow::fields() const {
    using R = station::Result<analysis::OrbitFields>;
    std::array<double, FieldCount> v{};
    for (std::size_t k = 0; k < FieldCount; ++k) {
        const auto text = edits_[k]->text().toStdString();
        const auto number = analysis::orbitFieldNumber(kCaptions[k], text);
        // The first entry that is not a number ends the parse with orbitFieldNumber's error.
        if (!number) return R::failure(number.error());
        v[k] = *number;
        // Scans and refresh must have no fraction and a magnitude within 1e9 before the int casts
        // below: "12.5" and "3e10" are refused.
        const bool whole = k == Scans || k == Refresh;
        if (whole && (v[k] != std::trunc(v[k]) || std::abs(v[k]) > 1e9))
            return R::failure(std::string(kCaptions[k]) + ": '" + text + "' is not a whole number");
    }
    analysis::OrbitFields f;
    f.inclination = v[Inclination];
    f.eccentricity = v[Eccentricity];
    f.period = v[Period];
    f.scans = static_cast<int>(v[Scans]);
    f.highNode = v[HighNode];
    f.widen = v[Widen];
    f.refresh = static_cast<int>(v[Refresh]);
    f.solarLatitude = v[SolarLatitude];
    f.utcStart = v[UtcStart];
    f.vert2horiz = vert2horiz_->isChecked();
    f.fixedSteps = fixedSteps_->isChecked();
    return f;
}

void OrbitWindow::showScan(const analysis::OrbitScan& scan) {
    chart_->removeAllSeries();
    // One series per colour (day and night coast, the glint, the view's centre), in the
    // order the colours first appear so later marks stay on top.
    std::vector<QScatterSeries*> order;
    std::map<std::uint32_t, QScatterSeries*> byColour;
    for (const auto& p : scan.points) {
        // The colour's bytes are packed into one 24-bit key: (255,128,0) gives 0xFF8000.
        const std::uint32_t key =
            (std::uint32_t(p.colour.r) << 16) | (std::uint32_t(p.colour.g) << 8) | p.colour.b;
        auto& series = byColour[key];
        if (!series) {
            const QColor colour(p.colour.r, p.colour.g, p.colour.b);
            series = new QScatterSeries;
            series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
            series->setMarkerSize(2);
            series->setColor(colour);
            series->setBorderColor(colour);
            // The map only finds a colour's series; the vector records the order of first
            // appearance, which sets the drawing order.
            order.push_back(series);
        }
        series->append(p.x, p.y);
    }
    for (auto* series : order) {
        chart_->addSeries(series);
        series->attachAxis(axisX_);
        series->attachAxis(axisY_);
    }
    // The titles come from the scan, so each result relabels both axes.
    axisX_->setTitleText(QString::fromStdString(scan.bottomTitle));
    axisY_->setTitleText(QString::fromStdString(scan.leftTitle));
}

}  // namespace tesmar::ui
