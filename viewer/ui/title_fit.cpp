/*
 * An event filter that acts when a titled top-level window is shown. It widens the window to fit
 * its title in the bold application font, plus fixed room for the decorations, but no wider than
 * the screen's free width. Popups, tooltips and untitled windows are left alone. The minimum width
 * is raised only when the maximum allows it, and the event is never consumed.
 */
#include "viewer/ui/title_fit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

namespace tesmar::ui {

namespace {

// Room the window manager takes beside the title: the icon and three buttons, with margins.
constexpr int kDecorations = 150;

}  // namespace

bool TitleFit::eventFilter(QObject* watched, QEvent* event) {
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
    return false;
}

}  // namespace tesmar::ui
