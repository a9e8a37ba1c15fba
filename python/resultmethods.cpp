/*
 * Checks the chart options that results share and turns report data into PNG, SVG or a Python
 * dict, besides recording the call behind a result. A picture method first passes its arguments
 * through ReadChart, which yields a checked ChartChoice, and only then draws. ReportObject gives
 * plot() the same curves and strokes as data, and CallOf takes the copy of the arguments that
 * pickling later sends. The small readers ahead of them name the argument at fault in their
 * errors.
 */
#include "resultmethods.h"

#include <QByteArray>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "arguments.h"
#include "chartscale.h"
#include "colourmap.h"
#include "daisychart.h"
#include "frozenarray.h"
#include "pythontexts.h"
#include "reportof.h"
#include "reportpicture.h"
#include "resultcall.h"
#include "tdaisywld.h"

namespace py = pybind11;

namespace {

// Beyond this a picture of the report chart at a scale of 4 takes over a
// gigabyte.
constexpr std::int64_t MaxSide = 4096;

// Takes whatever Python can turn into a float through __index__ or __float__, NumPy scalars
// included. A bool is an int to Python and would pass as 1, and float() parses text, so both are
// refused by name.
double ReadScale(const py::handle& scale) {
    const PyNumberMethods* number = Py_TYPE(scale.ptr())->tp_as_number;
    if (IsBool(scale) || py::isinstance<py::str>(scale) ||
        !(PyIndex_Check(scale.ptr()) || (number != nullptr && number->nb_float != nullptr)))
        throw py::type_error("scale must be a number, not " + TypeName(scale));
    // The conversion can still fail with Python's own error, such as OverflowError for 10**400.
    const double value = py::float_(py::reinterpret_borrow<py::object>(scale));
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(value >= ChartScale::Min && value <= ChartScale::Max))
        throw py::value_error("scale must be a number from 1 to 4, not " + ::Repr(value));
    return value;
}

// A side of the report chart, from its digits; out of any range when they
// do not fit.
std::int64_t Side(const py::handle& value, const char* name) {
    // The number is parsed from text so that a Python integer of any length can be handled. When
    // it does not fit 64 bits, only its sign counts: 99999999999999999999 becomes 4097, one above
    // MaxSide, and the same number with a minus becomes -1.
    const std::string digits = WholeText(name, value);
    std::int64_t side = -1;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), side);
    if (problem != std::errc() || end != digits.data() + digits.size())
        return digits.front() == '-' ? -1 : MaxSide + 1;
    return side;
}

// Checks only the shape of the argument and that its sides are whole; ReadChart checks their
// range. The type is tested before the length, so a two-letter string is refused and len is not
// called on an object that has none.
std::pair<std::int64_t, std::int64_t> ReadSize(const py::handle& size) {
    const bool pair =
        (py::isinstance<py::tuple>(size) || py::isinstance<py::list>(size)) && py::len(size) == 2;
    if (!pair)
        throw py::type_error("size must be a pair (width, height) of integers, not " +
                             TypeName(size));
    const auto sides = py::reinterpret_borrow<py::sequence>(size);
    return std::pair{Side(sides[0], "size[0]"), Side(sides[1], "size[1]")};
}

// The mask drops the bits above the lower 24, so there are always six digits and the text fits its
// 8 bytes: a hash sign, the digits and the closing null. 0xFF0A0B0C gives #0a0b0c.
std::string Hex(FigureColour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(colour & 0xFFFFFF));
    return text;
}

// The switch has no default, so a compiler can warn when a new role is left out. Until it is given
// a case, such a role would be called species.
const char* RoleName(CurveRole role) {
    switch (role) {
        case CurveRole::Temperature:
            return "temperature";
        case CurveRole::IfNoLife:
            return "if_no_life";
        case CurveRole::AllDaisy:
            return "all_daisy";
        case CurveRole::Species:
            break;
    }
    return "species";
}

}  // namespace

// Kept apart from ReadChart, which does not know the number of species. Call it before drawing;
// the report chart passes with any number.
void RefuseWindowChart(const ChartChoice& choice, std::int32_t species) {
    if (choice.window && species > TDaisyWld::MaxSpecies)
        throw py::value_error("chart='window' draws at most 10 species, not " +
                              std::to_string(species) + "; chart='report' draws them all");
}

