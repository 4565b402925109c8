#include "viewer/ui/window_fit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <algorithm>
#include <QWidget>

namespace tesmar::ui {

namespace {

// Room the window manager takes beside the title: the icon and three buttons, with margins.
constexpr int kDecorations = 150;
// Room it takes above and around a window: its title bar and frame.
constexpr int kFrameHeight = 60, kFrameWidth = 10;

// A window larger than the screen's free area shrinks to it (its contents scroll or squeeze)
// and moves so that its title bar and buttons are on the screen.
void keepOnScreen(QWidget* w) {
    const QScreen* screen = w->screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    const QSize room(free.width() - kFrameWidth, free.height() - kFrameHeight);
    const QSize bounded = w->size().boundedTo(room).expandedTo(w->minimumSize());
    if (bounded != w->size()) w->resize(bounded);
    QPoint at = w->pos();
    at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() - w->width() - kFrameWidth)));
    at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() - w->height() - kFrameHeight)));
    if (at != w->pos()) w->move(at);
}

}  // namespace

bool WindowFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !w->isWindow() || w->windowTitle().isEmpty() || w->windowType() == Qt::Popup ||
        w->windowType() == Qt::ToolTip)
        return false;
    QFont font = QApplication::font();
    font.setBold(true);
    int needed = QFontMetrics(font).horizontalAdvance(w->windowTitle()) + kDecorations;
    if (const QScreen* screen = w->screen())
        needed = std::min(needed, screen->availableGeometry().width());
    if (w->minimumWidth() < needed && w->maximumWidth() >= needed) w->setMinimumWidth(needed);
    if (w->width() < needed) w->resize(needed, w->height());
    keepOnScreen(w);
    return false;
}

}  // namespace tesmar::ui
