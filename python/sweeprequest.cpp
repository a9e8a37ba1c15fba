#include "sweeprequest.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "calculaterequest.h"
#include "daisychart.h"
#include "image.h"
#include "pngbytes.h"
#include "svgchartfont.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "tsvggrout.h"

namespace {

// What the caption adds to the window's text for the parameters the window
// does not have, each only off its default, so that with the defaults the
// caption is the window's.
std::string CaptionSuffix(const SweepParameters& parameters) {
    const SweepParameters defaults;
    const struct {
        double value, standard;
        const char* words;
    } constants[] = {
        {parameters.deathRate, defaults.deathRate, ", death rate "},
        {parameters.insulation, defaults.insulation, ", insulation "},
        {parameters.optimumTemp, defaults.optimumTemp, ", optimum temperature "},
        {parameters.growthCoefficient, defaults.growthCoefficient, ", growth coefficient "},
        {parameters.seedCover, defaults.seedCover, ", seed cover "},
        {parameters.bareAlbedo, defaults.bareAlbedo, ", bare albedo "},
    };
    std::string suffix;
    for (const auto& constant : constants)
        if (constant.value != constant.standard)
            suffix += constant.words + ShortestText(constant.value);
    if (parameters.memory) suffix += ", with memory";
    if (const auto& range = parameters.luminosity)
        suffix += ", luminosity " + ShortestText(range->From) + ".." + ShortestText(range->To) +
                  " over " + std::to_string(range->Points) + " points";
    return suffix;
}

// The window's "Calculate" request on a world given every other parameter
// first.
void Draw(const SweepRequest& request, TGrOut* surface) {
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(surface);
    TDaisyWld world(chart.get());
    Apply(request.parameters, world);
    TextInputs inputs(request.speciesText, request.whiteText, request.blackText,
                      request.parameters.heatThenCool);
    const std::string caption = CalculateRequest(inputs, *chart, world);
    if (const std::string suffix = CaptionSuffix(request.parameters); !suffix.empty())
        PlotRequest(*chart, caption + suffix);
}

}  // namespace

TSweep RunSweep(const SweepRequest& request) {
    return RunSweep(request.parameters);
}

std::string ChartPng(const SweepRequest& request, double scale) {
    platform::Image image(ChartWidth, ChartHeight, scale);
    TImageGrOut surface(&image);
    Draw(request, &surface);
    const std::optional<QByteArray> png = PngBytes(image.Picture());
    if (!png) throw std::runtime_error("the chart cannot be encoded as PNG");
    return png->toStdString();
}

std::string ChartSvg(const SweepRequest& request) {
    platform::Image page(ChartWidth, ChartHeight);
    TImageGrOut pageOut(&page);
    TSvgGrOut svg(&pageOut, platform::SvgChartFont());
    Draw(request, &svg);
    return svg.Svg();
}
