/*
 * Copies a display::Image24 into a Qt pixmap and shows it on a QLabel; imageLabel makes a new
 * label and fills it through setLabelImage.
 */
#include "viewer/formats/ui/image_label.h"

#include <QImage>
#include <QPixmap>

namespace tesmar::ui {

void setLabelImage(QLabel* label, const display::Image24& image) {
    QImage q(image.width, image.height, QImage::Format_RGB888);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto* p = image.pixel(x, y);
            // p points at three bytes, taken as red, green and blue.
            q.setPixelColor(x, y, QColor(p[0], p[1], p[2]));
        }
    label->setPixmap(QPixmap::fromImage(q));
}

QLabel* imageLabel(const display::Image24& image) {
    auto* label = new QLabel;
    setLabelImage(label, image);
    return label;
}

}  // namespace tesmar::ui
