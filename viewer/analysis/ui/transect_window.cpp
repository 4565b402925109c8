/*
 * Builds a separate window with a scrolling strip picture on top, a chart of three coloured line
 * series, and a side column with three channel entries, their coloured labels, a message label,
 * Save and Close. channels() turns the entries into three checked channel numbers or nothing.
 * showResult() installs the strip, replaces each series' points and rescales the axes, and
 * chartImage() renders the chart view as an Image24. Save and closing the window are reported
 * through the saveRequested and closed signals.
 */
#include "viewer/analysis/ui/transect_window.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "viewer/display/picture/qt_picture.h"

namespace tesmar::ui {

namespace {
// The series' colours in entry order: red, blue, green.
const std::array<QColor, 3> kSeriesColours{QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 160, 0)};

// The letters A to F spread over the chart's title, as they divide the line. The title is
// rich text, where plain spaces would collapse into one.
QString letterTitle() {
    // Five runs of 24 no-break spaces separate the six letters, so the title reads A, gap, B, and
    // so on up to F.
    QString title;
    for (char letter = 'A'; letter <= 'F'; ++letter) {
        if (letter != 'A') title += QString(24, QChar(0x00A0));
        title += QChar(letter);
    }
    return title;
}
}  // namespace

TransectWindow::TransectWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Line channel comparison");
    auto* layout = new QVBoxLayout(this);

    // The strip is as wide as the line: it scrolls when the line is longer than the window.
    strip_ = new QLabel;
    strip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    strip_->setMinimumHeight(analysis::kStripHeight);
    auto* scroll = new QScrollArea;
    scroll->setWidget(strip_);
    scroll->setWidgetResizable(true);
    // The scroll area is fixed at 24 pixels more than the strip's minimum height, so it does not
    // grow vertically with the window.
    scroll->setFixedHeight(analysis::kStripHeight + 24);
    layout->addWidget(scroll);

    auto* middle = new QHBoxLayout;
    chart_ = new QChart;
    chart_->setTitle(letterTitle());
    chart_->legend()->hide();
    axisX_ = new QValueAxis;
    // Steps are labelled as whole numbers, and values are labelled rounded to whole units.
    axisX_->setLabelFormat("%d");
    axisX_->setTitleText("step");
    axisY_ = new QValueAxis;
    axisY_->setLabelFormat("%.0f");
    axisY_->setTitleText("K or %");
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    // kSeriesColours is indexed by k, so it must be at least as long as series_.
    for (std::size_t k = 0; k < series_.size(); ++k) {
        auto* s = new QLineSeries;
        s->setColor(kSeriesColours[k]);
        chart_->addSeries(s);
        s->attachAxis(axisX_);
        s->attachAxis(axisY_);
        series_[k] = s;
    }
    auto* view = new QChartView(chart_);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(640, 360);
    chartView_ = view;
    middle->addWidget(view, 1);

    auto* side = new QVBoxLayout;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        auto* row = new QHBoxLayout;
        // Each entry starts at its default channel. The validator keeps typing within
        // 1..kTransectBands, but it still allows an empty entry, so channels() checks again.
        entries_[k] = new QLineEdit(QString::number(analysis::kDefaultTransectChannels[k]));
        entries_[k]->setValidator(new QIntValidator(1, analysis::kTransectBands, entries_[k]));
        entries_[k]->setFixedWidth(40);
        // The entries are named Edit1, Edit2 and Edit3 (k + 1).
        entries_[k]->setObjectName(QString("Edit%1").arg(k + 1));
        labels_[k] = new QLabel;
        labels_[k]->setStyleSheet(
            QString("color: %1; font-weight: bold").arg(kSeriesColours[k].name()));
        row->addWidget(entries_[k]);
        row->addWidget(labels_[k]);
        side->addLayout(row);
        // Each change of text, keystroke by keystroke, rewrites all three labels.
        connect(entries_[k], &QLineEdit::textChanged, this, [this] { relabel(); });
    }
    said_ = new QLabel;
    said_->setWordWrap(true);
    said_->setMaximumWidth(200);
    side->addWidget(said_);
    side->addStretch(1);
    auto* save = new QPushButton("Save");
    auto* close = new QPushButton("Close");
    side->addWidget(save);
    side->addWidget(close);
    middle->addLayout(side);
    layout->addLayout(middle, 1);
    resize(960, 640);

    connect(save, &QPushButton::clicked, this, [this] { emit saveRequested(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Fills the labels from the default entry texts before any edit.
    relabel();
}

std::optional<std::array<int, 3>> TransectWindow::channels() const {
    std::array<int, 3> chosen{};
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        bool ok = false;
        chosen[k] = entries_[k]->text().trimmed().toInt(&ok);
        // Any entry that is not a whole number, an empty one included, gives nothing.
        if (!ok) return std::nullopt;
    }
    // The three channels are also judged together by transectChannelsValid.
    if (!analysis::transectChannelsValid(chosen)) return std::nullopt;
    return chosen;
}

void TransectWindow::relabel() {
    for (std::size_t k = 0; k < entries_.size(); ++k)
        labels_[k]->setText("Ch " + entries_[k]->text().trimmed());
}

void TransectWindow::showResult(const analysis::TransectResult& result,
                                const display::Image24& strip) {
    // The strip picture is replaced before the chart, whatever the series hold.
    strip_->setPixmap(QPixmap::fromImage(picture::toQImage(strip)));
    // last starts at 1 so the x range is at least 0..1. low and high are taken from the first
    // point through any, not from their starting zeros.
    double last = 1, low = 0, high = 0;
    bool any = false;
    for (std::size_t k = 0; k < series_.size(); ++k) {
        QList<QPointF> points;
        for (const auto& p : result.series[k].points) {
            points.append(QPointF(p[0], p[1]));
            last = std::max(last, p[0]);
            low = any ? std::min(low, p[1]) : p[1];
            high = any ? std::max(high, p[1]) : p[1];
            any = true;
        }
        series_[k]->replace(points);
        series_[k]->setName(QString("Ch %1").arg(result.series[k].channel));
    }
    axisX_->setRange(0, last);
    // A little room above and below the values, in whole units.
    const double margin = std::max(1.0, (high - low) * 0.05);
    // For example, values 200..300 give a margin of 5 and a range of 195..305. With no points, low
    // and high stay 0 and the range is -1..1.
    axisY_->setRange(std::floor(low - margin), std::ceil(high + margin));
    // applyNiceNumbers then rounds each range and its tick count, which can widen the range beyond
    // the one just set.
    axisX_->applyNiceNumbers();
    axisY_->applyNiceNumbers();
}

display::Image24 TransectWindow::chartImage() const {
    // grab() renders the view as it is now, with title, axes and all three series.
    return picture::fromQImage(chartView_->grab().toImage());
}

void TransectWindow::say(const QString& text) {
    said_->setText(text);
}

void TransectWindow::closeEvent(QCloseEvent* event) {
    // closed is emitted before the close is accepted, so listeners hear of it while the window
    // still exists.
    emit closed();
    event->accept();
}

}  // namespace tesmar::ui
