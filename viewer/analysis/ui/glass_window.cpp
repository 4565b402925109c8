/*
 * Builds the magnifier window: sliders and check boxes in a row above a status line and a scrolled
 * label that holds the enhanced view. Moving either slider or toggling "More contrast" emits
 * settingsChanged, while "Fixed location" emits nothing and is only read through fixedLocation().
 * settings() copies the controls into a GlassSettings. A left click on a view that holds a picture
 * emits saveRequested, and closing the window emits closed.
 */
#include "viewer/analysis/ui/glass_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include "viewer/display/picture/qt_picture.h"

namespace tesmar::ui {

namespace {
// A page step and tick interval of 1 make every value a separate tick; the fixed width keeps the
// control row compact.
QSlider* slider(int low, int high, int value) {
    auto* s = new QSlider(Qt::Horizontal);
    s->setRange(low, high);
    s->setValue(value);
    s->setPageStep(1);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(1);
    s->setFixedWidth(120);
    return s;
}
}  // namespace

GlassWindow::GlassWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle("Mag Glass");
    auto* layout = new QVBoxLayout(this);

    auto* controls = new QHBoxLayout;
    // The sliders start at the GlassSettings defaults; bigger ranges 1 to 4 and smoother 3 to 5.
    const analysis::GlassSettings defaults;
    bigger_ = slider(1, 4, defaults.bigger);
    smoother_ = slider(3, 5, defaults.smoother);
    controls->addWidget(new QLabel("bigger"));
    controls->addWidget(bigger_);
    controls->addSpacing(12);
    controls->addWidget(new QLabel("smoother"));
    controls->addWidget(smoother_);
    controls->addSpacing(12);
    fixed_ = new QCheckBox("Fixed location");
    contrast_ = new QCheckBox("More contrast");
    controls->addWidget(fixed_);
    controls->addWidget(contrast_);
    controls->addStretch(1);
    auto* close = new QPushButton("Close");
    controls->addWidget(close);
    layout->addLayout(controls);

    said_ = new QLabel("Click on the picture for local enhancement");
    layout->addWidget(said_);

    // The view is 960 x 768 at the largest; the window scrolls when the screen is smaller.
    view_ = new QLabel;
    view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view_->setToolTip("Click to save as jpeg");
    view_->setCursor(Qt::PointingHandCursor);
    // The filter routes presses on the view label to eventFilter.
    view_->installEventFilter(this);
    auto* scroll = new QScrollArea;
    scroll->setWidget(view_);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);
    // Never larger than the screen, so the picture's outline can stay in view beside it.
    QSize start(995, 860);
    // With no primary screen the full 995 x 860 is used. Otherwise boundedTo takes the smaller
    // size in each dimension: a 1280 x 800 available area gives 995 x 800.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        start = start.boundedTo(s->availableGeometry().size());
    resize(start);

    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(bigger_, &QSlider::valueChanged, this, [this] { emit settingsChanged(); });
    connect(smoother_, &QSlider::valueChanged, this, [this] { emit settingsChanged(); });
    connect(contrast_, &QCheckBox::toggled, this, [this] { emit settingsChanged(); });
}

analysis::GlassSettings GlassWindow::settings() const {
    analysis::GlassSettings s;
    s.bigger = bigger_->value();
    s.smoother = smoother_->value();
    s.moreContrast = contrast_->isChecked();
    return s;
}

bool GlassWindow::fixedLocation() const {
    return fixed_->isChecked();
}

void GlassWindow::showView(const display::Image24& view) {
    // The new pixmap replaces the previous view completely.
    view_->setPixmap(QPixmap::fromImage(picture::toQImage(view)));
}

void GlassWindow::say(const QString& text) {
    said_->setText(text);
}

bool GlassWindow::eventFilter(QObject* watched, QEvent* event) {
    // Every press on the view is consumed, but only a left click with a picture already shown asks
    // for a save.
    if (watched == view_ && event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            !view_->pixmap().isNull())
            emit saveRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// closed is emitted before the close is accepted.
void GlassWindow::closeEvent(QCloseEvent* event) {
    emit closed();
    event->accept();
}

}  // namespace tesmar::ui
