/*
 * Turns two left clicks on a chart into a pair of corners in the chart's values, and draws or
 * removes outlines of such selections. ChartCorners keeps the first corner and the prompt's text
 * between the two clicks; outlineSelection tags each rectangle it adds, so clearSelections deletes
 * only those.
 */
#include "viewer/analysis/ui/chart_selection.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QMouseEvent>

namespace tesmar::ui {

std::optional<std::array<QPointF, 2>> ChartCorners::click(QChartView* view, QChart* chart,
                                                          QAbstractSeries* series,
                                                          const QMouseEvent& e) {
    const QPointF value = chart->mapToValue(view->mapToScene(e.pos()), series);
    // first_ is true while the next click starts a selection. The toggle leaves it false after a
    // first corner and makes it true again after the second.
    first_ = !first_;
    if (!first_) {
        corner_ = value;
        prompt_->setText("Now click for the second corner");
        return std::nullopt;
    }
    prompt_->setText(idle_);
    return std::array<QPointF, 2>{corner_, value};
}

void outlineSelection(QChart* chart, QAbstractSeries* series, QPointF a, QPointF b,
                      display::Rgb colour) {
    // normalized() gives the same box whichever pair of opposite corners was clicked, in either
    // order.
    const QRectF box = QRectF(chart->mapToPosition(a, series), chart->mapToPosition(b, series))
                           .normalized();
    for (int shift = 0; shift < 2; ++shift) {
        auto* r = chart->scene()->addRect(box.translated(shift, shift),
                                          QPen(QColor(colour.r, colour.g, colour.b)));
        r->setData(0, true);  // a selection's outline, as clearSelections knows them
    }
}

void clearSelections(QChart* chart) {
    for (auto* item : chart->scene()->items())
        if (item->data(0).toBool()) delete item;
}

}  // namespace tesmar::ui
