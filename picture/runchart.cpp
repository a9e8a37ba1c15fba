/*
 * Plots a run's table as a chart, as PNG or as SVG. PlotRun fills and draws the chart on whichever
 * surface it is handed, so both outputs share series, points and caption. RunPng gives it a bitmap
 * surface, while RunSvg wraps a bitmap surface in one that collects SVG text.
 */
#include "runchart.h"

#include <cstdint>
#include <memory>

#include "calculaterequest.h"
#include "daisychart.h"
#include "image.h"
#include "pngbytes.h"
#include "svgchartfont.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "timerun.h"
#include "tsvggrout.h"
#include "tsweep.h"

namespace {

void PlotRun(const RunTable& table, const std::string& caption, TGrOut* surface) {
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(surface);
    // The index of the last row; a table without rows gives -1 and the point loop does not run.
    const auto last = std::int32_t(table.rows.size()) - 1;
    // Species k has series AllDaisy + k, so with 2 species the slots after AllDaisy + 2 are
    // hidden.
    const std::int32_t inUse = TSweep::AllDaisy + table.species;
    // Every slot is registered, as the model registers them, so that the
    // legend and the colours are the window's; a hidden one needs no points.
    for (std::int32_t k = 1; k <= TSweep::SeriesCount; ++k) {
        chart->AddSeries(k, k <= inUse ? last : 0, TSweep::SeriesName(k), true);
        chart->SetVisible(k, k <= inUse);
    }
    for (std::int32_t i = 0; i <= last; ++i) {
        const RunTable::Row& row = table.rows[std::size_t(i)];
        const auto x = double(row.step);
        chart->SetPoint(TSweep::IfNoLife, i, x, row.ifNoLife);
        chart->SetPoint(TSweep::Temperature, i, x, row.temperature);
        chart->SetPoint(TSweep::AllDaisy, i, x, row.allDaisy);
        for (std::int32_t k = 1; k <= table.species; ++k)
            chart->SetPoint(TSweep::AllDaisy + k, i, x, row.daisy[std::size_t(k - 1)]);
    }
    // Drawing comes last, when every point is set.
    PlotRequest(*chart, caption);
}

}  // namespace

std::optional<QByteArray> RunPng(const RunTable& table, const std::string& caption, double scale) {
    platform::Image image(ChartWidth, ChartHeight, scale);
    TImageGrOut surface(&image);
    PlotRun(table, caption, &surface);
    return PngBytes(image.Picture());
}

std::string RunSvg(const RunTable& table, const std::string& caption) {
    // Each object is handed a pointer to the one before, so they are declared in this order and
    // destroyed in reverse.
    platform::Image page(ChartWidth, ChartHeight);
    TImageGrOut pageOut(&page);
    TSvgGrOut svg(&pageOut, platform::SvgChartFont());
    PlotRun(table, caption, &svg);
    return svg.Svg();
}
