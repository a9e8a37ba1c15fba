#include "daisychart.h"

#include "tgrdata.h"

std::unique_ptr<TGrData> MakeDaisyChart(TGrOut* surface) {
    return std::make_unique<TGrData>(surface, ChartSeries, 2, 15, false, false, false);
}
