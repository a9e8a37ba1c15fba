#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>

#include "canvas.h"

namespace platform {

// A picture of fixed size whose bitmap is made at the first use of its
// canvas (or of the picture itself), white, exactly width x height pixels.
class Image {
public:
    Image(std::int32_t width, std::int32_t height);
    // The canvas refers to this image's bitmap and to the image itself.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    std::int32_t Width() const { return width; }
    std::int32_t Height() const { return height; }

    Canvas& GetCanvas();
    const QImage& Picture();

    // Called after every change to the pixels, e.g. to repaint a view.
    void SetOnChange(std::function<void()> handler);

private:
    void EnsureBitmap();

    std::int32_t width;
    std::int32_t height;
    QImage bitmap;
    std::unique_ptr<Canvas> canvas;
    std::function<void()> onChange;
};

}  // namespace platform
