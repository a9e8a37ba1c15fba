#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tdaisywld.h"
#include "timerun.h"

class TGrData;

// The planet run through time as a student plays it: a step at a time at
// whatever luminosity the slider holds, with culls whenever asked. The
// changes are kept as daisyworld-run's schedule points and culls, so that
// the run can be written out as that tool writes the same run; each step
// is the tool's step, so the numbers shown are the tool's too.
class TWebRun {
public:
    // The chart keeps at most this many of the run's rows, evenly spread,
    // so that a long run draws as fast as a short one.
    static constexpr std::size_t MaxShownRows = 1024;

    // Starts afresh from step 0 at factor (the seed, or settled there).
    void Start(const SweepParameters& parameters, TimeRun::Start start, double factor);

    // Makes up to n steps at factor; at step 0 a new factor starts the run
    // again at it, keeping the culls made there, as a run's start is made
    // at its first step's luminosity. Returns what is wrong when the run
    // stopped early: at the tool's longest run, or at a state that is no
    // finite number, which is not kept. Empty otherwise.
    std::string Step(std::int64_t n, double factor);

    // Removes the fraction of every species' area now, after this step.
    void Cull(double fraction);

    std::int64_t StepCount() const { return steps; }
    bool Started() const { return started; }
    const RunTable::Row& State() const { return state; }
    std::int32_t Species() const { return world.GetNumSpecies(); }

    // The run so far as daisyworld-run's inputs, and its arguments on a
    // command line (after the species and albedos, the schedule, the steps,
    // the start and the culls).
    TimeRun AsTimeRun() const;
    std::string Arguments() const;

    // The rows the chart shows, into its series, time on X.
    void WriteSeries(TGrData& chart) const;

    // "2 Species of Daisy between albedos 0.8 and 0.2, step 120 at
    // luminosity 1.05".
    std::string Caption() const;

private:
    struct Point {
        std::int64_t step;
        double factor;
    };

    void Restart(double factor);
    // "F" for a factor never changed, else "0:F0,S1:F1,...".
    std::string ScheduleText() const;
    void Keep();

    TDaisyWld world{nullptr};
    SweepParameters parameters;
    TimeRun::Start start = TimeRun::Start::Seed;
    bool started = false;
    std::int64_t steps = 0;
    double factor = 1;
    std::vector<Point>
        schedule;  // each change of factor: the step before at the old, the step at the new
    std::vector<TimeRun::Cull> culls;
    RunTable::Row state;
    // Every stride-th row from step 0, and the state now; the stride doubles
    // whenever the rows would pass MaxShownRows.
    std::vector<RunTable::Row> shown;
    std::int64_t stride = 1;
};
