#include "chartsvg.h"

#include <memory>

#include "calculaterequest.h"
#include "daisychart.h"
#include "image.h"
#include "svgchartfont.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "tsvggrout.h"

std::string ChartSvg(TextInputs inputs, double deathRate, double insulation) {
    platform::Image page(ChartWidth, ChartHeight);
    TImageGrOut pageOut(&page);
    TSvgGrOut svg(&pageOut, platform::SvgChartFont());
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(&svg);
    TDaisyWld world(chart.get());
    world.SetDeathRate(deathRate);
    world.SetInsulation(insulation);
    CalculateRequest(inputs, *chart, world);
    return svg.Svg();
}
