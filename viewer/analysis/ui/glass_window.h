#pragma once
// The "Mag Glass" window: the enlarged, locally enhanced view of the last glass, its settings
// (bigger, smoother, more contrast) and "Fixed location". A click on the view asks for it to
// be stamped and saved.

#include <QWidget>

#include "viewer/analysis/glass.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace tesmar::ui {

class GlassWindow : public QWidget {
    Q_OBJECT
  public:
    explicit GlassWindow(QWidget* parent = nullptr);

    analysis::GlassSettings settings() const;
    bool fixedLocation() const;
    void showView(const display::Image24& view);
    void say(const QString& text);

  signals:
    // A setting moved: the glass may be drawn again with it.
    void settingsChanged();
    // The view was clicked.
    void saveRequested();
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QSlider* bigger_ = nullptr;
    QSlider* smoother_ = nullptr;
    QCheckBox* fixed_ = nullptr;
    QCheckBox* contrast_ = nullptr;
    QLabel* view_ = nullptr;
    QLabel* said_ = nullptr;
};

}  // namespace tesmar::ui
