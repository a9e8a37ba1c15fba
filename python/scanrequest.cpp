/*
 * Turns the Python arguments of a scan into a grid of sweeps, runs a stretch of that grid on a
 * pool of threads, and returns the summary as a dict of columns. The number of kept combinations
 * is worked out first, so that every column can be allocated at its final length while the GIL is
 * held; the sweeps then run without it. Workers sum up their batches, and the calling thread alone
 * writes the rows, in scan order. With a client, the same arguments go out once per shard, each
 * worker reads them again and runs its own block, and the blocks' columns are joined in shard
 * order.
 */
#include "scanrequest.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "interruptible.h"
#include "orderedpool.h"
#include "parametertext.h"
#include "processorcount.h"
#include "pythontexts.h"
#include "scangrid.h"
#include "sweepbatch.h"
#include "sweepparameters.h"
#include "sweepsummary.h"

namespace py = pybind11;

namespace {

// What one batch of combinations gave: for each kept one, its parameters
// and one summary per branch.
struct ScanRows {
    // The vector holds one summary per branch, and each of them becomes a row of its own that
    // repeats the combination's parameters.
    std::vector<std::pair<SweepParameters, std::vector<SweepSummary>>> kept;
};

// Gives 0 for None, which RunGrid takes as the processor count; a number from the caller is at
// least 1, so the two cannot be confused.
unsigned ReadJobs(const py::object& value) {
    if (value.is_none()) return 0;
    PyObject* index = PyNumber_Index(value.ptr());
    // A Python bool is an int and passes PyNumber_Index, so it is refused by name; otherwise
    // jobs=True would mean one thread. The new reference is dropped by hand here, because the int_
    // that will own it is made only further down.
    if (!index || py::isinstance<py::bool_>(value)) {
        if (index) Py_DECREF(index);
        // The error PyNumber_Index left pending has to go before another exception is raised in
        // its place.
        PyErr_Clear();
        throw py::type_error("jobs must be an integer or None, not " + TypeName(value));
    }
    const auto number = py::reinterpret_steal<py::int_>(index);
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    // An integer beyond long long sets overflow and raises no Python error, so it gets the same
    // ValueError as 0 or MaxWorkers + 1.
    if (overflow != 0 || n < 1 || n > MaxWorkers)
        throw py::value_error("jobs must be from 1 to " + std::to_string(MaxWorkers) + ", not " +
                              py::repr(number).cast<std::string>());
    return unsigned(n);
}

// The summary's rows for these kept combinations: a sweep that heats then
// cools has two.
std::uint64_t RowCount(const ScanGrid::Kept& kept) {
    // The rows RunGrid will allocate and must then fill exactly. With one branch for a plain sweep
    // and two for one that heats then cools, 10 kept combinations of which 3 do both give 7 * 1 +
    // 3 * 2 = 13. The subtraction is unsigned, so heatThenCool must be a part of combinations.
    return (kept.combinations - kept.heatThenCool) * Branches(false).size() +
           kept.heatThenCool * Branches(true).size();
}

template <typename T>
struct Column {
    // The array is declared before the pointer and so is built first. Its cells start
    // uninitialised, and each has to be written before Python sees the array.
    explicit Column(py::ssize_t rows) : array(rows), data(array.mutable_data()) {}
    py::array_t<T> array;
    T* data;  // written without the GIL while the scan runs
};

// The summary's columns, made with the GIL for the rows the scan keeps and
// filled as the rows come in: a row costs its cells and no Python object.
struct SummaryColumns {
    // The parameter hides the member of the same name, hence this->rows for the signed length that
    // NumPy arrays take. The constructor allocates Python objects and needs the GIL, unlike Store.
    explicit SummaryColumns(std::uint64_t rows)
        : rows(py::ssize_t(rows)),
          species(this->rows),
          white(this->rows),
          black(this->rows),
          heatThenCool(this->rows),
          deathRate(this->rows),
          insulation(this->rows),
          memory(this->rows),
          optimumTemperature(this->rows),
          growthCoefficient(this->rows),
          seedCover(this->rows),
          bareAlbedo(this->rows),
          floor(this->rows),
          equilibrium(std::size_t(rows)),
          luminosityFrom(this->rows),
          luminosityTo(this->rows),
          points(this->rows),
          fall(std::size_t(rows)),
          aliveFrom(this->rows),
          aliveTo(this->rows),
          alivePoints(this->rows),
          aliveRuns(this->rows),
          cutLow(this->rows),
          cutHigh(this->rows),
          tempMin(this->rows),
          tempMax(this->rows),
          lifelessMin(this->rows),
          lifelessMax(this->rows),
          meanAbsDev(this->rows),
          maxCover(this->rows),
          maxRichness(this->rows),
          passes(this->rows) {}

