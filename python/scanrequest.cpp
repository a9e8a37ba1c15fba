#include "scanrequest.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "orderedpool.h"
#include "processorcount.h"
#include "pythontexts.h"
#include "scanaxis.h"
#include "scangrid.h"
#include "sweepsummary.h"
#include "tdaisywld.h"

namespace py = pybind11;

namespace {

struct ScanRow {
    bool kept = false;
    SweepParameters point;
    SweepSummary summary;
};

// A value as the tool's command line would spell it: Python's repr reads
// back to the very number.
std::string ValueText(const char* name, const py::handle& value, Parameter quantity) {
    if (py::isinstance<py::bool_>(value) ||
        !(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value) ||
          PyIndex_Check(value.ptr()) || PyFloat_Check(value.ptr()) ||
          py::hasattr(value, "__float__")))
        throw py::type_error(std::string(name) + " takes numbers, not " + TypeName(value));
    if (quantity == Parameter::Species) {
        PyObject* index = PyNumber_Index(value.ptr());
        if (!index) {
            PyErr_Clear();
            throw py::type_error(std::string(name) + " takes integers, not " + TypeName(value));
        }
        return py::str(py::reinterpret_steal<py::object>(index)).cast<std::string>();
    }
    return py::repr(py::float_(py::reinterpret_borrow<py::object>(value))).cast<std::string>();
}

// A number, a sequence of numbers, or a (start, stop, step) triple: the
// tool's "A", "A,B,C" and "A..B:STEP", read by the tool's own parser.
ScanAxis ReadAxis(const char* name, const py::object& value, Parameter quantity, bool isTriple) {
    std::string text;
    if (isTriple) {
        const auto triple = value.cast<py::tuple>();
        text = ValueText(name, triple[0], quantity) + ".." + ValueText(name, triple[1], quantity) +
               ":" + ValueText(name, triple[2], quantity);
    } else if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value)) {
        throw py::type_error(std::string(name) + " takes numbers, not " + TypeName(value));
    } else if (py::isinstance<py::sequence>(value)) {
        const auto items = value.cast<py::sequence>();
        if (items.size() == 0) throw py::value_error(std::string(name) + " has no values");
        for (const py::handle item : items) {
            if (!text.empty()) text += ',';
            text += ValueText(name, item, quantity);
        }
    } else {
        text = ValueText(name, value, quantity);
    }
    ScanAxis axis;
    if (std::string problem = ScanAxis::Parse(text, quantity, axis); !problem.empty())
        throw py::value_error(std::string(name) + ": " + problem);
    return axis;
}

ScanAxis ReadAxis(const char* name, const py::object& value, Parameter quantity) {
    const bool isTriple = py::isinstance<py::tuple>(value) && py::len(value) == 3;
    return ReadAxis(name, value, quantity, isTriple);
}

ScanAxis ReadHeat(const py::object& value) {
    if (py::isinstance<py::bool_>(value)) return ScanAxis(value.cast<bool>() ? 1 : 0);
    if (py::isinstance<py::str>(value)) {
        const auto text = value.cast<std::string>();
        if (text == "no") return ScanAxis(0);
        if (text == "yes") return ScanAxis(1);
        if (text == "both") return ScanAxis(std::vector<double>{0, 1});
        throw py::value_error("heat_then_cool must be 'no', 'yes', 'both' or a bool, not " +
                              py::repr(value).cast<std::string>());
    }
    throw py::type_error("heat_then_cool must be 'no', 'yes', 'both' or a bool, not " +
                         TypeName(value));
}

unsigned ReadJobs(const py::object& value) {
    if (value.is_none()) return 0;
    PyObject* index = PyNumber_Index(value.ptr());
    if (!index || py::isinstance<py::bool_>(value)) {
        if (index) Py_DECREF(index);
        PyErr_Clear();
        throw py::type_error("jobs must be an integer or None, not " + TypeName(value));
    }
    const auto number = py::reinterpret_steal<py::int_>(index);
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (overflow != 0 || n < 1 || n > MaxWorkers)
        throw py::value_error("jobs must be from 1 to " + std::to_string(MaxWorkers) + ", not " +
                              py::repr(number).cast<std::string>());
    return unsigned(n);
}

std::vector<ScanRow> RunGrid(const ScanGrid& grid, std::uint64_t count, unsigned jobs) {
    const auto workers = std::size_t(std::clamp<std::uint64_t>(jobs ? jobs : ProcessorCount(), 1,
                                                               std::max<std::uint64_t>(count, 1)));
    std::vector<TDaisyWld> worlds(workers, TDaisyWld(nullptr));
    auto work = [&](std::size_t worker, std::uint64_t index, ScanRow& row) {
        row.point = grid.At(index);
        row.kept = row.point.Kept();
        if (!row.kept) return;
        TDaisyWld& world = worlds[worker];
        world.SetDeathRate(row.point.deathRate);
        world.SetInsulation(row.point.insulation);
        world.Run(row.point.species, row.point.heatThenCool, row.point.white, row.point.black);
        row.summary = Summarize(world.GetSweep());
    };
    std::vector<ScanRow> rows;
    OrderedPool<ScanRow> pool(workers, count, work);
    ScanRow row;
    for (std::uint64_t taken = 0; taken < count;) {
        if (!pool.Take(row, std::chrono::milliseconds(200))) continue;
        ++taken;
        if (row.kept) rows.push_back(row);
    }
    return rows;
}

