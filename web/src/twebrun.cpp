/*
 * Plays the world one step at a time and remembers the culls, while the record keeps the factor
 * changes and the rows. Step passes a callback to the record, which calls it once per step;
 * AsTimeRun and Arguments then write the run's inputs out from both. Nothing moves until Start has
 * set the parameters.
 */
#include "twebrun.h"

#include "physics.h"

void TWebRun::Start(const SweepParameters& newParameters, TimeRun::Start newStart,
                    double newFactor) {
    parameters = newParameters;
    start = newStart;
    // Restart replays the culls it finds, so those of the last run must go first.
    culls.clear();
    Restart(newFactor);
    started = true;
}

void TWebRun::Restart(double factor) {
    Apply(parameters, world);
    world.Setup(parameters.species, parameters.white, parameters.black);
    world.SetLum(factor * physics::LumPerFactor);
    // Comes after SetLum, since the world settles at the luminosity just set.
    if (start == TimeRun::Start::Settled) world.Settle();
    world.UpdateTemps();
    // Restart comes only at step 0, so these culls were all made there and are made again on the
    // new start.
    for (const TimeRun::Cull& cull : culls) world.Cull(cull.fraction);
    record.Restart(factor, RunTable::Row::Of(world, 0, factor));
}

std::string TWebRun::Step(std::int64_t n, double factor) {
    if (!started) return {};
    if (record.Steps() == 0 && factor != record.Factor()) Restart(factor);
    return record.Advance(n, factor, [this](std::int64_t step, double at) {
        world.SetLum(at * physics::LumPerFactor);
        world.Pass();
        std::optional<RunTable::Row> row = RunTable::Row::Of(world, step, at);
        if (!row->Finite(world.GetNumSpecies())) {
            started = false;
            row.reset();
        }
        return row;
    });
}

void TWebRun::Cull(double fraction) {
    if (!started) return;
    world.Cull(fraction);
    culls.push_back({record.Steps(), fraction});
    // A cull takes no step, so it rewrites the newest row in place; one of 0.5 after step 120 is
    // written out as --cull 120:0.5.
    record.Replace(RunTable::Row::Of(world, record.Steps(), record.Factor()));
}

TimeRun TWebRun::AsTimeRun() const {
    TimeRun run;
    run.parameters = parameters;
    run.start = start;
    run.steps = record.Steps();
    run.culls = culls;
    LuminositySchedule::Parse(record.ScheduleText(), run.luminosity);
    return run;
}

std::string TWebRun::Arguments() const {
    std::string text = "--species " + std::to_string(parameters.species) + " --white " +
                       ShortestText(parameters.white) + " --black " +
                       ShortestText(parameters.black) + " --luminosity " + record.ScheduleText() +
                       " --steps " + std::to_string(record.Steps());
    if (start == TimeRun::Start::Settled) text += " --start settled";
    for (const TimeRun::Cull& cull : culls)
        text += " --cull " + std::to_string(cull.step) + ':' + ShortestText(cull.fraction);
    return text;
}
