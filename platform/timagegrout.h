#pragma once

#include <cstdint>
#include <string>

#include "tgrout.h"

namespace platform {
class Image;
}

// The chart's surface over an image: draws on the image's canvas, fetched
// afresh at every call. Axis labels take the decimal separator of the
// locale in force when the surface is made.
class TImageGrOut : public TGrOut {
public:
    explicit TImageGrOut(platform::Image* image);

    void Clear() override;
    std::int32_t TextHeight(const std::string& s) override;
    std::int32_t TextWidth(const std::string& s) override;
    std::int32_t Width() override;
    std::int32_t Height() override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void SetColor(std::int32_t index) override;
    void TextOut(std::int32_t x, std::int32_t y, std::int32_t colour,
                 const std::string& text) override;

protected:
    platform::Image* Image;
};
