/*
 * Builds the two-page brightness temperature window and keeps its charts in step with each scatter
 * it is given. Page one holds the 2-D scatter chart with the mode buttons, radius, the keep, dust
 * and natural boxes, the statistics and a message line. Page two is a projected 3-D view of the
 * standardised values, with axis lines, edge lines and front and behind point series, redrawn
 * whenever either slider moves. showScatter replaces or adds point series, refits the axes, writes
 * the statistics and then redraws the 3-D page from the points it keeps. Presses on the scatter
 * chart's viewport pass through eventFilter to the two-corner selection helper.
 */
#include "viewer/analysis/ui/scatter_window.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <map>

namespace tesmar::ui {

namespace {

// Used both as the prompt label's first text and as the text the corner helper is built with.
const char* const kScatterPrompt = "Click on the chart for a highlight on the image";

// Used for per-point colours when a scatter has too many colours for one series each.
QColor qColour(display::Rgb c) { return QColor(c.r, c.g, c.b); }

// Beyond this many colours in one scatter (dust or natural dots), the points are coloured one
// by one in a single series rather than grouped into a series per colour.
constexpr std::size_t kMostSeries = 32;

// Square markers with a matching border, so each point is a solid square of the given size.
QScatterSeries* pointSeries(QColor colour, qreal size) {
    auto* s = new QScatterSeries;
    s->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    s->setMarkerSize(size);
    s->setColor(colour);
    s->setBorderColor(colour);
    return s;
}

// Ties the series to every axis the chart has at this moment. Axes must therefore be added before
// any series, because a series attached earlier would not be tied to axes added later.
void attach(QChart* chart, QAbstractSeries* s) {
    chart->addSeries(s);
    for (auto* axis : chart->axes()) s->attachAxis(axis);
}

}  // namespace

// The scatter page is index 0 and the 3-D page is index 1. The page buttons switch by these
// indices, so the order of addWidget matters.
ScatterWindow::ScatterWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Brightness temperature plot");
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget;
    pages_->addWidget(buildScatterPage());
    pages_->addWidget(buildSpacePage());
    layout->addWidget(pages_);
}

QWidget* ScatterWindow::buildScatterPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setTitle("Temperature difference plot: RED-GREEN (y) vs GREEN (x)");
    for (const auto side : {Qt::AlignBottom, Qt::AlignLeft}) {
        auto* axis = new QValueAxis;
        axis->setLabelFormat("%.4g");
        chart_->addAxis(axis, side);
    }
    view_ = new QChartView(chart_);
    view_->setMinimumSize(480, 380);
    // The filter sees the viewport's presses and context menu before the view does; see
    // eventFilter.
    view_->viewport()->installEventFilter(this);
    left->addWidget(view_, 1);
    prompt_ = new QLabel(kScatterPrompt);
    // The corner helper is created only here, so eventFilter depends on buildScatterPage having
    // run.
    corners_.emplace(prompt_, kScatterPrompt);
    left->addWidget(prompt_);
    left->addWidget(new QLabel("Units are Kelvin or % (in solar channels)"));
    layout->addLayout(left, 1);

    auto* side = new QVBoxLayout;
    const char* captions[] = {"Red vs Green", "Red-Green vs Green", "Red-Green vs Blue",
                              "Red-Green vs Green-Blue"};
    // captions has four entries, one for each of the four mode buttons.
    for (std::size_t k = 0; k < modes_.size(); ++k) {
        modes_[k] = new QRadioButton(captions[k]);
        side->addWidget(modes_[k]);
    }
    // Red-Green vs Green is the starting mode, the same one mode() falls back to.
    modes_[1]->setChecked(true);
    side->addWidget(new QLabel("Pixel radius (less than 80):"));
    radius_ = new QSpinBox;
    radius_->setRange(0, analysis::kScatterMaxRadius);
    radius_->setSingleStep(5);
    radius_->setValue(analysis::kScatterDefaultRadius);
    side->addWidget(radius_);
    keep_ = new QCheckBox("Do not clear");
    dust_ = new QCheckBox("Dust dots");
    natural_ = new QCheckBox("Natural dots");
    // Natural dots stays hidden, but dots() still reads it.
    natural_->hide();
    for (auto* box : {keep_, dust_, natural_}) side->addWidget(box);
    statistics_ = new QLabel;
    statistics_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    side->addWidget(statistics_);
    // The principal axis of the three channels, kept as the window has always kept it: out of
    // sight, the statistics above say what matters.
    auto* pcLabel = new QLabel("PC and eigenvalue (1st line)");
    // showScatter fills rows 0 to 3 of column 1 with the eigenvalue and the three vector
    // components.
    principal_ = new QTableWidget(4, 4);
    pcLabel->hide();
    principal_->hide();
    side->addWidget(pcLabel);
    side->addWidget(principal_);
    said_ = new QLabel;
    said_->setWordWrap(true);
    side->addWidget(said_);
    side->addStretch(1);
    side->addWidget(new QLabel("Click the chart for a slice in the image"));
    auto* toSpace = new QPushButton("3-D view");
    side->addWidget(toSpace);
    connect(toSpace, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(1); });
    layout->addLayout(side);
    return page;
}

