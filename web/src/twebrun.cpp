#include "twebrun.h"

#include <cmath>

#include "physics.h"
#include "tgrdata.h"
#include "tsweep.h"

void TWebRun::Start(const SweepParameters& newParameters, TimeRun::Start newStart,
                    double newFactor) {
    parameters = newParameters;
    start = newStart;
    culls.clear();
    Restart(newFactor);
    started = true;
}

void TWebRun::Restart(double newFactor) {
    Apply(parameters, world);
    world.Setup(parameters.species, parameters.white, parameters.black);
    factor = newFactor;
    steps = 0;
    schedule.assign({{0, factor}});
    world.SetLum(factor * physics::LumPerFactor);
    if (start == TimeRun::Start::Settled) world.Settle();
    world.UpdateTemps();
    for (const TimeRun::Cull& cull : culls) world.Cull(cull.fraction);
    state = RunTable::Row::Of(world, 0, factor);
    shown.clear();
    stride = 1;
    Keep();
}

void TWebRun::Keep() {
    if (!shown.empty() && shown.back().step % stride != 0) shown.pop_back();
    if (shown.size() >= MaxShownRows) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < shown.size(); i += 2) shown[kept++] = shown[i];
        shown.resize(kept);
        stride *= 2;
        if (!shown.empty() && shown.back().step % stride != 0) shown.pop_back();
    }
    shown.push_back(state);
}

std::string TWebRun::Step(std::int64_t n, double newFactor) {
    if (!started) return {};
    if (steps == 0 && newFactor != factor) Restart(newFactor);
    for (std::int64_t i = 0; i < n; ++i) {
        if (steps == TimeRun::MaxSteps)
            return "The run has reached its last step, " + std::to_string(steps) + ".";
        const std::int64_t step = steps + 1;
        if (newFactor != factor) {
            if (schedule.back().step < step - 1) schedule.push_back({step - 1, factor});
            schedule.push_back({step, newFactor});
            factor = newFactor;
        }
        world.SetLum(factor * physics::LumPerFactor);
        world.Pass();
        const RunTable::Row row = RunTable::Row::Of(world, step, factor);
        if (!row.Finite(world.GetNumSpecies())) {
            // The world cannot go on from here; the schedule point of this
            // step stays out with it.
            if (!schedule.empty() && schedule.back().step == step) schedule.pop_back();
            started = false;
            return InvalidStepNote(step);
        }
        steps = step;
        state = row;
        Keep();
    }
    return {};
}

void TWebRun::Cull(double fraction) {
    if (!started) return;
    world.Cull(fraction);
    culls.push_back({steps, fraction});
    state = RunTable::Row::Of(world, steps, factor);
    shown.back() = state;
}

std::string TWebRun::ScheduleText() const {
    if (schedule.size() == 1) return ShortestText(schedule.front().factor);
    std::string text;
    for (const Point& point : schedule) {
        if (!text.empty()) text += ',';
        text += std::to_string(point.step) + ':' + ShortestText(point.factor);
    }
    return text;
}

TimeRun TWebRun::AsTimeRun() const {
    TimeRun run;
    run.parameters = parameters;
    run.start = start;
    run.steps = steps;
    run.culls = culls;
    LuminositySchedule::Parse(ScheduleText(), run.luminosity);
    return run;
}

std::string TWebRun::Arguments() const {
    std::string text = "--species " + std::to_string(parameters.species) + " --white " +
                       ShortestText(parameters.white) + " --black " +
                       ShortestText(parameters.black) + " --luminosity " + ScheduleText() +
                       " --steps " + std::to_string(steps);
    if (start == TimeRun::Start::Settled) text += " --start settled";
    for (const TimeRun::Cull& cull : culls)
        text += " --cull " + std::to_string(cull.step) + ':' + ShortestText(cull.fraction);
    return text;
}

void TWebRun::WriteSeries(TGrData& chart) const {
    const auto last = std::int32_t(shown.size()) - 1;
    const std::int32_t inUse = TSweep::AllDaisy + world.GetNumSpecies();
    // Every slot is registered, as the model registers them, so that the
    // legend and the colours are the sweep's; a hidden one needs no points.
    for (std::int32_t k = 1; k <= TSweep::SeriesCount; ++k) {
        chart.AddSeries(k, k <= inUse ? last : 0, TSweep::SeriesName(k), true);
        chart.SetVisible(k, k <= inUse);
    }
    for (std::int32_t i = 0; i <= last; ++i) {
        const RunTable::Row& row = shown[std::size_t(i)];
        const auto x = double(row.step);
        chart.SetPoint(TSweep::IfNoLife, i, x, row.ifNoLife);
        chart.SetPoint(TSweep::Temperature, i, x, row.temperature);
        chart.SetPoint(TSweep::AllDaisy, i, x, row.allDaisy);
        for (std::int32_t k = 1; k <= world.GetNumSpecies(); ++k)
            chart.SetPoint(TSweep::AllDaisy + k, i, x, row.daisy[std::size_t(k - 1)]);
    }
}

std::string TWebRun::Caption() const {
    return std::to_string(parameters.species) + " Species of Daisy between albedos " +
           ShortestText(parameters.white) + " and " + ShortestText(parameters.black) + ", step " +
           std::to_string(steps) + " at luminosity " + ShortestText(factor);
}
