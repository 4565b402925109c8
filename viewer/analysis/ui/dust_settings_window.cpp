/*
 * Builds the dust settings window: a side column of seven entries seeded from a default
 * DustSettingTexts, three check boxes and an area slider, beside a grid of three charts.
 * settings() reads the entries back and leaves the parsing to dustSettingsFromTexts. showResult
 * clears every series and then fills the changes chart in one of two modes, rebuilds the bar
 * chart's axes and fills the box scatter. Only the visible series decide each XY chart's axis
 * ranges. "Dot only" toggles are passed on as the dotOnlyChanged signal.
 */
#include "viewer/analysis/ui/dust_settings_window.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSlider>
#include <QValueAxis>
#include <QVBoxLayout>

namespace tesmar::ui {

namespace {

// Puts the legend at the bottom and trims the margins so the chart fits the small grid cell.
QChartView* viewOf(QChart* chart) {
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(2, 2, 2, 2));
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(300, 220);
    return view;
}

// The border takes the fill colour so every marker is a solid dot of one colour.
QScatterSeries* dots(const QString& name, QColor colour, double size) {
    auto* s = new QScatterSeries;
    s->setName(name);
    s->setColor(colour);
    s->setBorderColor(colour);
    s->setMarkerSize(size);
    return s;
}

// Fits the chart's axes to the points of its visible series, with a margin.
void fitAxes(QChart* chart) {
    // The bounds start at zero but the first visible point overwrites them, so a chart with no
    // visible points keeps 0..0 before padding.
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool any = false;
    for (auto* series : chart->series()) {
        auto* xy = qobject_cast<QXYSeries*>(series);
        if (!xy || !xy->isVisible()) continue;
        for (const QPointF& p : xy->points()) {
            if (!any) x0 = x1 = p.x(), y0 = y1 = p.y();
            x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
            any = true;
        }
    }
    // Default axes are created only on the first fit of a chart with none; later fits reuse them
    // and only change their ranges.
    if (chart->axes().isEmpty()) {
        chart->createDefaultAxes();
    }
    const auto pad = [](double& lo, double& hi) {
        // The margin is 8% of the span, or 1 when the span is zero: x from 10 to 60 gives m = 4
        // and a range of 6..64, and no points at all give -1..1.
        const double m = hi > lo ? (hi - lo) * 0.08 : 1.0;
        lo -= m, hi += m;
    };
    pad(x0, x1);
    pad(y0, y1);
    for (auto* axis : chart->axes(Qt::Horizontal)) axis->setRange(x0, x1);
    for (auto* axis : chart->axes(Qt::Vertical)) axis->setRange(y0, y1);
}

}  // namespace

DustSettingsWindow::DustSettingsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Dust settings");
    auto* layout = new QHBoxLayout(this);
    auto* side = new QVBoxLayout;
    auto* form = new QFormLayout;
    // A default-constructed DustSettingTexts supplies each entry's starting text.
    const analysis::DustSettingTexts start;
    const auto entry = [&](const std::string& text, const char* label) {
        auto* e = new QLineEdit(QString::fromStdString(text));
        e->setMaximumWidth(70);
        form->addRow(label, e);
        return e;
    };
    barlim_ = entry(start.barlim1000, "barlim1000");
    c79_ = entry(start.c79, "c7-c9<");
    l12_ = entry(start.l12, "l12-limit");
    smallness_ = entry(start.smallness, "smallness atrb100");
    sd24_ = entry(start.sd24, "sd24_10");
    tdChange_ = entry(start.tdChange, "cambio10 Td <");
    thChange_ = entry(start.thChange, "cambio100 theta <");
    side->addLayout(form);
    byThickness_ = new QCheckBox("thickn (not height)");
    newTd_ = new QCheckBox("New Td calculation");
    dotOnly_ = new QCheckBox("Dot only");
    // All three boxes start checked, so the window opens in single-pixel mode.
    for (auto* box : {byThickness_, newTd_, dotOnly_}) {
        box->setChecked(true);
        side->addWidget(box);
    }
    reach_ = new QSlider(Qt::Horizontal);
    reach_->setRange(1, 10);
    reach_->setValue(2);
    reach_->setTickPosition(QSlider::TicksBelow);
    auto* reachLabel = new QLabel;
    const auto showReach = [this, reachLabel](int n) {
        // The label shows the side of the square: the default n = 2 gives "21 x 21", and 10 gives
        // 101 x 101.
        reachLabel->setText(QString("Area: %1 x %1 display points").arg(10 * n + 1));
    };
    showReach(reach_->value());
    connect(reach_, &QSlider::valueChanged, this, showReach);
    side->addWidget(reach_);
    side->addWidget(reachLabel);
    threshold_ = new QLabel("umb0_es=");
    side->addWidget(threshold_);
    side->addStretch(1);
    layout->addLayout(side);

    changes_ = new QChart;
    changes_->setTitle("Change of the fit");
    dth_ = dots("Dth", QColor(0, 128, 0), 10);
    dtd_ = dots("Dtd", Qt::red, 10);
    series1_ = new QLineSeries;
    series1_->setName("dth");
    series1_->setColor(Qt::red);
    series1_->setPointsVisible(true);
    series2_ = new QLineSeries;
    series2_->setName("dt0");
    series2_->setColor(QColor(0, 128, 0));
    series2_->setPointsVisible(true);
    // No axes are attached here; the first fitAxes call creates them from these series.
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{dth_, dtd_, series1_, series2_})
        changes_->addSeries(s);

    terms_ = new QChart;
    terms_->setTitle("Misfit per iteration (R: 9-10, G: 10, B: size)");
    bars_ = new QBarSeries;
    terms_->addSeries(bars_);

    box_ = new QChart;
    box_->setTitle("Box: 1000 r9 against T7 - T9");
    yellow_ = dots("dust-like", QColor(230, 200, 0), 5);
    green_ = dots("other", QColor(0, 128, 0), 5);
    clicked_ = dots("clicked", Qt::red, 10);
    for (auto* s : {yellow_, green_, clicked_}) box_->addSeries(s);

    auto* charts = new QGridLayout;
    charts->addWidget(viewOf(changes_), 0, 0);
    charts->addWidget(viewOf(terms_), 0, 1);
    // The box chart spans both columns of the second row, and the stretch of 1 lets the charts
    // take the window's spare width.
    charts->addWidget(viewOf(box_), 1, 0, 1, 2);
    layout->addLayout(charts, 1);

    // A signal-to-signal connection: every toggle of "Dot only" is re-emitted with the box's new
    // state.
    connect(dotOnly_, &QCheckBox::toggled, this, &DustSettingsWindow::dotOnlyChanged);
    resize(1000, 560);
}

