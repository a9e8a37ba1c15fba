#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "reportchart.h"
#include "reportdata.h"
#include "tdaisywld.h"
#include "twebfigure.h"
#include "twebgrout.h"
#include "twebplanet.h"
#include "twebrun.h"

class TGrData;
class TextInputs;

// What the page computes: its sweep, drawn by the window's "Calculate"
// request on a world of its own, the loop of a sweep with memory, a run
// through time, the planet as a lattice of cells, and the tools' CSV of
// each. The sweep is the window's chart, on the window's surface; the other
// views are report charts, laid out afresh for the page's canvas.
class TWebPage {
public:
    enum View : std::int32_t { SweepView, RunView, LoopView, PlanetView };

    // The loop's luminosity factors by default: from where the daisies have
    // yet to grow to past where the heat kills the last of them, so that
    // the loop closes on both sides.
    static constexpr double LoopFrom = 0.4;
    static constexpr double LoopTo = 2.4;

    explicit TWebPage(char decimalSeparator);
    ~TWebPage();

    // Runs the request with the texts and the switches, correcting the
    // texts in place. Returns the message the error display would show, or
    // an empty text when the chart was drawn.
    std::string Calculate(TextInputs& inputs, bool memory, std::string& caption);

    // The CSV daisyworld-export writes for these texts, from a world and a
    // chart apart from the page's; the same message as Calculate on error.
    std::string Csv(TextInputs inputs, bool memory, std::string& csv) const;

    // The loop of the memory sweep, heating from factor `from` to `to`
    // then cooling back, for these texts, corrected in place as the request
    // corrects them; the range is checked first.
    std::string CalculateLoop(TextInputs& inputs, double from, double to, std::string& caption);
    // daisyworld-export's CSV of that loop: both switches on, over the range.
    std::string LoopCsv(TextInputs inputs, double from, double to, std::string& csv) const;

    // Corrects the texts in place as the request would, running nothing;
    // false when the request would fail, as its message then says.
    static bool Correct(TextInputs& inputs);

    // A run through time from the boxes' values as the request corrects
    // them, started at factor.
    std::string StartRun(TextInputs& inputs, bool settled, double factor);
    TWebRun& Run() { return run; }
    // The run's chart drawn afresh from its rows.
    void DrawRun(std::string& caption);
    // daisyworld-run's CSV of the run so far; a message when it has no step.
    std::string RunCsv(std::string& csv) const;

    // The planet from the boxes' values as the request corrects them,
    // started at factor from the seed on a lattice keyed by seed, its heat
    // flowing between cells by diffusion and its albedos mutating by
    // mutation (0: neither).
    std::string StartPlanet(TextInputs& inputs, std::uint64_t seed, double factor, double diffusion,
                            double mutation);
    TWebPlanet& Planet() { return planet; }
    // The planet's curves drawn afresh from its rows.
    void DrawPlanet(std::string& caption);
    // daisyworld-run --lattice's CSV of the planet's rows shown; a message
    // when it has no step.
    std::string PlanetCsv(std::string& csv);

    // Which chart Redraw and Tip are about; false while that one has never
    // been drawn.
    bool Show(View view);

    // Lays the chart on show out afresh, from the curves and caption it
    // already holds: nothing is recalculated. The window's chart takes
    // width x height pixels of its surface (text measured by the page at the
    // size that goes with them); a report chart the size given. False while
    // no chart has been drawn.
    bool Redraw(std::int32_t width, std::int32_t height, ReportSize report);

    // Whether the chart on show is a report chart, on ReportSurface(), rather than
    // the window's, on Surface().
    bool ShowsFigure() const { return view != SweepView; }

    // The caption of the chart on show, as last drawn.
    const std::string& ShownCaption() { return Of(view).caption; }

    // The window's value tip for pixel (x, y) of the sweep as last drawn.
    std::string Tip(std::int32_t x, std::int32_t y);

    const TWebGrOut& Surface() const { return surface; }
    const TWebFigure& ReportSurface() const { return figure; }

private:
    // The view's chart and the caption it was last drawn with: the window's
    // for the sweep, what a report chart shows for the others.
    struct ViewChart {
        std::unique_ptr<TGrData> chart;
        ReportData report;
        std::string caption;
    };
    ViewChart& Of(View view);
    // A played run's chart (the run through time's or the planet's) drawn
    // afresh from its rows, and shown.
    template <class Played>
    void DrawPlayed(const Played& played, View shown, std::string& caption);
    // The report chart of the view on show, laid out at the size last given.
    void LayOut();

    char decimalSeparator;
    TWebGrOut surface;
    TWebFigure figure;
    ReportSize figureSize;
    ViewChart sweep;
    ViewChart loop;
    ViewChart runChart;
    ViewChart planetChart;
    View view = SweepView;
    TDaisyWld world;
    TWebRun run;
    TWebPlanet planet;
};
