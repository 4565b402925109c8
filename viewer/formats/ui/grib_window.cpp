/*
 * Builds the "GRIB display" and "Fire" windows from Qt widgets, and gathers the GRIB window's
 * controls into one formats::GribSettings value. The Open, Draw, Next and scan buttons only emit
 * signals, so the caller decides what they do. The caller then reports back through setLimits,
 * setScanText, setEdition, setInfo and say. The dotted and lined radio buttons switch between the
 * colour bar and the contour controls through modeChanged. colour_ and width_ keep the last colour
 * click and line width, and settings() copies them out with the field texts at call time.
 */
#include "viewer/formats/ui/grib_window.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "viewer/compose/colour_scale.h"
#include "viewer/formats/ui/image_label.h"

namespace tesmar::ui {

namespace {

// These are the labels of the width toggle. The button's text is compared with kThinLine to tell
// which width is chosen, so the shown string is the toggle's state.
constexpr const char* kThinLine = "------------";
constexpr const char* kThickLine = "============";

}  // namespace

// Qt::Window makes the widget a top-level window even when it has a parent. Widgets made without a
// parent become children of this window once they are added to its layouts, so Qt deletes them
// with it.
GribWindow::GribWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("GRIB display");
    auto* layout = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton("Open");
    auto* draw = new QPushButton("Draw");
    auto* next = new QPushButton("Next_grib_in_file");
    // Kept as a member so setScanText can relabel it later; "1-1" is only its first text.
    scan_ = new QPushButton("1-1");
    scan_->setToolTip("Scan dir");
    auto* close = new QPushButton("Close");
    for (auto* b : {open, draw, next, scan_, close}) buttons->addWidget(b);
    layout->addLayout(buttons);

    caption_ = new QLineEdit("Your caption for the plot");
    auto* captionRow = new QFormLayout;
    captionRow->addRow("Your caption for the plot:", caption_);
    layout->addLayout(captionRow);

    auto* limits = new QHBoxLayout;
    fixLimits_ = new QCheckBox("fix limits for display");
    // These default texts are passed on by settings() as strings and are never parsed here.
    lower_ = new QLineEdit("290");
    upper_ = new QLineEdit("305");
    for (auto* e : {lower_, upper_}) e->setMaximumWidth(90);
    limits->addWidget(fixLimits_);
    limits->addWidget(lower_);
    limits->addWidget(upper_);
    limits->addStretch(1);
    layout->addLayout(limits);

    auto* kinds = new QHBoxLayout;
    grib1_ = new QCheckBox("Grib 1");
    sst_ = new QCheckBox("SST");
    // They tell what the decoded message is; the decoder reads every edition and bitmap.
    for (auto* c : {grib1_, sst_}) c->setEnabled(false);
    dotted_ = new QRadioButton("dotted");
    lined_ = new QRadioButton("lined");
    // Dotted is the starting mode. The modeChanged call at the end of the constructor then hides
    // the contour controls to match.
    dotted_->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{grib1_, sst_, dotted_, lined_}) kinds->addWidget(w);
    kinds->addStretch(1);
    layout->addLayout(kinds);

    colourBar_ = new QWidget;
    auto* barLayout = new QVBoxLayout(colourBar_);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(new QLabel("Temperature (kelvin)"));
    // The legend image is made once here, and no method in this file redraws it.
    barLayout->addWidget(imageLabel(compose::scaleImage(false)));
    layout->addWidget(colourBar_);

    contourControls_ = new QWidget;
    auto* contour = new QFormLayout(contourControls_);
    levels_ = new QSpinBox;
    // The spin box allows 1 to 80 contour values and starts at 16; the slider allows 1 to 7 and
    // starts at 1.
    levels_->setRange(1, 80);
    levels_->setValue(16);
    sparse_ = new QSlider(Qt::Horizontal);
    sparse_->setRange(1, 7);
    sparse_->setValue(1);
    lastDigits_ = new QCheckBox("last digits");
    contour->addRow("No. of contour values:", levels_);
    contour->addRow("Sparse labelling", sparse_);
    contour->addRow(lastDigits_);
    auto* colours = new QHBoxLayout;
    const char* names[] = {"Blue", "Green", "Red", "Fuchsia"};
    // Each lambda captures its own i by value, so a click on "Red" calls pickColour(2). The order
    // of names must match the colour table in pickColour.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(names[i]);
        colours->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { pickColour(i); });
    }
    contour->addRow("Click for a contour colour:", colours);
    widthButton_ = new QPushButton(kThinLine);
    contour->addRow(widthButton_);
    layout->addWidget(contourControls_);

    auto* info = new QPushButton("INFO");
    said_ = new QLabel;
    said_->setWordWrap(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(info);
    bottom->addWidget(said_, 1);
    layout->addLayout(bottom);

    connect(open, &QPushButton::clicked, this, &GribWindow::openRequested);
    connect(draw, &QPushButton::clicked, this, &GribWindow::drawRequested);
    connect(next, &QPushButton::clicked, this, &GribWindow::nextRequested);
    connect(scan_, &QPushButton::clicked, this, &GribWindow::scanRequested);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // info_ is read at click time, so a later setInfo changes what INFO shows. Until setInfo has
    // been given non-empty text, the box shows the fixed fallback.
    connect(info, &QPushButton::clicked, this, [this] {
        QMessageBox::information(this, "INFO", info_.isEmpty() ? QString("No message drawn yet") : info_);
    });
    // One slot on dotted_ covers both buttons. The two radio buttons share this window as parent
    // and are exclusive, so checking "lined" unchecks dotted_, which emits toggled.
    connect(dotted_, &QRadioButton::toggled, this, [this] { modeChanged(); });
    // Flips the text and width together: the thin text becomes the thick text with width 2, and
    // the thick text becomes the thin text with width 1.
    connect(widthButton_, &QPushButton::clicked, this, [this] {
        const bool thin = widthButton_->text() == kThinLine;
        widthButton_->setText(thin ? kThickLine : kThinLine);
        width_ = thin ? 2 : 1;
    });
    // Run once here so the visible panel matches the initial dotted choice before the window is
    // first shown.
    modeChanged();
}

