#pragma once
// The "Profile" window: the temperature (red, bottom scale) and humidity (green, top scale)
// profiles of the IASI sounding found at the last click, the vertical coordinate downwards.

#include <QWidget>

#include "viewer/analysis/profile_data.h"

class QChart;
class QLabel;
class QScatterSeries;

namespace tesmar::ui {

class ProfileWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProfileWindow(QWidget* parent = nullptr);

    // The sounding's levels, or none: both series empty (no sounding near the click).
    void showSounding(const analysis::ProfileSounding* sounding, const QString& where);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QChart* chart_ = nullptr;
    QScatterSeries* temperature_ = nullptr;
    QScatterSeries* humidity_ = nullptr;
    QLabel* said_ = nullptr;
};

}  // namespace tesmar::ui
