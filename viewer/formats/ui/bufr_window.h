#pragma once
// The BUFR product windows ("BUFR display", "Atmospheric motion", "Instability", "IASI TWT",
// "Any BUFR"): one family with each member's controls. The window gives the settings of a
// drawing and shows what it did (the limits written back, a line of what happened); the
// viewer reads the file and draws.

#include <QWidget>

#include "viewer/formats/bufr_drawing.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace tesmar::ui {

class BufrWindow : public QWidget {
    Q_OBJECT
public:
    BufrWindow(formats::BufrProduct product, QWidget* parent = nullptr);

    formats::BufrProduct product() const { return product_; }
    formats::BufrOverlaySettings settings() const;
    // What a drawing left in the fields: the limits after the data-following rule and the
    // channel as the instrument allows it.
    void showDrawn(const formats::BufrDrawing& drawing);
    void setFileCaption(const QString& fileName);
    // IASI: the notice that the picture's context menu holds "Profile" now.
    void setProfilingNotice(bool visible);
    void say(const QString& text);

signals:
    void openRequested();
    void displayRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void typeChanged();
    void productChanged();

    formats::BufrProduct product_;
    QLabel* file_ = nullptr;
    QSpinBox* channel_ = nullptr;
    QComboBox* index_ = nullptr;
    QLabel* unit_ = nullptr;
    QCheckBox* fixLimits_ = nullptr;
    QLineEdit* lower_ = nullptr;
    QLineEdit* upper_ = nullptr;
    QRadioButton* numbers_ = nullptr;
    QRadioButton* isolines_ = nullptr;
    QRadioButton* dots_ = nullptr;
    QWidget* levelControls_ = nullptr;
    QSpinBox* levels_ = nullptr;
    QWidget* sparseControls_ = nullptr;
    QSlider* sparse_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* said_ = nullptr;
    display::Rgb pen_{0, 0, 0};
};

// The window caption of each product: "BUFR display", "Atmospheric motion", "Instability",
// "IASI TWT", "Any BUFR".
const char* bufrWindowCaption(formats::BufrProduct product);

}  // namespace tesmar::ui
