#include "chartcsv.h"

#include <array>
#include <charconv>

#include "tgrdata.h"
#include "txyarray.h"

namespace {

void AppendNumber(std::string& out, double value) {
    std::array<char, 32> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    out.append(buffer.data(), end);
}

void AppendField(std::string& out, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string ChartCsv(const TGrData& chart, std::int32_t lastSlot) {
    std::string out = "point,X";
    for (std::int32_t k = 1; k <= lastSlot; ++k) {
        out += ',';
        const TXYArray* series = chart.GetSeries(k);
        AppendField(out, series ? series->GetName() : std::string());
    }
    out += '\n';

    const TXYArray* first = chart.GetSeries(1);
    const std::int32_t lastPoint = first ? first->GetLastIndex() : -1;
    for (std::int32_t i = 0; i <= lastPoint; ++i) {
        double x, y;
        first->GetPoint(i, x, y);
        out += std::to_string(i);
        out += ',';
        AppendNumber(out, x);
        for (std::int32_t k = 1; k <= lastSlot; ++k) {
            const TXYArray* series = chart.GetSeries(k);
            if (series)
                series->GetPoint(i, x, y);
            else
                y = 0;
            out += ',';
            AppendNumber(out, y);
        }
        out += '\n';
    }
    return out;
}