    // Needs no GIL.
    void Store(std::size_t row, const SweepParameters& point, const SweepSummary& summary) {
        // A float is NaN where the tool's field is empty; a branch of a
        // sweep that left the model's domain has -1 in its integer measures.
        constexpr double Empty = std::numeric_limits<double>::quiet_NaN();
        // There are three cases: a branch that broke off has neither flag, a complete one without
        // life is valid only, and one with life is both. A complete lifeless branch thus reports 0
        // alive points and a real largest cover, but NaN for the measures taken over its alive
        // points.
        const bool valid = summary.invalidPoint < 0;
        const bool alive = valid && summary.alivePoints > 0;
        species.data[row] = point.species;
        white.data[row] = point.white;
        black.data[row] = point.black;
        heatThenCool.data[row] = point.heatThenCool;
        deathRate.data[row] = point.deathRate;
        insulation.data[row] = point.insulation;
        memory.data[row] = point.memory;
        optimumTemperature.data[row] = point.optimumTemp;
        growthCoefficient.data[row] = point.growthCoefficient;
        seedCover.data[row] = point.seedCover;
        bareAlbedo.data[row] = point.bareAlbedo;
        // Read through Value and not from the field, since a combination may set no floor and then
        // uses its seed cover.
        floor.data[row] = Value(point, Parameter::Floor);
        equilibrium[row] = point.settle == TSettleRule::Equilibrium;
        luminosityFrom.data[row] = point.luminosity ? point.luminosity->From : Empty;
        luminosityTo.data[row] = point.luminosity ? point.luminosity->To : Empty;
        // An integer column has no NaN, so -1 marks a sweep without a luminosity range of its own.
        points.data[row] = point.luminosity ? point.luminosity->Points : -1;
        fall[row] = summary.branch == SweepSummary::Branch::Fall;
        aliveFrom.data[row] = alive ? summary.aliveFrom : Empty;
        aliveTo.data[row] = alive ? summary.aliveTo : Empty;
        alivePoints.data[row] = valid ? summary.alivePoints : -1;
        aliveRuns.data[row] = valid ? summary.aliveRuns : -1;
        cutLow.data[row] = valid ? summary.cutLow : -1;
        cutHigh.data[row] = valid ? summary.cutHigh : -1;
        tempMin.data[row] = alive ? summary.tempMin : Empty;
        tempMax.data[row] = alive ? summary.tempMax : Empty;
        lifelessMin.data[row] = alive ? summary.lifelessMin : Empty;
        lifelessMax.data[row] = alive ? summary.lifelessMax : Empty;
        meanAbsDev.data[row] = alive ? summary.meanAbsDev : Empty;
        maxCover.data[row] = valid ? summary.maxCover : Empty;
        maxRichness.data[row] = valid ? summary.maxRichness : -1;
        passes.data[row] = valid ? summary.passes : -1;
        // Only the broken-off rows are remembered, which keeps the notes free of Python objects
        // until Dict runs with the GIL.
        if (!valid) stopped.emplace_back(row, summary.invalidPoint);
    }