template <typename T, typename Get>
py::array_t<T> Column(const std::vector<ScanRow>& rows, Get get) {
    py::array_t<T> array{py::ssize_t(rows.size())};
    T* out = array.mutable_data();
    for (const ScanRow& row : rows) *out++ = get(row);
    return array;
}

}  // namespace

py::object Scan(const py::object& species, const py::object& white, const py::object& black,
                const py::object& heatThenCool, const py::object& deathRate,
                const py::object& insulation, const py::object& jobs, bool asFrame) {
    ScanGrid grid;
    grid.SetAxis(Parameter::Species, ReadAxis("species", species, Parameter::Species));
    grid.SetAxis(Parameter::White, ReadAxis("white", white, Parameter::White));
    grid.SetAxis(Parameter::Black, ReadAxis("black", black, Parameter::White));
    grid.SetAxis(Parameter::HeatThenCool, ReadHeat(heatThenCool));
    grid.SetAxis(Parameter::DeathRate, ReadAxis("death_rate", deathRate, Parameter::DeathRate));
    grid.SetAxis(Parameter::Insulation, ReadAxis("insulation", insulation, Parameter::Insulation));
    const unsigned jobCount = ReadJobs(jobs);
    std::uint64_t count = 0;
    if (!grid.Count(count) || count > ScanGrid::MaxSweeps)
        throw py::value_error("the scan has more than " + std::to_string(ScanGrid::MaxSweeps) +
                              " combinations; split it into smaller scans");

    py::object frameType;
    if (asFrame) {
        try {
            frameType = py::module_::import("pandas").attr("DataFrame");
        } catch (const py::error_already_set&) {
            throw py::import_error("as_frame=True needs pandas, which cannot be imported");
        }
    }

    std::vector<ScanRow> rows;
    {
        py::gil_scoped_release unlocked;
        rows = RunGrid(grid, count, jobCount);
    }

    constexpr double Empty = std::numeric_limits<double>::quiet_NaN();
    auto valid = [](const ScanRow& r) { return r.summary.invalidPoint < 0; };
    auto alive = [&](const ScanRow& r) { return valid(r) && r.summary.alivePoints > 0; };
    auto aliveMeasure = [&](double SweepSummary::*measure) {
        return Column<double>(
            rows, [&](const ScanRow& r) { return alive(r) ? r.summary.*measure : Empty; });
    };
    py::dict columns;
    columns["species"] =
        Column<std::int32_t>(rows, [](const ScanRow& r) { return r.point.species; });
    columns["white"] = Column<double>(rows, [](const ScanRow& r) { return r.point.white; });
    columns["black"] = Column<double>(rows, [](const ScanRow& r) { return r.point.black; });
    columns["heat_then_cool"] =
        Column<bool>(rows, [](const ScanRow& r) { return r.point.heatThenCool; });
    columns["death_rate"] =
        Column<double>(rows, [](const ScanRow& r) { return r.point.deathRate; });
    columns["insulation"] =
        Column<double>(rows, [](const ScanRow& r) { return r.point.insulation; });
    columns["alive_points"] = Column<std::int32_t>(
        rows, [&](const ScanRow& r) { return valid(r) ? r.summary.alivePoints : -1; });
    columns["alive_from_X"] = aliveMeasure(&SweepSummary::aliveFromX);
    columns["alive_to_X"] = aliveMeasure(&SweepSummary::aliveToX);
    columns["temp_min"] = aliveMeasure(&SweepSummary::tempMin);
    columns["temp_max"] = aliveMeasure(&SweepSummary::tempMax);
    columns["lifeless_min"] = aliveMeasure(&SweepSummary::lifelessMin);
    columns["lifeless_max"] = aliveMeasure(&SweepSummary::lifelessMax);
    columns["mean_abs_dev"] = aliveMeasure(&SweepSummary::meanAbsDev);
    columns["max_cover"] = Column<double>(
        rows, [&](const ScanRow& r) { return valid(r) ? r.summary.maxCover : Empty; });
    columns["max_richness"] = Column<std::int32_t>(
        rows, [&](const ScanRow& r) { return valid(r) ? r.summary.maxRichness : -1; });
    columns["passes"] = Column<std::int64_t>(
        rows, [&](const ScanRow& r) { return valid(r) ? r.summary.passes : std::int64_t{-1}; });
    py::list notes;
    for (const ScanRow& row : rows)
        notes.append(valid(row) ? std::string() : InvalidPointNote(row.summary.invalidPoint));
    columns["note"] = notes;

    if (asFrame) return frameType(columns);
    return columns;
}
