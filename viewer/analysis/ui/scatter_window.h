#pragma once
// The "Brightness temperature plot" window: the channel scatter of the square around the last
// click in one of four modes, with "Do not clear" and the dust and natural dots, the square's
// statistics, a two-corner selection on the chart that the viewer highlights on the picture,
// and on its second page the 3-D view of the standardised values, turned by two sliders.

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "viewer/analysis/scatter.h"
#include "viewer/analysis/scatter_space.h"
#include "viewer/analysis/ui/chart_selection.h"
#include "viewer/compose/correlation.h"

class QChart;
class QChartView;
class QCheckBox;
class QLabel;
class QLineSeries;
class QRadioButton;
class QScatterSeries;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace tesmar::ui {

// One scatter as the window charts it.
struct ScatterChart {
    analysis::ScatterChannels channels;
    std::string title;
    std::vector<std::array<double, 2>> points;  // horizontal, vertical
    std::vector<display::Rgb> colours;          // one per point
    analysis::ScatterStatistics stats;
    std::optional<compose::PrincipalAxis> principal;
    std::vector<analysis::SpacePoint> space;  // standardised values: empty, no 3-D view
};

class ScatterWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScatterWindow(QWidget* parent = nullptr);

    analysis::ScatterMode mode() const;
    int radius() const;  // the entry as typed; the tool limits it
    bool keepPoints() const;  // "Do not clear"
    analysis::ScatterDots dots() const;
    // The mode buttons named with the channel numbers of the composite entries.
    void nameModes(analysis::ScatterChannels c);
    // Charts a scatter: over the points charted before with "Do not clear", else alone.
    void showScatter(const ScatterChart& chart);
    // Outlines a selection on the chart in its colour (twice, the second a pixel lower right).
    void markSelection(const analysis::ScatterSelection& s, display::Rgb colour);
    void say(const QString& text);

signals:
    // The second corner was clicked: the selection in chart values.
    void selected(analysis::ScatterSelection selection);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildScatterPage();
    QWidget* buildSpacePage();
    void clearChart();
    void drawSpace();
    void saveGraph();

    QStackedWidget* pages_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    std::vector<QScatterSeries*> series_;  // one per colour charted, or one coloured by point
    std::array<QRadioButton*, 4> modes_{};
    QSpinBox* radius_ = nullptr;
    QCheckBox* keep_ = nullptr;
    QCheckBox* dust_ = nullptr;
    QCheckBox* natural_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLabel* statistics_ = nullptr;
    QTableWidget* principal_ = nullptr;
    QLabel* said_ = nullptr;
    std::optional<ChartCorners> corners_;

    QChart* space_ = nullptr;
    QScatterSeries* front_ = nullptr;
    QScatterSeries* behind_ = nullptr;
    std::array<QLineSeries*, 3> axes_{};
    std::array<QScatterSeries*, 3> axisNames_{};
    std::array<QLineSeries*, 6> edges_{};
    QSlider* azimuth_ = nullptr;
    QSlider* elevation_ = nullptr;
    std::vector<analysis::SpacePoint> points3d_;
};

}  // namespace tesmar::ui
