// The page's entry points, called from page.js. Results stay readable until
// the next call of the same kind.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "textinputs.h"
#include "tsweep.h"
#include "twebnotes.h"
#include "twebpage.h"

namespace {

std::unique_ptr<TWebPage> page;  // the page's life: created once, never freed

struct Result {
    std::string error;
    std::string caption;
    TextInputs::Texts boxes;
    std::string csv;
    std::string tip;
    std::string runArguments;
    // A run's state: step, luminosity factor, if no life, temperature,
    // all daisy, then each species.
    std::array<double, 5 + TSweep::MaxSpecies> state{};
    std::vector<double> legend;
    BoxNotes notes;
};
Result result;

TextInputs Inputs(const char* species, const char* whitest, const char* blackest, int heat) {
    return TextInputs(species, whitest, blackest, heat != 0);
}

// The boxes' texts as corrected, for daisy_box(), and 0 or 1 as the entry
// points return them.
int Finish(const TextInputs& inputs) {
    result.boxes = inputs.AllTexts();
    return result.error.empty() ? 0 : 1;
}

const double* StateOf(const RunTable::Row& row, std::int32_t species) {
    result.state.fill(0);
    result.state[0] = double(row.step);
    result.state[1] = row.luminosity;
    result.state[2] = row.ifNoLife;
    result.state[3] = row.temperature;
    result.state[4] = row.allDaisy;
    for (std::int32_t i = 0; i < species; ++i)
        result.state[std::size_t(5 + i)] = row.daisy[std::size_t(i)];
    return result.state.data();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void daisy_start(int decimalSeparator) {
    page = std::make_unique<TWebPage>(char(decimalSeparator));
}

// 0: drawn; 1: an error, in daisy_error(). The boxes' texts as corrected are
// in daisy_box() either way.
EMSCRIPTEN_KEEPALIVE int daisy_calculate(const char* species, const char* whitest,
                                         const char* blackest, int heat, int memory) {
    TextInputs inputs = Inputs(species, whitest, blackest, heat);
    result.caption.clear();
    result.error = page->Calculate(inputs, memory != 0, result.caption);
    return Finish(inputs);
}

EMSCRIPTEN_KEEPALIVE int daisy_csv(const char* species, const char* whitest, const char* blackest,
                                   int heat, int memory) {
    result.csv.clear();
    result.error = page->Csv(Inputs(species, whitest, blackest, heat), memory != 0, result.csv);
    return result.error.empty() ? 0 : 1;
}

// The loop of the memory sweep for the texts, heating from the luminosity
// factor `from` to `to` and cooling back, drawn as daisy_calculate draws.
EMSCRIPTEN_KEEPALIVE int daisy_loop(const char* species, const char* whitest, const char* blackest,
                                    double from, double to) {
    TextInputs inputs = Inputs(species, whitest, blackest, 1);
    result.caption.clear();
    result.error = page->CalculateLoop(inputs, from, to, result.caption);
    return Finish(inputs);
}

// daisy_csv's for that loop: daisyworld-export's with both switches on and
// the range.
EMSCRIPTEN_KEEPALIVE int daisy_loop_csv(const char* species, const char* whitest,
                                        const char* blackest, double from, double to) {
    result.csv.clear();
    result.error = page->LoopCsv(Inputs(species, whitest, blackest, 1), from, to, result.csv);
    return result.error.empty() ? 0 : 1;
}

// Which chart the page shows (TWebPage::View); 1 while that one has never
// been drawn.
EMSCRIPTEN_KEEPALIVE int daisy_show(int view) {
    return page->Show(TWebPage::View(view)) ? 0 : 1;
}

// A run through time from the texts, corrected as a request corrects them,
// at the luminosity factor; settled starts it settled there.
EMSCRIPTEN_KEEPALIVE int daisy_run_start(const char* species, const char* whitest,
                                         const char* blackest, int settled, double factor) {
    TextInputs inputs = Inputs(species, whitest, blackest, 0);
    result.error = page->StartRun(inputs, settled != 0, factor);
    return Finish(inputs);
}

// Up to n steps at the factor (none: only the factor taken); 1 when the run
// stopped early, the reason in daisy_error().
EMSCRIPTEN_KEEPALIVE int daisy_run_step(int n, double factor) {
    result.error = page->Run().Step(n, factor);
    return result.error.empty() ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE void daisy_run_cull(double fraction) {
    page->Run().Cull(fraction);
}

// The run's chart, drawn; its caption in daisy_caption().
EMSCRIPTEN_KEEPALIVE void daisy_run_draw() {
    page->DrawRun(result.caption);
}

// The state now, as Result::state lays it out.
EMSCRIPTEN_KEEPALIVE const double* daisy_run_state() {
    return StateOf(page->Run().State(), page->Run().Species());
}

EMSCRIPTEN_KEEPALIVE int daisy_run_species() {
    return page->Run().Species();
}

EMSCRIPTEN_KEEPALIVE int daisy_run_csv() {
    result.csv.clear();
    result.error = page->RunCsv(result.csv);
    return result.error.empty() ? 0 : 1;
}

// The run so far as daisyworld-run's arguments.
EMSCRIPTEN_KEEPALIVE const char* daisy_run_arguments() {
    result.runArguments = page->Run().Arguments();
    return result.runArguments.c_str();
}

// The planet on a lattice from the texts, corrected as a request corrects
// them, from the seed at the luminosity factor, its random numbers keyed by
// seed, with the heat flow between cells and the albedos' mutation given.
EMSCRIPTEN_KEEPALIVE int daisy_planet_start(const char* species, const char* whitest,
                                            const char* blackest, std::uint32_t seed, double factor,
                                            double diffusion, double mutation) {
    TextInputs inputs = Inputs(species, whitest, blackest, 0);
    result.error = page->StartPlanet(inputs, seed, factor, diffusion, mutation);
    return Finish(inputs);
}

// As daisy_run_step, for the planet.
EMSCRIPTEN_KEEPALIVE int daisy_planet_step(int n, double factor) {
    result.error = page->Planet().Step(n, factor);
    return result.error.empty() ? 0 : 1;
}

// The planet's curves, drawn; its caption in daisy_caption().
EMSCRIPTEN_KEEPALIVE void daisy_planet_draw() {
    page->DrawPlanet(result.caption);
}

EMSCRIPTEN_KEEPALIVE const double* daisy_planet_state() {
    return StateOf(page->Planet().State(), page->Planet().Species());
}

EMSCRIPTEN_KEEPALIVE int daisy_planet_species() {
    return page->Planet().Species();
}

// The cells as daisy_planet_width() x daisy_planet_height() squares of
// cellSize x cellSize pixels, 4 bytes each as a canvas's image data holds
// them, until the next step.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* daisy_planet_pixels(int cellSize) {
    return page->Planet().Pixels(cellSize).data();
}

// The picture's key, daisy_planet_species() + 2 entries of four numbers:
// colour and the colour of lines across it (0x00BBGGRR, -1 for none), albedo
// and cover in per cent, for each species, bare ground and barren ground.
EMSCRIPTEN_KEEPALIVE const double* daisy_planet_legend() {
    result.legend.clear();
    for (const TWebPlanet::Key& key : page->Planet().Legend())
        result.legend.insert(
            result.legend.end(),
            {double(key.colour), key.lines ? double(*key.lines) : -1, key.albedo, key.cover});
    return result.legend.data();
}

// With diffusion, the temperature field as daisy_planet_width() x
// daisy_planet_height() pixels, 4 bytes each; null without.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* daisy_planet_field() {
    const std::vector<std::uint32_t>& pixels = page->Planet().FieldPixels();
    return pixels.empty() ? nullptr : pixels.data();
}

EMSCRIPTEN_KEEPALIVE int daisy_planet_width() {
    return page->Planet().Width();
}

EMSCRIPTEN_KEEPALIVE int daisy_planet_height() {
    return page->Planet().Height();
}

EMSCRIPTEN_KEEPALIVE int daisy_planet_csv() {
    result.csv.clear();
    result.error = page->PlanetCsv(result.csv);
    return result.error.empty() ? 0 : 1;
}

// The planet so far as daisyworld-run's arguments.
EMSCRIPTEN_KEEPALIVE const char* daisy_planet_arguments() {
    result.runArguments = page->Planet().Arguments();
    return result.runArguments.c_str();
}

// 0: the chart on show drawn again at the new size, its caption in
// daisy_caption(); 1: none drawn yet, the next request lays out at it. The
// window's chart takes width x height pixels of its surface; a report chart
// cssWidth x cssHeight CSS pixels at ratio device pixels to each.
EMSCRIPTEN_KEEPALIVE int daisy_redraw(int width, int height, double cssWidth, double cssHeight,
                                      double ratio) {
    result.caption = page->ShownCaption();
    return page->Redraw(width, height, ReportSize{cssWidth, cssHeight, ratio}) ? 0 : 1;
}

// 1 when the chart on show is a report chart, in daisy_figure_ops(); 0 for
// the window's, in daisy_ops().
EMSCRIPTEN_KEEPALIVE int daisy_shows_figure() {
    return page->ShowsFigure() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* daisy_tip(int x, int y) {
    result.tip = page->Tip(x, y);
    return result.tip.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* daisy_error() {
    return result.error.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* daisy_caption() {
    return result.caption.c_str();
}

namespace {

int NoteCount() {
    return int(std::count_if(result.notes.begin(), result.notes.end(),
                             [](const std::string& note) { return !note.empty(); }));
}

}  // namespace

// What the last request, which succeeded, made of the texts it was given,
// in daisy_note(): the number of boxes with a note.
EMSCRIPTEN_KEEPALIVE int daisy_correction_notes(const char* species, const char* whitest,
                                                const char* blackest) {
    result.notes = CorrectionNotes({species, whitest, blackest}, result.boxes);
    return NoteCount();
}

// Why a view that draws nothing from boxes a request would correct refuses
// these texts, in daisy_note(); the number of boxes with a note, 0 when the
// view may go on (or when the request would fail, as its message will say).
EMSCRIPTEN_KEEPALIVE int daisy_refusal_notes(const char* species, const char* whitest,
                                             const char* blackest) {
    TextInputs inputs = Inputs(species, whitest, blackest, 0);
    result.notes = {};
    if (TWebPage::Correct(inputs))
        result.notes = RefusalNotes({species, whitest, blackest}, inputs.AllTexts());
    return NoteCount();
}

EMSCRIPTEN_KEEPALIVE const char* daisy_note(int box) {
    return result.notes[std::size_t(box)].c_str();
}

EMSCRIPTEN_KEEPALIVE const char* daisy_box(int box) {
    return result.boxes[std::size_t(box)].c_str();
}

EMSCRIPTEN_KEEPALIVE const char* daisy_csv_text() {
    return result.csv.c_str();
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* daisy_ops() {
    return page->Surface().Ops().data();
}

EMSCRIPTEN_KEEPALIVE int daisy_op_count() {
    return int(page->Surface().Ops().size() / TWebGrOut::OpSize);
}

EMSCRIPTEN_KEEPALIVE const char* daisy_op_texts() {
    return page->Surface().TextBlock().data();
}

EMSCRIPTEN_KEEPALIVE int daisy_op_texts_size() {
    return int(page->Surface().TextBlock().size());
}

// The report chart as last laid out (TWebFigure's layout).
EMSCRIPTEN_KEEPALIVE const float* daisy_figure_ops() {
    return page->ReportSurface().Ops().data();
}

EMSCRIPTEN_KEEPALIVE int daisy_figure_ops_size() {
    return int(page->ReportSurface().Ops().size());
}

EMSCRIPTEN_KEEPALIVE const char* daisy_figure_texts() {
    return page->ReportSurface().TextBlock().data();
}

EMSCRIPTEN_KEEPALIVE int daisy_figure_texts_size() {
    return int(page->ReportSurface().TextBlock().size());
}
}
