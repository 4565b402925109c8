#pragma once
// The "Cloud top characteristics compared" window: one index of every filed cloud top against
// another (left axis) and a third (right axis, red triangles), with their correlations.
// "Refresh" and a new left index draw again; "New slots" empties the table.

#include <QWidget>
#include <vector>

#include "common/result.h"
#include "viewer/analysis/cloud_table.h"

class QChart;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScatterSeries;
class QSpinBox;
class QValueAxis;

namespace tesmar::ui {

class CloudCompareWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CloudCompareWindow(QWidget* parent = nullptr);

    // The three index entries; a refusal names the entry that is not an index 1 to 10.
    station::Result<analysis::CloudAxes> axes() const;
    bool noRightScale() const;
    void showChart(const analysis::CloudChart& chart);
    // No points, no coefficients.
    void clearChart();
    // A line under the chart: how many tops are plotted, or why nothing was drawn.
    void say(const QString& text);

  signals:
    // "Refresh", or the left index changed.
    void refreshRequested();
    void newSlotsRequested();

  private:
    QLineEdit* bottomIndex_ = nullptr;
    QSpinBox* leftIndex_ = nullptr;
    QLineEdit* rightIndex_ = nullptr;
    QCheckBox* noRightScale_ = nullptr;
    QLabel* rXY_ = nullptr;
    QLabel* rXZ_ = nullptr;
    QLabel* rYZ_ = nullptr;
    QLabel* said_ = nullptr;
    QChart* chart_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisLeft_ = nullptr;
    QValueAxis* axisRight_ = nullptr;
    // The left-axis points, one series per colour (the first key); made as the chart needs.
    std::vector<QScatterSeries*> leftPoints_;
    QScatterSeries* rightPoints_ = nullptr;
};

}  // namespace tesmar::ui