    // Needs the GIL, and every row stored. The arrays are handed over without copying their cells,
    // so Store must not be called afterwards.
    py::dict Dict() const {
        py::dict columns;
        columns["species"] = species.array;
        columns["white"] = white.array;
        columns["black"] = black.array;
        columns["heat_then_cool"] = heatThenCool.array;
        columns["death_rate"] = deathRate.array;
        columns["insulation"] = insulation.array;
        columns["memory"] = memory.array;
        columns["optimum_temperature"] = optimumTemperature.array;
        columns["growth_coefficient"] = growthCoefficient.array;
        columns["seed_cover"] = seedCover.array;
        columns["bare_albedo"] = bareAlbedo.array;
        columns["floor"] = floor.array;
        // The fixed width is that of the longer name: "equilibrium" has 11 characters. NumPy would
        // cut a longer text to fit, so a new settle rule may need a wider type.
        columns["settle"] = TextArray(equilibrium, "window", "equilibrium", "<U11");
        columns["luminosity_from"] = luminosityFrom.array;
        columns["luminosity_to"] = luminosityTo.array;
        columns["points"] = points.array;
        columns["branch"] = TextArray(fall, BranchName(SweepSummary::Branch::Rise),
                                      BranchName(SweepSummary::Branch::Fall), "<U4");
        columns["alive_from"] = aliveFrom.array;
        columns["alive_to"] = aliveTo.array;
        columns["alive_points"] = alivePoints.array;
        columns["alive_runs"] = aliveRuns.array;
        columns["cut_low"] = cutLow.array;
        columns["cut_high"] = cutHigh.array;
        columns["temp_min"] = tempMin.array;
        columns["temp_max"] = tempMax.array;
        columns["lifeless_min"] = lifelessMin.array;
        columns["lifeless_max"] = lifelessMax.array;
        columns["mean_abs_dev"] = meanAbsDev.array;
        columns["max_cover"] = maxCover.array;
        columns["max_richness"] = maxRichness.array;
        columns["passes"] = passes.array;
        // One empty text shared by every row that has no note.
        const py::str none("");
        // A list made by its size starts with null slots, so each one is filled here before the
        // few rows with a note are overwritten.
        py::list notes(rows);
        for (py::ssize_t row = 0; row < rows; ++row) notes[std::size_t(row)] = none;
        for (const auto& [row, point] : stopped) notes[row] = py::str(InvalidPointNote(point));
        columns["note"] = notes;
        return columns;
    }

    // One of two names per row (a branch's, a settle rule's) as a NumPy
    // array of texts, which filters and joins as the numbers' columns do.
    py::array TextArray(const std::vector<bool>& second, std::string_view no, std::string_view yes,
                        const char* type) const {
        using namespace pybind11::literals;
        // Two Python strings serve all the rows; the list holds references to them, not a new
        // string per row.
        const py::str first(no.data(), no.size());
        const py::str other(yes.data(), yes.size());
        py::list texts(rows);
        for (std::size_t row = 0; row < std::size_t(rows); ++row)
            texts[row] = second[row] ? other : first;
        // Naming the type matters for a scan with no rows: NumPy would make an empty list an array
        // of floats, and an empty shard's column would no longer match the others when they are
        // joined.
        return py::module_::import("numpy").attr("array")(texts, "dtype"_a = type);
    }

