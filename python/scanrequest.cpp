#include "scanrequest.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "arguments.h"
#include "orderedpool.h"
#include "processorcount.h"
#include "pythontexts.h"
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

// The combinations a scan runs, black above white left out, counted before
// it runs so that its columns are made once at their full length.
std::uint64_t KeptCount(const ScanGrid& grid, std::uint64_t count) {
    const ScanAxis& white = grid.Axis(Parameter::White);
    const ScanAxis& black = grid.Axis(Parameter::Black);
    // The shorter axis, sorted, is counted against each value of the longer,
    // which is never spelled out.
    auto sorted = [](const ScanAxis& axis) {
        std::vector<double> values(std::size_t(axis.Count()));
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = axis.At(i);
        std::sort(values.begin(), values.end());
        return values;
    };
    std::uint64_t pairs = 0;
    if (white.Count() <= black.Count()) {
        const std::vector<double> whites = sorted(white);
        for (std::uint64_t i = 0; i < black.Count(); ++i)
            pairs += std::uint64_t(whites.end() -
                                   std::lower_bound(whites.begin(), whites.end(), black.At(i)));
    } else {
        const std::vector<double> blacks = sorted(black);
        for (std::uint64_t i = 0; i < white.Count(); ++i)
            pairs += std::uint64_t(std::upper_bound(blacks.begin(), blacks.end(), white.At(i)) -
                                   blacks.begin());
    }
    return pairs * (count / (white.Count() * black.Count()));
}

template <typename T>
struct Column {
    explicit Column(py::ssize_t rows) : array(rows), data(array.mutable_data()) {}
    py::array_t<T> array;
    T* data;  // written without the GIL while the scan runs
};

// The summary's columns, made with the GIL for the rows the scan keeps and
// filled as the rows come in: a row costs its cells and no Python object.
struct SummaryColumns {
    explicit SummaryColumns(std::uint64_t rows)
        : rows(py::ssize_t(rows)),
          species(this->rows),
          white(this->rows),
          black(this->rows),
          heatThenCool(this->rows),
          deathRate(this->rows),
          insulation(this->rows),
          alivePoints(this->rows),
          aliveFromX(this->rows),
          aliveToX(this->rows),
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
        // A float is NaN where the tool's field is empty; a sweep that left
        // the model's domain has -1 in its integer measures.
        constexpr double Empty = std::numeric_limits<double>::quiet_NaN();
        const bool valid = summary.invalidPoint < 0;
        const bool alive = valid && summary.alivePoints > 0;
        species.data[row] = point.species;
        white.data[row] = point.white;
        black.data[row] = point.black;
        heatThenCool.data[row] = point.heatThenCool;
        deathRate.data[row] = point.deathRate;
        insulation.data[row] = point.insulation;
        alivePoints.data[row] = valid ? summary.alivePoints : -1;
        aliveFromX.data[row] = alive ? summary.aliveFromX : Empty;
        aliveToX.data[row] = alive ? summary.aliveToX : Empty;
        tempMin.data[row] = alive ? summary.tempMin : Empty;
        tempMax.data[row] = alive ? summary.tempMax : Empty;
        lifelessMin.data[row] = alive ? summary.lifelessMin : Empty;
        lifelessMax.data[row] = alive ? summary.lifelessMax : Empty;
        meanAbsDev.data[row] = alive ? summary.meanAbsDev : Empty;
        maxCover.data[row] = valid ? summary.maxCover : Empty;
        maxRichness.data[row] = valid ? summary.maxRichness : -1;
        passes.data[row] = valid ? summary.passes : -1;
        if (!valid) stopped.emplace_back(row, summary.invalidPoint);
    }

    py::dict Dict() const {
        py::dict columns;
        columns["species"] = species.array;
        columns["white"] = white.array;
        columns["black"] = black.array;
        columns["heat_then_cool"] = heatThenCool.array;
        columns["death_rate"] = deathRate.array;
        columns["insulation"] = insulation.array;
        columns["alive_points"] = alivePoints.array;
        columns["alive_from_X"] = aliveFromX.array;
        columns["alive_to_X"] = aliveToX.array;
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
        py::list notes(rows);
        for (py::ssize_t row = 0; row < rows; ++row) notes[std::size_t(row)] = none;
        for (const auto& [row, point] : stopped) notes[row] = py::str(InvalidPointNote(point));
        columns["note"] = notes;
        return columns;
    }

    const py::ssize_t rows;
    Column<std::int32_t> species;
    Column<double> white, black;
    Column<bool> heatThenCool;
    Column<double> deathRate, insulation;
    Column<std::int32_t> alivePoints;
    Column<double> aliveFromX, aliveToX, tempMin, tempMax, lifelessMin, lifelessMax, meanAbsDev,
        maxCover;
    Column<std::int32_t> maxRichness;
    Column<std::int64_t> passes;
    std::vector<std::pair<std::size_t, std::int32_t>> stopped;  // rows and their points
};

