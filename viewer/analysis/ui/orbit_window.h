#pragma once
// "View from orbit": the orbit's fields with their two presets, the buttons that run the scans
// and open the world map, and the chart "Scan view" showing the scan last made.

#include <QWidget>
#include <array>

#include "common/result.h"
#include "viewer/analysis/orbit_fields.h"
#include "viewer/analysis/orbit_view.h"

class QCheckBox;
class QLineEdit;
class QChart;
class QValueAxis;

namespace tesmar::ui {

class OrbitWindow : public QWidget {
    Q_OBJECT
  public:
    explicit OrbitWindow(QWidget* parent = nullptr);
    // The fields as typed; a field that is not a number (or not whole where it must be) is
    // refused with its caption. Ranges are left to the run's own check.
    station::Result<analysis::OrbitFields> fields() const;
    // The chart shows this scan's points and titles, replacing the previous scan.
    void showScan(const analysis::OrbitScan& scan);

  signals:
    void calculateRequested();
    void mapRequested();

  private:
    void setFields(const analysis::OrbitFields& fields);
    // Writes only the fields the preset sets, so the others keep what the user typed, even a
    // field that is not a number yet.
    void applyPreset(void (*preset)(analysis::OrbitFields&));

    enum Field {
        Inclination,
        Eccentricity,
        Period,
        Scans,
        HighNode,
        Widen,
        Refresh,
        SolarLatitude,
        UtcStart,
        FieldCount
    };
    std::array<QLineEdit*, FieldCount> edits_{};
    QCheckBox* vert2horiz_ = nullptr;
    QCheckBox* fixedSteps_ = nullptr;
    QChart* chart_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
};

}  // namespace tesmar::ui
