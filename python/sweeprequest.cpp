#include "sweeprequest.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <stdexcept>

#include "calculaterequest.h"
#include "chartsvg.h"
#include "daisychart.h"
#include "image.h"
#include "pngbytes.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"

namespace {

void SetRates(TDaisyWld& world, const SweepRequest& request) {
    world.SetDeathRate(request.parameters.deathRate);
    world.SetInsulation(request.parameters.insulation);
}

}  // namespace

TSweep RunSweep(const SweepRequest& request) {
    TDaisyWld world(nullptr);
    SetRates(world, request);
    const SweepParameters& parameters = request.parameters;
    world.Run(parameters.species, parameters.heatThenCool, parameters.white, parameters.black);
    return world.GetSweep();
}

std::string ChartPng(const SweepRequest& request, double scale) {
    platform::Image image(ChartWidth, ChartHeight, scale);
    TImageGrOut surface(&image);
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(&surface);
    TDaisyWld world(chart.get());
    SetRates(world, request);

    TextInputs inputs(request.speciesText, request.whiteText, request.blackText,
                      request.parameters.heatThenCool);
    CalculateRequest(inputs, *chart, world);

    const std::optional<QByteArray> png = PngBytes(image.Picture());
    if (!png) throw std::runtime_error("the chart cannot be encoded as PNG");
    return png->toStdString();
}

std::string ChartSvg(const SweepRequest& request) {
    return ::ChartSvg(TextInputs(request.speciesText, request.whiteText, request.blackText,
                                 request.parameters.heatThenCool),
                      request.parameters.deathRate, request.parameters.insulation);
}