QWidget* ScatterWindow::buildSpacePage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    space_ = new QChart;
    space_->legend()->hide();
    for (const auto side : {Qt::AlignBottom, Qt::AlignLeft}) {
        auto* axis = new QValueAxis;
        // The range stays at -2 to 2 and is never refitted, so projected points beyond it fall
        // outside the view.
        axis->setRange(-2, 2);
        axis->setLabelsVisible(false);
        axis->setGridLineVisible(false);
        space_->addAxis(axis, side);
    }
    // behind_ is added before front_, so the red front points are drawn over the black ones where
    // they overlap.
    behind_ = pointSeries(Qt::black, 3);
    front_ = pointSeries(Qt::red, 3);
    attach(space_, behind_);
    attach(space_, front_);
    const QColor axisColours[3] = {Qt::red, Qt::darkGreen, Qt::blue};
    for (std::size_t k = 0; k < 3; ++k) {
        axes_[k] = new QLineSeries;
        axes_[k]->setPen(QPen(axisColours[k], 2));
        attach(space_, axes_[k]);
        // A one-point series at the end of each axis. Its label, set per scatter to the channel
        // number, names the axis, and turning clipping off lets the label show past the plot edge.
        axisNames_[k] = pointSeries(axisColours[k], 1);
        axisNames_[k]->setPointLabelsVisible(true);
        axisNames_[k]->setPointLabelsColor(axisColours[k]);
        axisNames_[k]->setPointLabelsClipping(false);
        attach(space_, axisNames_[k]);
    }
    // Six edge lines, one for each segment in frame.edges that drawSpace copies in.
    for (auto*& e : edges_) {
        e = new QLineSeries;
        e->setPen(QPen(Qt::black, 1));
        attach(space_, e);
    }
    auto* view = new QChartView(space_);
    view->setMinimumSize(480, 420);
    layout->addWidget(view, 1);
    layout->addWidget(new QLabel("Space view (black dots behind the screen)"));
    auto* sliders = new QHBoxLayout;
    azimuth_ = new QSlider(Qt::Horizontal);
    // drawSpace multiplies slider values by 5, so azimuth reaches -90 to 90 and elevation 0 to 90.
    azimuth_->setRange(-18, 18);
    azimuth_->setValue(analysis::kSpaceDefaultAzimuth);
    elevation_ = new QSlider(Qt::Horizontal);
    elevation_->setRange(0, 18);
    elevation_->setValue(analysis::kSpaceDefaultElevation);
    sliders->addWidget(new QLabel("azimuth"));
    sliders->addWidget(azimuth_);
    sliders->addWidget(new QLabel("elevation"));
    sliders->addWidget(elevation_);
    auto* back = new QPushButton("Scatter view");
    sliders->addWidget(back);
    layout->addLayout(sliders);
    connect(back, &QPushButton::clicked, this, [this] { pages_->setCurrentIndex(0); });
    // Every slider move redraws the 3-D page from the kept points.
    for (auto* s : {azimuth_, elevation_})
        connect(s, &QSlider::valueChanged, this, [this] { drawSpace(); });
    return page;
}

// Button k maps to mode number k+1, e.g. the second button to mode 2. The result of scatterModeOf
// is dereferenced, so it must accept 1 to 4.
analysis::ScatterMode ScatterWindow::mode() const {
    for (std::size_t k = 0; k < modes_.size(); ++k)
        if (modes_[k]->isChecked()) return *analysis::scatterModeOf(static_cast<int>(k) + 1);
    // Reached only when no button is checked.
    return analysis::ScatterMode::RedGreenVsGreen;
}

int ScatterWindow::radius() const { return radius_->value(); }
bool ScatterWindow::keepPoints() const { return keep_->isChecked(); }

// Dust wins when both boxes are checked.
analysis::ScatterDots ScatterWindow::dots() const {
    if (dust_->isChecked()) return analysis::ScatterDots::Dust;
    if (natural_->isChecked()) return analysis::ScatterDots::Natural;
    return analysis::ScatterDots::Plain;
}