    // Must stay the first member: members are initialised in the order of their declaration, and
    // the columns below take their length from it.
    const py::ssize_t rows;
    Column<std::int32_t> species;
    Column<double> white, black;
    Column<bool> heatThenCool;
    Column<double> deathRate, insulation;
    Column<bool> memory;
    Column<double> optimumTemperature, growthCoefficient, seedCover, bareAlbedo, floor;
    // Packed bits, in which neighbouring rows share a byte, so two threads may not write rows at
    // the same time. Store is called from one thread only.
    std::vector<bool> equilibrium;  // the settle rule's
    Column<double> luminosityFrom, luminosityTo;
    Column<std::int32_t> points;
    std::vector<bool> fall;
    Column<double> aliveFrom, aliveTo;
    Column<std::int32_t> alivePoints, aliveRuns, cutLow, cutHigh;
    Column<double> tempMin, tempMax, lifelessMin, lifelessMax, meanAbsDev, maxCover;
    Column<std::int32_t> maxRichness;
    Column<std::int64_t> passes;
    std::vector<std::pair<std::size_t, std::int32_t>> stopped;  // rows and their points
};

// Runs the scan with the GIL released, taking it back between waits to let
// Python's signal handlers run. When one raises (KeyboardInterrupt), the
// workers settle no further point, the pool stops its threads as it goes,
// and the exception propagates.
py::dict RunGrid(const ScanGrid& grid, std::uint64_t first, std::uint64_t end, std::uint64_t rows,
                 unsigned jobs) {
    // Made before the GIL is released, as its arrays are Python objects. The range is first up to
    // but not including end, and rows must be the RowCount of that same range.
    SummaryColumns columns(rows);
    const std::uint64_t count = end - first;
    // No more workers than combinations, and never fewer than one: 8 jobs for 3 combinations start
    // 3 workers, and an empty block still gets 1.
    const auto workers = std::size_t(std::clamp<std::uint64_t>(jobs ? jobs : ProcessorCount(), 1,
                                                               std::max<std::uint64_t>(count, 1)));
    const std::uint64_t batch = SweepBatch::Size(count, workers);
    // Rounded up, so that a shorter last batch is counted: 10 combinations in batches of 4 give
    // (10 + 3) / 4 = 3 batches, the last with 2. An empty block has no batch, and the loop below
    // is skipped.
    const std::uint64_t batches = (count + batch - 1) / batch;
    // One runner per worker, indexed by the worker's number, so that no two threads share a
    // runner's state. All of them watch the one stop flag.
    std::vector<SweepBatch> runners(workers);
    std::atomic<bool> stop{false};
    for (SweepBatch& runner : runners) runner.SetStop(&stop);
    // Runs on the pool's threads without the GIL, so nothing in it may touch a Python object.
    auto work = [&](std::size_t worker, std::uint64_t index, ScanRows& result) {
        const std::uint64_t from = first + index * batch;
        SweepBatch& runner = runners[worker];
        // The end is cut to the block's: with first 0, end 10 and batches of 4, index 2 runs 8 to
        // 10 and not 8 to 12.
        runner.Run(grid, from, std::min(from + batch, end));
        // Emptied first, so that rows from an earlier use of the same ScanRows cannot be counted
        // again.
        result.kept.clear();
        for (std::size_t i = 0; i < runner.Count(); ++i) {
            const SweepParameters& point = runner.Parameters(i);
            // This test has to agree with the count KeptIn gave, or the rows stored would not
            // match the rows allocated. The summary is made here, on the worker, which leaves the
            // calling thread only cells to copy.
            if (point.Kept()) result.kept.emplace_back(point, Summarize(runner.Result(i), point));
        }
    };
    // Declared after the flag, the runners and the work it uses, so it is destroyed before them,
    // also when an exception leaves this function.
    OrderedPool<ScanRows> pool(workers, batches, work);
    ScanRows result;
    std::uint64_t taken = 0;
    std::uint64_t stored = 0;
    while (taken < batches) {
        {
            py::gil_scoped_release unlocked;
            // One deadline for the whole inner loop, not one per batch: a steady flow of finished
            // batches would otherwise put off the signal check for as long as it lasted.
            const auto until = std::chrono::steady_clock::now() + SignalCheck;
            while (taken < batches) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    until - std::chrono::steady_clock::now());
                // The time left is cut to whole milliseconds, so less than one counts as none.
                // Leaving here loses nothing: taken is unchanged, and the next round waits for the
                // same batch.
                if (left.count() <= 0 || !pool.Take(result, left)) break;
                ++taken;
                for (const auto& [point, summaries] : result.kept)
                    for (const SweepSummary& summary : summaries) {
                        // Checked before the write, because the columns have exactly this many
                        // cells and Store does not test its index.
                        if (stored == rows)
                            throw std::logic_error("the scan kept more rows than counted");
                        columns.Store(std::size_t(stored++), point, summary);
                    }
            }
        }
        // Runs Python code, so it stands outside the block that released the GIL.
        if (PyErr_CheckSignals() != 0) {
            // Set before the throw: unwinding destroys the pool, and the sweeps under way should
            // by then have been told to end.
            stop = true;
            throw py::error_already_set();
        }
    }
    // Rows never stored would hand Python the memory's old contents.
    if (stored != rows) throw std::logic_error("the scan kept fewer rows than counted");
    return columns.Dict();
}