// How long the scan waits for rows without the GIL before it looks for a
// signal: Ctrl-C takes effect within this.
constexpr std::chrono::milliseconds SignalCheck{100};

// Runs the scan with the GIL released, taking it back between waits to let
// Python's signal handlers run. When one raises (KeyboardInterrupt), the
// pool stops its threads as it goes, and the exception propagates.
py::dict RunGrid(const ScanGrid& grid, std::uint64_t first, std::uint64_t end, std::uint64_t kept,
                 unsigned jobs) {
    SummaryColumns columns(kept);
    const std::uint64_t count = end - first;
    const auto workers = std::size_t(std::clamp<std::uint64_t>(jobs ? jobs : ProcessorCount(), 1,
                                                               std::max<std::uint64_t>(count, 1)));
    std::vector<TDaisyWld> worlds(workers, TDaisyWld(nullptr));
    auto work = [&](std::size_t worker, std::uint64_t index, ScanRow& row) {
        row.point = grid.At(first + index);
        row.kept = row.point.Kept();
        if (!row.kept) return;
        TDaisyWld& world = worlds[worker];
        world.SetDeathRate(row.point.deathRate);
        world.SetInsulation(row.point.insulation);
        world.Run(row.point.species, row.point.heatThenCool, row.point.white, row.point.black);
        row.summary = Summarize(world.GetSweep());
    };
    OrderedPool<ScanRow> pool(workers, count, work);
    ScanRow row;
    std::uint64_t taken = 0;
    std::uint64_t stored = 0;
    while (taken < count) {
        {
            py::gil_scoped_release unlocked;
            const auto until = std::chrono::steady_clock::now() + SignalCheck;
            while (taken < count) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    until - std::chrono::steady_clock::now());
                if (left.count() <= 0 || !pool.Take(row, left)) break;
                ++taken;
                if (!row.kept) continue;
                if (stored == kept) throw std::logic_error("the scan kept more rows than counted");
                columns.Store(std::size_t(stored++), row.point, row.summary);
            }
        }
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
    return columns.Dict();
}

// The scan's grid, each argument read and checked; throws TypeError or
// ValueError naming the argument.
ScanGrid ReadGrid(const py::object& species, const py::object& white, const py::object& black,
                  const py::object& heatThenCool, const py::object& deathRate,
                  const py::object& insulation, std::uint64_t& count) {
    ScanGrid grid;
    grid.SetAxis(Parameter::Species, ReadAxis(Parameter::Species, species));
    grid.SetAxis(Parameter::White, ReadAxis(Parameter::White, white));
    grid.SetAxis(Parameter::Black, ReadAxis(Parameter::Black, black));
    grid.SetAxis(Parameter::HeatThenCool, ReadScanSwitch(heatThenCool));
    grid.SetAxis(Parameter::DeathRate, ReadAxis(Parameter::DeathRate, deathRate));
    grid.SetAxis(Parameter::Insulation, ReadAxis(Parameter::Insulation, insulation));
    if (!grid.Count(count) || count > ScanGrid::MaxSweeps)
        throw py::value_error("the scan has more than " + std::to_string(ScanGrid::MaxSweeps) +
                              " combinations; split it into smaller scans");
    return grid;
}

// None, or a whole number of shards from 1; 0 for None.
std::uint64_t ReadShards(const py::object& value) {
    if (value.is_none()) return 0;
    PyObject* index = PyNumber_Index(value.ptr());
    if (!index || py::isinstance<py::bool_>(value)) {
        if (index) Py_DECREF(index);
        PyErr_Clear();
        throw py::type_error("shards must be an integer or None, not " + TypeName(value));
    }
    const auto number = py::reinterpret_steal<py::int_>(index);
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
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
    const std::uint64_t size = count / shards;
    const std::uint64_t extra = count % shards;
    const std::uint64_t first = shard * size + std::min(shard, extra);
    return {first, first + size + (shard < extra ? 1 : 0)};
}

