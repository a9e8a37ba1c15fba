#include "latticeresult.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "arguments.h"
#include "guiapplication.h"
#include "interruptible.h"
#include "latticeframe.h"
#include "numbertext.h"
#include "reportchart.h"

namespace py = pybind11;

namespace {

void ReadOnly(py::array& array) {
    array.attr("setflags")(py::arg("write") = false);
}

// The rows a run keeps: every every-th step from 0, and the last.
py::ssize_t RowsKept(const TimeRun& run) {
    return py::ssize_t(run.steps / run.every + 1 + (run.steps % run.every != 0 ? 1 : 0));
}

template <class Whole>
std::optional<Whole> Read(const std::string& digits) {
    Whole value{};
    if (platform::ReadWhole(digits, value) != platform::NumberRead::Read) return std::nullopt;
    return value;
}

// Rows of N columns as a read-only array; None for no rows, where the run
// did not compute them.
template <std::size_t N>
py::object Table(const std::vector<std::array<double, N>>& rows) {
    if (rows.empty()) return py::none();
    py::array_t<double> array({py::ssize_t(rows.size()), py::ssize_t(N)});
    double* out = array.mutable_data();
    for (const std::array<double, N>& row : rows) out = std::copy(row.begin(), row.end(), out);
    ReadOnly(array);
    return array;
}

}  // namespace

LatticeResult LatticeResult::Of(LatticeRun lattice) {
    const Lattice::Shape& shape = lattice.shape;
    // Allocated before the run, so that a run whose frames do not fit in
    // memory fails at once rather than after its steps.
    const py::ssize_t rows = RowsKept(lattice.run);
    py::array_t<std::uint8_t> frames({rows, py::ssize_t(shape.height), py::ssize_t(shape.width)});
    std::uint8_t* out = frames.mutable_data();
    py::ssize_t kept = 0;
    std::array<double, Lattice::MaxSpecies + 1> albedos{};
    const LatticeTable table = Interruptibly([&](const std::atomic<bool>& stop) {
        return lattice.Run(
            [&](std::int64_t, const Lattice& cells) {
                if (kept == rows) return;
                albedos = cells.Albedos();
                out = std::copy(cells.Cells().begin(), cells.Cells().end(), out);
                ++kept;
            },
            &stop);
    });
    // The rows stop before a step that left the model's domain, as the
    // tool's run does.
    if (table.run.invalidStep) throw py::value_error(InvalidStepNote(*table.run.invalidStep));
    ReadOnly(frames);
    return {std::move(lattice), table, std::move(frames), albedos};
}

LatticeResult::LatticeResult(LatticeRun lattice, const LatticeTable& table,
                             py::array_t<std::uint8_t> frames,
                             const std::array<double, Lattice::MaxSpecies + 1>& albedos)
    : RunResult(lattice.run, table.run, lattice.Caption()),
      lattice(std::move(lattice)),
      meanLocal(py::ssize_t(table.meanLocalTemperature.size())),
      frames(std::move(frames)),
      albedos(albedos) {
    std::copy(table.meanLocalTemperature.begin(), table.meanLocalTemperature.end(),
              meanLocal.mutable_data());
    ReadOnly(meanLocal);
    field = Table(table.field);
    living = Table(table.living);
}

py::object LatticeResult::Neighbourhood() const {
    if (!lattice.shape.radius) return py::str("global");
    return py::int_(*lattice.shape.radius);
}

py::bytes LatticeResult::Picture(const py::object& frame, const py::object& cellSize,
                                 const py::object& scale, const py::object& chart,
                                 const py::object& size) {
    if (frame.is_none()) {
        if (!cellSize.equal(py::int_(1)))
            throw py::type_error(
                "cell_size is a frame's: give the frame too, png(frame, "
                "cell_size)");
        return Png(scale, chart, size);
    }
    if (!scale.equal(py::int_(1)))
        throw py::type_error(
            "scale is the chart's: png(scale=...) draws the chart, "
            "png(frame, cell_size=...) a frame");
    if (!chart.equal(py::str("report")) ||
        !size.equal(py::make_tuple(ReportSize::DefaultWidth, ReportSize::DefaultHeight)))
        throw py::type_error(
            "chart and size are the chart's: png(chart=..., size=...) draws the chart, "
            "png(frame, cell_size=...) a frame");
    return FramePng(frame, cellSize);
}

py::bytes LatticeResult::FramePng(const py::object& frame, const py::object& cellSize) const {
    const py::ssize_t count = frames.shape(0);
    const std::string index = WholeText("frame", frame, "be an integer or None");
    std::optional<std::int64_t> at = Read<std::int64_t>(index);
    if (at && *at < 0) *at += count;
    if (!at || *at < 0 || *at >= count)
        throw py::index_error("frame " + index + " is out of range: the result has " +
                              std::to_string(count) + " frames");

    const std::string size = WholeText("cell_size", cellSize);
    const std::optional<std::int32_t> side = Read<std::int32_t>(size);
    if (!side || *side < 1 || *side > LatticeFrameSize::MaxCell)
        throw py::value_error("cell_size: '" + size + "' is not a whole number from 1 to " +
                              std::to_string(LatticeFrameSize::MaxCell));
    const Lattice::Shape& shape = lattice.shape;
    if (std::int64_t(std::max(shape.width, shape.height)) * *side > LatticeFrameSize::MaxSide)
        throw py::value_error("cell_size: '" + size + "' makes frames of more than " +
                              std::to_string(LatticeFrameSize::MaxSide) + " pixels a side");

    const std::size_t cells = std::size_t(shape.width) * std::size_t(shape.height);
    const std::uint8_t* first = frames.data() + std::size_t(*at) * cells;
    EnsureGuiApplication();
    const std::optional<QByteArray> png = LatticeFramePng(
        std::vector<std::uint8_t>(first, first + cells), shape.width, shape.height, *side, albedos);
    if (!png) throw std::runtime_error("the frame cannot be encoded as PNG");
    return {png->constData(), std::size_t(png->size())};
}
