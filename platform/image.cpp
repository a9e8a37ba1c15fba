#include "image.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Halves round up, as Qt rounds a widget's size times its pixel ratio.
int DevicePixels(std::int32_t size, double scale) {
    return int(std::lround(std::max(size, 0) * scale));
}

}  // namespace

Image::Image(std::int32_t width, std::int32_t height, double scale)
    : width(width), height(height), scale(scale) {}

void Image::SetScale(double newScale) {
    if (newScale == scale) return;
    scale = newScale;
    canvas.reset();
    bitmap = QImage();
}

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
    bitmap = QImage(DevicePixels(width, scale), DevicePixels(height, scale), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    bitmap.setDevicePixelRatio(scale);
    // The canvas calls through the image, so a handler set later still runs.
    canvas = std::make_unique<Canvas>(
        bitmap,
        [this] {
            if (onChange) onChange();
        },
        scale);
}

}  // namespace platform
