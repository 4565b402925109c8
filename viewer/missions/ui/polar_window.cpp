/*
 * Builds the polar window: a control row, two labels, then a vertical skip slider beside a
 * scrolled picture. Every slider and the orientation box emit displayRequested(). settings() and
 * descending() read the current values back for the redraw, and showPicture() and setLabels() show
 * its result. The setters change controls with signals blocked, so a programmatic change triggers
 * no redraw.
 */
#include "viewer/missions/ui/polar_window.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "viewer/display/picture/qt_picture.h"

namespace tesmar::ui {

namespace {
// Page step and tick interval of 1 make each click and tick a single whole step.
QSlider* slider(Qt::Orientation o, int low, int high, int value) {
    auto* s = new QSlider(o);
    s->setRange(low, high);
    s->setValue(value);
    s->setPageStep(1);
    s->setTickPosition(o == Qt::Horizontal ? QSlider::TicksBelow : QSlider::TicksRight);
    s->setTickInterval(1);
    // A pass is read again when the slider is let go, not at every step of a drag.
    s->setTracking(false);
    return s;
}
}  // namespace

PolarWindow::PolarWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("EPS display");
    const missions::AvhrrSettings defaults;
    auto* layout = new QVBoxLayout(this);

    auto* controls = new QHBoxLayout;
    // Ranges: pan 0 to 5, resolution 1 to 5, and skip 0 to 1 until setSkipRange widens it.
    // Starting values come from a default AvhrrSettings.
    pan_ = slider(Qt::Horizontal, 0, 5, defaults.pan);
    pan_->setFixedWidth(140);
    pan_->setToolTip("Pan across the swath: 5 shows its western start, 0 its eastern end");
    resolution_ = slider(Qt::Horizontal, 1, 5, defaults.resolution);
    resolution_->setFixedWidth(120);
    resolution_->setToolTip("5: every sample and line; 1: every fifth");
    descending_ = new QCheckBox("Descent orbit");
    descending_->setToolTip("Show the pass as received, north at the first line (set by the orbit for EPS files)");
    auto* take = new QPushButton("Take to main");
    auto* save = new QPushButton("Save as jpeg");
    controls->addWidget(new QLabel("Navigate W-E"));
    controls->addWidget(pan_);
    controls->addSpacing(12);
    controls->addWidget(new QLabel("Resolution"));
    controls->addWidget(resolution_);
    controls->addSpacing(12);
    controls->addWidget(descending_);
    controls->addStretch(1);
    controls->addWidget(take);
    controls->addWidget(save);
    layout->addLayout(controls);

    composite_ = new QLabel;
    position_ = new QLabel;
    layout->addWidget(composite_);
    layout->addWidget(position_);

    auto* body = new QHBoxLayout;
    skip_ = slider(Qt::Vertical, 0, 1, defaults.skip);
    // Inverted so that value 0 sits at the top of the vertical slider.
    skip_->setInvertedAppearance(true);
    skip_->setToolTip("Skip along the pass: HRPT files, or 540 lines of EPS products");
    body->addWidget(skip_);
    picture_ = new QLabel;
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setWidget(picture_);
    scroll->setWidgetResizable(true);
    body->addWidget(scroll, 1);
    layout->addLayout(body, 1);

    // The starting size is shrunk to the primary screen's available area when a screen is
    // reported.
    QSize start(980, 860);
    if (const QScreen* s = QGuiApplication::primaryScreen()) start = start.boundedTo(s->availableGeometry().size());
    resize(start);

    // With tracking off, valueChanged, and so a redraw, comes only when a drag ends.
    for (QSlider* s : {pan_, skip_, resolution_})
        connect(s, &QSlider::valueChanged, this, [this] { emit displayRequested(); });
    connect(descending_, &QCheckBox::toggled, this, [this] { emit displayRequested(); });
    connect(take, &QPushButton::clicked, this, [this] { emit takeToMainRequested(); });
    connect(save, &QPushButton::clicked, this, [this] { emit saveRequested(); });
}

// Only pan, skip and resolution are set; every other field keeps the AvhrrSettings default.
missions::AvhrrSettings PolarWindow::settings() const {
    missions::AvhrrSettings s;
    s.pan = pan_->value();
    s.skip = skip_->value();
    s.resolution = resolution_->value();
    return s;
}

bool PolarWindow::descending() const { return descending_->isChecked(); }

void PolarWindow::setDescending(bool descending) {
    // Blocking toggled keeps a value set by the program from requesting another redraw.
    const QSignalBlocker quiet(descending_);
    descending_->setChecked(descending);
}

void PolarWindow::setSkipRange(int steps) {
    const QSignalBlocker quiet(skip_);
    // A negative step count gives the range 0 to 0. If QSlider pulls the current value into the
    // new range, the blocker keeps that from requesting a redraw.
    skip_->setRange(0, std::max(steps, 0));
}

void PolarWindow::showPicture(const display::Image24& picture, const display::DrawList& marks) {
    QImage image = picture::toQImage(picture);
    // Marks are painted onto the converted image before it becomes the label's pixmap.
    picture::paintMarks(image, marks);
    picture_->setPixmap(QPixmap::fromImage(image));
}

void PolarWindow::setLabels(const QString& composite, const QString& position) {
    composite_->setText(composite);
    position_->setText(position);
}

}  // namespace tesmar::ui
