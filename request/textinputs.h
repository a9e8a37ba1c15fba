#pragma once

#include <array>
#include <string>

#include "calculaterequest.h"

// The request's inputs as plain texts: what the window's boxes would hold.
class TextInputs : public RequestInputs {
public:
    using Texts = std::array<std::string, 3>;

    TextInputs(std::string species, std::string whitest, std::string blackest,
               bool heatThenCool = false);

    std::string Text(Box box) const override;
    void SetText(Box box, const std::string& text) override;
    bool HeatThenCool() const override;

    // The three texts in box order, as they stand.
    const Texts& AllTexts() const { return texts; }

private:
    Texts texts;
    bool heatThenCool;
};
