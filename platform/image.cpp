#include "image.h"

#include <algorithm>
#include <utility>

namespace platform {

Image::Image(std::int32_t width, std::int32_t height) : width(width), height(height) {}

Canvas& Image::GetCanvas() {
    EnsureBitmap();
    return *canvas;
}

const QImage& Image::Picture() {
    EnsureBitmap();
    return bitmap;
}

void Image::SetOnChange(std::function<void()> handler) {
    onChange = std::move(handler);
}

void Image::EnsureBitmap() {
    if (canvas) return;
    bitmap = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    // The canvas calls through the image, so a handler set later still runs.
    canvas = std::make_unique<Canvas>(bitmap, [this] {
        if (onChange) onChange();
    });
}

}  // namespace platform
