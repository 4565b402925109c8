/*
 * Builds the comparison window and turns a CloudChart into scatter points, axis titles and
 * coefficient labels. The constructor lays out the index entries, the right-axis series and the
 * three axes; axes() reads the entries back as a CloudAxes. showChart clears the previous points
 * and reuses the left-axis series made by earlier calls, making a new one only when all existing
 * ones are taken. It then fits each axis to the values drawn.
 */
#include "viewer/analysis/ui/cloud_compare_window.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <map>
#include <string>

#include "viewer/analysis/cloud_tops.h"

namespace tesmar::ui {

namespace {

QColor colourOf(const analysis::Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

QString nameOf(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// An absent coefficient shows as a dash, the same text the labels start with and clearChart
// restores; otherwise it shows two decimals.
QString coefficient(const std::optional<double>& r) {
    return r ? QString::fromStdString(analysis::fixedText(*r, 2)) : QString("–");
}

// A whole-number range around the values with a little room, so no point sits on the frame,
// and ticks at a round whole step: the indices are whole numbers, and a tick between two of
// them would repeat a label.
void fit(QValueAxis* axis, int lo, int hi) {
    // lo above hi comes from showChart's sentinels when no value was gathered; the axis then shows
    // 0 to 1.
    if (lo > hi) lo = 0, hi = 1;
    // About a twentieth of the span on each side, and at least one: values 3 to 47 pad by 2,
    // giving 1 to 49.
    const int pad = std::max(1, (hi - lo) / 20);
    lo -= pad;
    hi += pad;
    double step = 1;
    // The step runs 1, 2, 5, 10, 20, 50, 100 until the span holds at most eight steps. A span of
    // 48 passes 2 (24) and 5 (9.6) and stops at 10 (4.8).
    while ((hi - lo) / step > 8)
        for (double factor : {2.0, 2.5, 2.0}) {
            if ((hi - lo) / step <= 8) break;
            step *= factor;
        }
    axis->setRange(lo, hi);
    axis->setTickType(QValueAxis::TicksDynamic);
    // Anchored at 0, the ticks fall on multiples of the step: 10, 20, 30 and 40 for the range 1 to
    // 49.
    axis->setTickAnchor(0);
    axis->setTickInterval(std::max(1.0, step));
}

}  // namespace

CloudCompareWindow::CloudCompareWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Cloud top characteristics compared");
    const analysis::CloudAxes start;
    auto* layout = new QVBoxLayout(this);

    auto* entries = new QHBoxLayout;
    bottomIndex_ = new QLineEdit(QString::number(start.x));
    // Only the left index is a spin box, held to 1 to kCloudIndexCount, and only its changes
    // redraw at once. The bottom and right entries are free text that axes() checks.
    leftIndex_ = new QSpinBox;
    leftIndex_->setRange(1, analysis::kCloudIndexCount);
    leftIndex_->setValue(start.y);
    rightIndex_ = new QLineEdit(QString::number(start.z));
    for (auto* e : {bottomIndex_, rightIndex_}) e->setMaximumWidth(50);
    leftIndex_->setMaximumWidth(60);
    QString indexHelp = "Indices:";
    for (int i = 1; i <= analysis::kCloudIndexCount; ++i)
        indexHelp += QString("\n%1 %2").arg(i).arg(nameOf(analysis::cloudIndexName(i)));
    for (QWidget* w : std::initializer_list<QWidget*>{bottomIndex_, leftIndex_, rightIndex_})
        w->setToolTip(indexHelp);
    entries->addWidget(new QLabel("Bottom"));
    entries->addWidget(bottomIndex_);
    entries->addWidget(new QLabel("Left"));
    entries->addWidget(leftIndex_);
    entries->addWidget(new QLabel("Right"));
    entries->addWidget(rightIndex_);
    noRightScale_ = new QCheckBox("No right scale");
    entries->addWidget(noRightScale_);
    entries->addStretch(1);
    auto* refresh = new QPushButton("Refresh");
    auto* newSlots = new QPushButton("New slots");
    newSlots->setToolTip("Forget every top filed so far and close this window");
    entries->addWidget(refresh);
    entries->addWidget(newSlots);
    layout->addLayout(entries);

    // The correlation coefficients of the three indices chosen.
    auto* coefficients = new QHBoxLayout;
    rXY_ = new QLabel("–");
    rXZ_ = new QLabel("–");
    rYZ_ = new QLabel("–");
    coefficients->addWidget(new QLabel("r bottom–left:"));
    coefficients->addWidget(rXY_);
    coefficients->addSpacing(16);
    coefficients->addWidget(new QLabel("r bottom–right:"));
    coefficients->addWidget(rXZ_);
    coefficients->addSpacing(16);
    coefficients->addWidget(new QLabel("r left–right:"));
    coefficients->addWidget(rYZ_);
    coefficients->addStretch(1);
    layout->addLayout(coefficients);

    chart_ = new QChart;
    chart_->legend()->hide();
    axisX_ = new QValueAxis;
    axisLeft_ = new QValueAxis;
    axisRight_ = new QValueAxis;
    for (auto* a : {axisX_, axisLeft_, axisRight_}) a->setLabelFormat("%d");
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisLeft_, Qt::AlignLeft);
    chart_->addAxis(axisRight_, Qt::AlignRight);
    // The right-axis points share one series, attached to the bottom and right axes. The left-axis
    // series are made in showChart as the first keys call for them.
    rightPoints_ = new QScatterSeries;
    rightPoints_->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
    rightPoints_->setMarkerSize(
        12);  // larger than the circles: the same index on both axes leaves both seen
    rightPoints_->setColor(colourOf(analysis::kRightPointColour));
    rightPoints_->setBorderColor(colourOf(analysis::kRightPointColour));
    chart_->addSeries(rightPoints_);
    rightPoints_->attachAxis(axisX_);
    rightPoints_->attachAxis(axisRight_);
    auto* view = new QChartView(chart_);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(640, 420);
    layout->addWidget(view, 1);

