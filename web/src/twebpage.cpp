#include "twebpage.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "calculaterequest.h"
#include "charttip.h"
#include "colourmap.h"
#include "daisychart.h"
#include "errors.h"
#include "latticecsv.h"
#include "reportof.h"
#include "runcsv.h"
#include "sweepcsv.h"
#include "sweepparameters.h"
#include "textinputs.h"
#include "tgrdata.h"

namespace {

// The request's errors as the window's error display words them.
template <class Request>
std::string Shown(Request&& request) {
    try {
        request();
    } catch (const platform::Exception& error) {
        return platform::DisplayMessage(error.Message());
    } catch (const std::exception& error) {
        return platform::DisplayMessage(error.what());
    }
    return {};
}

// What a sweep with memory adds to the window's caption.
const std::string MemoryCaption = ", with memory";

// What a played run's view shows before its first step, in place of a chart
// of one point: what to press.
Figure Hint(const ReportSize& size, std::string text) {
    Figure hint;
    hint.width = std::round(size.width * size.scale);
    hint.height = std::round(size.height * size.scale);
    FigureText line;
    line.x = hint.width / 2;
    line.y = hint.height / 2;
    line.text = std::move(text);
    line.size = std::max(1.0, std::round(14 * size.scale));
    line.anchor = FigureAnchor::Middle;
    line.colour = ReportColours::Text;
    hint.items.emplace_back(std::move(line));
    return hint;
}

// The loop's range, as a front end names what is wrong with it.
std::optional<std::string> LoopRangeProblem(const SweepParameters& parameters) {
    const std::optional<ParameterProblem> problem = CheckSweep(parameters);
    if (!problem) return std::nullopt;
    const char* name = problem->parameter == Parameter::LuminosityFrom ? "Luminosity from "
                       : problem->parameter == Parameter::LuminosityTo ? "Luminosity to "
                                                                       : "";
    return name + problem->message + ".";
}

SweepParameters LoopParameters(double from, double to) {
    SweepParameters parameters;
    parameters.memory = true;
    parameters.luminosity = TLumRange{from, to, TLumRange{}.Points};
    return parameters;
}

}  // namespace

TWebPage::TWebPage(char decimalSeparator)
    : decimalSeparator(decimalSeparator),
      surface(ChartWidth, ChartHeight),
      sweep{MakeDaisyChart(&surface), {}, {}},
      world(sweep.chart.get()) {
    surface.SetDecimalSeparator(decimalSeparator);
}

TWebPage::~TWebPage() = default;

TWebPage::ViewChart& TWebPage::Of(View shown) {
    switch (shown) {
        case RunView:
            return runChart;
        case LoopView:
            return loop;
        case PlanetView:
            return planetChart;
        case SweepView:
            break;
    }
    return sweep;
}

std::string TWebPage::Calculate(TextInputs& inputs, bool memory, std::string& shownCaption) {
    SweepParameters parameters;
    parameters.memory = memory;
    std::string error = Shown([&] {
        Apply(parameters, world);
        shownCaption = CalculateRequest(inputs, *sweep.chart, world);
        if (memory) {
            shownCaption += MemoryCaption;
            PlotRequest(*sweep.chart, shownCaption);
        }
    });
    view = SweepView;
    if (error.empty()) sweep.caption = shownCaption;
    return error;
}

namespace {

// The loop's request on the boxes, heating then cooling with memory over
// the range, on a world of its own; then(world, caption) takes what it
// made. The boxes end up as the request corrected them.
template <typename Then>
std::string RunLoop(TextInputs& inputs, const SweepParameters& parameters, Then then) {
    TWebGrOut scratch(ChartWidth, ChartHeight);
    const std::unique_ptr<TGrData> sheet = MakeDaisyChart(&scratch);
    TDaisyWld apart(sheet.get());
    TextInputs heating(inputs.Text(TextInputs::Species), inputs.Text(TextInputs::Whitest),
                       inputs.Text(TextInputs::Blackest), true);
    std::string error = Shown([&] {
        Apply(parameters, apart);
        then(apart, CalculateRequest(heating, *sheet, apart));
    });
    for (const auto box : {TextInputs::Species, TextInputs::Whitest, TextInputs::Blackest})
        inputs.SetText(box, heating.Text(box));
    return error;
}

}  // namespace

std::string TWebPage::CalculateLoop(TextInputs& inputs, double from, double to,
                                    std::string& shownCaption) {
    const SweepParameters parameters = LoopParameters(from, to);
    view = LoopView;
    if (std::optional<std::string> problem = LoopRangeProblem(parameters)) return *problem;
    std::string error =
        RunLoop(inputs, parameters, [&](const TDaisyWld& world, std::string caption) {
            shownCaption = caption + MemoryCaption + ", luminosity " + ShortestText(from) + " to " +
                           ShortestText(to);
            // Titled by the caption, as the window's chart is.
            loop.report = WorldReport(world, shownCaption);
        });
    if (error.empty()) {
        loop.caption = shownCaption;
        LayOut();
    }
    return error;
}

std::string TWebPage::LoopCsv(TextInputs inputs, double from, double to, std::string& csv) const {
    const SweepParameters parameters = LoopParameters(from, to);
    if (std::optional<std::string> problem = LoopRangeProblem(parameters)) return *problem;
    return RunLoop(inputs, parameters, [&](const TDaisyWld& world, const std::string&) {
        csv = SweepCsv(world.GetSweep());
    });
}

