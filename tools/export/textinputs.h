#pragma once

#include <array>
#include <string>

#include "calculaterequest.h"

// The request's inputs as plain texts: what the window's boxes would hold.
class TextInputs : public RequestInputs {
public:
    TextInputs(std::string species, std::string whitest, std::string blackest, bool heatThenCool);

    std::string Text(Box box) const override;
    void SetText(Box box, const std::string& text) override;
    bool HeatThenCool() const override;

private:
    std::array<std::string, 3> texts;
    bool heatThenCool;
};
