#include "runresult.h"

#include <QByteArray>
#include <optional>
#include <stdexcept>
#include <utility>

#include "chartscale.h"
#include "guiapplication.h"
#include "pythontexts.h"
#include "runchart.h"

namespace py = pybind11;

namespace {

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
    py::array_t<double> array({rows, py::ssize_t(table.species)});
    auto cells = array.mutable_unchecked<2>();
    for (py::ssize_t i = 0; i < rows; ++i)
        for (py::ssize_t k = 0; k < table.species; ++k)
            cells(i, k) = table.rows[std::size_t(i)].daisy[std::size_t(k)];
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

}  // namespace

RunResult::RunResult(TimeRun run, const RunTable& table) : RunResult(run, table, run.Caption()) {}

RunResult::RunResult(TimeRun run, const RunTable& table, std::string caption)
    : run(std::move(run)),
      table(table),
      caption(std::move(caption)),
      step(Column<std::int64_t>(table, &RunTable::Row::step)),
      luminosity(Column<double>(table, &RunTable::Row::luminosity)),
      ifNoLife(Column<double>(table, &RunTable::Row::ifNoLife)),
      temperature(Column<double>(table, &RunTable::Row::temperature)),
      allDaisy(Column<double>(table, &RunTable::Row::allDaisy)),
      daisy(Species(table)) {}

py::list RunResult::Culls() const {
    py::list culls;
    for (const TimeRun::Cull& cull : run.culls)
        culls.append(py::make_tuple(cull.step, cull.fraction));
    return culls;
}

py::bytes RunResult::Png(double scale) {
    if (!(scale >= ChartScale::Min && scale <= ChartScale::Max))
        throw py::value_error("scale must be a number from 1 to 4, not " + ::Repr(scale));
    const py::float_ key(scale);
    if (!pngs.contains(key)) {
        EnsureGuiApplication();
        const std::optional<QByteArray> png = RunPng(table, caption, scale);
        if (!png) throw std::runtime_error("the chart cannot be encoded as PNG");
        pngs[key] = py::bytes(png->constData(), std::size_t(png->size()));
    }
    return pngs[key];
}

py::str RunResult::Svg() {
    if (!svg) {
        EnsureGuiApplication();
        svg = py::str(RunSvg(table, caption));
    }
    return py::reinterpret_borrow<py::str>(svg);
}

std::string RunResult::Repr() const {
    return "RunResult(" + caption + ")";
}
