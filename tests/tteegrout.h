#pragma once

#include <cstdint>
#include <string>

#include "tgrout.h"

// One chart on two surfaces at once, e.g. a bitmap and its SVG: every drawing
// operation goes to both, every measure comes from the first, so both are
// laid out as the first. The decimal separator starts as the first's.
class TTeeGrOut : public TGrOut {
public:
    // Both surfaces must outlive this one.
    TTeeGrOut(TGrOut* first, TGrOut* second);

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

private:
    TGrOut* First;
    TGrOut* Second;
};
