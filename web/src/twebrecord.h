#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reportdata.h"
#include "timerun.h"

// What the page keeps of a run it steps while the reader moves the slider:
// each change of the luminosity factor as daisyworld-run's schedule points,
// so that the run can be written out as the tool would make it, and the
// rows the chart shows.
class TWebRecord {
public:
    // The chart keeps at most this many of the run's rows, evenly spread,
    // so that a long run draws as fast as a short one.
    static constexpr std::size_t MaxShownRows = 1024;

    // Starts again at step 0 at factor, first the state there.
    void Restart(double factor, const RunTable::Row& first);

    // One step's state made at the factor, or nothing when it is no finite
    // number.
    using Stepper = std::function<std::optional<RunTable::Row>(std::int64_t step, double factor)>;
    // Makes up to n steps at factor. Returns what is wrong when the run
    // stopped early: at the tool's longest run, or at a state that is no
    // finite number, which is not kept. Empty otherwise.
    std::string Advance(std::int64_t n, double factor, const Stepper& step);

    // The state now, changed without a step (a cull).
    void Replace(const RunTable::Row& row) { shown.back() = row; }

    std::int64_t Steps() const { return steps; }
    double Factor() const { return factor; }
    const RunTable::Row& State() const { return shown.back(); }
    // The rows shown: every Stride()-th step from step 0, and the state now.
    const std::vector<RunTable::Row>& Shown() const { return shown; }
    std::int64_t Stride() const { return stride; }

    // "F" for a factor never changed, else "0:F0,S1:F1,...".
    std::string ScheduleText() const;

    // The rows shown as the report chart shows a run, step on X, titled.
    ReportData Report(const SweepParameters& parameters, std::string title) const;

    // "2 Species of Daisy between albedos 0.8 and 0.2" and what follows,
    // then ", step 120 at luminosity 1.05".
    std::string Caption(const SweepParameters& parameters, const std::string& more = {}) const;

private:
    struct Point {
        std::int64_t step;
        double factor;
    };

    void Keep(const RunTable::Row& row);

    std::int64_t steps = 0;
    double factor = 1;
    std::vector<Point>
        schedule;  // each change of factor: the step before at the old, the step at the new
    // Every stride-th row from step 0, and the state now; the stride doubles
    // whenever the rows would pass MaxShownRows.
    std::vector<RunTable::Row> shown;
    std::int64_t stride = 1;
};