// Channels 9, 7 and 5, for example, give "9 vs 7", "9-7 vs 7", "9-7 vs 5" and "9-7 vs 7-5".
void ScatterWindow::nameModes(analysis::ScatterChannels c) {
    const auto r = QString::number(c.r), g = QString::number(c.g), b = QString::number(c.b);
    modes_[0]->setText(r + " vs " + g);
    modes_[1]->setText(r + "-" + g + " vs " + g);
    modes_[2]->setText(r + "-" + g + " vs " + b);
    modes_[3]->setText(r + "-" + g + " vs " + g + "-" + b);
}

// Series are deleted after removal because removeSeries gives ownership back to the caller.
void ScatterWindow::clearChart() {
    for (auto* s : series_) {
        chart_->removeSeries(s);
        delete s;
    }
    series_.clear();
    clearSelections(chart_);
}

void ScatterWindow::showScatter(const ScatterChart& c) {
    // With "Do not clear", earlier series stay and the new ones join series_, so the axes below
    // cover both the old and the new points.
    if (!keepPoints()) clearChart();
    // Kept points are drawn larger, as they are drawn over one another.
    const qreal size = keepPoints() ? 4 : 3;
    std::map<std::uint32_t, QList<QPointF>> byColour;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        const auto& k = c.colours[i];
        // The key packs r, g and b as 0xRRGGBB, e.g. (255, 128, 0) gives 0xFF8000, which fromRgb
        // reads back as that colour. colours must have an entry for each point.
        byColour[(k.r << 16) | (k.g << 8) | k.b].append({c.points[i][0], c.points[i][1]});
    }
    // Up to 32 colours get one series each. More colours switch to a single series coloured point
    // by point, which bounds the number of series.
    if (byColour.size() <= kMostSeries) {
        for (const auto& [rgb, points] : byColour) {
            auto* s = pointSeries(QColor::fromRgb(static_cast<QRgb>(rgb)), size);
            s->append(points);
            attach(chart_, s);
            series_.push_back(s);
        }
    } else {
        auto* s = pointSeries(Qt::black, size);
        for (const auto& p : c.points) s->append(p[0], p[1]);
        // The configuration goes by point index, so colour i must belong to the point appended at
        // i.
        for (std::size_t i = 0; i < c.colours.size(); ++i)
            s->setPointConfiguration(static_cast<int>(i), QXYSeries::PointConfiguration::Color,
                                     qColour(c.colours[i]));
        attach(chart_, s);
        series_.push_back(s);
    }
    // Axes over every point charted, with a margin so the extremes are not on the frame.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (auto* s : series_)
        for (const auto& p : s->points()) {
            x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
        }
    if (x0 <= x1) {
        // The margin is 5% of the span but at least 0.5. For example, x from 200 to 300 gives 5
        // and an axis of 195 to 305, and a lone point still gets a range 1 wide.
        const double mx = std::max(0.5, 0.05 * (x1 - x0)), my = std::max(0.5, 0.05 * (y1 - y0));
        for (auto* axis : chart_->axes()) {
            // The static_cast holds because buildScatterPage adds only QValueAxis objects to this
            // chart.
            auto* a = static_cast<QValueAxis*>(axis);
            if (a->orientation() == Qt::Horizontal) a->setRange(x0 - mx, x1 + mx);
            else a->setRange(y0 - my, y1 + my);
            // Rounding to nice tick values may widen the range beyond the margin.
            a->applyNiceNumbers();
        }
    }
    chart_->setTitle(QString::fromStdString(c.title));

    const auto& st = c.stats;
    QString text = QString("Pixels: %1").arg(st.n);
    if (st.n > 0) {
        text += QString("\nMeans: %1, %2, %3\nSpreads: %4, %5, %6")
                    .arg(st.mean[0], 0, 'f', 1).arg(st.mean[1], 0, 'f', 1).arg(st.mean[2], 0, 'f', 1)
                    .arg(st.sd[0], 0, 'f', 2).arg(st.sd[1], 0, 'f', 2).arg(st.sd[2], 0, 'f', 2);
    }
    // All three correlations are needed. When pixels were counted but any correlation is missing,
    // the text reports a constant channel instead.
    if (st.rRG && st.rRB && st.rGB)
        text += QString("\nr(%1,%2)= %4\nr(%1,%3)= %5\nr(%2,%3)= %6")
                    .arg(c.channels.r).arg(c.channels.g).arg(c.channels.b)
                    .arg(*st.rRG, 0, 'f', 2).arg(*st.rRB, 0, 'f', 2).arg(*st.rGB, 0, 'f', 2);
    else if (st.n > 0)
        text += "\nA channel is constant: no correlations";
    statistics_->setText(text);
    // Cleared first, so a scatter without a principal axis leaves no old values in the table.
    principal_->clearContents();
    if (c.principal) {
        const double v[4] = {c.principal->lambda, c.principal->vx, c.principal->vy, c.principal->vz};
        for (int row = 0; row < 4; ++row)
            principal_->setItem(row, 1, new QTableWidgetItem(QString::number(v[row], 'f', 2)));
    }

    // The label format holds no placeholder, so each axis end shows only its channel number and no
    // coordinates.
    axisNames_[0]->setPointLabelsFormat(QString::number(c.channels.r));
    axisNames_[1]->setPointLabelsFormat(QString::number(c.channels.g));
    axisNames_[2]->setPointLabelsFormat(QString::number(c.channels.b));
    // A scatter without spreads keeps the last 3-D view, as it keeps the last points.
    if (!c.space.empty()) points3d_ = c.space;
    // Redrawn even when the scatter has no 3-D points, so the new axis labels and current angles
    // take effect.
    drawSpace();
}