// The cluster's workers run the shards; their columns are joined in scan
// order. What a worker raises, or Ctrl-C while waiting, cancels the shards
// still to run.
py::dict RunOnCluster(const py::object& client, std::uint64_t shards, const py::object& species,
                      const py::object& white, const py::object& black,
                      const py::object& heatThenCool, const py::object& deathRate,
                      const py::object& insulation, const py::object& jobs) {
    using namespace pybind11::literals;
    py::list indices;
    for (std::uint64_t shard = 0; shard < shards; ++shard) indices.append(shard);
    const py::object futures = client.attr("map")(
        py::module_::import("daisyworld").attr("_scan_shard"), indices, "shards"_a = shards,
        "species"_a = species, "white"_a = white, "black"_a = black,
        "heat_then_cool"_a = heatThenCool, "death_rate"_a = deathRate, "insulation"_a = insulation,
        "jobs"_a = jobs);
    py::list parts;
    try {
        parts = client.attr("gather")(futures);
    } catch (py::error_already_set&) {
        try {
            client.attr("cancel")(futures);
        } catch (py::error_already_set&) {
            // The error that stopped the scan is the one to report.
        }
        throw;
    }

    const py::object concatenate = py::module_::import("numpy").attr("concatenate");
    py::dict columns;
    for (const auto& column : py::dict(parts[0])) {
        const py::handle name = column.first;
        py::list pieces;
        for (const py::handle part : parts) pieces.append(part[name]);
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

py::object Scan(const py::object& species, const py::object& white, const py::object& black,
                const py::object& heatThenCool, const py::object& deathRate,
                const py::object& insulation, const py::object& jobs, bool asFrame,
                const py::object& client, const py::object& shards) {
    std::uint64_t count = 0;
    const ScanGrid grid =
        ReadGrid(species, white, black, heatThenCool, deathRate, insulation, count);
    const unsigned jobCount = ReadJobs(jobs);
    std::uint64_t shardCount = ReadShards(shards);
    if (client.is_none() && shardCount != 0)
        throw py::value_error("shards needs a client: without one the scan runs in this process");
    if (!client.is_none() && (!py::hasattr(client, "map") || !py::hasattr(client, "gather")))
        throw py::type_error("client must be a Dask distributed.Client or None, not " +
                             TypeName(client));
    std::uint64_t kept = 0;
    {
        py::gil_scoped_release unlocked;
        kept = KeptCount(grid, count);
    }
    if (kept == 0)
        throw py::value_error(
            "black is above white in every combination, so the scan has no sweep to run");

    py::object frameType;
    if (asFrame) {
        try {
            frameType = py::module_::import("pandas").attr("DataFrame");
        } catch (const py::error_already_set&) {
            throw py::import_error("as_frame=True needs pandas, which cannot be imported");
        }
    }

    py::dict columns;
    if (client.is_none()) {
        columns = RunGrid(grid, 0, count, kept, jobCount);
    } else {
        if (shardCount == 0) {
            // A few shards a worker, so that one slow shard leaves the
            // others' workers something to do.
            const auto workers = py::len(client.attr("scheduler_info")()["workers"]);
            shardCount = 4 * std::max<std::uint64_t>(workers, 1);
        }
        columns = RunOnCluster(client, std::min(shardCount, count), species, white, black,
                               heatThenCool, deathRate, insulation, jobs);
    }
    if (asFrame) return frameType(columns);
    return columns;
}

py::dict ScanShard(const py::object& shard, const py::object& shards, const py::object& species,
                   const py::object& white, const py::object& black, const py::object& heatThenCool,
                   const py::object& deathRate, const py::object& insulation,
                   const py::object& jobs) {
    std::uint64_t count = 0;
    const ScanGrid grid =
        ReadGrid(species, white, black, heatThenCool, deathRate, insulation, count);
    const unsigned jobCount = ReadJobs(jobs);
    const auto n = shards.cast<std::uint64_t>();
    const auto k = shard.cast<std::uint64_t>();
    if (n < 1 || k >= n)
        throw py::value_error("shard " + std::to_string(k) + " of " + std::to_string(n) +
                              " does not exist");
    const auto [first, end] = ShardBlock(count, k, n);
    // A block need not hold whole planes of white and black, which
    // KeptCount counts; counting its combinations costs little beside
    // their sweeps.
    std::uint64_t kept = 0;
    {
        py::gil_scoped_release unlocked;
        for (std::uint64_t index = first; index < end; ++index) kept += grid.At(index).Kept();
    }
    return RunGrid(grid, first, end, kept, jobCount);
}
