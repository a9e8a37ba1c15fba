#pragma once

#include <cstdint>
#include <memory>

class TGrData;
class TGrOut;

// The window's chart page: its size at a scale of 1, and the chart itself.
inline constexpr std::int32_t ChartWidth = 601;
inline constexpr std::int32_t ChartHeight = 305;
inline constexpr std::int32_t ChartSeries = 13;

// The chart as the window builds it on a surface it does not own: ChartSeries
// series slots, 2 caption lines, 15 note lines, linear axes, no equal scaling.
std::unique_ptr<TGrData> MakeDaisyChart(TGrOut* surface);
