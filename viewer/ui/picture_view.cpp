/*
 * A label that shows the picture at its top-left corner on a dark background. It turns pointer
 * movement, left-button presses and double clicks into signals that carry the widget pixel
 * position. Presses of other buttons go on to QLabel, so the context menu still opens.
 */
#include "viewer/ui/picture_view.h"

#include <QMouseEvent>

namespace tesmar::ui {

PictureView::PictureView(QWidget* parent) : QLabel(parent) {
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setStyleSheet("background: #101418; color: #8899aa;");
}

void PictureView::setPicture(const QImage& image) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setPixmap(QPixmap::fromImage(image));
}

void PictureView::mouseMoveEvent(QMouseEvent* e) {
    // The event position is fractional; toPoint rounds it to whole pixels.
    const QPoint p = e->position().toPoint();
    emit hovered(p.x(), p.y());
}

void PictureView::mousePressEvent(QMouseEvent* e) {
    // The right button opens the picture's context menu; only the left one is a click.
    if (e->button() != Qt::LeftButton) return QLabel::mousePressEvent(e);
    const QPoint p = e->position().toPoint();
    emit clicked(p.x(), p.y());
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    emit doubleClicked(p.x(), p.y());
}

}  // namespace tesmar::ui
