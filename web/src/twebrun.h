#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tdaisywld.h"
#include "timerun.h"
#include "twebrecord.h"

// The planet run through time as a student plays it: a step at a time at
// whatever luminosity the slider holds, with culls whenever asked. The
// changes are kept as daisyworld-run's schedule points and culls, so that
// the run can be written out as that tool writes the same run; each step
// is the tool's step, so the numbers shown are the tool's too.
class TWebRun {
public:
    // Starts afresh from step 0 at factor (the seed, or settled there).
    void Start(const SweepParameters& parameters, TimeRun::Start start, double factor);

    // Makes up to n steps at factor; at step 0 a new factor starts the run
    // again at it, keeping the culls made there, as a run's start is made
    // at its first step's luminosity. Returns what is wrong when the run
    // stopped early, as TWebRecord::Advance. Empty otherwise.
    std::string Step(std::int64_t n, double factor);

    // Removes the fraction of every species' area now, after this step.
    void Cull(double fraction);

    std::int64_t StepCount() const { return record.Steps(); }
    bool Started() const { return started; }
    const RunTable::Row& State() const { return record.State(); }
    std::int32_t Species() const { return world.GetNumSpecies(); }

    // The run so far as daisyworld-run's inputs, and its arguments on a
    // command line (after the species and albedos, the schedule, the steps,
    // the start and the culls).
    TimeRun AsTimeRun() const;
    std::string Arguments() const;

    // The rows shown as the report chart shows them, under the title.
    ReportData Report(std::string title) const {
        return record.Report(parameters, std::move(title));
    }

    // "2 Species of Daisy between albedos 0.8 and 0.2, step 120 at
    // luminosity 1.05".
    std::string Caption() const { return record.Caption(parameters); }

private:
    void Restart(double factor);

    TDaisyWld world{nullptr};
    SweepParameters parameters;
    TimeRun::Start start = TimeRun::Start::Seed;
    bool started = false;
    std::vector<TimeRun::Cull> culls;
    TWebRecord record;
};
