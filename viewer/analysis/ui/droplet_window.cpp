/*
 * Shows drop-size results as a scatter chart with one series per temperature class, and turns two
 * clicks on the chart into a selection. showResult refills the series and side labels and removes
 * the outlines of the previous selection. The event filter on the chart's viewport passes left
 * clicks to a ChartCorners, which emits selected once both corners are in; markSelection then
 * outlines a selection given to it. modeChanged sets the title and vertical range for the check
 * box's mode.
 */
#include "viewer/analysis/ui/droplet_window.h"

#include "viewer/analysis/ui/chart_selection.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGraphicsRectItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScatterSeries>
#include <QSlider>
#include <QValueAxis>
#include <QVBoxLayout>

namespace tesmar::ui {

namespace {
// Also the idle text that ChartCorners restores after a second corner.
const char* const kDropletPrompt = "Click on this chart for a highlight";
// The temperature classes' colours, coldest first, as the points are coloured.
constexpr double kClassTemperatures[4] = {200, 240, 260, 290};

QColor qColour(display::Rgb c) { return QColor(c.r, c.g, c.b); }

// The bounds are 233.15, 253.15 and 273.15 K (-40, -20 and 0 °C). A value on a bound goes to the
// warmer class, so 253.15 is class 2. kClassTemperatures holds one value inside each class, which
// gives the class colours.
std::size_t classOf(double t) {
    if (t < 233.15) return 0;
    if (t < 253.15) return 1;
    if (t < 273.15) return 2;
    return 3;
}
}  // namespace

DropletWindow::DropletWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Drop size");
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;

    chart_ = new QChart;
    chart_->legend()->hide();
    auto* axisX = new QValueAxis;
    // The horizontal range is fixed; the vertical one follows the mode in modeChanged.
    axisX->setRange(0, 50);
    axisX->setLabelFormat("%d");
    axisY_ = new QValueAxis;
    axisY_->setReverse(true);  // the coldest, highest tops at the top
    axisY_->setLabelFormat("%'d");
    chart_->addAxis(axisX, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    // The series follow classOf's order, coldest first.
    for (std::size_t k = 0; k < classes_.size(); ++k) {
        auto* s = new QScatterSeries;
        s->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        s->setMarkerSize(3);
        const auto colour = qColour(analysis::dropletColour(kClassTemperatures[k]));
        s->setColor(colour);
        s->setBorderColor(colour);
        chart_->addSeries(s);
        s->attachAxis(axisX);
        s->attachAxis(axisY_);
        classes_[k] = s;
    }
    view_ = new QChartView(chart_);
    view_->setMinimumSize(460, 380);
    // Presses reach eventFilter from the viewport, not from the view.
    view_->viewport()->installEventFilter(this);
    left->addWidget(view_, 1);
    prompt_ = new QLabel(kDropletPrompt);
    // Made here, after the prompt label it writes to exists.
    corners_.emplace(prompt_, kDropletPrompt);
    left->addWidget(prompt_);
    layout->addLayout(left, 1);
    scale_ = new QLabel;
    layout->addWidget(scale_, 0, Qt::AlignVCenter);

    auto* side = new QVBoxLayout;
    auto* scopeRow = new QHBoxLayout;
    scope_ = new QSlider(Qt::Horizontal);
    scope_->setRange(1, 6);
    scope_->setValue(1);
    scopeRow->addWidget(new QLabel("scope"));
    scopeRow->addWidget(scope_);
    side->addLayout(scopeRow);
    keep_ = new QCheckBox("display not changed");
    nir_ = new QCheckBox("better display 3 vs 4-reflected");
    side->addWidget(keep_);
    side->addWidget(nir_);
    const char* initial[] = {"freezing level", "points", "Sat-sun", "Solar"};
    for (std::size_t k = 0; k < labels_.size(); ++k) {
        labels_[k] = new QLabel(initial[k]);
        side->addWidget(labels_[k]);
    }
    // The temperature classes of the points, as a key.
    const char* classes[] = {"below 233 K", "233 to 253 K", "253 to 273 K", "above 273 K"};
    for (std::size_t k = 0; k < 4; ++k) {
        auto* key = new QLabel(classes[k]);
        const auto c = analysis::dropletColour(kClassTemperatures[k]);
        key->setStyleSheet(QString("color: rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b));
        side->addWidget(key);
    }
    said_ = new QLabel;
    said_->setWordWrap(true);
    side->addWidget(said_);
    side->addStretch(1);
    auto* close = new QPushButton("Close");
    side->addWidget(close);
    layout->addLayout(side);

    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(nir_, &QCheckBox::toggled, this, [this] { modeChanged(); });
    // Sets the title and vertical range before any result is shown.
    modeChanged();
}

int DropletWindow::scope() const { return scope_->value(); }
bool DropletWindow::keepDisplay() const { return keep_->isChecked(); }
bool DropletWindow::vsNir() const { return nir_->isChecked(); }

void DropletWindow::modeChanged() {
    // The points already charted stay; the next click charts in the new mode.
    const auto frame = analysis::dropletChartFrame(vsNir());
    chart_->setTitle(QString::fromStdString(frame.title));
    axisY_->setRange(frame.yMin, frame.yMax);
}

void DropletWindow::showResult(const analysis::DropletResult& result) {
    for (auto* s : classes_) s->clear();
    // Each point goes to the series of its temperature class, so its colour follows its
    // temperature.
    for (const auto& p : result.points) classes_[classOf(p.values.t)]->append(p.chartX, p.chartY);
    for (std::size_t k = 0; k < labels_.size(); ++k)
        labels_[k]->setText(QString::fromStdString(result.labels[k]));
    clearSelections(chart_);  // the previous click's
}

void DropletWindow::markSelection(const analysis::DropletSelection& s, display::Rgb colour) {
    // All series share the two axes, so the first one maps the values for any of them.
    outlineSelection(chart_, classes_[0], {s.x1, s.y1}, {s.x2, s.y2}, colour);
}

void DropletWindow::say(const QString& text) { said_->setText(text); }

void DropletWindow::showScale(const QString& file) {
    QPixmap scale;
    // A file that does not load leaves the scale shown before.
    if (scale.load(file)) scale_->setPixmap(scale);
}

bool DropletWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        // Other buttons pass on to the view unhandled. A left press is consumed here, so the view
        // never sees it.
        if (e->button() != Qt::LeftButton) return false;
        if (const auto c = corners_->click(view_, chart_, classes_[0], *e))
            emit selected({(*c)[0].x(), (*c)[1].x(), (*c)[0].y(), (*c)[1].y()});
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DropletWindow::closeEvent(QCloseEvent* event) {
    // Listeners hear of the close before the window accepts it.
    emit closed();
    event->accept();
}

}  // namespace tesmar::ui
