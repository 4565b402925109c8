#pragma once
// The "Dust settings" window: the entries the dust retrieval reads afresh at every click, the
// "Dot only" choice between one pixel and an area, the area's reach, and the three charts of
// the last retrieval (the fit's changes, the cost's terms per iteration, the box's pixels).

#include <QWidget>

#include "common/result.h"
#include "viewer/analysis/dust_retrieval.h"

class QBarSeries;
class QBarSet;
class QChart;
class QCheckBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QScatterSeries;
class QSlider;
class QValueAxis;

namespace tesmar::ui {

class DustSettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit DustSettingsWindow(QWidget* parent = nullptr);

    // The settings as typed; a refusal names the entry that is not a number.
    station::Result<analysis::DustSettings> settings() const;
    bool dotOnly() const;
    int reach() const;  // the area's slider, 1 to 10

    // The charts and the threshold label of a retrieval; `area` when it was an area's point.
    void showResult(const analysis::DustResult& r, bool area);
    void clearCharts();

signals:
    // "Dot only" changed: the click handler changes with it.
    void dotOnlyChanged(bool dotOnly);

private:
    QLineEdit* barlim_ = nullptr;
    QLineEdit* c79_ = nullptr;
    QLineEdit* l12_ = nullptr;
    QLineEdit* smallness_ = nullptr;
    QLineEdit* sd24_ = nullptr;
    QLineEdit* tdChange_ = nullptr;
    QLineEdit* thChange_ = nullptr;
    QCheckBox* byThickness_ = nullptr;
    QCheckBox* newTd_ = nullptr;
    QCheckBox* dotOnly_ = nullptr;
    QSlider* reach_ = nullptr;
    QLabel* threshold_ = nullptr;
    // Chart 1: the fit's changes (point: Dth, Dtd; area: dth and dt0 per iteration).
    QChart* changes_ = nullptr;
    QScatterSeries* dth_ = nullptr;
    QScatterSeries* dtd_ = nullptr;
    QLineSeries* series1_ = nullptr;
    QLineSeries* series2_ = nullptr;
    // Chart 2: three bars per iteration, the cost's terms in units of their errors.
    QChart* terms_ = nullptr;
    QBarSeries* bars_ = nullptr;
    // Chart 3: the box's pixels, 1000 r9 against T7 - T9, and the clicked one.
    QChart* box_ = nullptr;
    QScatterSeries* yellow_ = nullptr;
    QScatterSeries* green_ = nullptr;
    QScatterSeries* clicked_ = nullptr;
};

}  // namespace tesmar::ui