// memory: read as heat_then_cool is, the message naming memory.
ScanAxis ReadMemory(const py::handle& value) {
    // The switch's reader names heat_then_cool in its errors. The replacement below cuts off as
    // many characters as that name has, so it relies on the message beginning with the name.
    const std::string heat(ArgumentName(Parameter::HeatThenCool));
    const auto named = [&](const char* what) {
        std::string message = what;
        message.replace(0, heat.size(), ArgumentName(Parameter::Memory));
        return message;
    };
    try {
        return ReadScanSwitch(value);
    } catch (const py::type_error& error) {
        throw py::type_error(named(error.what()));
    } catch (const py::value_error& error) {
        throw py::value_error(named(error.what()));
    }
}

// settle: 'window', 'equilibrium', 'both', or a list of the first two.
ScanAxis ReadSettle(const py::handle& value) {
    const std::string expected =
        "settle must be 'window', 'equilibrium', 'both' or a list of 'window' and "
        "'equilibrium', not ";
    // Gives the number that stands for the rule on the settle axis, 0 for window and 1 for
    // equilibrium; anything else throws.
    const auto rule = [&](const py::handle& item) {
        if (!py::isinstance<py::str>(item)) throw py::type_error(expected + TypeName(item));
        const auto text = item.cast<std::string>();
        if (text == "window") return 0.0;
        if (text == "equilibrium") return 1.0;
        throw py::value_error(expected + py::repr(item).cast<std::string>());
    };
    if (py::isinstance<py::str>(value)) {
        // 'both' is understood only as the whole argument; inside a list it reaches rule and is a
        // ValueError.
        if (value.cast<std::string>() == "both") return ScanAxis(std::vector<double>{0, 1});
        return ScanAxis(rule(value));
    }
    if (!py::isinstance<py::list>(value) && !py::isinstance<py::tuple>(value))
        throw py::type_error(expected + TypeName(value));
    std::vector<double> rules;
    for (const py::handle item : value) {
        // The list's order is kept as the order of the axis, so ['equilibrium', 'window'] gives 1
        // and then 0.
        const double read = rule(item);
        // Twice the one rule would be two combinations of one sweep.
        if (std::find(rules.begin(), rules.end(), read) != rules.end())
            throw py::value_error("settle gives " + py::repr(item).cast<std::string>() + " twice");
        rules.push_back(read);
    }
    if (rules.empty()) throw py::value_error("settle must name a rule, not an empty list");
    return ScanAxis(std::move(rules));
}

// One number of the luminosity range, read as an axis of one value.
double ReadRangeNumber(Parameter parameter, const py::handle& value, const char* what) {
    // Forms that could stand for a whole axis are refused before ReadAxis sees them, even if they
    // hold a single value: luminosity=([0.8], 1.2) is a TypeError, not a range from 0.8.
    if (!py::isinstance<py::str>(value) && !py::isinstance<Range>(value) &&
        !(py::isinstance<py::sequence>(value) || py::isinstance<py::array>(value))) {
        const ScanAxis axis = ReadAxis(parameter, value);
        if (axis.Count() == 1) return axis.At(0);
    }
    throw py::type_error(std::string(ArgumentName(parameter)) + " must be " + what + ", not " +
                         TypeName(value));
}

