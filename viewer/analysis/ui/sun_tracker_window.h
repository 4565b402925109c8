#pragma once
// The "Sun tracker" window: the day and the precision of the sun-glint track, and the small
// map of the disk the tracks are drawn on. "Refresh" draws a new track over the map; "Clean"
// puts the bare map back.

#include <QImage>
#include <QWidget>

#include "common/result.h"
#include "viewer/analysis/sun_glint.h"
#include "viewer/display/overlays.h"

class QLabel;
class QLineEdit;

namespace tesmar::ui {

class SunTrackerWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SunTrackerWindow(QWidget* parent = nullptr);

    // The entries as typed; a refusal names the entry that is not a number in its range.
    station::Result<analysis::SunTrackSettings> settings() const;
    // Paints the map white, then puts `map` on it from its top-left corner (a smaller picture
    // leaves white around it).
    void clean(const QImage& map);
    // Draws marks over the map as it is: tracks pile up until the next clean.
    void drawMarks(const display::DrawList& marks);
    const QImage& map() const { return map_; }
    // A line under the map: what the last track found, or why nothing was computed.
    void say(const QString& text);

  signals:
    void refreshRequested();
    void cleanRequested();

  private:
    void showMap();

    QLineEdit* precision_ = nullptr;
    QLineEdit* day_ = nullptr;
    QLabel* image_ = nullptr;
    QLabel* said_ = nullptr;
    QImage map_;
};

}  // namespace tesmar::ui
