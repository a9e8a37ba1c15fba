#pragma once

#include <atomic>
#include <string>

#include "sweepparameters.h"
#include "tsweep.h"

// One sweep as Python asks for it: the numbers the model runs on, and the
// texts the window's boxes would hold for them, which the chart's caption
// shows. Checked by the caller; the numbers read from the texts are the
// numbers themselves.
struct SweepRequest {
    SweepParameters parameters;

    std::string speciesText = "2";
    std::string whiteText = "0.8";
    std::string blackText = "0.2";
};

// The caption under the request's chart: the window's, and each parameter
// off its default.
std::string ChartCaption(const SweepRequest& request);

// The model's sweep for the request, without a chart. Once *stop is set it
// settles no further point (see TDaisyWld::SetStop).
TSweep RunSweep(const SweepRequest& request, const std::atomic<bool>* stop = nullptr);

// The chart the export tool writes for the same inputs at this scale, as PNG
// bytes, drawn through the window's "Calculate" request on a world given the
// other parameters first; the caption adds those off their defaults. Needs a
// QGuiApplication; throws std::runtime_error (Python's RuntimeError) when
// the picture cannot be encoded.
std::string ChartPng(const SweepRequest& request, double scale);

// The chart as the export tool's SVG, text for text. Needs a QGuiApplication
// for the measures of its bitmap.
std::string ChartSvg(const SweepRequest& request);
