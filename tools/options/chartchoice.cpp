#include "chartchoice.h"

#include "numbertext.h"
#include "parameter.h"

std::string ReadChartLayout(const std::string& text, ChartChoice::Layout& layout) {
    if (text == "window") {
        layout = ChartChoice::Layout::Window;
        return {};
    }
    if (text == "report") {
        layout = ChartChoice::Layout::Report;
        return {};
    }
    return Quoted(text) + " is neither window nor report";
}

std::string ReadChartSize(const std::string& text, ChartChoice& chart) {
    const std::size_t x = text.find('x');
    std::int32_t width = 0, height = 0;
    const auto side = [](const std::string& part, std::int32_t least, std::int32_t& side) {
        return platform::ReadWhole(part, side) == platform::NumberRead::Read && side >= least &&
               side <= ChartChoice::MaxSide;
    };
    if (x == std::string::npos || !side(text.substr(0, x), ChartChoice::MinWidth, width) ||
        !side(text.substr(x + 1), ChartChoice::MinHeight, height))
        return Quoted(text) + " is not a size WxH from " + std::to_string(ChartChoice::MinWidth) +
               "x" + std::to_string(ChartChoice::MinHeight) + " to " +
               std::to_string(ChartChoice::MaxSide) + "x" + std::to_string(ChartChoice::MaxSide);
    chart.width = width;
    chart.height = height;
    return {};
}
