#include "textinputs.h"

#include <utility>

TextInputs::TextInputs(std::string species, std::string whitest, std::string blackest,
                       bool heatThenCool)
    : texts{std::move(species), std::move(whitest), std::move(blackest)},
      heatThenCool(heatThenCool) {}

std::string TextInputs::Text(Box box) const {
    return texts[box];
}

void TextInputs::SetText(Box box, const std::string& text) {
    texts[box] = text;
}

bool TextInputs::HeatThenCool() const {
    return heatThenCool;
}