void ScatterWindow::drawSpace() {
    // Slider positions are multiplied by 5, e.g. azimuth 3 gives 15. The same a and b go to both
    // the frame and each point's projection.
    const double a = 5.0 * azimuth_->value(), b = 5.0 * elevation_->value();
    const auto frame = analysis::spaceFrame(a, b);
    // Each line series is replaced by a two-point segment from the segment's start to its end.
    const auto line = [](QLineSeries* s, const analysis::SpaceSegment& seg) {
        s->replace(QList<QPointF>{{seg.from.h, seg.from.v}, {seg.to.h, seg.to.v}});
    };
    for (std::size_t k = 0; k < 3; ++k) {
        line(axes_[k], frame.axes[k]);
        // Each axis label sits at the far end of its axis.
        axisNames_[k]->replace(QList<QPointF>{{frame.axes[k].to.h, frame.axes[k].to.v}});
    }
    for (std::size_t k = 0; k < edges_.size(); ++k) line(edges_[k], frame.edges[k]);
    QList<QPointF> front, behind;
    for (const auto& p : points3d_) {
        // Each point goes to the front or the behind series by the flag its projection returns.
        const auto q = analysis::project(p, a, b);
        (q.behind() ? behind : front).append({q.h, q.v});
    }
    front_->replace(front);
    behind_->replace(behind);
}

void ScatterWindow::markSelection(const analysis::ScatterSelection& s, display::Rgb colour) {
    // With no series nothing is outlined. The outline is tied to the first series.
    if (!series_.empty()) outlineSelection(chart_, series_.front(), {s.x1, s.y1}, {s.x2, s.y2}, colour);
}

void ScatterWindow::say(const QString& text) { said_->setText(text); }

void ScatterWindow::saveGraph() {
    QString name = QFileDialog::getSaveFileName(this, "Save graph as bitmap", QString(),
                                                "Bitmap (*.bmp)");
    if (name.isEmpty()) return;
    // For example, "plot" becomes "plot.bmp", while "plot.BMP" stays as typed.
    if (!name.endsWith(".bmp", Qt::CaseInsensitive)) name += ".bmp";
    // Written under a temporary name and renamed, so a failed save leaves no half picture.
    QSaveFile file(name);
    // Any failing step reports and returns. An uncommitted QSaveFile discards its temporary file
    // when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || !view_->grab().save(&file, "BMP") || !file.commit())
        return say("Could not save " + name);
    say("Saved " + name);
}

bool ScatterWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the viewport has this filter installed; any other object goes to the base class.
    if (watched != view_->viewport()) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ContextMenu) {
        QMenu menu;
        menu.addAction("Save graph as bitmap", this, [this] { saveGraph(); });
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        // Returning true consumes the event, so the view does not handle it as well.
        return true;
    }
    // All other events go on to the viewport unchanged.
    if (event->type() != QEvent::MouseButtonPress) return false;
    const auto* e = static_cast<QMouseEvent*>(event);
    // Clicks on an empty chart have no values to select.
    if (e->button() != Qt::LeftButton || series_.empty()) return false;
    // The helper returns corners only when the second one is clicked. The selection is built from
    // the x of both corners, then the y of both.
    if (const auto c = corners_->click(view_, chart_, series_.front(), *e))
        emit selected({(*c)[0].x(), (*c)[1].x(), (*c)[0].y(), (*c)[1].y()});
    // Every left press on a non-empty chart is consumed, including the first corner.
    return true;
}

}  // namespace tesmar::ui