// Each entry is trimmed before conversion. Whether a text is a number is decided by
// dustSettingsFromTexts, which also gets the thickness and new-Td boxes; "Dot only" and the slider
// are read separately.
station::Result<analysis::DustSettings> DustSettingsWindow::settings() const {
    analysis::DustSettingTexts t;
    const auto text = [](const QLineEdit* e) { return e->text().trimmed().toStdString(); };
    t.barlim1000 = text(barlim_);
    t.c79 = text(c79_);
    t.l12 = text(l12_);
    t.smallness = text(smallness_);
    t.sd24 = text(sd24_);
    t.tdChange = text(tdChange_);
    t.thChange = text(thChange_);
    return analysis::dustSettingsFromTexts(t, byThickness_->isChecked(), newTd_->isChecked());
}

bool DustSettingsWindow::dotOnly() const { return dotOnly_->isChecked(); }
int DustSettingsWindow::reach() const { return reach_->value(); }

// Empties all seven XY series and removes the bar sets, so the next result never mixes with the
// last.
void DustSettingsWindow::clearCharts() {
    for (QXYSeries* s : std::initializer_list<QXYSeries*>{dth_, dtd_, series1_, series2_, yellow_, green_, clicked_})
        s->clear();
    bars_->clear();
}

void DustSettingsWindow::showResult(const analysis::DustResult& r, bool area) {
    clearCharts();
    threshold_->setText(QString::fromStdString(r.thresholdLabel));
    // In area mode every series1 point goes to the line; otherwise points labelled "Dth" go to
    // dth_ and every other label goes to dtd_.
    for (const auto& p : r.series1) {
        if (area) series1_->append(p.x, p.y);
        else (p.label == "Dth" ? dth_ : dtd_)->append(p.x, p.y);
    }
    for (const auto& p : r.series2) series2_->append(p.x, p.y);
    // The mode's series are made visible and the others hidden, which also keeps the hidden ones
    // out of fitAxes' ranges.
    dth_->setVisible(!area);
    dtd_->setVisible(!area);
    series1_->setVisible(area);
    series2_->setVisible(area);
    fitAxes(changes_);

    // The bars come three to an iteration: R, G, B.
    auto* red = new QBarSet("R");
    auto* green = new QBarSet("G");
    auto* blue = new QBarSet("B");
    red->setColor(Qt::red);
    green->setColor(QColor(0, 128, 0));
    blue->setColor(Qt::blue);
    // "R" goes to red, "G" to green and any other label to blue, so the red set's count is taken
    // as the iteration count.
    for (const auto& b : r.bars) (b.label == "R" ? red : b.label == "G" ? green : blue)->append(b.y);
    bars_->append({red, green, blue});
    // The old axes are removed on every call so the category axis is rebuilt to match this
    // result's iterations.
    for (auto* axis : terms_->axes()) terms_->removeAxis(axis);
    auto* iterations = new QBarCategoryAxis;
    // The categories are "1" to n: three red bars give "1", "2", "3".
    for (qsizetype j = 0; j < red->count(); ++j) iterations->append(QString::number(j + 1));
    auto* values = new QValueAxis;
    terms_->addAxis(iterations, Qt::AlignBottom);
    terms_->addAxis(values, Qt::AlignLeft);
    bars_->attachAxis(iterations);
    bars_->attachAxis(values);
    if (!r.bars.empty()) {
        // The range always includes zero because lo and hi start at 0: bars of 2.5 and 7 give 0..7
        // before nice numbers, and all-zero bars give 0..1.
        double lo = 0, hi = 0;
        for (const auto& b : r.bars) lo = std::min(lo, b.y), hi = std::max(hi, b.y);
        values->setRange(lo, hi > lo ? hi : lo + 1);
        values->applyNiceNumbers();
    }

    for (const auto& p : r.scatter) (p.yellow ? yellow_ : green_)->append(p.x, p.y);
    // The clicked pixel is marked when a dust pixel was detected or the box has points; it is
    // added before fitAxes so the range covers it.
    if (r.detected || !r.scatter.empty()) clicked_->append(r.clicked.x, r.clicked.y);
    fitAxes(box_);
}

}  // namespace tesmar::ui
