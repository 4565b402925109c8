#pragma once
// "De-cloud pass filters": the three clear-sky filters of the de-cloud series (a channel and a
// threshold each), "Full first image", and the buttons that run the series and close.

#include <QWidget>
#include <array>

#include "common/result.h"
#include "viewer/compose/decloud.h"

class QCheckBox;
class QLineEdit;

namespace tesmar::ui {

class DecloudWindow : public QWidget {
    Q_OBJECT
public:
    explicit DecloudWindow(QWidget* parent = nullptr);
    // The fields as filters (compose::decloudFiltersFromTexts): a channel outside 1 to 11 or a
    // threshold that is not a number within bounds is refused with what is wrong.
    station::Result<compose::DecloudFilters> filters() const;

signals:
    void decloudRequested();

private:
    std::array<QLineEdit*, 3> channels_{};
    std::array<QLineEdit*, 3> thresholds_{};
    QCheckBox* fullFirst_ = nullptr;
};

}  // namespace tesmar::ui
