#pragma once
// The windows of the click scatterogram: "Scatterogram 32x32 pixels" with the three byte pairs
// of a composite picture, and "Histogram" with the bytes' counts and the instability.

#include <QWidget>
#include <array>

#include "viewer/analysis/scatterogram.h"

class QChart;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace tesmar::ui {

class ScatterogramWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScatterogramWindow(QWidget* parent = nullptr);
    // The pairs (red, green), (green, blue), (blue, red), axes named by the picture's channels.
    void showScatterogram(const analysis::Scatterogram& s, const std::array<QString, 3>& channels);

private:
    std::array<QChart*, 3> charts_{};
    std::array<QScatterSeries*, 3> series_{};
};

class HistogramWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistogramWindow(QWidget* parent = nullptr);
    void showHistogram(const analysis::Scatterogram& s);

private:
    QLineSeries* counts_ = nullptr;
    QValueAxis* countAxis_ = nullptr;
    QLabel* instability_ = nullptr;
};

}  // namespace tesmar::ui
