#include "sweeprequest.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <memory>

#include "calculaterequest.h"
#include "daisychart.h"
#include "image.h"
#include "svgchartfont.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "tsvggrout.h"

namespace {

void SetRates(TDaisyWld& world, const SweepRequest& request) {
    world.SetDeathRate(request.deathRate);
    world.SetInsulation(request.insulation);
}

}  // namespace

TSweep RunSweep(const SweepRequest& request) {
    TDaisyWld world(nullptr);
    SetRates(world, request);
    world.Run(request.species, request.heatThenCool, request.white, request.black);
    return world.GetSweep();
}

std::string ChartPng(const SweepRequest& request) {
    platform::Image image(ChartWidth, ChartHeight);
    TImageGrOut surface(&image);
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(&surface);
    TDaisyWld world(chart.get());
    SetRates(world, request);

    TextInputs inputs(request.speciesText, request.whiteText, request.blackText,
                      request.heatThenCool);
    CalculateRequest(inputs, *chart, world);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.Picture().save(&buffer, "PNG");
    return bytes.toStdString();
}

// As the export tool draws its SVG: a chart of its own, laid out by a 1:1
// bitmap's measures.
std::string ChartSvg(const SweepRequest& request) {
    platform::Image page(ChartWidth, ChartHeight);
    TImageGrOut pageOut(&page);
    TSvgGrOut svg(&pageOut, platform::SvgChartFont());
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(&svg);
    TDaisyWld world(chart.get());
    SetRates(world, request);

    TextInputs inputs(request.speciesText, request.whiteText, request.blackText,
                      request.heatThenCool);
    CalculateRequest(inputs, *chart, world);
    return svg.Svg();
}
