#pragma once
// "Mapa mundi": the coast points of the last orbit run over the world, coloured by the class
// of their viewing weight, with the seven class panels showing each class's upper limit.

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "viewer/analysis/orbit_coast.h"
#include "viewer/analysis/orbit_map.h"

class QChart;
class QLabel;
class QValueAxis;

namespace tesmar::ui {

class OrbitMapWindow : public QWidget {
    Q_OBJECT
  public:
    explicit OrbitMapWindow(QWidget* parent = nullptr);
    // The map replaces what the window showed; `title` names the run's orbit.
    void showMap(const std::vector<analysis::OrbitCoastPoint>& coast, const analysis::OrbitMap& map,
                 const std::string& title);

  private:
    QChart* chart_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    std::array<QLabel*, 7> panels_{};
};

}  // namespace tesmar::ui
