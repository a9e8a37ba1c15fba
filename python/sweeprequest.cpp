/*
 * Runs a Python request through the model, with or without a chart. RunSweep uses a world that has
 * no chart and returns its numbers; ChartPng binds the world to a chart that paints into an image,
 * then encodes that image. The SVG is left to the overload that takes texts and parameters.
 * Caption and charts get their texts through Inputs, so they agree.
 */
#include "sweeprequest.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "calculaterequest.h"
#include "chartsvg.h"
#include "daisychart.h"
#include "image.h"
#include "parametertext.h"
#include "pngbytes.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"

namespace {

TextInputs Inputs(const SweepRequest& request) {
    return TextInputs(request.speciesText, request.whiteText, request.blackText,
                      request.parameters.heatThenCool);
}

}  // namespace

std::string ChartCaption(const SweepRequest& request) {
    return RequestCaption(Inputs(request)) + CaptionSuffix(request.parameters);
}

TSweep RunSweep(const SweepRequest& request, const std::atomic<bool>* stop) {
    TDaisyWld world(nullptr);
    world.SetStop(stop);
    RunSweep(request.parameters, world);
    return world.GetSweep();
}

std::string ChartPng(const SweepRequest& request, double scale) {
    // Surface, chart and world each point at the one declared before, so this order keeps them
    // valid until the last is destroyed.
    platform::Image image(ChartWidth, ChartHeight, scale);
    TImageGrOut surface(&image);
    const std::unique_ptr<TGrData> chart = MakeDaisyChart(&surface);
    TDaisyWld world(chart.get());
    TextInputs inputs = Inputs(request);
    ParameterRequest(inputs, *chart, world, request.parameters);
    const std::optional<QByteArray> png = PngBytes(image.Picture());
    if (!png) throw std::runtime_error("the chart cannot be encoded as PNG");
    return png->toStdString();
}

std::string ChartSvg(const SweepRequest& request) {
    return ::ChartSvg(Inputs(request), request.parameters);
}