// Lined mode shows the contour controls and hides the colour bar, and dotted does the reverse.
// adjustSize then fits the window to the panel now showing.
void GribWindow::modeChanged() {
    const bool lined = lined_->isChecked();
    contourControls_->setVisible(lined);
    colourBar_->setVisible(!lined);
    if (!lined) {
        // Dotted resets the line to its thin width.
        width_ = 1;
        widthButton_->setText(kThinLine);
    }
    adjustSize();
}

void GribWindow::pickColour(int which) {
    // The indices follow the button names in the constructor: 0 Blue, 1 Green, 2 Red, 3 Fuchsia.
    // The constructor only passes 0 to 3.
    static const display::Rgb colours[] = {{0, 0, 255}, {0, 128, 0}, {255, 0, 0}, {255, 0, 255}};
    colour_ = colours[which];
    // As the window has always done: a colour click draws wide while the button shows the
    // thin line.
    width_ = widthButton_->text() == kThinLine ? 2 : 1;
}

// Every control is read when this is called. The lower and upper limits go out as raw text, so a
// non-number in either field reaches the caller unchanged.
formats::GribSettings GribWindow::settings() const {
    formats::GribSettings s;
    s.caption = caption_->text().toStdString();
    s.fixLimits = fixLimits_->isChecked();
    s.lower = lower_->text().toStdString();
    s.upper = upper_->text().toStdString();
    s.lined = lined_->isChecked();
    s.levels = levels_->value();
    s.sparse = sparse_->value();
    s.lastDigits = lastDigits_->isChecked();
    s.colour = colour_;
    s.width = width_;
    return s;
}

// QString::right(41) keeps the whole name when it has 41 characters or fewer.
void GribWindow::setFileCaption(const QString& fileName) { caption_->setText(fileName.right(41)); }

void GribWindow::setLimits(const QString& lower, const QString& upper) {
    lower_->setText(lower);
    upper_->setText(upper);
}

void GribWindow::setScanText(const QString& text) { scan_->setText(text); }

// Only the check marks change. The boxes were disabled in the constructor, so the user cannot
// toggle them.
void GribWindow::setEdition(bool grib1, bool bitmap) {
    grib1_->setChecked(grib1);
    sst_->setChecked(bitmap);
}

void GribWindow::say(const QString& text) { said_->setText(text); }

// A plain window with Open, Draw and Close. Open and Draw only emit signals, and say shows the
// caller's feedback under them.
FireWindow::FireWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Fire");
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton("Open");
    auto* draw = new QPushButton("Draw");
    auto* close = new QPushButton("Close");
    for (auto* b : {open, draw, close}) buttons->addWidget(b);
    layout->addLayout(buttons);
    said_ = new QLabel;
    said_->setWordWrap(true);
    layout->addWidget(said_);
    connect(open, &QPushButton::clicked, this, &FireWindow::openRequested);
    connect(draw, &QPushButton::clicked, this, &FireWindow::drawRequested);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void FireWindow::say(const QString& text) { said_->setText(text); }

}  // namespace tesmar::ui
