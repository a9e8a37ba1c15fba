#include "imageview.h"

#include <QPainter>

namespace platform {

ImageView::ImageView(std::int32_t width, std::int32_t height, QWidget* parent)
    : QWidget(parent), image(width, height) {
    setFixedSize(width, height);
    image.SetOnChange([this] { update(); });
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image.Picture());
}

}  // namespace platform