// The checks run in a fixed order: the chart, the scale, the kind of size, then its range. With
// several bad arguments, the first in that order is the one reported.
ChartChoice ReadChart(const py::handle& chart, const py::handle& size, const py::handle& scale,
                      bool hasWindowChart) {
    const char* const choices = hasWindowChart ? "'window' or 'report'" : "'report'";
    if (!py::isinstance<py::str>(chart))
        throw py::type_error(std::string("chart must be ") + choices + ", not " + TypeName(chart));
    const auto name = chart.cast<std::string>();
    ChartChoice choice;
    // Set before the name is checked, so that the error can add why the window's chart is not
    // offered when only the report is.
    choice.window = name == "window";
    if (!(name == "report" || (choice.window && hasWindowChart)))
        throw py::value_error(std::string("chart must be ") + choices + ", not " +
                              py::repr(chart).cast<std::string>() +
                              (choice.window ? ": the window's chart draws sweeps and runs, "
                                               "not steady states"
                                             : ""));
    choice.size.scale = ReadScale(scale);
    const auto [width, height] = ReadSize(size);
    if (choice.window) {
        // The window's chart has the window's size; a size asked of it
        // would be silently not given.
        if (width != ReportSize::DefaultWidth || height != ReportSize::DefaultHeight)
            throw py::value_error("size is the report chart's: the window's chart is " +
                                  std::to_string(ChartWidth) + " x " + std::to_string(ChartHeight));
        // The width and height keep their defaults here, so Kept tells window charts apart by
        // scale alone.
        return choice;
    }
    // Both limits are included: 4096 passes and 4097 does not. The message prints the caller's own
    // values, because Side has already replaced those that do not fit.
    if (width < ReportSize::MinWidth || height < ReportSize::MinHeight || width > MaxSide ||
        height > MaxSide)
        throw py::value_error("size must be from " + std::to_string(ReportSize::MinWidth) + " x " +
                              std::to_string(ReportSize::MinHeight) + " to " +
                              std::to_string(MaxSide) + " x " + std::to_string(MaxSide) + ", not " +
                              py::str(size[py::int_(0)]).cast<std::string>() + " x " +
                              py::str(size[py::int_(1)]).cast<std::string>());
    choice.size.width = double(width);
    choice.size.height = double(height);
    return choice;
}

py::bytes ReportPngBytes(const ReportData& data, ReportSize size) {
    const std::optional<QByteArray> png = ReportPng(data, size);
    if (!png) throw std::runtime_error("the chart cannot be encoded as PNG");
    // The length is passed along because PNG data holds zero bytes, at which a plain C string
    // would end.
    return {png->constData(), std::size_t(png->size())};
}

py::str ReportSvgText(const ReportData& data, ReportSize size) {
    return ReportSvg(data, size);
}

// Goes through the curves twice. The first pass collects the species' albedos, so that their
// colours are chosen together; the second hands the colours out in the same order. Both passes
// must pick the same curves: for temperature, species, species, the second curve gets colours[0]
// and the third colours[1].
py::dict ReportObject(const ReportData& data) {
    std::vector<double> albedos;
    for (const ReportCurve& curve : data.curves)
        if (curve.role == CurveRole::Species) albedos.push_back(curve.albedo);
    const std::vector<FigureColour> colours = SpeciesColours(albedos);
    std::size_t species = 0;
    py::list curves;
    for (const ReportCurve& curve : data.curves) {
        const bool isSpecies = curve.role == CurveRole::Species;
        const CurveStroke stroke =
            StrokeOf(curve.role, isSpecies ? colours[species++] : ReportColours::Text);
        py::list pieces;
        for (const ReportPiece& piece : curve.pieces) {
            py::dict p;
            p["x"] = FrozenCopy(piece.x);
            p["y"] = FrozenCopy(piece.y);
            p["dashed"] = piece.dash == FigureDash::Dashed;
            p["arrows"] = piece.arrows;
            pieces.append(p);
        }
        py::dict c;
        c["name"] = curve.name;
        c["role"] = RoleName(curve.role);
        // The two temperature curves share one panel; the species and their total go to the other.
        c["panel"] = curve.role == CurveRole::Temperature || curve.role == CurveRole::IfNoLife
                         ? "temperature"
                         : "cover";
        // Wrapped in py::object because the two sides of the conditional have different types.
        c["albedo"] = isSpecies ? py::object(py::float_(curve.albedo)) : py::none();
        c["colour"] = Hex(stroke.colour);
        c["width"] = stroke.width;
        c["pieces"] = pieces;
        curves.append(c);
    }
    py::dict report;
    report["title"] = data.title;
    report["x_title"] = AxisTitle(data.xAxis);
    report["curves"] = curves;
    report["optimum"] = data.optimum ? py::object(py::float_(*data.optimum)) : py::none();
    // Without an optimum the label is still present, as empty text, so a reader can look up the
    // key either way.
    report["optimum_label"] =
        data.optimum ? "optimum " + ShortestText(*data.optimum) + " \u00B0C" : std::string();
    report["optimum_colour"] = Hex(ReportColours::Optimum);
    // Three parallel lists: index i in each belongs to the same fold. With no folds the tuple
    // holds three empty arrays, whereas an empty schedule below becomes None.
    std::vector<double> foldX, foldTemperature, foldCover;
    for (const ReportFold& fold : data.folds) {
        foldX.push_back(fold.x);
        foldTemperature.push_back(fold.temperature);
        foldCover.push_back(fold.cover);
    }
    report["folds"] =
        py::make_tuple(FrozenCopy(foldX), FrozenCopy(foldTemperature), FrozenCopy(foldCover));
    report["text_colour"] = Hex(ReportColours::Text);
    report["solid_means"] = data.solidMeans;
    report["dashed_means"] = data.dashedMeans;
    report["schedule"] =
        data.scheduleX.empty()
            ? py::object(py::none())
            : py::object(py::make_tuple(FrozenCopy(data.scheduleX), FrozenCopy(data.scheduleY)));
    report["schedule_colour"] = Hex(ReportColours::Schedule);
    return report;
}

ResultCall CallOf(std::string function, const py::dict& arguments) {
    py::dict copied;
    try {
        copied = py::module_::import("copy").attr("deepcopy")(arguments);
    } catch (const py::error_already_set&) {
        // The copy is all or nothing: one value that cannot be copied leaves the whole dict shared
        // with the caller, so later changes to it show in the call. The Python error ends here and
        // does not stop the computation.
        copied = arguments;
    }
    return {std::move(function), copied};
}
