#pragma once
// Two clicks on a chart make a selection in the chart's values, read through the chart's own
// mapping of its plot area; each selection is outlined on the chart in its colour, twice, the
// second a pixel lower and to the right, and stays until the chart is cleared.

#include <QPointF>
#include <QString>
#include <array>
#include <optional>

#include "viewer/display/overlays.h"

class QAbstractSeries;
class QChart;
class QChartView;
class QLabel;
class QMouseEvent;

namespace tesmar::ui {

class ChartCorners {
public:
    // `prompt` says what the next click does: `idle` before a first corner.
    ChartCorners(QLabel* prompt, QString idle) : prompt_(prompt), idle_(std::move(idle)) {}

    // A left click on the chart's view at `e`, in the values of `series`: the selection's two
    // corners once the second is clicked (in the order clicked).
    std::optional<std::array<QPointF, 2>> click(QChartView* view, QChart* chart,
                                                QAbstractSeries* series, const QMouseEvent& e);

private:
    QLabel* prompt_;
    QString idle_;
    bool first_ = true;
    QPointF corner_;
};

void outlineSelection(QChart* chart, QAbstractSeries* series, QPointF a, QPointF b,
                      display::Rgb colour);
// Removes the outlines of earlier selections.
void clearSelections(QChart* chart);

}  // namespace tesmar::ui
