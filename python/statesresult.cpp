/*
 * Lays out a diagram of steady states as NumPy columns for Python and draws it as a PNG or SVG
 * report. The constructor flattens the branches into one list of rows, and the columns are read
 * from that list, so the same index means the same state in each. Special points get a shorter
 * table of their own, and continua a list of pairs. The two drawing methods build their report
 * from the stored diagram and request, not from the columns.
 */
#include "statesresult.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "frozenarray.h"
#include "guiapplication.h"
#include "interruptible.h"
#include "parameter.h"
#include "parametertext.h"
#include "pythontexts.h"
#include "reportof.h"
#include "resultmethods.h"

namespace py = pybind11;

namespace {

// One value of each row, in the rows' order.
template <class T, class Of>
py::array_t<T> Column(const std::vector<const TSteadyState*>& rows, Of of) {
    // Filled before Frozen takes it, as the caller gets the array only in its finished form. The
    // conversion to T is explicit, so T must be able to hold what `of` returns.
    py::array_t<T> array{py::ssize_t(rows.size())};
    T* out = array.mutable_data();
    for (const TSteadyState* row : rows) *out++ = T(of(*row));
    return Frozen(std::move(array));
}

// A column per species.
py::array_t<double> Species(const std::vector<const TSteadyState*>& rows, std::size_t species,
                            const std::vector<double> TSteadyState::*values, double unit) {
    // One row per state and one column per species. The inner index is not checked, so each
    // state's vector must have at least `species` values; with no species the array has rows but
    // no columns.
    py::array_t<double> array({py::ssize_t(rows.size()), py::ssize_t(species)});
    auto cells = array.mutable_unchecked<2>();
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t k = 0; k < species; ++k)
            cells(py::ssize_t(i), py::ssize_t(k)) = unit * ((*rows[i]).*values)[k];
    return Frozen(std::move(array));
}

// Texts as a NumPy array of str, which NumPy sizes to the longest.
py::object Texts(const py::list& texts) {
    // Giving the type keeps an empty list an array of texts; NumPy would otherwise make it one of
    // floats.
    py::object array = py::module_::import("numpy").attr("array")(texts, py::str().get_type());
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

}  // namespace

StatesResult::StatesResult(StatesRequest request, const TStateDiagram& diagram)
    : request(std::move(request)), diagram(diagram), branches(diagram.Branches.size()) {
    // Points into the diagram passed in, which outlives the constructor; the pointers are not kept
    // after it.
    std::vector<const TSteadyState*> rows;
    std::vector<std::int32_t> branch;
    py::list names;
    std::vector<std::int64_t> lengths;
    for (const TStateBranch& b : diagram.Branches) {
        names.append(PresentName(b.Present));
        lengths.push_back(std::int64_t(b.States.size()));
        for (const TSteadyState& s : b.States) {
            rows.push_back(&s);
            // The branch's length has just been added, so the size is its number counted from 1.
            // Branches of 2 and 3 states give 1, 1, 2, 2, 2 here and lengths of 2 and 3, which
            // repeat the names over the same 5 rows.
            branch.push_back(std::int32_t(lengths.size()));
        }
    }
    // Without this-> the name would mean the parameter, whose contents have been moved into the
    // member.
    const std::size_t species = this->request.planet.Albedos.size();
    columns["branch"] = FrozenCopy(branch);
    // Each branch's name repeated along it, without a Python object a row.
    py::object present = py::module_::import("numpy").attr("repeat")(
        Texts(names), py::array_t<std::int64_t>(py::ssize_t(lengths.size()), lengths.data()));
    // repeat makes a new array, which is writable although the names it was made from are not.
    present.attr("setflags")(py::arg("write") = false);
    columns["present"] = present;
    columns["luminosity"] =
        Column<double>(rows, [](const TSteadyState& s) { return s.Luminosity; });
    columns["stable"] = Column<bool>(rows, [](const TSteadyState& s) { return s.Stable; });
    columns["stable_pass"] = Column<bool>(rows, [](const TSteadyState& s) { return s.StablePass; });
    columns["temperature"] =
        Column<double>(rows, [](const TSteadyState& s) { return s.PlanetTemp; });
    columns["if_no_life"] =
        Column<double>(rows, [](const TSteadyState& s) { return s.LifelessTemp; });
    columns["all_daisy"] =
        Column<double>(rows, [](const TSteadyState& s) { return 100 * s.TotalCover(); });
    // Shares of area are given in percent, as in all_daisy, so 0.25 becomes 25; the temperatures
    // below keep their unit.
    columns["daisy"] = Species(rows, species, &TSteadyState::Area, 100);
    columns["local"] = Species(rows, species, &TSteadyState::LocalTemp, 1);
    columns["max_eigenvalue"] =
        Column<double>(rows, [](const TSteadyState& s) { return s.MaxEigenvalue; });
    columns["albedo"] = Column<double>(rows, [](const TSteadyState& s) { return s.PlanetAlbedo; });

    py::list kind;
    std::vector<double> luminosity;
    std::vector<std::int32_t> onBranch, invader;
    for (const TSpecialPoint& p : diagram.Points) {
        kind.append(KindName(p.What));
        luminosity.push_back(p.Luminosity);
        // Shifted by one to match the branch column, which counts from 1; the continua below are
        // shifted likewise.
        onBranch.push_back(p.Branch + 1);
        invader.push_back(p.Species + 1);
    }
    points["kind"] = Texts(kind);
    points["luminosity"] = FrozenCopy(luminosity);
    points["branch"] = FrozenCopy(onBranch);
    points["species"] = FrozenCopy(invader);

    for (const auto& [i, j] : diagram.Continua) continua.append(py::make_tuple(i + 1, j + 1));
}

ReportData StatesResult::Report() const {
    std::string title = "Steady states, albedos ";
    for (std::size_t k = 0; k < request.planet.Albedos.size(); ++k)
        title += (k > 0 ? ", " : "") + ShortestText(request.planet.Albedos[k]);
    // Replaces the whole title, since the loop adds nothing when there are no albedos.
    if (request.planet.Albedos.empty()) title = "Steady states of the bare planet";
    SweepParameters shown = request.parameters;
    // A copy is changed, so that the caption shows the floor the planet was solved with while the
    // request stays as it was.
    shown.floor = request.planet.Floor;
    return StatesReport(diagram, request.planet, title + CaptionSuffix(shown));
}

py::bytes StatesResult::Png(const py::handle& scale, const py::handle& chart,
                            const py::handle& size) {
    // Read before anything is drawn, so a bad argument raises without starting the GUI
    // application.
    const ChartChoice choice = ReadChart(chart, size, scale, false);
    return py::reinterpret_borrow<py::bytes>(Kept(pngs, choice, [&] {
        // Has to come before the drawing, which needs the application to exist.
        EnsureGuiApplication();
        return ReportPngBytes(Report(), choice.size);
    }));
}

py::str StatesResult::Svg(const py::handle& chart, const py::handle& size) {
    // The scale is fixed at 1, since this method takes none; ReadChart expects one all the same.
    const ChartChoice choice = ReadChart(chart, size, py::int_(1), false);
    return py::reinterpret_borrow<py::str>(Kept(svgs, choice, [&] {
        EnsureGuiApplication();
        return ReportSvgText(Report(), choice.size);
    }));
}
