/*
 * Keeps the history of a run that is stepped elsewhere: the factor changes as schedule points and
 * a thinned list of rows. Advance calls the caller's step function once per step and passes each
 * row it gets to Keep, which limits how many stay. Restart has to come first, because Advance
 * reads the last schedule point.
 */
#include "twebrecord.h"

#include "reportof.h"
#include "sweepparameters.h"

void TWebRecord::Restart(double newFactor, const RunTable::Row& first) {
    factor = newFactor;
    steps = 0;
    schedule.assign({{0, factor}});
    shown.clear();
    stride = 1;
    Keep(first);
}

void TWebRecord::Keep(const RunTable::Row& row) {
    // A last row off the stride was there only as the state now, so it goes when a newer one
    // comes.
    if (!shown.empty() && shown.back().step % stride != 0) shown.pop_back();
    // At 1024 rows every second one goes and the stride doubles: steps 0 to 1023 thin to 0, 2, up
    // to 1022 before step 1024 is added.
    if (shown.size() >= MaxShownRows) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < shown.size(); i += 2) shown[kept++] = shown[i];
        shown.resize(kept);
        stride *= 2;
        if (!shown.empty() && shown.back().step % stride != 0) shown.pop_back();
    }
    shown.push_back(row);
}

std::string TWebRecord::Advance(std::int64_t n, double newFactor, const Stepper& step) {
    for (std::int64_t i = 0; i < n; ++i) {
        if (steps == TimeRun::MaxSteps)
            return "The run has reached its last step, " + std::to_string(steps) + ".";
        const std::int64_t next = steps + 1;
        if (newFactor != factor) {
            // The old factor gets a point at the step before, unless the last point is already
            // there. A change from 1 to 1.2 for step 11 gives 0:1,10:1,11:1.2; another to 1.3 for
            // step 12 adds only 12:1.3.
            if (schedule.back().step < next - 1) schedule.push_back({next - 1, factor});
            schedule.push_back({next, newFactor});
            factor = newFactor;
        }
        const std::optional<RunTable::Row> row = step(next, factor);
        if (!row) {
            // The run cannot go on from here; the schedule point of this
            // step stays out with it.
            if (!schedule.empty() && schedule.back().step == next) schedule.pop_back();
            return InvalidStepNote(next);
        }
        // Counted only once the step has given a row, so steps matches the last row kept.
        steps = next;
        Keep(*row);
    }
    return {};
}

std::string TWebRecord::ScheduleText() const {
    if (schedule.size() == 1) return ShortestText(schedule.front().factor);
    std::string text;
    for (const Point& point : schedule) {
        if (!text.empty()) text += ',';
        text += std::to_string(point.step) + ':' + ShortestText(point.factor);
    }
    return text;
}

ReportData TWebRecord::Report(const SweepParameters& parameters, std::string title) const {
    // The species' albedos as the run spread them.
    TDaisyWld spread(nullptr);
    spread.Setup(parameters.species, parameters.white, parameters.black);
    RunTable table;
    table.species = spread.GetNumSpecies();
    table.rows = shown;
    return RunReport(table, WorldAlbedos(spread), parameters.optimumTemp, std::move(title));
}

std::string TWebRecord::Caption(const SweepParameters& parameters, const std::string& more) const {
    return std::to_string(parameters.species) + " Species of Daisy between albedos " +
           ShortestText(parameters.white) + " and " + ShortestText(parameters.black) + more +
           ", step " + std::to_string(steps) + " at luminosity " + ShortestText(factor);
}
