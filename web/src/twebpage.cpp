#include "twebpage.h"

#include <algorithm>
#include <exception>

#include "calculaterequest.h"
#include "charttip.h"
#include "daisychart.h"
#include "errors.h"
#include "latticecsv.h"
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

// The loop's curves: the planet's temperature and its cover against the
// luminosity factor, on the way up and on the way back down, each in a
// colour of its own: the temperature's red and blue, warm and cool.
enum LoopSlot : std::int32_t { TempUp = 1, TempDown, CoverUp, CoverDown, LoopSlots = CoverDown };

void WriteLoop(const TSweep& sweep, TGrData& chart) {
    const TSweep::Points& factor = sweep.Luminosity;
    // The brightest point ends the way up and starts the way down, so that
    // the two curves meet there.
    const auto peak = std::int32_t(std::max_element(factor.begin(), factor.end()) - factor.begin());
    const std::int32_t last = sweep.PointCount() - 1;
    const struct {
        LoopSlot slot;
        const char* name;
        const TSweep::Points& values;
        std::int32_t from, to;
    } curves[] = {
        {TempUp, "Temperature, heating", sweep.PlanetTemp, 0, peak},
        {TempDown, "Temperature, cooling", sweep.PlanetTemp, peak, last},
        {CoverUp, "All daisy, heating", sweep.AllDaisyCover, 0, peak},
        {CoverDown, "All daisy, cooling", sweep.AllDaisyCover, peak, last},
    };
    for (const auto& curve : curves) {
        chart.AddSeries(curve.slot, curve.to - curve.from, curve.name, true);
        for (std::int32_t i = curve.from; i <= curve.to; ++i)
            chart.SetPoint(curve.slot, i - curve.from, factor[std::size_t(i)],
                           curve.values[std::size_t(i)]);
    }
}

}  // namespace

TWebPage::TWebPage(char decimalSeparator)
    : decimalSeparator(decimalSeparator),
      surface(ChartWidth, ChartHeight),
      sweep{MakeDaisyChart(&surface), {}},
      loop{std::make_unique<TGrData>(&surface, LoopSlots, 2, 15, false, false, false), {}},
      runChart{MakeDaisyChart(&surface), {}},
      planetChart{MakeDaisyChart(&surface), {}},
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

std::string TWebPage::CalculateLoop(TextInputs& inputs, std::string& shownCaption) {
    TWebGrOut scratch(ChartWidth, ChartHeight);
    const std::unique_ptr<TGrData> sheet = MakeDaisyChart(&scratch);
    TDaisyWld apart(sheet.get());
    SweepParameters parameters;
    parameters.memory = true;
    TextInputs heating(inputs.Text(TextInputs::Species), inputs.Text(TextInputs::Whitest),
                       inputs.Text(TextInputs::Blackest), true);
    std::string error = Shown([&] {
        Apply(parameters, apart);
        shownCaption = CalculateRequest(heating, *sheet, apart) + MemoryCaption;
        WriteLoop(apart.GetSweep(), *loop.chart);
        PlotRequest(*loop.chart, shownCaption);
    });
    for (const auto box : {TextInputs::Species, TextInputs::Whitest, TextInputs::Blackest})
        inputs.SetText(box, heating.Text(box));
    view = LoopView;
    if (error.empty()) loop.caption = shownCaption;
    return error;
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

std::string TWebPage::StartRun(TextInputs& inputs, bool settled, double factor) {
    SweepParameters parameters;
    std::string error = ReadBoxes(inputs, parameters);
    if (error.empty())
        run.Start(parameters, settled ? TimeRun::Start::Settled : TimeRun::Start::Seed, factor);
    return error;
}

std::string TWebPage::StartPlanet(TextInputs& inputs, std::uint64_t seed, double factor) {
    SweepParameters parameters;
    std::string error = ReadBoxes(inputs, parameters);
    if (!error.empty()) return error;
    Lattice::Shape shape;
    shape.width = TWebPlanet::Side;
    shape.height = TWebPlanet::Side;
    shape.seed = seed;
    planet.Start(parameters, shape, factor);
    return {};
}

template <class Played>
void TWebPage::DrawPlayed(const Played& played, View shown, std::string& shownCaption) {
    ViewChart& drawn = Of(shown);
    shownCaption = played.Caption();
    played.WriteSeries(*drawn.chart);
    PlotRequest(*drawn.chart, shownCaption);
    drawn.caption = shownCaption;
    view = shown;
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

bool TWebPage::Redraw(std::int32_t width, std::int32_t height) {
    surface.Resize(width, height);
    const ViewChart& shown = Of(view);
    if (shown.caption.empty()) return false;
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
