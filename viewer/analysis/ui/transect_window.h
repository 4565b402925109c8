#pragma once
// The "Line channel comparison" window: the strip of the last transect (a grey band per
// channel and three enlarged bands), the chart of the three chosen channels along the line,
// the three channel entries and "Save".

#include <QWidget>
#include <array>
#include <optional>

#include "viewer/analysis/transect.h"

class QChart;
class QLabel;
class QLineEdit;
class QLineSeries;
class QValueAxis;

namespace tesmar::ui {

class TransectWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TransectWindow(QWidget* parent = nullptr);

    // The three entries as channels; nothing while one of them is not a channel 1 to 11.
    std::optional<std::array<int, 3>> channels() const;
    // The strip comes with its letters already painted.
    void showResult(const analysis::TransectResult& result, const display::Image24& strip);
    // The chart as it shows now, for "Save".
    display::Image24 chartImage() const;
    void say(const QString& text);

  signals:
    void saveRequested();
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void relabel();

    std::array<QLineEdit*, 3> entries_{};
    std::array<QLabel*, 3> labels_{};
    std::array<QLineSeries*, 3> series_{};
    QChart* chart_ = nullptr;
    QWidget* chartView_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    QLabel* strip_ = nullptr;
    QLabel* said_ = nullptr;
};

}  // namespace tesmar::ui
