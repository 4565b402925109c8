#pragma once
// The "Time display" window: the channel entries and the chart of a time series. "Redo" draws
// again from the values already read; "Locations…" chooses another locations file for the
// next run.

#include <QWidget>
#include <array>

#include "common/result.h"
#include "viewer/analysis/time_series.h"

class QChart;
class QLabel;
class QLineEdit;
class QLineSeries;
class QValueAxis;

namespace tesmar::ui {

class TimeDisplayWindow : public QWidget {
    Q_OBJECT
public:
    explicit TimeDisplayWindow(QWidget* parent = nullptr);

    // The entries as typed; a refusal names the entry that is not a number in its range.
    station::Result<analysis::SeriesChannels> channels() const;
    void showChart(const analysis::SeriesChart& chart);
    // A line under the buttons: what the last run read, or why nothing was drawn.
    void say(const QString& text);

signals:
    void redoRequested();
    void locationsRequested();

private:
    QLineEdit* channel_ = nullptr;
    QLineEdit* difference_ = nullptr;
    QLineEdit* factor_ = nullptr;
    QLabel* said_ = nullptr;
    QChart* chart_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    std::array<QLineSeries*, 3> lines_{};
};

}  // namespace tesmar::ui
