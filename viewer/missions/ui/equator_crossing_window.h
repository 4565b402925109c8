#pragma once
// "Metop orbit: Equator Crossing Time": shown when the reference crossing is old, with its six
// fields to update. "Thanks" writes them (when they make a time), "Not needed" stops asking
// for the rest of the run.

#include <QWidget>
#include <array>

#include "viewer/missions/metop_orbit.h"

class QLabel;
class QLineEdit;

namespace tesmar::ui {

class EquatorCrossingWindow : public QWidget {
    Q_OBJECT
  public:
    explicit EquatorCrossingWindow(QWidget* parent = nullptr);

    void setCrossing(const missions::CivilTime& t0);
    void setMessage(const QString& text);
    std::array<std::string, 6> entries() const;

  signals:
    void thanks();
    void notNeeded();

  private:
    std::array<QLineEdit*, 6> edits_{};
    QLabel* message_ = nullptr;
};

}  // namespace tesmar::ui
