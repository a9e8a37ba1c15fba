/*
 * Keeps a finished time run for Python: its rows as read-only arrays, and its pictures once drawn.
 * The constructor copies the table and builds every column from it, so later reads cost nothing.
 * Png and Svg check their arguments, then look in their own dict and draw only when that choice is
 * new. Report gathers the data that both the report chart and plot() use.
 */
#include "runresult.h"

#include <QByteArray>
#include <optional>
#include <stdexcept>
#include <utility>

#include "frozenarray.h"
#include "guiapplication.h"
#include "reportof.h"
#include "resultmethods.h"
#include "runchart.h"

namespace py = pybind11;

namespace {

// The field is a pointer to a member of Row, so one function serves each scalar column. The array
// is locked only after it is filled, because mutable_data refuses a read-only array.
template <class T, class Field>
py::array_t<T> Column(const RunTable& table, Field field) {
    py::array_t<T> array{py::ssize_t(table.rows.size())};
    T* out = array.mutable_data();
    for (const RunTable::Row& row : table.rows) *out++ = row.*field;
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

// Row by row, a column per species.
py::array_t<double> Species(const RunTable& table) {
    const auto rows = py::ssize_t(table.rows.size());
    // Two rows of three species give the shape (2, 3), with cells(1, 2) the third species of the
    // second row.
    py::array_t<double> array({rows, py::ssize_t(table.species)});
    auto cells = array.mutable_unchecked<2>();
    for (py::ssize_t i = 0; i < rows; ++i)
        for (py::ssize_t k = 0; k < table.species; ++k)
            cells(i, k) = table.rows[std::size_t(i)].daisy[std::size_t(k)];
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

}  // namespace

// The run is copied, not moved, into the first argument: arguments have no fixed order of
// evaluation, and Caption must still find it whole.
RunResult::RunResult(TimeRun run, const RunTable& table) : RunResult(run, table, run.Caption()) {}

// Members are initialized in the order they are declared. The parameter run is already moved from
// when albedos is built, hence this->run, and albedos must come before albedo, which copies it.
RunResult::RunResult(TimeRun run, const RunTable& table, std::string caption)
    : run(std::move(run)),
      table(table),
      caption(std::move(caption)),
      step(Column<std::int64_t>(table, &RunTable::Row::step)),
      luminosity(Column<double>(table, &RunTable::Row::luminosity)),
      ifNoLife(Column<double>(table, &RunTable::Row::ifNoLife)),
      temperature(Column<double>(table, &RunTable::Row::temperature)),
      allDaisy(Column<double>(table, &RunTable::Row::allDaisy)),
      daisy(Species(table)),
      albedos(SpeciesAlbedos(this->run.parameters)),
      albedo(FrozenCopy(albedos)) {}

// Builds a new list on each call, so a caller who changes it leaves the run as it was.
py::list RunResult::Culls() const {
    py::list culls;
    for (const TimeRun::Cull& cull : run.culls)
        culls.append(py::make_tuple(cull.step, cull.fraction));
    return culls;
}

ReportData RunResult::Report() const {
    return RunReport(table, albedos, run.parameters.optimumTemp, caption);
}

py::bytes RunResult::Png(const py::handle& scale, const py::handle& chart, const py::handle& size) {
    const ChartChoice choice = ReadChart(chart, size, scale);
    RefuseWindowChart(choice, table.species);
    // A failed drawing throws before anything is stored, so the next call tries again. Qt is
    // started only when there is something to draw.
    return py::reinterpret_borrow<py::bytes>(Kept(pngs, choice, [&]() -> py::bytes {
        EnsureGuiApplication();
        if (!choice.window) return ReportPngBytes(Report(), choice.size);
        const std::optional<QByteArray> png = RunPng(table, caption, choice.size.scale);
        if (!png) throw std::runtime_error("the chart cannot be encoded as PNG");
        return {png->constData(), std::size_t(png->size())};
    }));
}

py::str RunResult::Svg(const py::handle& chart, const py::handle& size) {
    // SVG takes no scale, so a fixed 1 fills its place in the check and in the key.
    const ChartChoice choice = ReadChart(chart, size, py::int_(1));
    RefuseWindowChart(choice, table.species);
    return py::reinterpret_borrow<py::str>(Kept(svgs, choice, [&]() -> py::str {
        EnsureGuiApplication();
        if (choice.window) return py::str(RunSvg(table, caption));
        return ReportSvgText(Report(), choice.size);
    }));
}
