#pragma once
// The polar window: the picture of an AVHRR pass beside the Meteosat picture, with the sliders
// that pan across the swath ("Navigate W-E"), skip along it (vertical) and choose the
// resolution, the "Descent orbit" orientation, the composite's label and Metop's position.

#include <QWidget>

#include "viewer/display/overlays.h"
#include "viewer/missions/avhrr_pass.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace tesmar::ui {

class PolarWindow : public QWidget {
    Q_OBJECT
  public:
    explicit PolarWindow(QWidget* parent = nullptr);

    // The sliders' settings (the channels are the main window's).
    missions::AvhrrSettings settings() const;
    bool descending() const;
    void setDescending(bool descending);
    // EPS products skip 540 records a step, HRPT passes one file: the slider's range follows.
    void setSkipRange(int steps);

    void showPicture(const display::Image24& picture, const display::DrawList& marks);
    void setLabels(const QString& composite, const QString& position);

  signals:
    // A slider or the orientation changed: the pass is to be drawn again.
    void displayRequested();
    void takeToMainRequested();
    void saveRequested();

  private:
    QSlider* pan_ = nullptr;
    QSlider* skip_ = nullptr;
    QSlider* resolution_ = nullptr;
    QCheckBox* descending_ = nullptr;
    QLabel* picture_ = nullptr;
    QLabel* composite_ = nullptr;
    QLabel* position_ = nullptr;
};

}  // namespace tesmar::ui
