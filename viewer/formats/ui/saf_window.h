#pragma once
// The "Land SAF" and "Ozone" windows: the colour range and its legend, "Open", "Draw" and
// "Close". The viewer reads and draws; the window gives the range and shows what happened.

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tesmar::ui {

class SafWindow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Land, Ozone };
    SafWindow(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    double lower() const;
    double upper() const;
    // The range as drawn (equal limits open up by one) and the product's unit.
    void setLimits(int lower, int upper);
    void setUnit(const QString& unit);
    // The last 41 characters of the chosen file's name.
    void setFileCaption(const QString& fileName);
    void say(const QString& text);

signals:
    void openRequested();
    void drawRequested();

private:
    Kind kind_;
    QLineEdit* lower_ = nullptr;
    QLineEdit* upper_ = nullptr;
    QLabel* unit_ = nullptr;
    QLabel* file_ = nullptr;
    QLabel* said_ = nullptr;
};

}  // namespace tesmar::ui
