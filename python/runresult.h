#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "reportdata.h"
#include "resultcall.h"
#include "timerun.h"

// What daisyworld.run returns: the run as it was asked for, and its rows as
// NumPy arrays that own their buffers, read-only so that they always match
// the chart drawn for the run.
class RunResult {
public:
    // Makes Python objects: call with the GIL held.
    RunResult(TimeRun run, const RunTable& table);

    const TimeRun& Run() const { return run; }
    const std::string& Caption() const { return caption; }
    const SweepParameters& Parameters() const { return run.parameters; }
    const pybind11::array_t<std::int64_t>& Step() const { return step; }
    const pybind11::array_t<double>& Luminosity() const { return luminosity; }
    const pybind11::array_t<double>& IfNoLife() const { return ifNoLife; }
    const pybind11::array_t<double>& Temperature() const { return temperature; }
    const pybind11::array_t<double>& AllDaisy() const { return allDaisy; }
    const pybind11::array_t<double>& Daisy() const { return daisy; }
    const pybind11::array_t<double>& Albedo() const { return albedo; }

    // The culls as (step, fraction) pairs, in the order given.
    pybind11::list Culls() const;

    // The chart's PNG bytes, daisyworld-run's window chart or the report
    // chart (see ReadChart), drawn once for each choice and kept.
    pybind11::bytes Png(const pybind11::handle& scale, const pybind11::handle& chart,
                        const pybind11::handle& size);

    // The chart's SVG text, drawn once for each choice and kept.
    pybind11::str Svg(const pybind11::handle& chart, const pybind11::handle& size);

    // What the report chart and plot() show.
    ReportData Report() const;

    // The call that made the result, for pickle and copy.
    const ResultCall& Call() const { return call; }
    void SetCall(ResultCall made) { call = std::move(made); }

protected:
    // For a run whose chart has a caption of its own.
    RunResult(TimeRun run, const RunTable& table, std::string caption);

private:
    TimeRun run;
    RunTable table;
    std::string caption;
    pybind11::array_t<std::int64_t> step;
    pybind11::array_t<double> luminosity;
    pybind11::array_t<double> ifNoLife;
    pybind11::array_t<double> temperature;
    pybind11::array_t<double> allDaisy;
    pybind11::array_t<double> daisy;
    std::vector<double> albedos;
    pybind11::array_t<double> albedo;
    pybind11::dict pngs;  // by chart, size and scale
    pybind11::dict svgs;
    ResultCall call;
};