// luminosity=(A, B) and points=N: the range every sweep shares; None for
// the window's points.
std::optional<TLumRange> ReadLuminosity(const py::object& luminosity, const py::object& points) {
    if (luminosity.is_none() && points.is_none()) return std::nullopt;
    // Serves as a scratch set of parameters: the range is built up through SetValue, checked by
    // CheckSweep, and then only its luminosity part is returned.
    SweepParameters parameters;
    if (!luminosity.is_none()) {
        // The pair must be a tuple. A list of two numbers is refused, as a list elsewhere in the
        // arguments stands for several values to scan.
        if (!py::isinstance<py::tuple>(luminosity) || py::len(luminosity) != 2)
            throw py::type_error("luminosity must be a pair of numbers (A, B) or None, not " +
                                 TypeName(luminosity));
        const auto pair = py::reinterpret_borrow<py::tuple>(luminosity);
        SetValue(parameters, Parameter::LuminosityFrom,
                 ReadRangeNumber(Parameter::LuminosityFrom, pair[0], "a pair of numbers (A, B)"));
        SetValue(parameters, Parameter::LuminosityTo,
                 ReadRangeNumber(Parameter::LuminosityTo, pair[1], "a pair of numbers (A, B)"));
    }
    if (!points.is_none())
        SetValue(parameters, Parameter::Points,
                 ReadRangeNumber(Parameter::Points, points, "a whole number or None"));
    // Checked once the numbers given are all in place, since a range can be wrong as a whole
    // though each number alone is fine.
    if (const std::optional<ParameterProblem> problem = CheckSweep(parameters))
        throw py::value_error(std::string(ArgumentName(problem->parameter)) + ": " +
                              problem->message);
    return parameters.luminosity;
}

// The scan's grid, each argument read and checked; throws TypeError or
// ValueError naming the argument.
ScanGrid ReadGrid(const ScanArguments& a, std::uint64_t& count) {
    // Also gives the number of combinations through count, which holds a usable value only when
    // the function returns without throwing.
    ScanGrid grid;
    // Holds pointers to the caller's arguments, so no reference count changes. The table's order
    // decides which of several bad arguments is reported first.
    const std::pair<Parameter, const py::object*> axes[] = {
        {Parameter::Species, &a.species},
        {Parameter::White, &a.white},
        {Parameter::Black, &a.black},
        {Parameter::DeathRate, &a.deathRate},
        {Parameter::Insulation, &a.insulation},
        {Parameter::OptimumTemp, &a.optimumTemperature},
        {Parameter::GrowthCoefficient, &a.growthCoefficient},
        {Parameter::SeedCover, &a.seedCover},
        {Parameter::BareAlbedo, &a.bareAlbedo},
    };
    for (const auto& [parameter, value] : axes)
        grid.SetAxis(parameter, ReadAxis(parameter, *value));
    grid.SetAxis(Parameter::HeatThenCool, ReadScanSwitch(a.heatThenCool));
    grid.SetAxis(Parameter::Memory, ReadMemory(a.memory));
    // Without one, each sweep's floor is its seed cover.
    if (!a.floor.is_none()) grid.SetAxis(Parameter::Floor, ReadAxis(Parameter::Floor, a.floor));
    grid.SetAxis(Parameter::Settle, ReadSettle(a.settle));
    grid.SetLuminosity(ReadLuminosity(a.luminosity, a.points));
    if (!a.albedos.is_none()) {
        // An axis of several values is off its default as much as one value
        // is.
        SweepParameters spread;
        for (const Parameter p : {Parameter::Species, Parameter::White, Parameter::Black}) {
            const ScanAxis& axis = grid.Axis(p);
            // A single value goes in as itself, an axis of two or more as -1. The species, white
            // and black axes are read back from the grid, so they have to be set before this
            // point.
            SetValue(spread, p, axis.Count() == 1 ? axis.At(0) : -1);
        }
        grid.SetAlbedos(ReadAlbedos(a.albedos, SweepAlbedos, spread));
    }
    // Count comes first because it fills count. Its failure gets the same message as a count above
    // the limit.
    if (!grid.Count(count) || count > ScanGrid::MaxSweeps)
        throw py::value_error("the scan has more than " + std::to_string(ScanGrid::MaxSweeps) +
                              " combinations; split it into smaller scans");
    return grid;
}

