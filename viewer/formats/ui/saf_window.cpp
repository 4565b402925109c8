/*
 * Builds one window class that serves both the Land SAF and the Ozone products. The Kind given to
 * the constructor picks the title, unit text and starting limits. Open and Draw only emit signals.
 * The caller reads the range through lower and upper and reports back through setLimits, setUnit,
 * setFileCaption and say.
 */
#include "viewer/formats/ui/saf_window.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "viewer/compose/colour_scale.h"
#include "viewer/formats/ui/image_label.h"

namespace tesmar::ui {

SafWindow::SafWindow(Kind kind, QWidget* parent) : QWidget(parent, Qt::Window), kind_(kind) {
    const bool land = kind == Kind::Land;
    setWindowTitle(land ? "Land SAF" : "Ozone");
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton("Open");
    auto* draw = new QPushButton("Draw");
    auto* close = new QPushButton("Close");
    for (auto* b : {open, draw, close}) buttons->addWidget(b);
    layout->addLayout(buttons);

    file_ = new QLabel("No file chosen");
    layout->addWidget(file_);

    unit_ = new QLabel(land ? "Temperature (kelvin)" : "Ozone (Dobson)");
    layout->addWidget(unit_);
    layout->addWidget(imageLabel(compose::scaleImage(false)));
    auto* limits = new QHBoxLayout;
    lower_ = new QLineEdit(land ? "250" : "200");
    upper_ = new QLineEdit(land ? "310" : "400");
    for (auto* e : {lower_, upper_}) {
        e->setMaximumWidth(80);
        // The validator is owned by its line edit. It accepts values from -1e6 to 1e6 with up to
        // three decimals, but an intermediate text such as an empty field can still remain.
        e->setValidator(new QDoubleValidator(-1e6, 1e6, 3, e));
    }
    limits->addWidget(lower_);
    limits->addStretch(1);
    limits->addWidget(upper_);
    layout->addLayout(limits);

    said_ = new QLabel;
    said_->setWordWrap(true);
    said_->setMinimumWidth(256);
    layout->addWidget(said_);

    connect(open, &QPushButton::clicked, this, &SafWindow::openRequested);
    connect(draw, &QPushButton::clicked, this, &SafWindow::drawRequested);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

double SafWindow::lower() const { return lower_->text().toDouble(); }
double SafWindow::upper() const { return upper_->text().toDouble(); }

// The limits are whole numbers, so any decimals the user typed are replaced by the integer range
// the drawing used.
void SafWindow::setLimits(int lower, int upper) {
    lower_->setText(QString::number(lower));
    upper_->setText(QString::number(upper));
}

void SafWindow::setUnit(const QString& unit) { unit_->setText(unit); }

void SafWindow::setFileCaption(const QString& fileName) { file_->setText(fileName.right(41)); }

void SafWindow::say(const QString& text) { said_->setText(text); }

}  // namespace tesmar::ui
