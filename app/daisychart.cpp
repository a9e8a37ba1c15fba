/*
 * Builds a linear-axis chart on a surface the caller must keep alive.
 */
#include "daisychart.h"

#include "tgrdata.h"

std::unique_ptr<TGrData> MakeDaisyChart(TGrOut* surface) {
    return std::make_unique<TGrData>(surface, 13, 2, 15, false, false, false);
}
