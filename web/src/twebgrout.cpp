#include "twebgrout.h"

#include <emscripten.h>

// The page's script measures with the canvas's font (see page.js).
EM_JS(int, daisy_measure_text, (const char* text),
      { return Module.daisyTextWidth(UTF8ToString(text)); });

EM_JS(int, daisy_text_height, (), { return Module.daisyTextHeight(); });

TWebGrOut::TWebGrOut(std::int32_t width, std::int32_t height) : width(width), height(height) {}

void TWebGrOut::Resize(std::int32_t newWidth, std::int32_t newHeight) {
    width = newWidth;
    height = newHeight;
}

void TWebGrOut::Clear() {
    ops.assign({ClearOp, 0, 0, 0, 0, 0, 0});
    textBlock.clear();
    textCount = 0;
}

std::int32_t TWebGrOut::TextHeight(const std::string&) {
    return daisy_text_height();
}

std::int32_t TWebGrOut::TextWidth(const std::string& s) {
    return daisy_measure_text(s.c_str());
}

std::int32_t TWebGrOut::Width() {
    return width;
}

std::int32_t TWebGrOut::Height() {
    return height;
}

void TWebGrOut::LineTo(std::int32_t x, std::int32_t y) {
    ops.insert(ops.end(), {LineOp, penX, penY, x, y, std::int32_t(PenColor), PenWidth});
    penX = x;
    penY = y;
}

void TWebGrOut::MoveTo(std::int32_t x, std::int32_t y) {
    penX = x;
    penY = y;
}

void TWebGrOut::TextOut(std::int32_t x, std::int32_t y, std::int32_t colour,
                        const std::string& text) {
    ChooseFontColor(colour);
    ops.insert(ops.end(), {TextOp, x, y, std::int32_t(FontColor), textCount++, 0, 0});
    // As the C string the page reads: up to a NUL inside it, if any.
    textBlock.append(text.c_str());
    textBlock.push_back('\0');
    // Like the desktop canvas: the pen ends at the top right of the text.
    penX = x + TextWidth(text);
    penY = y;
}
