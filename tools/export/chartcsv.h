#pragma once

#include <cstdint>
#include <string>

class TGrData;

// The points of chart slots 1 to lastSlot as CSV: a header of "point", "X"
// and the series' names, then one row per point with its index, the X of
// slot 1 and the Y of every slot. Numbers are in the shortest form that
// reads back to the same double, with "." as decimal point in every locale.
std::string ChartCsv(const TGrData& chart, std::int32_t lastSlot);
