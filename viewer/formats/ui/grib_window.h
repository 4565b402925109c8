#pragma once
// The "GRIB display" window: its controls as the settings of the drawing, and what a drawing
// tells back (limit fields, scan sense, edition boxes, INFO line). The viewer decodes and
// draws; the window only reads and shows.

#include <QWidget>

#include "viewer/formats/grib_overlay.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QWidget;

namespace tesmar::ui {

class GribWindow : public QWidget {
    Q_OBJECT
public:
    explicit GribWindow(QWidget* parent = nullptr);

    formats::GribSettings settings() const;
    // The last 41 characters of the chosen file's name go into the caption field.
    void setFileCaption(const QString& fileName);
    void setLimits(const QString& lower, const QString& upper);
    void setScanText(const QString& text);
    // "Grib 1" and "SST", as the decoded message says.
    void setEdition(bool grib1, bool bitmap);
    void setInfo(const QString& info) { info_ = info; }
    // A line under the buttons: what the last command did or why it did nothing.
    void say(const QString& text);

signals:
    void openRequested();
    void drawRequested();
    void nextRequested();
    void scanRequested();

private:
    void modeChanged();
    void pickColour(int which);

    QLineEdit* caption_ = nullptr;
    QCheckBox* fixLimits_ = nullptr;
    QLineEdit* lower_ = nullptr;
    QLineEdit* upper_ = nullptr;
    QCheckBox* grib1_ = nullptr;
    QCheckBox* sst_ = nullptr;
    QRadioButton* dotted_ = nullptr;
    QRadioButton* lined_ = nullptr;
    QWidget* contourControls_ = nullptr;
    QWidget* colourBar_ = nullptr;
    QSpinBox* levels_ = nullptr;
    QSlider* sparse_ = nullptr;
    QCheckBox* lastDigits_ = nullptr;
    QPushButton* widthButton_ = nullptr;
    QPushButton* scan_ = nullptr;
    QLabel* said_ = nullptr;
    QString info_;
    display::Rgb colour_{0, 0, 255};
    int width_ = 1;
};

// The "Fire" window: "Open", "Draw", "Close".
class FireWindow : public QWidget {
    Q_OBJECT
public:
    explicit FireWindow(QWidget* parent = nullptr);
    void say(const QString& text);

signals:
    void openRequested();
    void drawRequested();

private:
    QLabel* said_ = nullptr;
};

}  // namespace tesmar::ui
