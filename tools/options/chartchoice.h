#pragma once

#include <cstdint>
#include <string>

// Which chart a tool draws, and at what size the report chart is laid out:
// the window's chart has the window's size, always.
struct ChartChoice {
    enum class Layout : std::uint8_t { Window, Report };
    static constexpr std::int32_t DefaultWidth = 800;
    static constexpr std::int32_t DefaultHeight = 600;
    static constexpr std::int32_t MinWidth = 320;
    static constexpr std::int32_t MinHeight = 240;
    static constexpr std::int32_t MaxSide = 4096;

    Layout layout = Layout::Report;
    std::int32_t width = DefaultWidth;
    std::int32_t height = DefaultHeight;
};

// "window" or "report".
std::string ReadChartLayout(const std::string& text, ChartChoice::Layout& layout);
// "WxH", each side a whole number within the bounds above.
std::string ReadChartSize(const std::string& text, ChartChoice& chart);
