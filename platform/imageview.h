#pragma once

#include <QWidget>
#include <cstdint>

#include "image.h"

namespace platform {

// A widget of fixed size that shows its image unscaled at its top-left
// corner and repaints after every change to the image.
class ImageView : public QWidget {
    Q_OBJECT

public:
    ImageView(std::int32_t width, std::int32_t height, QWidget* parent = nullptr);

    Image& GetImage() { return image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Image image;
};

}  // namespace platform