// None, or a whole number of shards from 1; 0 for None.
std::uint64_t ReadShards(const py::object& value) {
    if (value.is_none()) return 0;
    // Accepts what has an integer index, such as a NumPy integer; a float is refused even when it
    // is whole.
    PyObject* index = PyNumber_Index(value.ptr());
    if (!index || py::isinstance<py::bool_>(value)) {
        if (index) Py_DECREF(index);
        PyErr_Clear();
        throw py::type_error("shards must be an integer or None, not " + TypeName(value));
    }
    const auto number = py::reinterpret_steal<py::int_>(index);
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    // Only a number too low is an error. One too large for long long, such as 2**70, becomes the
    // largest 64-bit value, which Scan then cuts to the number of combinations.
    if (overflow < 0 || (overflow == 0 && n < 1))
        throw py::value_error("shards must be 1 or more, not " +
                              py::repr(number).cast<std::string>());
    // More shards than combinations would only add empty ones.
    return overflow > 0 ? std::numeric_limits<std::uint64_t>::max() : std::uint64_t(n);
}

// Block `shard` (from 0) of `shards` contiguous blocks of the scan order, as
// the scan tool's --shard cuts it: the first (count mod shards) blocks hold
// one combination more.
std::pair<std::uint64_t, std::uint64_t> ShardBlock(std::uint64_t count, std::uint64_t shard,
                                                   std::uint64_t shards) {
    // For 10 combinations in 3 shards, size is 3 and extra is 1, so the blocks are 0 to 4, 4 to 7
    // and 7 to 10, each without its end. Shards beyond the count come out empty. Needs shards of
    // at least 1 and shard below it.
    const std::uint64_t size = count / shards;
    const std::uint64_t extra = count % shards;
    const std::uint64_t first = shard * size + std::min(shard, extra);
    return {first, first + size + (shard < extra ? 1 : 0)};
}

// The cluster's workers run the shards; their columns are joined in scan
// order. What a worker raises, or Ctrl-C while waiting, cancels the shards
// still to run.
py::dict RunOnCluster(const py::object& client, std::uint64_t shards, const ScanArguments& a,
                      const py::object& jobs) {
    using namespace pybind11::literals;
    // The shards' numbers are the one argument that differs between the calls; the keywords below
    // are the same for each. They are the caller's own objects, so that every worker builds an
    // equal grid and cuts it at the same places.
    py::list indices;
    for (std::uint64_t shard = 0; shard < shards; ++shard) indices.append(shard);
    const py::object futures = client.attr("map")(
        py::module_::import("daisyworld._dask").attr("_scan_shard"), indices, "shards"_a = shards,
        "species"_a = a.species, "white"_a = a.white, "black"_a = a.black,
        "heat_then_cool"_a = a.heatThenCool, "death_rate"_a = a.deathRate,
        "insulation"_a = a.insulation, "memory"_a = a.memory,
        "optimum_temperature"_a = a.optimumTemperature,
        "growth_coefficient"_a = a.growthCoefficient, "seed_cover"_a = a.seedCover,
        "bare_albedo"_a = a.bareAlbedo, "floor"_a = a.floor, "settle"_a = a.settle,
        "luminosity"_a = a.luminosity, "points"_a = a.points, "albedos"_a = a.albedos,
        "jobs"_a = jobs);
    py::list parts;
    try {
        // The results come back in the order of the futures, which is that of the shards, so
        // joining them in turn gives scan order.
        parts = client.attr("gather")(futures);
    } catch (py::error_already_set&) {
        try {
            // A client is only checked for map and gather beforehand; if it has no cancel, the
            // error raised here is dropped too.
            client.attr("cancel")(futures);
        } catch (py::error_already_set&) {
            // The error that stopped the scan is the one to report.
        }
        // Rethrows the error from gather: the inner handler has ended, so the outer exception is
        // the current one again.
        throw;
    }

    const py::object concatenate = py::module_::import("numpy").attr("concatenate");
    py::dict columns;
    // The first shard's dict gives the names and their order, so there must be at least one shard,
    // and every shard must have the same columns.
    for (const auto& column : py::dict(parts[0])) {
        const py::handle name = column.first;
        py::list pieces;
        for (const py::handle part : parts) pieces.append(part[name]);
        // The notes are a plain list in a scan without a client, and concatenate would turn them
        // into an array, so they are joined by hand.
        if (name.cast<std::string>() == "note") {
            py::list notes;
            for (const py::handle piece : pieces)
                for (const py::handle note : piece) notes.append(note);
            columns[name] = notes;
        } else {
            columns[name] = concatenate(pieces);
        }
    }
    return columns;
}

}  // namespace

