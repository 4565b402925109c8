#pragma once
// The "Limits for cloud analysis" window: the rectangle of the grid searched for cold tops, the
// way the tops are filed ("short time span") and "Go ahead", which runs the analysis.

#include <QWidget>

#include "common/result.h"
#include "viewer/analysis/cloud_reading.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tesmar::ui {

class CloudLimitsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CloudLimitsWindow(QWidget* parent = nullptr);

    // Fills the four entries; `note` says where they come from (empty: nothing to say).
    void setLimits(const analysis::CloudLimits& limits, const QString& note = {});
    // The entries as typed; a refusal names the entry that is not a whole number, or the pair
    // that is the wrong way round.
    station::Result<analysis::CloudLimits> limits() const;
    bool shortSpan() const;
    // A line under the button: where the limits come from, what the last run did, or why
    // nothing was run.
    void say(const QString& text);

  signals:
    void goAheadRequested();

  private:
    QLineEdit* south_ = nullptr;
    QLineEdit* north_ = nullptr;
    QLineEdit* east_ = nullptr;
    QLineEdit* west_ = nullptr;
    QCheckBox* shortSpan_ = nullptr;
    QLabel* said_ = nullptr;
};

}  // namespace tesmar::ui
