#include "charttip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "daisychart.h"
#include "tgrdata.h"
#include "tgrout.h"
#include "tscale.h"

namespace {

bool Finite(const TXYArray& series, std::int32_t i) {
    double px = 0;
    double py = 0;
    series.GetPoint(i, px, py);
    return std::isfinite(px) && std::isfinite(py);
}

}  // namespace

std::string ChartTip(TGrData& chart, TGrOut& surface, std::int32_t x, std::int32_t y) {
    const TScale& sx = *chart.GetScale(1);
    const TScale& sy = *chart.GetScale(2);
    if (x < sx.GetPixLo() || x > sx.GetPixHi() || y < sy.GetPixHi() || y > sy.GetPixLo()) return {};

    std::vector<const TXYArray*> shown;
    for (std::int32_t k = 1; k <= ChartSeries; ++k)
        if (chart.IsVisible(k)) shown.push_back(chart.GetSeries(k));
    if (shown.empty()) return {};

    // Nearest along X first; where points share a column (the way back of
    // "Heat then cool" retraces X), the one with a curve nearest the pointer
    // vertically; then the earlier point.
    const TXYArray& first = *shown.front();
    std::int32_t best = -1;
    std::int64_t bestDx = 0;
    std::int64_t bestDy = 0;
    for (std::int32_t i = 0; i <= first.GetLastIndex(); ++i) {
        if (!Finite(first, i)) continue;
        std::int32_t px = 0;
        std::int32_t py = 0;
        first.GetPixel(i, px, py);
        const std::int64_t dx = std::llabs(std::int64_t(px) - x);
        std::int64_t dy = std::numeric_limits<std::int64_t>::max();
        for (const TXYArray* s : shown) {
            if (i > s->GetLastIndex() || !Finite(*s, i)) continue;
            s->GetPixel(i, px, py);
            dy = std::min<std::int64_t>(dy, std::llabs(std::int64_t(py) - y));
        }
        if (best < 0 || dx < bestDx || (dx == bestDx && dy < bestDy)) {
            best = i;
            bestDx = dx;
            bestDy = dy;
        }
    }
    if (best < 0) return {};

    double px = 0;
    double py = 0;
    first.GetPoint(best, px, py);
    std::string tip = "Point " + std::to_string(best) + "\nX: " + surface.FormatValue(px);
    for (const TXYArray* s : shown) {
        if (best > s->GetLastIndex()) continue;
        s->GetPoint(best, px, py);
        tip += "\n" + s->GetName() + ": " + surface.FormatValue(py);
    }
    return tip;
}
