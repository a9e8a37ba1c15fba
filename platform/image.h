#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>

#include "canvas.h"

namespace platform {

// A picture of fixed size whose bitmap is made at the first use of its
// canvas (or of the picture itself), white. Width and height are in the
// layout's pixels; the bitmap has width x scale by height x scale pixels,
// rounded, is marked with that device pixel ratio, and its canvas writes
// text scale times as large. At a scale of 1 it is exactly width x height.
class Image {
public:
    // scale > 0.
    Image(std::int32_t width, std::int32_t height, double scale = 1);
    // The canvas refers to this image's bitmap and to the image itself.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    std::int32_t Width() const { return width; }
    std::int32_t Height() const { return height; }
    double Scale() const { return scale; }

    // Another scale drops the bitmap and its canvas: the next use makes
    // them anew, white, at the new size.
    void SetScale(double newScale);

    Canvas& GetCanvas();
    const QImage& Picture();

    // Called after every change to the pixels, e.g. to repaint a view.
    void SetOnChange(std::function<void()> handler);

private:
    void EnsureBitmap();

    std::int32_t width;
    std::int32_t height;
    double scale;
    QImage bitmap;
    std::unique_ptr<Canvas> canvas;
    std::function<void()> onChange;
};

}  // namespace platform
