#include "optiontable.h"

#include <stdexcept>

namespace {

using enum OptionId;
using Kind = OptionKind;

constexpr Tools Export{Tool::Export};
constexpr Tools Run{Tool::Run};
constexpr Tools Scan{Tool::Scan};
constexpr Tools ExportRun{Tool::Export, Tool::Run};
constexpr Tools States{Tool::States};
constexpr Tools RunStates{Tool::Run, Tool::States};
constexpr Tools ExportRunStates{Tool::Export, Tool::Run, Tool::States};
constexpr Tools AllTools{Tool::Export, Tool::Run, Tool::Scan, Tool::States};

constexpr ToolDefinition ToolDefinitions[] = {
    {Tool::Export, "daisyworld-export", 21, false},
    {Tool::Run, "daisyworld-run", 26, false},
    {Tool::Scan, "daisyworld-scan", 27, true},
    {Tool::States, "daisyworld-states", 26, false},
};

// In the order of the help: the sweep's parameters in their own order, then
// what each tool adds, then what every tool has.
constexpr OptionDefinition Table[] = {
    {Species, Export, "--species", "TEXT", Kind::Value,
     "number of daisy species, 0 to 10 {default}", "\"2\""},
    {Species, Run, "--species", "N", Kind::Value, "number of daisy species, 0 to 10 {default}", "2",
     Parameter::Species},
    {Species, Scan, "--species", "R", Kind::Value, "number of daisy species, 0 to 10 {default}",
     "2", Parameter::Species},
    {Species, States, "--species", "N", Kind::Value,
     "number of daisy species, 0 to 10, their albedos spread from black to white {default}", "2",
     Parameter::Species},
    {White, Export, "--white", "TEXT", Kind::Value, "whitest albedo, 0 to 1 {default}", "\"0.8\""},
    {White, Run, "--white", "A", Kind::Value, "whitest albedo, 0 to 1 {default}", "0.8",
     Parameter::White},
    {White, Scan, "--white", "R", Kind::Value, "whitest albedo, 0 to 1 {default}", "0.8",
     Parameter::White},
    {White, States, "--white", "A", Kind::Value, "whitest albedo, 0 to 1 {default}", "0.8",
     Parameter::White},
    {Black, Export, "--black", "TEXT", Kind::Value, "blackest albedo, 0 to 1 {default}", "\"0.2\""},
    {Black, Run, "--black", "A", Kind::Value, "blackest albedo, 0 to 1 {default}", "0.2",
     Parameter::Black},
    {Black, Scan, "--black", "R", Kind::Value, "blackest albedo, 0 to 1 {default}", "0.2",
     Parameter::Black},
    {Black, States, "--black", "A", Kind::Value, "blackest albedo, 0 to 1 {default}", "0.2",
     Parameter::Black},
    {Albedos, States, "--albedos", "A1,A2,...", Kind::Value,
     "the species' albedos instead of a spread: 1 to 100, each 0 to 1, no two alike"},
    {Albedos, ExportRun, "--albedos", "A1,A2,...", Kind::Value,
     "the species' albedos instead of a spread, in their order: 1 to 10, each 0 to 1, no two "
     "alike"},
    {Albedos, Scan, "--albedos", "A1,A2,...", Kind::Value,
     "every sweep's species' albedos instead of a spread, in their order: 1 to 10, each 0 to 1, "
     "no two alike"},
    {HeatThenCool, Export, "--heat-then-cool", "", Kind::Switch,
     "let the luminosity rise, then fall"},
    {HeatThenCool, Scan, "--heat-then-cool", "WHICH", Kind::Value, "no, yes or both {default}",
     "no", Parameter::HeatThenCool, Completes::Words, "no yes both"},
    {DeathRate, ExportRunStates, "--death-rate", "R", Kind::Value,
     "death rate per unit time, above 0 {default}", "0.3", Parameter::DeathRate},
    {DeathRate, Scan, "--death-rate", "R", Kind::Value, "death rate, above 0 {default}", "0.3",
     Parameter::DeathRate},
    {Insulation, ExportRunStates, "--insulation", "I", Kind::Value,
     "how far local temperatures keep apart, 0 or more {default}", "2.06425e9",
     Parameter::Insulation},
    {Insulation, Scan, "--insulation", "R", Kind::Value, "insulation, 0 or more {default}",
     "2.06425e9", Parameter::Insulation},
    {Memory, Export, "--memory", "", Kind::Switch,
     "start each point from the areas the point before ended with, not from the seed: with "
     "--heat-then-cool, the loop"},
    {Memory, Scan, "--memory", "WHICH", Kind::Value,
     "no, yes or both {default}: with memory each point starts from the areas the point before "
     "ended with",
     "no", Parameter::Memory, Completes::Words, "no yes both"},
    {OptimumTemp, ExportRunStates, "--optimum-temperature", "T", Kind::Value,
     "the temperature daisies grow best at, in degrees Celsius {default}", "22.5",
     Parameter::OptimumTemp},
    {OptimumTemp, Scan, "--optimum-temperature", "R", Kind::Value,
     "the temperature daisies grow best at, in degrees Celsius {default}", "22.5",
     Parameter::OptimumTemp},
    {GrowthCoefficient, ExportRunStates, "--growth-coefficient", "K", Kind::Value,
     "K in the growth rate 1 - K (optimum - T)^2, above 0 {default}", "0.003265",
     Parameter::GrowthCoefficient},
    {GrowthCoefficient, Scan, "--growth-coefficient", "R", Kind::Value,
     "K in the growth rate 1 - K (optimum - T)^2, above 0 {default}", "0.003265",
     Parameter::GrowthCoefficient},
    {SeedCover, ExportRunStates, "--seed-cover", "S", Kind::Value,
     "the area every species starts from, and keeps at least without --floor, above 0 and below 1 "
     "{default}",
     "0.01", Parameter::SeedCover},
    {SeedCover, Scan, "--seed-cover", "R", Kind::Value,
     "the area every species starts from, and keeps at least without --floor, above 0 and below 1 "
     "{default}",
     "0.01", Parameter::SeedCover},
    {BareAlbedo, ExportRunStates, "--bare-albedo", "A", Kind::Value,
     "the bare ground's albedo, 0 to 1 {default}", "0.5", Parameter::BareAlbedo},
    {BareAlbedo, Scan, "--bare-albedo", "R", Kind::Value,
     "the bare ground's albedo, 0 to 1 {default}", "0.5", Parameter::BareAlbedo},
    {Floor, ExportRunStates, "--floor", "F", Kind::Value,
     "no species falls below F, 0 to below 1; 0 for the plain equations (default: the seed "
     "cover)",
     "", Parameter::Floor},
    {Floor, Scan, "--floor", "R", Kind::Value,
     "no species falls below the floor, 0 to below 1; 0 for the plain equations (default: each "
     "sweep's seed cover)",
     "", Parameter::Floor},
    {Settle, Scan, "--settle", "WHICH", Kind::Value,
     "window, equilibrium or both {default}: window settles each point as the window does, "
     "equilibrium takes it to the model's steady state",
     "window", Parameter::Settle, Completes::Words, "window equilibrium both"},
    {Settle, ExportRun, "--settle", "RULE", Kind::Value,
     "window: passes until no species grows by more than 0.001 in one, the window's rule "
     "{default};\nequilibrium: to the model's steady state, until nothing moves by 1e-12",
     "window", Parameter::Settle, Completes::Words, "window equilibrium"},
    {Luminosity, Export, "--luminosity", "A..B", Kind::Value,
     "let the luminosity factor rise from A to B, both above 0 (without it, the window's 101 "
     "points from 0.6 to 1.491)"},
    {Luminosity, Run, "--luminosity", "SCHEDULE", Kind::Value,
     "the luminosity factor over the run {default}:\nF constant, A..B from step 0 to the last "
     "step, or\nS1:F1,S2:F2,... through those steps, held outside them",
     "1"},
    {Luminosity, Scan, "--luminosity", "A..B", Kind::Value,
     "every sweep's luminosity factor rises from A to B, both above 0 (without it, the window's "
     "101 points)"},
    {Luminosity, States, "--luminosity", "A..B", Kind::Value,
     "the range of luminosity factors, A above 0 and below B {default}", "0.4..2.4"},
    {Resolution, States, "--resolution", "F", Kind::Value,
     "rows of a branch at most F apart in the factor, above 0 {default}", "0.001"},
    {Points, Export, "--points", "N", Kind::Value,
     "points from A to B, 2 to 100000 {default}; back down over N - 1 more with "
     "--heat-then-cool",
     "100", Parameter::Points},
    {Points, Scan, "--points", "N", Kind::Value,
     "points from A to B, 2 to 100000 {default}; back down over N - 1 more with heat-then-cool",
     "100", Parameter::Points},
    {Steps, Run, "--steps", "N", Kind::Value, "number of steps, 1 to 1000000 {default}", "1000"},
    {Start, Run, "--start", "WHICH", Kind::Value,
     "seed: every species at the seed cover (the default);\nsettled: settled at the first "
     "luminosity, as a sweep",
     "seed", std::nullopt, Completes::Words, "seed settled"},
    {Cull, Run, "--cull", "STEP:FRACTION", Kind::Repeatable,
     "remove FRACTION of every species' area after step STEP, down to the seed cover; may be "
     "given again"},
    {Every, Run, "--every", "K", Kind::Value, "keep every K-th step's row, and the last {default}",
     "1"},
    {Summary, Scan, "--summary", "FILE", Kind::Value,
     "write the measures of each sweep as CSV;\n'-' for standard output (the default)", "-",
     std::nullopt, Completes::FileOrStdout},
    {Curves, Scan, "--curves", "FILE", Kind::Value,
     "write every point of every sweep as CSV; '-' for standard output", "", std::nullopt,
     Completes::FileOrStdout},
    {Csv, Export, "--csv", "FILE", Kind::Value,
     "write the curves' points as CSV; '-' for standard output", "", std::nullopt,
     Completes::FileOrStdout},
    {Csv, Run, "--csv", "FILE", Kind::Value, "write the rows as CSV; '-' for standard output", "",
     std::nullopt, Completes::FileOrStdout},
    {Csv, States, "--csv", "FILE", Kind::Value,
     "write every branch, a row a state, as CSV; '-' for standard output", "", std::nullopt,
     Completes::FileOrStdout},
    {PointsCsv, States, "--points-csv", "FILE", Kind::Value,
     "write the folds, invasions and ends as CSV; '-' for standard output, where they go when "
     "no other output is named",
     "", std::nullopt, Completes::FileOrStdout},
    {Png, Export, "--png", "FILE", Kind::Value, "write the chart, 601 x 305 pixels, as PNG", "",
     std::nullopt, Completes::File},
    {Svg, Export, "--svg", "FILE", Kind::Value, "write the chart, 601 x 305 units, as SVG", "",
     std::nullopt, Completes::File},
    {Png, RunStates, "--png", "FILE", Kind::Value,
     "write the chart as PNG, 800 x 600 pixels unless --size says", "", std::nullopt,
     Completes::File},
    {Svg, RunStates, "--svg", "FILE", Kind::Value,
     "write the chart as SVG, 800 x 600 units unless --size says", "", std::nullopt,
     Completes::File},
    {Scale,
     Export,
     "--scale",
     "F",
     Kind::Value,
     "draw the chart as the window does on a screen scaled by F, 1 to 4 {default}: 1202 x 610 "
     "pixels at 2",
     "1",
     std::nullopt,
     Completes::Nothing,
     {},
     {Png}},
    {Scale,
     RunStates,
     "--scale",
     "F",
     Kind::Value,
     "draw the PNG for a screen scaled by F, 1 to 4 {default}: F device pixels to a pixel",
     "1",
     std::nullopt,
     Completes::Nothing,
     {},
     {Png}},
    {Chart, Export, "--chart", "WHICH", Kind::Value,
     "window: the window's chart {default};\nreport: the report chart, with the axes' titles, "
     "units and ticks",
     "window", std::nullopt, Completes::Words, "window report"},
    {Chart, Run, "--chart", "WHICH", Kind::Value,
     "report: the report chart, with the axes' titles, units and ticks {default};\nwindow: "
     "the window's chart, 601 x 305",
     "report", std::nullopt, Completes::Words, "window report"},
    {Size, ExportRunStates, "--size", "WxH", Kind::Value,
     "the report chart's size in pixels, 320x240 to 4096x4096 {default}", "800x600"},
    {Lattice, Run, "--lattice", "WxH", Kind::Value,
     "run on a torus of W x H cells, 3 to 4096 each, instead of the model's areas: a cell is "
     "bare or one daisy"},
    {Neighbourhood,
     Run,
     "--neighbourhood",
     "R",
     Kind::Value,
     "the local albedo is the mean of the (2R + 1)^2 cells around a cell {default}; global: the "
     "planet's",
     "1",
     std::nullopt,
     Completes::Words,
     "global",
     {Lattice}},
    {Barren,
     Run,
     "--barren",
     "F",
     Kind::Value,
     "this share of cells, 0 to 1, never holds a daisy {default}",
     "0",
     std::nullopt,
     Completes::Nothing,
     {},
     {Lattice}},
    {RandomSeed,
     Run,
     "--random-seed",
     "N",
     Kind::Value,
     "the key of the lattice's random numbers,\n0 to 2^64 - 1 {default}",
     "0",
     std::nullopt,
     Completes::Nothing,
     {},
     {Lattice}},
    {SeedRain,
     Run,
     "--seed-rain",
     "P",
     Kind::Value,
     "the chance, 0 to 0.25, that a seed of each species lands on a bare cell in a step, to take "
     "with its growth; 0 for none (default: as if every species held the seed cover of the "
     "neighbours)",
     "",
     std::nullopt,
     Completes::Nothing,
     {},
     {Lattice}},
    {InitialCover,
     Run,
     "--initial-cover",
     "F",
     Kind::Value,
     "the share of the habitable cells, 0 to 1, holding daisies at step 0, spread evenly over "
     "the species at random (default: each species' area at the start)",
     "",
     std::nullopt,
     Completes::Nothing,
     {},
     {Lattice}},
    {Diffusion,
     Run,
     "--diffusion",
     "D",
     Kind::Value,
     "heat flow between neighbouring cells, W m^-2 K^-1, 0 to 1e6 {default}: each cell's "
     "temperature the steady field of the cells' albedos; 0: the neighbourhood's local "
     "temperatures",
     "0",
     std::nullopt,
     Completes::Nothing,
     {},
     {Lattice}},
    {Threads,
     Run,
     "--threads",
     "N",
     Kind::Value,
     "rows split between N threads, 1 to 256, the same result for any N (default: the "
     "processors)",
     "",
     std::nullopt,
     Completes::Nothing,
     {},
     {Lattice}},
    {Frames,
     Run,
     "--frames",
     "DIR",
     Kind::Value,
     "write the lattice of every row kept as DIR/00000.png, DIR/00001.png, ...; DIR is made when "
     "missing",
     "",
     std::nullopt,
     Completes::Folder,
     {},
     {Lattice}},
    {Mutation,
     Run,
     "--mutation",
     "S",
     Kind::Value,
     "offspring take their parent's albedo plus a normal deviation of standard deviation S, 0 to "
     "1 {default}; the covers then are 10 albedo classes; needs --diffusion",
     "0",
     std::nullopt,
     Completes::Nothing,
     {},
     {Lattice}},
    {FramesOf,
     Run,
     "--frames-of",
     "WHAT",
     Kind::Value,
     "cells: each cell's daisy or ground {default};\ntemperature: the temperature field, blue "
     "below the optimum, red above",
     "cells",
     std::nullopt,
     Completes::Words,
     "cells temperature",
     {Lattice, Frames}},
    {Overwrite,
     Run,
     "--overwrite",
     "",
     Kind::Switch,
     "replace the frames of an earlier run in DIR, all of them",
     "",
     std::nullopt,
     Completes::Nothing,
     {},
     {Lattice, Frames}},
    {CellSize,
     Run,
     "--cell-size",
     "N",
     Kind::Value,
     "a cell's side in a frame, in pixels, 1 to 64 {default}",
     "1",
     std::nullopt,
     Completes::Nothing,
     {},
     {Lattice, Frames}},
    {Jobs, Scan, "--jobs", "N", Kind::Value,
     "run N sweeps at once (default: SLURM_CPUS_PER_TASK where set, else one per processor)"},
    {Shard, Scan, "--shard", "K/N", Kind::Value, "run only the K-th of N equal blocks of the scan",
     "", std::nullopt, Completes::Words, "slurm"},
    {Shard, Scan, "--shard", "slurm", Kind::HelpLine,
     "take K and N from the task's place in its Slurm job array (any first index and step)"},
    {Join, Scan, "--join", "OUT PART...", Kind::Value,
     "join the shards' summaries into OUT ('-': standard output); the options must be the "
     "shards' own, the parts may come in any order",
     "", std::nullopt, Completes::FileOrStdout},
    {AsWindow, Export, "--as-window", "", Kind::Switch,
     "read --white and --black as the window reads its boxes: a text that is not a number counts "
     "as 0; without it such a text is a usage error"},
    {Quiet, Export, "--quiet", "", Kind::Switch,
     "do not report the texts, their corrections and the caption on standard error"},
    {Quiet, Run, "--quiet", "", Kind::Switch, "do not report the caption on standard error"},
    {Quiet, Scan, "--quiet", "", Kind::Switch, "show no progress and no report on standard error"},
    {Quiet, States, "--quiet", "", Kind::Switch,
     "say nothing of continua of steady states on standard error"},
    {Help, AllTools, "--help", "", Kind::Switch, "show this help and exit"},
    {Version, AllTools, "--version", "", Kind::Switch, "show the version and exit"},
    {Completion, AllTools, "--completion", "SHELL", Kind::Value,
     "write the shell's completion script for this program and exit (SHELL: bash)", "",
     std::nullopt, Completes::Words, "bash"},
};

}  // namespace

const ToolDefinition& Definition(Tool tool) {
    return ToolDefinitions[std::size_t(tool)];
}

std::span<const OptionDefinition> OptionTable() {
    return Table;
}

const OptionDefinition* FindOption(Tool tool, std::string_view name) {
    for (const OptionDefinition& option : Table)
        if (option.kind != OptionKind::HelpLine && option.tools.Has(tool) && option.name == name)
            return &option;
    return nullptr;
}

const OptionDefinition& OptionOf(Tool tool, OptionId id) {
    for (const OptionDefinition& option : Table)
        if (option.kind != OptionKind::HelpLine && option.tools.Has(tool) && option.id == id)
            return option;
    throw std::logic_error("an option the tool does not take");
}
