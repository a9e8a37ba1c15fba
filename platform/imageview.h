#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "image.h"

namespace platform {

// A widget of fixed size that shows its image unscaled at its top-left
// corner and repaints after every change to the image. The image is kept at
// the widget's device pixel ratio, so each of its pixels is one pixel of the
// screen; when the ratio changes, the image is made anew, blank, and
// Rescaled asks its owner to draw it again.
class ImageView : public QWidget {
    Q_OBJECT

public:
    ImageView(std::int32_t width, std::int32_t height, QWidget* parent = nullptr);

    Image& GetImage() { return image; }

    // The tooltip for the pointer over a pixel of the image's bitmap (device
    // pixels); an empty text shows none.
    using TipSource = std::function<std::string(std::int32_t x, std::int32_t y)>;
    void SetTipSource(TipSource source);

signals:
    void Rescaled();

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString TipAt(QPoint position) const;

    Image image;
    TipSource tipSource;
};

}  // namespace platform
