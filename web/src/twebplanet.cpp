#include "twebplanet.h"

#include "cellpalette.h"
#include "physics.h"

void TWebPlanet::Start(const SweepParameters& parameters, const Lattice::Shape& shape,
                       double factor) {
    run.run.parameters = parameters;
    run.shape = shape;
    Restart(factor);
    started = true;
}

void TWebPlanet::Restart(double factor) {
    LuminositySchedule::Parse(ShortestText(factor), run.run.luminosity);
    lattice = run.Sown(constants);
    const std::array<platform::TColor, 256> colours = CellPalette(lattice->Albedos());
    for (std::size_t i = 0; i < colours.size(); ++i) palette[i] = 0xFF000000u | colours[i];
    record.Restart(factor, LatticeRun::Row(*lattice, constants, 0, factor));
    means.clear();
    KeepMean(0, factor);
}

void TWebPlanet::KeepMean(std::int64_t step, double factor) {
    // Past twice the rows the chart keeps, those the stride has since
    // dropped go.
    if (means.size() >= 2 * TWebRecord::MaxShownRows)
        std::erase_if(means,
                      [this](const auto& kept) { return kept.first % record.Stride() != 0; });
    means.emplace_back(step, lattice->MeanLocalTemperature(factor * physics::LumPerFactor));
}

std::string TWebPlanet::Step(std::int64_t n, double factor) {
    if (!started) return {};
    if (record.Steps() == 0 && factor != record.Factor()) Restart(factor);
    return record.Advance(n, factor, [this](std::int64_t step, double at) {
        lattice->Step(at * physics::LumPerFactor);
        std::optional<RunTable::Row> row = LatticeRun::Row(*lattice, constants, step, at);
        if (lattice->Invalid() || !row->Finite(lattice->Species())) {
            started = false;
            row.reset();
        } else if (step % record.Stride() == 0) {
            KeepMean(step, at);
        }
        return row;
    });
}

const std::vector<std::uint32_t>& TWebPlanet::Pixels(std::int32_t cellSize) {
    const std::int32_t across = lattice->Width() * cellSize;
    const std::int32_t down = lattice->Height() * cellSize;
    pixels.resize(std::size_t(across) * std::size_t(down));
    for (std::int32_t y = 0; y < down; ++y)
        PaintCellRow(lattice->Cells().data(), lattice->Width(), y, cellSize, palette,
                     pixels.data() + std::size_t(y) * std::size_t(across));
    return pixels;
}

std::vector<TWebPlanet::Key> TWebPlanet::Legend() const {
    std::vector<Key> legend;
    if (!lattice) return legend;
    const double cells = double(lattice->Width()) * double(lattice->Height());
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
    auto kept = means.cbegin();
    for (const RunTable::Row& row : table.run.rows) {
        while (kept != means.cend() && kept->first < row.step) ++kept;
        table.meanLocalTemperature.push_back(
            kept != means.cend() && kept->first == row.step
                ? kept->second
                : lattice->MeanLocalTemperature(row.luminosity * physics::LumPerFactor));
    }
    return table;
}

std::string TWebPlanet::Arguments() const {
    const SweepParameters& parameters = run.run.parameters;
    std::string text = "--species " + std::to_string(parameters.species) + " --white " +
                       ShortestText(parameters.white) + " --black " +
                       ShortestText(parameters.black) + " --luminosity " + record.ScheduleText() +
                       " --steps " + std::to_string(record.Steps()) + " --lattice " +
                       std::to_string(run.shape.width) + 'x' + std::to_string(run.shape.height);
    if (run.shape.radius && *run.shape.radius != 1)
        text += " --neighbourhood " + std::to_string(*run.shape.radius);
    text += " --random-seed " + std::to_string(run.shape.seed);
    if (record.Stride() > 1) text += " --every " + std::to_string(record.Stride());
    return text;
}

std::string TWebPlanet::Caption() const {
    std::string more =
        ", lattice " + std::to_string(run.shape.width) + "x" + std::to_string(run.shape.height);
    if (run.shape.seed != 0) more += ", seed " + std::to_string(run.shape.seed);
    return record.Caption(run.run.parameters, more);
}
