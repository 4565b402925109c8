#pragma once
// The "Drop size" window: the chart of the last droplet click (3.9 um reflectance against
// temperature, or against the 1.6 um albedo), its labels, the square's scope and the two
// options, and a two-corner selection on the chart that the viewer marks on the picture.

#include <QWidget>
#include <array>

#include <optional>

#include "viewer/analysis/droplet.h"
#include "viewer/analysis/ui/chart_selection.h"

class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QScatterSeries;
class QSlider;
class QValueAxis;

namespace tesmar::ui {

class DropletWindow : public QWidget {
    Q_OBJECT
public:
    explicit DropletWindow(QWidget* parent = nullptr);

    int scope() const;
    bool keepDisplay() const;  // "display not changed"
    bool vsNir() const;        // "better display 3 vs 4-reflected"
    void showResult(const analysis::DropletResult& result);
    // Outlines a selection on the chart in its colour (twice, the second a pixel lower right).
    void markSelection(const analysis::DropletSelection& s, display::Rgb colour);
    void say(const QString& text);
    // The station's key of the temperature classes (scale.jpg), shown beside the chart when
    // the file can be read.
    void showScale(const QString& file);

signals:
    // The second corner was clicked: the selection in chart values.
    void selected(analysis::DropletSelection selection);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void modeChanged();

    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    std::array<QScatterSeries*, 4> classes_{};  // one series per temperature class
    QSlider* scope_ = nullptr;
    QCheckBox* keep_ = nullptr;
    QCheckBox* nir_ = nullptr;
    std::array<QLabel*, 4> labels_{};
    QLabel* prompt_ = nullptr;
    QLabel* said_ = nullptr;
    QLabel* scale_ = nullptr;
    std::optional<ChartCorners> corners_;
};

}  // namespace tesmar::ui