    said_ = new QLabel;
    said_->setWordWrap(true);
    layout->addWidget(said_);

    connect(refresh, &QPushButton::clicked, this, &CloudCompareWindow::refreshRequested);
    connect(leftIndex_, &QSpinBox::valueChanged, this, [this] { emit refreshRequested(); });
    connect(newSlots, &QPushButton::clicked, this, &CloudCompareWindow::newSlotsRequested);
    resize(860, 600);
}

station::Result<analysis::CloudAxes> CloudCompareWindow::axes() const {
    using R = station::Result<analysis::CloudAxes>;
    auto index = [](const QLineEdit* e, int& out) {
        bool ok = false;
        out = e->text().trimmed().toInt(&ok);
        return ok && analysis::validCloudIndex(out);
    };
    analysis::CloudAxes a;
    // Bottom is checked before right, so only the first bad entry is reported.
    if (!index(bottomIndex_, a.x))
        return R::failure("The bottom index must be a number from 1 to 10");
    a.y = leftIndex_->value();
    if (!index(rightIndex_, a.z))
        return R::failure("The right index must be a number from 1 to 10");
    return a;
}

bool CloudCompareWindow::noRightScale() const {
    return noRightScale_->isChecked();
}

void CloudCompareWindow::clearChart() {
    // The series are emptied, not removed, so showChart can reuse them.
    for (auto* s : leftPoints_) s->clear();
    rightPoints_->clear();
    for (auto* l : {rXY_, rXZ_, rYZ_}) l->setText("–");
}

void CloudCompareWindow::showChart(const analysis::CloudChart& chart) {
    clearChart();
    axisX_->setTitleText(nameOf(chart.bottomTitle));
    axisLeft_->setTitleText(nameOf(chart.leftTitle));
    axisRight_->setTitleText(nameOf(chart.rightTitle));
    axisX_->setReverse(chart.bottomInverted);
    axisLeft_->setReverse(chart.leftInverted);
    axisRight_->setReverse(chart.rightInverted);
    // Each axis line in its series' colour: which scale belongs to which points.
    axisLeft_->setLinePenColor(colourOf(chart.leftSeries));
    axisRight_->setLinePenColor(colourOf(chart.rightSeries));
    // Hidden without right points. Its range is still fitted, to 0 to 1, since no z is gathered.
    axisRight_->setVisible(chart.rightPoints);

    // The points of one first key share a colour, so one series per key carries them.
    std::map<int, QScatterSeries*> byKey;
    // Counts the leftPoints_ handed out in this call; series beyond it stay empty after
    // clearChart.
    std::size_t used = 0;
    // Sentinels far outside any index; the first point replaces them.
    int xLo = 1 << 30, xHi = -(1 << 30), yLo = xLo, yHi = xHi, zLo = xLo, zHi = xHi;
    for (const auto& p : chart.points) {
        auto& series = byKey[p.k1];
        if (!series) {
            // Every existing series is in use, so a new one is made and kept for later charts.
            if (used == leftPoints_.size()) {
                auto* s = new QScatterSeries;
                s->setMarkerShape(QScatterSeries::MarkerShapeCircle);
                s->setMarkerSize(8);
                chart_->addSeries(s);
                s->attachAxis(axisX_);
                s->attachAxis(axisLeft_);
                leftPoints_.push_back(s);
            }
            // Keys take series in the order they first appear: keys 5, 2, 5 put the first and
            // third points in leftPoints_[0] and the second in leftPoints_[1]. The colour is that
            // of the key's first point.
            series = leftPoints_[used++];
            series->setColor(colourOf(p.colour));
            series->setBorderColor(colourOf(p.colour));
        }
        series->append(p.x, p.y);
        xLo = std::min(xLo, p.x), xHi = std::max(xHi, p.x);
        yLo = std::min(yLo, p.y), yHi = std::max(yHi, p.y);
        if (chart.rightPoints) {
            rightPoints_->append(p.x, p.z);
            zLo = std::min(zLo, p.z), zHi = std::max(zHi, p.z);
        }
    }
    fit(axisX_, xLo, xHi);
    fit(axisLeft_, yLo, yHi);
    fit(axisRight_, zLo, zHi);
    rXY_->setText(coefficient(chart.rXY));
    rXZ_->setText(coefficient(chart.rXZ));
    rYZ_->setText(coefficient(chart.rYZ));
}

void CloudCompareWindow::say(const QString& text) {
    said_->setText(text);
}

}  // namespace tesmar::ui