namespace {

// The boxes corrected and read as the window's request reads them; its
// sweep is only the way there.
std::string ReadBoxes(TextInputs& inputs, SweepParameters& parameters) {
    TWebGrOut scratch(ChartWidth, ChartHeight);
    const std::unique_ptr<TGrData> sheet = MakeDaisyChart(&scratch);
    TDaisyWld apart(sheet.get());
    return Shown([&] {
        CalculateRequest(inputs, *sheet, apart);
        parameters.species = apart.GetNumSpecies();
        parameters.white = apart.GetWhiteAlbedo();
        parameters.black = apart.GetBlackAlbedo();
    });
}

}  // namespace

bool TWebPage::Correct(TextInputs& inputs) {
    TWebGrOut scratch(ChartWidth, ChartHeight);
    const std::unique_ptr<TGrData> sheet = MakeDaisyChart(&scratch);
    // The request's corrections alone: the model does not run.
    const RequestRun nothing = [](std::int32_t, bool, double, double) {};
    return Shown([&] { CalculateRequest(inputs, *sheet, nothing); }).empty();
}

std::string TWebPage::StartRun(TextInputs& inputs, bool settled, double factor) {
    SweepParameters parameters;
    std::string error = ReadBoxes(inputs, parameters);
    if (error.empty())
        run.Start(parameters, settled ? TimeRun::Start::Settled : TimeRun::Start::Seed, factor);
    return error;
}

std::string TWebPage::StartPlanet(TextInputs& inputs, std::uint64_t seed, double factor,
                                  double diffusion, double mutation) {
    SweepParameters parameters;
    std::string error = ReadBoxes(inputs, parameters);
    if (!error.empty()) return error;
    Lattice::Shape shape;
    shape.width = TWebPlanet::Side;
    shape.height = TWebPlanet::Side;
    shape.seed = seed;
    // The sliders' values, read as daisyworld-run reads its options, so that
    // none the tool refuses starts a planet.
    error = LatticeRun::ParseDiffusion(ShortestText(diffusion), shape);
    if (error.empty()) error = LatticeRun::ParseMutation(ShortestText(mutation), shape);
    if (!error.empty()) return error;
    // Offspring inherit only where the field gives each cell its own
    // temperature: the page's mutation slider is off without diffusion.
    if (shape.diffusion == 0) shape.mutation = 0;
    planet.Start(parameters, shape, factor);
    return {};
}

template <class Played>
void TWebPage::DrawPlayed(const Played& played, View shown, std::string& shownCaption) {
    ViewChart& drawn = Of(shown);
    shownCaption = played.Caption();
    drawn.report = played.Report(shownCaption);
    drawn.caption = shownCaption;
    view = shown;
    LayOut();
}

void TWebPage::LayOut() {
    const ViewChart& shown = Of(view);
    if (view == RunView && run.StepCount() == 0)
        figure.Record(Hint(figureSize, "Press Play to run the planet through time."));
    else if (view == PlanetView && planet.StepCount() == 0)
        figure.Record(Hint(figureSize, "Press Play to let the daisies grow."));
    else
        try {
            figure.Record(LayoutReport(shown.report, TWebMeasure(), figureSize));
        } catch (const std::exception& error) {
            // The view stays usable, and says what went wrong.
            figure.Record(Hint(figureSize, error.what()));
        }
}

void TWebPage::DrawRun(std::string& shownCaption) {
    DrawPlayed(run, RunView, shownCaption);
}

std::string TWebPage::RunCsv(std::string& csv) const {
    if (run.StepCount() == 0) return "The run has no step yet: play it first.";
    csv = ::RunCsv(run.AsTimeRun().Run());
    return {};
}

void TWebPage::DrawPlanet(std::string& shownCaption) {
    DrawPlayed(planet, PlanetView, shownCaption);
}

std::string TWebPage::PlanetCsv(std::string& csv) {
    if (planet.StepCount() == 0) return "The planet has no step yet: play it first.";
    csv = LatticeCsv(planet.Table());
    return {};
}

bool TWebPage::Show(View shown) {
    view = shown;
    return !Of(view).caption.empty();
}

bool TWebPage::Redraw(std::int32_t width, std::int32_t height, ReportSize report) {
    surface.Resize(width, height);
    figureSize = report;
    const ViewChart& shown = Of(view);
    if (shown.caption.empty()) return false;
    if (ShowsFigure())
        LayOut();
    else
        PlotRequest(*shown.chart, shown.caption);
    return true;
}

std::string TWebPage::Tip(std::int32_t x, std::int32_t y) {
    if (view != SweepView) return {};
    return ChartTip(*sweep.chart, surface, x, y);
}

std::string TWebPage::Csv(TextInputs inputs, bool memory, std::string& csv) const {
    TWebGrOut scratch(ChartWidth, ChartHeight);
    scratch.SetDecimalSeparator(decimalSeparator);
    const std::unique_ptr<TGrData> sheet = MakeDaisyChart(&scratch);
    TDaisyWld apart(sheet.get());
    SweepParameters parameters;
    parameters.memory = memory;
    return Shown([&] {
        Apply(parameters, apart);
        CalculateRequest(inputs, *sheet, apart);
        csv = SweepCsv(apart.GetSweep());
    });
}
