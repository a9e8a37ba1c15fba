#include "tteegrout.h"

TTeeGrOut::TTeeGrOut(TGrOut* first, TGrOut* second) : First(first), Second(second) {
    SetDecimalSeparator(first->GetDecimalSeparator());
}

void TTeeGrOut::Clear() {
    First->Clear();
    Second->Clear();
}

std::int32_t TTeeGrOut::TextHeight(const std::string& s) {
    return First->TextHeight(s);
}

std::int32_t TTeeGrOut::TextWidth(const std::string& s) {
    return First->TextWidth(s);
}

std::int32_t TTeeGrOut::Width() {
    return First->Width();
}

std::int32_t TTeeGrOut::Height() {
    return First->Height();
}

void TTeeGrOut::LineTo(std::int32_t x, std::int32_t y) {
    First->LineTo(x, y);
    Second->LineTo(x, y);
}

void TTeeGrOut::MoveTo(std::int32_t x, std::int32_t y) {
    First->MoveTo(x, y);
    Second->MoveTo(x, y);
}

// The pen width is not virtual, so it is handed on with the colour, when
// the surfaces take it up.
void TTeeGrOut::SetColor(std::int32_t index) {
    TGrOut::SetColor(index);
    for (TGrOut* out : {First, Second}) {
        out->SetPenWidth(PenWidth);
        out->SetColor(index);
    }
}

void TTeeGrOut::TextOut(std::int32_t x, std::int32_t y, std::int32_t colour,
                        const std::string& text) {
    ChooseFontColor(colour);
    First->TextOut(x, y, colour, text);
    Second->TextOut(x, y, colour, text);
}
