#include "sweeprequest.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <memory>

#include "calculaterequest.h"
#include "chartsvg.h"
#include "daisychart.h"
#include "image.h"
#include "tdaisywld.h"
#include "textinputs.h"
#include "tgrdata.h"
#include "timagegrout.h"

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

std::string ChartPng(const SweepRequest& request, double scale) {
    platform::Image image(ChartWidth, ChartHeight, scale);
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

std::string ChartSvg(const SweepRequest& request) {
    return ::ChartSvg(
        TextInputs(request.speciesText, request.whiteText, request.blackText, request.heatThenCool),
        request.deathRate, request.insulation);
}
