#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tgrout.h"

// The chart's surface in the browser: it records what the chart draws, at
// the chart's own scale, as a list of commands that the page's script paints
// on an HTML canvas at the screen's device pixels. Text sizes come from the
// browser's measure of the page's font.
class TWebGrOut : public TGrOut {
public:
    // Each command is OpSize integers: the op, then its operands.
    //   ClearOp: nothing (the whole page in the background colour)
    //   LineOp:  x0, y0, x1, y1, colour, pen width (end point left out)
    //   TextOp:  x, y, colour, index of the text in TextBlock() (on a
    //            cell of the background colour, TextHeight high)
    enum Op : std::int32_t { ClearOp, LineOp, TextOp };
    static constexpr std::size_t OpSize = 7;

    TWebGrOut(std::int32_t width, std::int32_t height);

    // The page's next picture is laid out at this size; the picture already
    // recorded stays as it is until the chart draws again.
    void Resize(std::int32_t newWidth, std::int32_t newHeight);

    void Clear() override;
    std::int32_t TextHeight(const std::string& s) override;
    std::int32_t TextWidth(const std::string& s) override;
    std::int32_t Width() override;
    std::int32_t Height() override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void TextOut(std::int32_t x, std::int32_t y, std::int32_t colour,
                 const std::string& text) override;

    // The commands since the last Clear, which starts the picture afresh.
    const std::vector<std::int32_t>& Ops() const { return ops; }
    // The texts of those commands in order, each ended by a NUL: the page
    // decodes them all at once, which costs less than a call for each text.
    const std::string& TextBlock() const { return textBlock; }

private:
    std::int32_t width;
    std::int32_t height;
    std::int32_t penX = 0;
    std::int32_t penY = 0;
    std::vector<std::int32_t> ops;
    std::string textBlock;
    std::int32_t textCount = 0;
};
