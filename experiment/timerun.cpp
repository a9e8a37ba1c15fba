#include "timerun.h"

#include <algorithm>
#include <cmath>

#include "numbertext.h"
#include "parameter.h"
#include "parametertext.h"
#include "physics.h"
#include "tdaisywld.h"

namespace {

bool ReadWhole(std::string_view text, std::int64_t& value) {
    return platform::ReadWhole(text, value) == platform::NumberRead::Read;
}

std::string WholeRange(std::string_view text, std::int64_t low, std::int64_t high) {
    return Quoted(text) + " is not a whole number from " + std::to_string(low) + " to " +
           std::to_string(high);
}

}  // namespace

std::string TimeRun::ParseSteps(std::string_view text, std::int64_t& steps) {
    std::int64_t value = 0;
    if (!ReadWhole(text, value) || value < 1 || value > MaxSteps)
        return WholeRange(text, 1, MaxSteps);
    steps = value;
    return {};
}

std::string TimeRun::ParseEvery(std::string_view text, std::int64_t& every) {
    std::int64_t value = 0;
    if (!ReadWhole(text, value) || value < 1 || value > MaxSteps)
        return WholeRange(text, 1, MaxSteps);
    every = value;
    return {};
}

std::string TimeRun::ParseStart(std::string_view text, Start& start) {
    if (text == "seed")
        start = Start::Seed;
    else if (text == "settled")
        start = Start::Settled;
    else
        return Quoted(text) + " is not seed or settled";
    return {};
}

std::string TimeRun::ParseCull(std::string_view text, Cull& cull) {
    const std::size_t colon = text.find(':');
    Cull read;
    if (colon == std::string_view::npos || !ReadWhole(text.substr(0, colon), read.step) ||
        read.step < 0)
        return Quoted(text) + " is not STEP:FRACTION with a whole STEP, 0 or more";
    const std::string_view fraction = text.substr(colon + 1);
    if (platform::ReadDecimal(fraction, read.fraction) != platform::NumberRead::Read ||
        !(read.fraction >= 0 && read.fraction <= 1))
        return Quoted(text) + " has a fraction that is not between 0 and 1";
    cull = read;
    return {};
}

std::optional<TimeRun::Problem> TimeRun::Checked() const {
    if (std::optional<ParameterProblem> problem = CheckSweep(parameters))
        return Problem{OptionName(problem->parameter), std::move(problem->message)};
    if (steps < 1 || steps > MaxSteps)
        return Problem{"--steps", WholeRange(std::to_string(steps), 1, MaxSteps)};
    if (every < 1 || every > MaxSteps)
        return Problem{"--every", WholeRange(std::to_string(every), 1, MaxSteps)};
    for (const Cull& cull : culls) {
        const std::string text = std::to_string(cull.step) + ':' + ShortestText(cull.fraction);
        if (!(cull.fraction >= 0 && cull.fraction <= 1))
            return Problem{"--cull", Quoted(text) + " has a fraction that is not between 0 and 1"};
        if (cull.step < 0 || cull.step > steps)
            return Problem{"--cull", Quoted(text) + " is not within the run's steps, 0 to " +
                                         std::to_string(steps)};
    }
    return std::nullopt;
}

std::string TimeRun::Check() const {
    const std::optional<Problem> problem = Checked();
    return problem ? std::string(problem->option) + ": " + problem->message : std::string();
}

RunTable TimeRun::Run(const std::atomic<bool>* stop) const {
    RunTable table;
    TDaisyWld world(nullptr);
    Apply(parameters, world);
    SetUp(parameters, world);
    table.species = world.GetNumSpecies();
    table.albedos = parameters.albedos;

    // Culls in step order, those at one step in the order given.
    std::vector<Cull> due = culls;
    std::stable_sort(due.begin(), due.end(),
                     [](const Cull& a, const Cull& b) { return a.step < b.step; });
    auto next = due.cbegin();
    auto cullAt = [&](std::int64_t step) {
        for (; next != due.cend() && next->step <= step; ++next)
            if (next->step == step) world.Cull(next->fraction);
    };

    table.rows.reserve(std::size_t(steps / every + 2));
    for (std::int64_t step = 0; step <= steps; ++step) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) break;
        const double factor = luminosity.At(step, steps);
        world.SetLum(factor * physics::LumPerFactor);
        if (step > 0) {
            world.Pass();
        } else {
            if (start == Start::Settled) world.Settle();
            world.UpdateTemps();
        }
        cullAt(step);
        const RunTable::Row row = RunTable::Row::Of(world, step, factor);
        if (!row.Finite(table.species)) {
            table.invalidStep = step;
            break;
        }
        if (step % every == 0 || step == steps) table.rows.push_back(row);
    }
    return table;
}

std::string TimeRun::Caption() const {
    std::string caption = std::to_string(parameters.species) +
                          " Species of Daisy between albedos " + ShortestText(parameters.white) +
                          " and " + ShortestText(parameters.black);
    caption += CaptionSuffix(parameters);
    caption += ", luminosity " + luminosity.Text() + " over " + std::to_string(steps) + " steps";
    if (start == Start::Settled) caption += ", settled at the start";
    for (const Cull& cull : culls)
        caption += ", cull " + ShortestText(cull.fraction) + " at " + std::to_string(cull.step);
    return caption;
}

std::string InvalidStepNote(std::int64_t step) {
    return "invalid floating point operation at step " + std::to_string(step);
}

RunTable::Row RunTable::Row::Of(const TDaisyWld& world, std::int64_t step, double factor) {
    Row row;
    row.step = step;
    row.luminosity = factor;
    row.ifNoLife = world.GetLifelessTemp();
    row.temperature = world.GetPlanetTemp();
    double total = 0;
    row.daisy.resize(std::size_t(world.GetNumSpecies()));
    for (std::int32_t i = 1; i <= world.GetNumSpecies(); ++i) {
        row.daisy[std::size_t(i - 1)] = 100 * world.GetCover(i).Area;
        total = total + world.GetCover(i).Area;
    }
    row.allDaisy = 100 * total;
    return row;
}

bool RunTable::Row::Finite(std::int32_t species) const {
    if (!std::isfinite(luminosity) || !std::isfinite(ifNoLife) || !std::isfinite(temperature) ||
        !std::isfinite(allDaisy))
        return false;
    for (std::int32_t i = 0; i < species; ++i)
        if (!std::isfinite(daisy[std::size_t(i)])) return false;
    return true;
}