py::dict Scan(const ScanArguments& arguments, const py::object& jobs, const py::object& client,
              const py::object& shards) {
    std::uint64_t count = 0;
    const ScanGrid grid = ReadGrid(arguments, count);
    // Read in both cases, so that a bad value is reported before anything is sent. A cluster gets
    // the jobs object itself, and each worker reads it for its own threads.
    const unsigned jobCount = ReadJobs(jobs);
    std::uint64_t shardCount = ReadShards(shards);
    if (client.is_none() && shardCount != 0)
        throw py::value_error("shards needs a client: without one the scan runs in this process");
    // Judged by its methods and not its type, which avoids importing Dask here.
    if (!client.is_none() && (!py::hasattr(client, "map") || !py::hasattr(client, "gather")))
        throw py::type_error("client must be a Dask distributed.Client or None, not " +
                             TypeName(client));
    // A scan that would keep nothing is an error here, while ScanShard makes no such check: one
    // block may well be empty when others are not.
    if (const std::optional<ParameterProblem> problem = grid.NothingKept())
        throw py::value_error(std::string(ArgumentName(problem->parameter)) + ": " +
                              problem->message);

    py::dict columns;
    if (client.is_none()) {
        ScanGrid::Kept kept;
        {
            py::gil_scoped_release unlocked;
            // Goes through the grid without the GIL, which lets other Python threads run while a
            // large scan is counted.
            kept = grid.KeptIn(0, count);
        }
        columns = RunGrid(grid, 0, count, RowCount(kept), jobCount);
    } else {
        if (shardCount == 0) {
            // A few shards a worker, so that one slow shard leaves the
            // others' workers something to do.
            const auto workers = py::len(client.attr("scheduler_info")()["workers"]);
            // 3 workers give 12 shards; a cluster that has no worker yet is treated as having one
            // and gets 4.
            shardCount = 4 * std::max<std::uint64_t>(workers, 1);
        }
        // Cut to the number of combinations, so 12 shards for a scan of 5 become 5 with one
        // combination each.
        columns = RunOnCluster(client, std::min(shardCount, count), arguments, jobs);
    }
    return columns;
}

// The counterpart of RunOnCluster on a worker: it reads the arguments afresh and finds its block
// from the count alone, so all shards must be given the same arguments and the same number of
// shards.
py::dict ScanShard(const py::object& shard, const py::object& shards,
                   const ScanArguments& arguments, const py::object& jobs) {
    std::uint64_t count = 0;
    const ScanGrid grid = ReadGrid(arguments, count);
    const unsigned jobCount = ReadJobs(jobs);
    const auto n = shards.cast<std::uint64_t>();
    const auto k = shard.cast<std::uint64_t>();
    // Also keeps ShardBlock from dividing by zero.
    if (n < 1 || k >= n)
        throw py::value_error("shard " + std::to_string(k) + " of " + std::to_string(n) +
                              " does not exist");
    const auto [first, end] = ShardBlock(count, k, n);
    ScanGrid::Kept kept;
    {
        py::gil_scoped_release unlocked;
        // Counts this block only, since the columns are allocated for its rows and not for the
        // whole scan's.
        kept = grid.KeptIn(first, end);
    }
    return RunGrid(grid, first, end, RowCount(kept), jobCount);
}
