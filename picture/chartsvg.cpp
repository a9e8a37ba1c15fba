#include "chartsvg.h"

#include <memory>
#include <utility>

#include "calculaterequest.h"
#include "daisychart.h"
#include "image.h"
#include "parametertext.h"
#include "svgchartfont.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "tsvggrout.h"

std::string ParameterRequest(RequestInputs& inputs, TGrData& graph, TDaisyWld& world,
                             const SweepParameters& parameters) {
    Apply(parameters, world);
    std::string caption = CalculateRequest(
        inputs, graph, [&](std::int32_t species, bool heatThenCool, double white, double black) {
            // The boxes as read, with every other parameter, pass the one
            // check before the model runs: ten species' seeds may not fit
            // where two did.
            SweepParameters sweep = parameters;
            sweep.species = species;
            sweep.heatThenCool = heatThenCool;
            sweep.white = white;
            sweep.black = black;
            RequireSweep(sweep);
            // Albedos given one by one are the species, whose count and
            // extremes the boxes only say.
            SetUp(sweep, world);
            world.Sweep(heatThenCool);
        });
    // The request draws the window's caption; the chart has to say what else
    // made its curves.
    if (const std::string suffix = CaptionSuffix(parameters); !suffix.empty()) {
        caption += suffix;
        PlotRequest(graph, caption);
    }
    return caption;
}

std::string ChartSvg(TextInputs inputs, const SweepParameters& parameters) {
    platform::Image page(ChartWidth, ChartHeight);
    TImageGrOut pageOut(&page);
    TSvgGrOut svg(&pageOut, platform::SvgChartFont());
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(&svg);
    TDaisyWld world(chart.get());
    ParameterRequest(inputs, *chart, world, parameters);
    return svg.Svg();
}

std::string ChartSvg(TextInputs inputs, double deathRate, double insulation) {
    SweepParameters parameters;
    parameters.deathRate = deathRate;
    parameters.insulation = insulation;
    return ChartSvg(std::move(inputs), parameters);
}
