/*
 * Steps a lattice of cells live and turns its state into pixels, a legend, table rows, a chart and
 * command-line text. Start stores the run's inputs and Restart sows the lattice from them; Step
 * then hands a callback to the record, which counts the steps and decides by its stride which rows
 * stay. The means list follows the same stride, because its values have to be measured while the
 * lattice stands at that step. Table and Report later join the two lists by step number. Pixels
 * and Table need a lattice, so Start comes first.
 */
#include "twebplanet.h"

#include <algorithm>
#include <cmath>

#include "cellpalette.h"
#include "physics.h"
#include "reportof.h"

namespace {

// An RGB colour as a canvas's pixel, 0xAABBGGRR, opaque.
std::uint32_t CanvasPixel(std::uint32_t rgb) {
    // Red and blue trade places and green stays: 0x112233 becomes 0xFF332211.
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

}  // namespace

void TWebPlanet::Start(const SweepParameters& parameters, const Lattice::Shape& shape,
                       double factor) {
    run.run.parameters = parameters;
    run.shape = shape;
    // Restart sows from run, so the parameters and the shape must be in place before it.
    Restart(factor);
    started = true;
}

void TWebPlanet::Restart(double factor) {
    LuminositySchedule::Parse(ShortestText(factor), run.run.luminosity);
    lattice = run.Sown(constants);
    const std::array<platform::TColor, 256> colours = CellPalette(lattice->Albedos());
    // These colours already have blue above red and lack only the opaque alpha, while the field's
    // come as RGB and need their ends swapped too.
    for (std::size_t i = 0; i < colours.size(); ++i) palette[i] = 0xFF000000u | colours[i];
    for (std::size_t i = 0; i < fieldPalette.size(); ++i)
        fieldPalette[i] = CanvasPixel(TemperatureColours::Rgb(int(i)));
    record.Restart(factor, LatticeRun::Row(*lattice, constants, 0, factor));
    means.clear();
    // Step 0 is on every stride, so its measurements are kept, and they must be taken before the
    // lattice moves on.
    KeepMean(0, factor);
}

TWebPlanet::Kept TWebPlanet::Measure(std::int64_t step, double factor) {
    // As daisyworld-run --lattice takes them: the mean first, which leaves
    // the field of the state in Field().
    Kept kept{step, lattice->MeanLocalTemperature(factor * physics::LumPerFactor)};
    // living and extremes stay zero when the run has no mutation or no diffusion; Table leaves
    // those columns out then.
    if (lattice->Mutates()) kept.living = lattice->LivingAlbedo();
    if (lattice->Diffuses()) {
        const std::vector<double>& field = lattice->Field();
        if (!field.empty()) {
            const auto [coolest, warmest] = std::minmax_element(field.begin(), field.end());
            kept.extremes = {*coolest - physics::Kelvin, *warmest - physics::Kelvin};
        }
    }
    return kept;
}

void TWebPlanet::KeepMean(std::int64_t step, double factor) {
    // Past twice the rows the chart keeps, those the stride has since
    // dropped go.
    if (means.size() >= 2 * TWebRecord::MaxShownRows)
        std::erase_if(means, [this](const Kept& kept) { return kept.step % record.Stride() != 0; });
    means.push_back(Measure(step, factor));
}

std::string TWebPlanet::Step(std::int64_t n, double factor) {
    if (!started) return {};
    // Nothing has been stepped yet, so a new factor sows the lattice again and replaces row 0.
    // This happens even when n is 0.
    if (record.Steps() == 0 && factor != record.Factor()) Restart(factor);
    return record.Advance(n, factor, [this](std::int64_t step, double at) {
        lattice->Step(at * physics::LumPerFactor);
        std::optional<RunTable::Row> row = LatticeRun::Row(*lattice, constants, step, at);
        // A bad state empties the row, which makes Advance stop and report without keeping it;
        // started goes false, so later calls do nothing until Start.
        if (lattice->Invalid() || !row->Finite(lattice->Species())) {
            started = false;
            row.reset();
        } else if (step % record.Stride() == 0) {
            // Runs before the record keeps the row, so the stride tested is the one before any
            // doubling at this step: at step 1024 it is still 1 here and becomes 2 once the record
            // takes the row.
            KeepMean(step, at);
        }
        return row;
    });
}

const std::vector<std::uint32_t>& TWebPlanet::Pixels(std::int32_t cellSize) {
    const std::int32_t across = lattice->Width() * cellSize;
    const std::int32_t down = lattice->Height() * cellSize;
    // The buffer is reused, so the pixels returned last only until the next call. At 128 x 128
    // cells and a cellSize of 4 it holds 512 x 512 = 262144 of them.
    pixels.resize(std::size_t(across) * std::size_t(down));
    for (std::int32_t y = 0; y < down; ++y)
        PaintCellRow(lattice->Cells().data(), lattice->Width(), y, cellSize, palette,
                     pixels.data() + std::size_t(y) * std::size_t(across));
    return pixels;
}

const std::vector<std::uint32_t>& TWebPlanet::FieldPixels() {
    fieldPixels.clear();
    if (!Diffuses()) return fieldPixels;
    const std::vector<double>& field = lattice->Field(record.Factor() * physics::LumPerFactor);
    // The field is in kelvin and optimumTemp in degrees Celsius, so the optimum is shifted before
    // both go to Level.
    const double optimum = run.run.parameters.optimumTemp + physics::Kelvin;
    for (const double kelvin : field)
        fieldPixels.push_back(fieldPalette[TemperatureColours::Level(kelvin, optimum)]);
    return fieldPixels;
}

std::vector<TWebPlanet::Key> TWebPlanet::Legend() const {
    std::vector<Key> legend;
    if (!lattice) return legend;
    const double cells = double(lattice->Width()) * double(lattice->Height());
    // In per cent of the whole lattice: 4096 of 16384 cells give 25.
    const auto share = [cells](std::int64_t count) { return 100 * double(count) / cells; };
    const std::array<double, Lattice::MaxSpecies + 1>& albedos = lattice->Albedos();
    for (std::int32_t k = 1; k <= lattice->Species(); ++k)
        legend.push_back({palette[std::size_t(k)] & 0xFFFFFF, std::nullopt, albedos[std::size_t(k)],
                          share(lattice->Count(k))});
    // Barren ground reflects as bare ground does; it only never grows a daisy.
    legend.push_back({palette[Lattice::Bare] & 0xFFFFFF, std::nullopt, albedos[0],
                      share(lattice->Count(0) - lattice->BarrenCount())});
    legend.push_back({palette[Lattice::Barren] & 0xFFFFFF, palette[CellColours::Hatch] & 0xFFFFFF,
                      albedos[0], share(lattice->BarrenCount())});
    return legend;
}

LatticeTable TWebPlanet::Table() {
    LatticeTable table;
    table.run.species = Species();
    table.run.rows = record.Shown();
    // Albedo classes are named by their centres, as the tool names them.
    table.run.albedos = run.run.parameters.albedos;
    if (lattice->Mutates())
        table.run.albedos.assign(lattice->Albedos().begin() + 1,
                                 lattice->Albedos().begin() + 1 + Species());
    // Both lists rise by step, so one pass joins them; kept skips entries whose rows the stride
    // has since dropped.
    auto kept = means.cbegin();
    for (const RunTable::Row& row : table.run.rows) {
        while (kept != means.cend() && kept->step < row.step) ++kept;
        // Only the last row can lack an entry, when its step is off the stride, and the lattice
        // still stands at it. With a stride of 4 at step 2050, the rows up to 2048 are found in
        // means and 2050 is measured now.
        const Kept at = kept != means.cend() && kept->step == row.step
                            ? *kept
                            : Measure(row.step, row.luminosity);
        table.meanLocalTemperature.push_back(at.mean);
        if (lattice->Diffuses()) table.field.push_back({at.extremes[0], at.mean, at.extremes[1]});
        if (lattice->Mutates()) table.living.push_back(at.living);
    }
    return table;
}

ReportData TWebPlanet::Report(std::string title) const {
    // Without mutation the albedos follow from the parameters, so the record can make the report
    // alone.
    if (!lattice || !lattice->Mutates()) return record.Report(run.run.parameters, std::move(title));
    RunTable table;
    table.species = lattice->Species();
    table.rows = record.Shown();
    const std::array<double, Lattice::MaxSpecies + 1>& centres = lattice->Albedos();
    const std::vector<double> albedos(centres.begin() + 1, centres.begin() + 1 + table.species);
    std::vector<double> meanAlbedo;
    auto kept = means.cbegin();
    for (const RunTable::Row& row : table.rows) {
        while (kept != means.cend() && kept->step < row.step) ++kept;
        // The last row may be off the stride and is then read from the lattice as it stands; NaN
        // marks a row with no known value, where a zero would read as an albedo.
        meanAlbedo.push_back(kept != means.cend() && kept->step == row.step ? kept->living[0]
                             : row.step == record.Steps() ? lattice->LivingAlbedo()[0]
                                                          : std::nan(""));
    }
    return RunReport(table, albedos, run.run.parameters.optimumTemp, std::move(title), meanAlbedo);
}

std::string TWebPlanet::Arguments() const {
    const SweepParameters& parameters = run.run.parameters;
    std::string text = "--species " + std::to_string(parameters.species) + " --white " +
                       ShortestText(parameters.white) + " --black " +
                       ShortestText(parameters.black) + " --luminosity " + record.ScheduleText() +
                       " --steps " + std::to_string(record.Steps()) + " --lattice " +
                       std::to_string(run.shape.width) + 'x' + std::to_string(run.shape.height);
    // A radius of 1 is left out, as are zero diffusion, zero mutation and a stride of 1 below. The
    // seed is written even when it is 0, unlike in Caption.
    if (run.shape.radius && *run.shape.radius != 1)
        text += " --neighbourhood " + std::to_string(*run.shape.radius);
    text += " --random-seed " + std::to_string(run.shape.seed);
    if (run.shape.diffusion > 0) text += " --diffusion " + ShortestText(run.shape.diffusion);
    if (run.shape.mutation > 0) text += " --mutation " + ShortestText(run.shape.mutation);
    if (record.Stride() > 1) text += " --every " + std::to_string(record.Stride());
    return text;
}

std::string TWebPlanet::Caption() const {
    std::string more =
        ", lattice " + std::to_string(run.shape.width) + "x" + std::to_string(run.shape.height);
    if (run.shape.seed != 0) more += ", seed " + std::to_string(run.shape.seed);
    if (run.shape.diffusion > 0) more += ", diffusion " + ShortestText(run.shape.diffusion);
    if (run.shape.mutation > 0) more += ", mutation " + ShortestText(run.shape.mutation);
    return record.Caption(run.run.parameters, more);
}
