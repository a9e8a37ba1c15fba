/*
 * Lays out the report chart as a list of paths and texts in pixels. LayoutReport builds a
 * ReportLayout for one figure and calls Draw, which chooses the data ranges, decides what the page
 * has room for, draws the title and then the plots with their legend. The plots may be laid out
 * twice: if a fold's label finds no place, the figure and the X range are put back and the second
 * pass lists the folds in the legend. Helpers append to the shared figure, so the order of calls
 * is the order of painting.
 */
#include "reportchart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>

#include "colourmap.h"
#include "floatchars.h"
#include "niceticks.h"

namespace {

// Text sizes in CSS pixels.
constexpr double TitleSize = 15;
constexpr double LabelSize = 13;
constexpr double TickSize = 12;
constexpr double LegendSize = 12;

// Below this width the legend goes under the plots, where it has the
// chart's whole width, rather than beside them.
constexpr double LegendBesideFraction = 0.3;

// Decides both which range a curve widens and which panel it is drawn in, so the two stay in step.
// Roles not named here go to the cover panel.
bool InTemperaturePanel(CurveRole role) {
    return role == CurveRole::Temperature || role == CurveRole::IfNoLife;
}

std::string Shortest(double v) {
    std::string text;
    platform::AppendShortest(text, v);
    return text;
}

std::string Factor(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// Starts with lo above hi, which is how Empty tells that nothing finite was included; the first
// value then sets both ends.
struct Extent {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();

    void Include(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool Empty() const { return lo > hi; }
};

// StackPanels fills in plot and ticks and may widen range to match the ticks, so ToY is meaningful
// only after that.
struct Panel {
    FigureBox plot;
    AxisRange range;
    AxisTicks ticks;
    std::string title;

    // Pixels grow downwards, so larger values get smaller y. With a plot from 100 to 300 and a
    // range of 0 to 50, the value 10 lands at 300 - 0.2 * 200 = 260. The range must have some
    // width, which padding and ticks provide.
    double ToY(double v) const {
        return plot.bottom - (v - range.lo) / (range.hi - range.lo) * (plot.bottom - plot.top);
    }
};

// None is for entries that are words alone, such as the list of folds and the count of entries
// left out.
enum class Sample : std::uint8_t { Line, Ring, None };

struct LegendEntry {
    std::string text;
    Sample sample = Sample::Line;
    FigureColour colour = ReportColours::Text;
    double width = 1.5;
    FigureDash dash = FigureDash::Solid;
};

// Holds the state of one layout. Sizes given to S, Px and the text helpers are in CSS pixels,
// while coordinates are already scaled pixels of the figure. Draw moves the figure out at the end,
// so an object serves for one call.
class ReportLayout {
public:
    ReportLayout(const ReportData& data, const TextMeasure& measure, ReportSize size)
        : data(data), measure(measure), scale(size.scale) {
        figure.width = std::round(size.width * size.scale);
        figure.height = std::round(size.height * size.scale);
        std::vector<double> albedos;
        // Colours are kept by position among the species curves alone, which is the count StrokeAt
        // repeats to find them again.
        for (const ReportCurve& curve : data.curves)
            if (curve.role == CurveRole::Species) albedos.push_back(curve.albedo);
        speciesColours = SpeciesColours(albedos);
        // Needs scale and measure, which the initializer list has set by now.
        rows = MeasureRows();
    }

    Figure Draw();

private:
    // What the page can hold, settled once by ChooseFit and then read by the title, the legend and
    // the panels alike, so that they reckon with the same sizes.
    struct Fit {
        bool schedule;
        double titleSize;
        bool titleBold;
        double leastPlot;
        bool albedo;
        // The temperature's and the cover's, and the small ones under them.
        std::int32_t Panels() const { return 2 + std::int32_t(schedule) + std::int32_t(albedo); }
    };
    // The rows hold indices into entries, so they must be packed again whenever entries change.
    // The width is that of the widest entry before any are dropped.
    struct LegendPlan {
        std::vector<LegendEntry> entries;
        std::vector<std::vector<std::size_t>> rows;
        bool beside = false;
        double width = 0;
    };
    // Heights of the rows of text the layout is built from.
    struct Rows {
        double pad, legend, tick, header, xLabelsTop, bottomAxis;
    };

    double S(double v) const { return v * scale; }
    // Text sizes are whole pixels, so that every surface draws the size
    // that was measured.
    double Px(double size) const { return std::max(1.0, std::round(S(size))); }
    // These take unscaled sizes and round them through Px, as Text does when it draws, so measured
    // and drawn sizes agree.
    double Ascent(double size) const { return measure.Ascent(Px(size)); }
    double Descent(double size) const { return measure.Descent(Px(size)); }
    double LineHeight(double size) const { return Ascent(size) + Descent(size); }
    double Width(const std::string& text, double size, bool bold = false) const {
        return measure.Width(text, Px(size), bold);
    }
    FigureBox BoxOf(double x, double y, const std::string& text, double size, FigureAnchor anchor,
                    bool bold = false) const;
    void Text(double x, double y, const std::string& text, double size, FigureAnchor anchor,
              FigureColour colour = ReportColours::Text, bool bold = false);
    void Path(std::vector<FigurePoint> points, FigureColour colour, double width,
              FigureDash dash = FigureDash::Solid, bool filled = false);
    std::vector<std::string> Wrap(const std::string& text, double size, bool bold,
                                  double room) const;
    // A fold's mark: a ring in the text's colour.
    void Ring(FigurePoint centre, double radius);

    Rows MeasureRows() const;
    Fit ChooseFit() const;
    std::vector<std::string> TitleLines(const Fit& fit) const;
    double TitleHeight(const Fit& fit) const;
    double DrawTitle(const Fit& fit);
    LegendPlan PlanLegend(bool foldsListed, double room, double leastPanels) const;
    void DrawLegend(const LegendPlan& plan, double besideTop);
    void StackPanels(const std::vector<Panel*>& stack, const std::vector<const Panel*>& small,
                     const Fit& fit, double top, double bottom, const LegendPlan& legend);
    bool DrawPlots(const Fit& fit, double top, bool foldsListed);

    CurveStroke StrokeAt(std::size_t curve) const;
    std::vector<LegendEntry> LegendEntries(bool foldsListed) const;
    double LegendEntryWidth(const LegendEntry& entry) const;
    void DrawLegendEntry(const LegendEntry& entry, double x, double top);

    void ChooseRanges();
    AxisTicks FitTicks(double lo, double hi, double pixels, bool horizontal) const;
    double X(double x) const {
        return plotLeft + (x - xRange.lo) / (xRange.hi - xRange.lo) * (plotRight - plotLeft);
    }
    void DrawPanelFrame(const Panel& panel, bool xLabels);
    void DrawPiece(const ReportPiece& piece, const Panel& panel, CurveStroke stroke);
    void DrawArrows(const std::vector<FigurePoint>& points, CurveStroke stroke);
    void DrawOptimum(const Panel& panel);
    bool DrawFolds(const Panel& temperature, const Panel& cover);
    bool PlaceLabel(const std::string& text, const std::vector<FigurePoint>& anchors,
                    const FigureBox& inside);

    // Both are references, so the caller's data and measure must outlive the layout.
    const ReportData& data;
    const TextMeasure& measure;
    double scale;
    Figure figure;
    std::vector<FigureColour> speciesColours;
    Rows rows;
    // Texts in the plots, which later ones must not cover.
    std::vector<FigureBox> placed;

    // First the span of the data, later the span of the axis: StackPanels overwrites it with the
    // range of the X ticks, and X reads whichever is current.
    AxisRange xRange;
    AxisRange temperatureRange;
    AxisRange coverRange;
    AxisRange scheduleRange;
    AxisRange albedoRange;
    AxisTicks xTicks;
    double plotLeft = 0;
    double plotRight = 0;
};

FigureBox ReportLayout::BoxOf(double x, double y, const std::string& text, double size,
                              FigureAnchor anchor, bool bold) const {
    // For a text 40 wide at x = 100, the box starts at 100 for Start, 80 for Middle and 60 for
    // End. Since y is the baseline, the box reaches above it by the ascent and below it by the
    // descent.
    const double w = Width(text, size, bold);
    double left = x;
    if (anchor == FigureAnchor::Middle) left -= w / 2;
    if (anchor == FigureAnchor::End) left -= w;
    return {left, y - Ascent(size), left + w, y + Descent(size)};
}

void ReportLayout::Text(double x, double y, const std::string& text, double size,
                        FigureAnchor anchor, FigureColour colour, bool bold) {
    if (text.empty()) return;
    FigureText t;
    t.x = x;
    t.y = y;
    t.text = text;
    t.size = Px(size);
    t.anchor = anchor;
    t.colour = colour;
    t.bold = bold;
    t.box = BoxOf(x, y, text, size, anchor, bold);
    figure.items.emplace_back(std::move(t));
}

void ReportLayout::Path(std::vector<FigurePoint> points, FigureColour colour, double width,
                        FigureDash dash, bool filled) {
    // A lone point has no line to draw, so a single sample between two gaps leaves no mark.
    if (points.size() < 2) return;
    FigurePath path;
    path.points = std::move(points);
    path.colour = colour;
    // The width is scaled here, whereas the points must come in already scaled.
    path.width = S(width);
    path.dash = dash;
    path.filled = filled;
    figure.items.emplace_back(std::move(path));
}

void ReportLayout::Ring(FigurePoint centre, double radius) {
    std::vector<FigurePoint> ring;
    // Seventeen points for sixteen sides: the last repeats the first, which closes the outline
    // without filling it. The radius is in scaled pixels.
    for (int i = 0; i <= 16; ++i) {
        const double a = 2 * std::numbers::pi * i / 16;
        ring.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    Path(std::move(ring), ReportColours::Text, 1.5);
}

// Words to lines no wider than the room; a word wider than the room on its
// own is cut where it must be, so that nothing is clipped.
std::vector<std::string> ReportLayout::Wrap(const std::string& text, double size, bool bold,
                                            double room) const {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        std::string word =
            text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        // Runs of spaces give empty words, which are dropped, so lines are joined by single
        // spaces. A text of nothing but spaces gives no lines.
        if (word.empty()) continue;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (Width(joined, size, bold) <= room) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        // Reached with line empty, so a long word starts on a line of its own. Each pass removes
        // at least one byte from word and the loop stops at one byte, so it ends even when the
        // room is narrower than a letter. What is left over opens the next line and can still be
        // joined by the words after it.
        while (Width(word, size, bold) > room && word.size() > 1) {
            // The longest head that fits, cut between UTF-8 characters.
            std::size_t cut = word.size() - 1;
            // A byte whose top two bits are 10 continues a character, so the cut also moves back
            // from a position that would split one.
            while (cut > 1 && (Width(word.substr(0, cut), size, bold) > room ||
                               (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80))
                --cut;
            lines.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
        line = word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// For the curves Temperature, Species, Species, index 2 has one species before it and takes
// speciesColours[1]. A curve that is not a species gets a colour here too, but StrokeOf ignores
// it.
CurveStroke ReportLayout::StrokeAt(std::size_t curve) const {
    std::size_t species = 0;
    for (std::size_t i = 0; i < curve; ++i)
        if (data.curves[i].role == CurveRole::Species) ++species;
    const FigureColour colour =
        species < speciesColours.size() ? speciesColours[species] : ReportColours::Text;
    return StrokeOf(data.curves[curve].role, colour);
}

std::vector<LegendEntry> ReportLayout::LegendEntries(bool foldsListed) const {
    std::vector<LegendEntry> entries;
    for (std::size_t i = 0; i < data.curves.size(); ++i) {
        const ReportCurve& curve = data.curves[i];
        const CurveStroke stroke = StrokeAt(i);
        // The model's line without life is dashed in the legend by its role alone; the plotted
        // pieces carry their own dash.
        const FigureDash dash =
            curve.role == CurveRole::IfNoLife ? FigureDash::Dashed : FigureDash::Solid;
        entries.push_back({curve.name, Sample::Line, stroke.colour, stroke.width, dash});
    }
    if (!data.solidMeans.empty())
        entries.push_back(
            {data.solidMeans, Sample::Line, ReportColours::Text, 1.5, FigureDash::Solid});
    if (!data.dashedMeans.empty())
        entries.push_back(
            {data.dashedMeans, Sample::Line, ReportColours::Text, 1.5, FigureDash::Dashed});
    if (!data.folds.empty()) entries.push_back({"fold", Sample::Ring});
    // Four factors a line keep the list as narrow as a species' entry.
    if (foldsListed) {
        std::string list = "folds at";
        // With six folds, the first line reads "folds at" and four factors, and the second the
        // other two. The list is asked for only after a fold's label failed, so there is at least
        // one factor in it.
        for (std::size_t i = 0; i < data.folds.size(); ++i) {
            if (i > 0 && i % 4 == 0) {
                entries.push_back({list, Sample::None});
                list.clear();
            }
            if (!list.empty()) list += ' ';
            list += Factor(data.folds[i].x);
        }
        entries.push_back({list, Sample::None});
    }
    return entries;
}

// The sample is as wide as three letters' height, and a gap as one.
double ReportLayout::LegendEntryWidth(const LegendEntry& entry) const {
    // 24 for the sample and 6 for the gap. Entries without a sample are measured with the same 30
    // though their text starts at the left, which only leaves them room to spare.
    return S(30) + Width(entry.text, LegendSize);
}

void ReportLayout::DrawLegendEntry(const LegendEntry& entry, double x, double top) {
    const double baseline = top + Ascent(LegendSize);
    const double middle = top + LineHeight(LegendSize) / 2;
    if (entry.sample == Sample::Line)
        Path({{x, middle}, {x + S(24), middle}}, entry.colour, entry.width, entry.dash);
    if (entry.sample == Sample::Ring) Ring({x + S(12), middle}, S(4));
    Text(x + (entry.sample == Sample::None ? 0 : S(30)), baseline, entry.text, LegendSize,
         FigureAnchor::Start);
}

void ReportLayout::ChooseRanges() {
    Extent x, temperature, cover, schedule, albedo;
    for (const ReportCurve& curve : data.curves) {
        for (const ReportPiece& piece : curve.pieces) {
            for (std::size_t i = 0; i < piece.x.size() && i < piece.y.size(); ++i) {
                // A point counts only when both its coordinates are finite, as in DrawPiece, so
                // one that is not drawn cannot stretch an axis.
                if (!std::isfinite(piece.x[i]) || !std::isfinite(piece.y[i])) continue;
                x.Include(piece.x[i]);
                (InTemperaturePanel(curve.role) ? temperature : cover).Include(piece.y[i]);
            }
        }
    }
    for (std::size_t i = 0; i < data.scheduleX.size() && i < data.scheduleY.size(); ++i) {
        if (!std::isfinite(data.scheduleY[i])) continue;
        x.Include(data.scheduleX[i]);
        schedule.Include(data.scheduleY[i]);
    }
    for (std::size_t i = 0; i < data.albedoX.size() && i < data.albedoY.size(); ++i) {
        if (!std::isfinite(data.albedoY[i])) continue;
        x.Include(data.albedoX[i]);
        albedo.Include(data.albedoY[i]);
    }
    // Widens the range to take in the optimum even when no temperature comes near it, so that its
    // dotted line falls inside the panel.
    if (data.optimum) temperature.Include(*data.optimum);
    // Unlike the Y ranges, this one is not padded, so the curves run from edge to edge. A single X
    // value is widened, because X divides by the width of the range.
    xRange = x.Empty()     ? AxisRange{0, 1}
             : x.hi > x.lo ? AxisRange{x.lo, x.hi}
                           : PaddedRange(x.lo, x.hi);
    temperatureRange =
        temperature.Empty() ? AxisRange{0, 1} : PaddedRange(temperature.lo, temperature.hi);
    // Cover is read against the whole planet unless it is all small.
    const double coverTop = cover.Empty() || cover.hi <= 0 || cover.hi > 50 ? 100 : cover.hi;
    // Covers up to 12 give a range of 0 to 12, padded to -0.6 to 12.6; covers up to 60 are shown
    // against 100, padded to -5 to 105. The range takes in 0 in either case.
    coverRange = PaddedRange(std::min(0.0, cover.Empty() ? 0.0 : cover.lo), coverTop);
    scheduleRange = schedule.Empty() ? AxisRange{0, 1} : PaddedRange(schedule.lo, schedule.hi);
    albedoRange = albedo.Empty() ? AxisRange{0, 1} : PaddedRange(albedo.lo, albedo.hi);
}

// As many ticks as fit without their labels touching: along X the labels'
// widths, along Y a text row each.
AxisTicks ReportLayout::FitTicks(double lo, double hi, double pixels, bool horizontal) const {
    AxisTicks ticks;
    // Starts from the most ticks and allows fewer until neighbours stand clear of each other. If
    // even two at most do not, the result of the last round is returned, and DrawPanelFrame leaves
    // out labels that collide.
    for (std::int32_t most = 8; most >= 2; --most) {
        // The fewest may not exceed the most, so below four the two are equal at first.
        ticks = NiceTicks(lo, hi, std::min(4, most), most);
        // Fewer ticks rather than a wider range: a small panel widened to
        // hold four would show covers from -100 to 200 %.
        for (std::int32_t fewest = std::min(4, most) - 1;
             fewest >= 2 && (ticks.lo != lo || ticks.hi != hi); --fewest) {
            const AxisTicks fewer = NiceTicks(lo, hi, fewest, most);
            // Taking these ticks restores the asked range, which ends the loop: the largest count
            // that needs no widening wins.
            if (fewer.lo == lo && fewer.hi == hi) ticks = fewer;
        }
        // A step of 10 on a range of 0 to 50 across 200 pixels puts the ticks 40 pixels apart.
        const double spacing = ticks.step / (ticks.hi - ticks.lo) * pixels;
        double needed = LineHeight(TickSize) + S(2);
        if (horizontal) {
            needed = 0;
            // Centred labels reach half their width towards each other, so each pair of neighbours
            // needs half of both widths and a gap; the widest pair decides.
            for (std::size_t i = 0; i + 1 < ticks.labels.size(); ++i)
                needed = std::max(
                    needed,
                    (Width(ticks.labels[i], TickSize) + Width(ticks.labels[i + 1], TickSize)) / 2 +
                        S(8));
        }
        if (spacing >= needed) break;
    }
    return ticks;
}

void ReportLayout::DrawPanelFrame(const Panel& panel, bool xLabels) {
    const FigureBox& p = panel.plot;
    // The grid goes down before the frame, and DrawPlots adds the curves after both, so neither
    // hides data.
    for (const double v : xTicks.values)
        Path({{X(v), p.top}, {X(v), p.bottom}}, ReportColours::Grid, 1);
    for (const double v : panel.ticks.values)
        Path({{p.left, panel.ToY(v)}, {p.right, panel.ToY(v)}}, ReportColours::Grid, 1);
    Path({{p.left, p.top},
          {p.right, p.top},
          {p.right, p.bottom},
          {p.left, p.bottom},
          {p.left, p.top}},
         ReportColours::Frame, 1);

    // Labels that would touch the one before are left out; the fitting
    // above makes that rare.
    double lastTop = std::numeric_limits<double>::infinity();
    // The baseline is moved down by this much so that the middle of the text's box, rather than
    // its foot, is level with the tick.
    const double middle = (Ascent(TickSize) - Descent(TickSize)) / 2;
    for (std::size_t i = 0; i < panel.ticks.values.size(); ++i) {
        const double y = panel.ToY(panel.ticks.values[i]);
        Path({{p.left - S(4), y}, {p.left, y}}, ReportColours::Frame, 1);
        const FigureBox box =
            BoxOf(p.left - S(6), y + middle, panel.ticks.labels[i], TickSize, FigureAnchor::End);
        // Values ascend, so the labels climb the page and each must end above the top of the last
        // one drawn. The tick mark itself is drawn even where the label is left out.
        if (box.bottom + S(1) > lastTop) continue;
        Text(p.left - S(6), y + middle, panel.ticks.labels[i], TickSize, FigureAnchor::End);
        lastTop = box.top;
    }
    if (!xLabels) return;
    double lastRight = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < xTicks.values.size(); ++i) {
        const double x = X(xTicks.values[i]);
        Path({{x, p.bottom}, {x, p.bottom + S(4)}}, ReportColours::Frame, 1);
        const double baseline = p.bottom + LineHeight(TickSize) / 2 + S(2) + Ascent(TickSize);
        const FigureBox box = BoxOf(x, baseline, xTicks.labels[i], TickSize, FigureAnchor::Middle);
        // A label is also left out when it would run past the right edge of the picture. The last
        // one drawn is what counts for the gap, not the last one tried.
        if (box.left < lastRight + S(4) || box.right > figure.width) continue;
        Text(x, baseline, xTicks.labels[i], TickSize, FigureAnchor::Middle);
        lastRight = box.right;
    }
}

void ReportLayout::DrawPiece(const ReportPiece& piece, const Panel& panel, CurveStroke stroke) {
    // Many more points than pixels across are thinned to each column's
    // first, lowest, highest and last, in their order, which draws the
    // same line.
    const std::size_t n = std::min(piece.x.size(), piece.y.size());
    // A column keeps up to four points, so thinning pays only above four per pixel: a plot 600
    // pixels wide draws up to 2400 points as they are.
    const bool thin = double(n) > 4 * std::max(1.0, plotRight - plotLeft);
    std::vector<FigurePoint> line;
    struct Column {
        std::int64_t at = 0;
        // Indices into the piece, not values, so that the points can be put back in their order.
        std::size_t first = 0, low = 0, high = 0, last = 0;
    };
    std::vector<std::size_t> kept;
    std::optional<Column> column;
    auto emitColumn = [&] {
        if (!column) return;
        // One point can play several parts. First 10, low 14, high 12 and last 14 become 10, 12,
        // 14, so none is drawn twice and the line does not run backwards.
        std::vector<std::size_t> order{column->first, column->low, column->high, column->last};
        std::sort(order.begin(), order.end());
        order.erase(std::unique(order.begin(), order.end()), order.end());
        kept.insert(kept.end(), order.begin(), order.end());
        column.reset();
    };
    // Ends the current stretch of line: closes the open column, turns the kept indices into pixels
    // and draws. It is safe to call with nothing kept, since both drawing calls ignore fewer than
    // two points.
    auto flush = [&] {
        emitColumn();
        for (const std::size_t i : kept) line.push_back({X(piece.x[i]), panel.ToY(piece.y[i])});
        kept.clear();
        // The arrowheads must come first, because the next call moves the points away.
        if (piece.arrows) DrawArrows(line, stroke);
        Path(std::move(line), stroke.colour, stroke.width, piece.dash);
        line.clear();
    };
    for (std::size_t i = 0; i < n; ++i) {
        // A value that is not finite breaks the line, so the points on either side of it are not
        // joined.
        if (!std::isfinite(piece.x[i]) || !std::isfinite(piece.y[i])) {
            flush();
            continue;
        }
        if (!thin) {
            kept.push_back(i);
            continue;
        }
        const auto at = std::int64_t(std::floor(X(piece.x[i])));
        // Only a change of column matters, not its direction. A branch that turns back in X opens
        // the same column anew, which keeps both passes apart and in order.
        if (column && column->at != at) emitColumn();
        if (!column) {
            column = Column{at, i, i, i, i};
            continue;
        }
        if (piece.y[i] < piece.y[column->low]) column->low = i;
        if (piece.y[i] > piece.y[column->high]) column->high = i;
        column->last = i;
    }
    flush();
}

// Three arrowheads along the line, at a quarter, half and three quarters of
// its length on the page, each pointing the way the points run.
void ReportLayout::DrawArrows(const std::vector<FigurePoint>& points, CurveStroke stroke) {
    if (points.size() < 2) return;
    // along[i] is the distance on the page from the first point to point i, so it never decreases
    // and can be searched by halves.
    std::vector<double> along{0};
    for (std::size_t i = 1; i < points.size(); ++i)
        along.push_back(along.back() +
                        std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
    const double length = along.back();
    // On a line this short the three heads would crowd together, so it gets none.
    if (length < S(40)) return;
    for (const double fraction : {0.25, 0.5, 0.75}) {
        const double at = fraction * length;
        // With along at 0, 30 and 100, the middle is at 50 and i is 2: the head sits on the piece
        // from point 1 to point 2, at t = 20 / 70. The clamp to at least 1 makes sure there is a
        // point before it.
        const std::size_t i =
            std::size_t(std::lower_bound(along.begin(), along.end(), at) - along.begin());
        const std::size_t j = std::clamp<std::size_t>(i, 1, points.size() - 1);
        const FigurePoint a = points[j - 1], b = points[j];
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        // Repeated points have no direction, and dividing by their distance would give none
        // either.
        if (d == 0) continue;
        const double t = std::clamp((at - along[j - 1]) / d, 0.0, 1.0);
        const FigurePoint tip{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        const double ux = (b.x - a.x) / d, uy = (b.y - a.y) / d;
        const double back = S(8), half = S(3.5);
        // The head is a triangle with its tip on the line: from the tip back along (ux, uy), then
        // to either side along the perpendicular (-uy, ux).
        Path({tip,
              {tip.x - back * ux - half * uy, tip.y - back * uy + half * ux},
              {tip.x - back * ux + half * uy, tip.y - back * uy - half * ux},
              tip},
             stroke.colour, 1, FigureDash::Solid, true);
    }
}

void ReportLayout::DrawOptimum(const Panel& panel) {
    if (!data.optimum) return;
    const double y = panel.ToY(*data.optimum);
    Path({{panel.plot.left, y}, {panel.plot.right, y}}, ReportColours::Optimum, 1,
         FigureDash::Dotted);
    const std::string label = "optimum " + Shortest(*data.optimum) + " \u00B0C";
    const double inset = S(4);
    // Tried in turn: above the line at the right, below it at the right, above it at the left. If
    // none fits, the line is left without its label and the layout goes on.
    PlaceLabel(label,
               {{panel.plot.right - inset, y - S(3)},
                {panel.plot.right - inset, y + S(3) + LineHeight(TickSize)},
                {panel.plot.left + inset + Width(label, TickSize), y - S(3)}},
               panel.plot);
}

// A label's box stands with its bottom right corner at the first anchor
// where it fits inside the plot and clear of every label already there.
bool ReportLayout::PlaceLabel(const std::string& text, const std::vector<FigurePoint>& anchors,
                              const FigureBox& inside) {
    // Text stands on its baseline, so raising it by the descent puts the bottom of the box at the
    // anchor.
    const double descent = Descent(TickSize);
    for (const FigurePoint& anchor : anchors) {
        const FigureBox box =
            BoxOf(anchor.x, anchor.y - descent, text, TickSize, FigureAnchor::End);
        if (box.left < inside.left || box.top < inside.top || box.right > inside.right ||
            box.bottom > inside.bottom)
            continue;
        // Kept a little apart, so that two labels never read as one.
        const FigureBox apart{box.left - S(3), box.top - S(1), box.right + S(3), box.bottom + S(1)};
        if (std::any_of(placed.begin(), placed.end(),
                        [&](const FigureBox& other) { return other.Overlaps(apart); }))
            continue;
        Text(anchor.x, anchor.y - descent, text, TickSize, FigureAnchor::End, ReportColours::Text);
        // The box is stored without its margin, since the margin is added to each new label when
        // it is tested.
        placed.push_back(box);
        return true;
    }
    return false;
}

// Every fold is ringed in both panels; its factor is written beside the
// ring in the temperature panel where it fits. False when one did not.
bool ReportLayout::DrawFolds(const Panel& temperature, const Panel& cover) {
    bool allLabelled = true;
    const double r = S(4);
    for (const ReportFold& fold : data.folds) {
        const double x = X(fold.x);
        // A ring is skipped in a panel where the fold has no finite value, without affecting the
        // other panel.
        for (const double y : {temperature.ToY(fold.temperature), cover.ToY(fold.cover)})
            if (std::isfinite(y)) Ring({x, y}, r);
        const double y = temperature.ToY(fold.temperature);
        const std::string label = Factor(fold.x);
        const double w = Width(label, TickSize);
        const double h = LineHeight(TickSize);
        // Unlike &&, this still calls PlaceLabel after an earlier failure, so the remaining folds
        // get their labels. The places tried are right above, left above, right below and left
        // below the ring.
        allLabelled &= PlaceLabel(label,
                                  {{x + r + S(2) + w, y - r},
                                   {x - r - S(2), y - r},
                                   {x + r + S(2) + w, y + r + h},
                                   {x - r - S(2), y + r + h}},
                                  temperature.plot);
    }
    return allLabelled;
}

ReportLayout::Rows ReportLayout::MeasureRows() const {
    Rows r{};
    r.pad = S(12);
    r.legend = LineHeight(LegendSize) + S(4);
    r.tick = LineHeight(TickSize);
    // The half row leaves space for the upper half of a Y label at the very top of the plot; the
    // panel's title stands above that.
    r.header = r.tick / 2 + LineHeight(LabelSize) + S(4);
    // The X labels start below the half row the lowest Y label hangs under
    // the plot.
    r.xLabelsTop = r.tick / 2 + S(2);
    r.bottomAxis = r.xLabelsTop + r.tick + S(6) + LineHeight(LabelSize);
    return r;
}

// What a page too small for everything gives up, in this order: a run's
// luminosity panel (its range is in the caption), then the title's size
// and weight, then the mean albedo's panel, then each panel's room down to
// a single row.
ReportLayout::Fit ReportLayout::ChooseFit() const {
    // The plots start with room for two rows of tick labels each; these are least heights, and
    // StackPanels shares out whatever more there is.
    Fit fit{!data.scheduleX.empty(), TitleSize, true, 2 * rows.tick, !data.albedoX.empty()};
    // Reads fit by reference, so each test sees what has been given up so far. A step already
    // taken is not undone, even if a later one would have been enough. The legend is not counted
    // here: PlanLegend works with what remains.
    const auto fits = [&] {
        const std::int32_t panels = fit.Panels();
        return rows.pad + TitleHeight(fit) + panels * (rows.header + fit.leastPlot) +
                   (panels - 1) * (rows.tick / 2) + rows.bottomAxis + rows.pad <=
               figure.height;
    };
    if (!fits()) fit.schedule = false;
    if (!fits()) {
        fit.titleSize = TickSize;
        fit.titleBold = false;
    }
    if (!fits()) fit.albedo = false;
    if (!fits()) fit.leastPlot = rows.tick;
    return fit;
}

std::vector<std::string> ReportLayout::TitleLines(const Fit& fit) const {
    // ChooseFit and DrawTitle both wrap through here with the same fit, so the height reckoned
    // with is the height drawn.
    return Wrap(data.title, fit.titleSize, fit.titleBold, figure.width - 2 * rows.pad);
}

double ReportLayout::TitleHeight(const Fit& fit) const {
    const std::size_t lines = TitleLines(fit).size();
    // Must add up to what DrawTitle advances by: a line and a gap of 2 for each line, then 6 once.
    // An empty title takes no height.
    return double(lines) * (LineHeight(fit.titleSize) + S(2)) + (lines == 0 ? 0 : S(6));
}

// The title, wrapped to the chart's width; returns where the plots start.
double ReportLayout::DrawTitle(const Fit& fit) {
    double top = rows.pad;
    const std::vector<std::string> lines = TitleLines(fit);
    for (const std::string& line : lines) {
        Text(figure.width / 2, top + Ascent(fit.titleSize), line, fit.titleSize,
             FigureAnchor::Middle, ReportColours::Text, fit.titleBold);
        top += LineHeight(fit.titleSize) + S(2);
    }
    if (!lines.empty()) top += S(6);
    return top;
}

// The legend beside the plots when it leaves them most of the width, else
// under them in rows; entries that do not fit give way to a count of them.
ReportLayout::LegendPlan ReportLayout::PlanLegend(bool foldsListed, double room,
                                                  double leastPanels) const {
    LegendPlan plan;
    plan.entries = LegendEntries(foldsListed);
    for (const LegendEntry& entry : plan.entries)
        plan.width = std::max(plan.width, LegendEntryWidth(entry));
    // On a chart 800 wide, entries up to 240 wide go beside the plots; anything wider sends the
    // whole legend below.
    plan.beside = plan.width <= LegendBesideFraction * figure.width;
    const auto pack = [&](const std::vector<LegendEntry>& list) {
        std::vector<std::vector<std::size_t>> packed;
        double used = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const double w = LegendEntryWidth(list[i]) + S(16);
            // Beside the plots each entry has its own row. Below them a row is filled until the
            // next entry would pass the margin; the extra 16 allows for the gap after the last
            // entry, which needs no space.
            if (plan.beside || packed.empty() || used + w > figure.width - 2 * rows.pad + S(16)) {
                packed.emplace_back();
                used = 0;
            }
            packed.back().push_back(i);
            used += w;
        }
        return packed;
    };
    // Below the plots the legend takes height from the panels, so it gets only what they can spare
    // beyond their least.
    const double rowsRoom = plan.beside ? room : room - leastPanels - S(8);
    // The limit at zero comes before the conversion, because a negative value has no meaning as an
    // unsigned count.
    const auto rowsAllowed = std::size_t(std::max(0.0, std::floor(rowsRoom / rows.legend)));
    plan.rows = pack(plan.entries);
    const std::size_t all = plan.entries.size();
    std::size_t shown = plan.entries.size();
    // With ten entries and four rows beside the plots, this runs until three are shown and the
    // fourth row reads "+7 more". Resizing also removes the count added in the round before. Where
    // no row is allowed, it goes on until the legend is empty.
    while (plan.rows.size() > rowsAllowed && shown > 0) {
        --shown;
        plan.entries.resize(shown);
        if (rowsAllowed > 0) {
            std::string more = std::to_string(all - shown);
            more.insert(0, 1, '+');
            more += " more";
            plan.entries.push_back({std::move(more), Sample::None});
        }
        plan.rows = pack(plan.entries);
    }
    return plan;
}

void ReportLayout::DrawLegend(const LegendPlan& plan, double besideTop) {
    if (plan.beside) {
        // Uses the width of the full list, the same one StackPanels reserves, so the legend stays
        // clear of the plots even when its widest entry was dropped.
        const double x = figure.width - rows.pad - plan.width;
        double rowTop = besideTop;
        for (const LegendEntry& entry : plan.entries) {
            DrawLegendEntry(entry, x, rowTop);
            rowTop += rows.legend;
        }
        return;
    }
    // Placed from the bottom margin upwards, so the legend ends there however many rows it has.
    double rowTop = figure.height - rows.pad - double(plan.rows.size()) * rows.legend;
    for (const std::vector<std::size_t>& row : plan.rows) {
        double x = rows.pad;
        for (const std::size_t i : row) {
            DrawLegendEntry(plan.entries[i], x, rowTop);
            x += LegendEntryWidth(plan.entries[i]) + S(16);
        }
        rowTop += rows.legend;
    }
}

// Panels stacked from the top down, each under its title, sharing the
// room the small panels leave; then the plots start right of
// the widest Y label and end before the legend, or half the last X label
// short of the edge.
void ReportLayout::StackPanels(const std::vector<Panel*>& stack,
                               const std::vector<const Panel*>& small, const Fit& fit, double top,
                               double bottom, const LegendPlan& legend) {
    const auto panels = double(stack.size());
    const double plotRoom =
        std::max(0.0, bottom - top - panels * rows.header - (panels - 1) * (rows.tick / 2));
    const auto isSmall = [&](const Panel* panel) {
        return std::find(small.begin(), small.end(), panel) != small.end();
    };
    const auto smalls = double(std::count_if(stack.begin(), stack.end(), isSmall));
    // With 500 pixels for plots and one small panel, that panel gets 80 and the two main ones 210
    // each. The division by two relies on the temperature and cover panels being in the stack.
    const double smallHeight = smalls > 0 ? std::max(fit.leastPlot, plotRoom * 0.16) : 0;
    const double mainHeight = std::max(fit.leastPlot, (plotRoom - smalls * smallHeight) / 2);
    double y = top;
    for (Panel* panel : stack) {
        const double height = isSmall(panel) ? smallHeight : mainHeight;
        panel->plot.top = y + rows.header;
        panel->plot.bottom = panel->plot.top + height;
        panel->ticks = FitTicks(panel->range.lo, panel->range.hi, height, false);
        // The ticks may have needed a wider range, and ToY has to use the same one or the ticks
        // would fall outside the plot.
        panel->range = {panel->ticks.lo, panel->ticks.hi};
        y = panel->plot.bottom + rows.tick / 2;
    }

    // The Y labels are known only once each panel's height has settled its ticks, so this comes
    // after the stacking. All panels share the widest label, which lines up their X axes.
    double labelWidth = 0;
    for (const Panel* panel : stack)
        for (const std::string& label : panel->ticks.labels)
            labelWidth = std::max(labelWidth, Width(label, TickSize));
    plotLeft = rows.pad + labelWidth + S(6);
    // The fitted X ticks depend on the plot's width, and the width on the last X label. A first
    // guess at the ticks breaks the circle; the real ones are fitted below, once the width is
    // known.
    const AxisTicks xGuess = NiceTicks(xRange.lo, xRange.hi);
    const double lastHalf = Width(xGuess.labels.back(), TickSize) / 2;
    plotRight = legend.beside ? figure.width - rows.pad - legend.width - S(16) - lastHalf / 2
                              : figure.width - rows.pad - lastHalf;
    // Keeps the plot from having no width or a negative one when labels and legend take up the
    // page.
    plotRight = std::max(plotRight, plotLeft + S(1));
    for (Panel* panel : stack) {
        panel->plot.left = plotLeft;
        panel->plot.right = plotRight;
    }
    xTicks = FitTicks(xRange.lo, xRange.hi, plotRight - plotLeft, true);
    // Changes the range that X maps from, so nothing may be placed along X before this.
    xRange = {xTicks.lo, xTicks.hi};
}

// One attempt at the whole chart below the title; false when a fold's
// label found no room in the plot.
bool ReportLayout::DrawPlots(const Fit& fit, double top, bool foldsListed) {
    const std::int32_t panels = fit.Panels();
    const double leastPanels =
        panels * (rows.header + fit.leastPlot) + (panels - 1) * (rows.tick / 2);
    // The height between the title and the X axis's labels, from which the plots and a legend
    // below them are both taken.
    const double room = figure.height - rows.pad - rows.bottomAxis - top;
    const LegendPlan legend = PlanLegend(foldsListed, room, leastPanels);
    const double legendBelow = legend.beside ? 0 : double(legend.rows.size()) * rows.legend + S(8);

    Panel temperature{{}, temperatureRange, {}, "Temperature (\u00B0C)"};
    Panel cover{{}, coverRange, {}, "Cover (% of the planet)"};
    Panel albedo{{}, albedoRange, {}, "Mean albedo of the living daisies"};
    Panel schedule{{}, scheduleRange, {}, "Luminosity (\u00D7 reference)"};
    std::vector<Panel*> stack{&temperature, &cover};
    if (fit.albedo) stack.push_back(&albedo);
    if (fit.schedule) stack.push_back(&schedule);
    // The small panels are named whether or not they are in the stack; StackPanels counts only
    // those it finds there.
    StackPanels(stack, {&albedo, &schedule}, fit, top,
                figure.height - rows.pad - legendBelow - rows.bottomAxis, legend);

    for (Panel* panel : stack) {
        Text(rows.pad, panel->plot.top - rows.tick / 2 - S(4) - Descent(LabelSize), panel->title,
             LabelSize, FigureAnchor::Start, ReportColours::Text, true);
        // The panels share one X axis, so only the lowest carries its labels.
        DrawPanelFrame(*panel, panel == stack.back());
    }
    const double xTitle =
        stack.back()->plot.bottom + rows.xLabelsTop + rows.tick + S(6) + Ascent(LabelSize);
    Text((plotLeft + plotRight) / 2, xTitle, AxisTitle(data.xAxis), LabelSize, FigureAnchor::Middle,
         ReportColours::Text, true);

    // Boxes left from a first attempt belong to another layout and would keep labels out of free
    // places.
    placed.clear();
    // Comes before the folds, so its label has the first choice of place and theirs must avoid it.
    DrawOptimum(temperature);
    for (std::size_t i = 0; i < data.curves.size(); ++i) {
        const ReportCurve& curve = data.curves[i];
        const Panel& panel = InTemperaturePanel(curve.role) ? temperature : cover;
        for (const ReportPiece& piece : curve.pieces) DrawPiece(piece, panel, StrokeAt(i));
    }
    if (fit.schedule) {
        ReportPiece line{data.scheduleX, data.scheduleY, FigureDash::Solid, false};
        DrawPiece(line, schedule, {ReportColours::Schedule, 1.2});
    }
    if (fit.albedo) {
        ReportPiece line{data.albedoX, data.albedoY, FigureDash::Solid, false};
        DrawPiece(line, albedo, {ReportColours::MeanAlbedo, 1.5});
    }
    // After the curves, so that the rings and factors are painted on top of them.
    const bool allLabelled = DrawFolds(temperature, cover);
    DrawLegend(legend, temperature.plot.top);
    return allLabelled;
}

Figure ReportLayout::Draw() {
    ChooseRanges();
    const Fit fit = ChooseFit();
    const double top = DrawTitle(fit);

    // Folds that find no room for their labels in the plot are listed in
    // the legend, which needs the plot: lay out once without that entry,
    // and again with it if it proves needed.
    const Figure titled = figure;
    const AxisRange dataX = xRange;
    // The second attempt's result is not needed: with the folds listed in the legend, a label
    // missing from the plot loses nothing.
    if (!DrawPlots(fit, top, false)) {
        figure = titled;
        // The first attempt left the range of its ticks here; starting from that could widen the
        // axis again.
        xRange = dataX;
        DrawPlots(fit, top, true);
    }
    // A member is not moved from by a plain return, so the move is spelled out to spare a copy of
    // all the items.
    return std::move(figure);
}

}  // namespace

Figure LayoutReport(const ReportData& data, const TextMeasure& measure, ReportSize size) {
    // The layout is a temporary that refers to data and measure for this call only; the returned
    // figure owns its texts and points.
    return ReportLayout(data, measure, size).Draw();
}

const char* AxisTitle(ReportX axis) {
    return axis == ReportX::Step ? "Step" : "Luminosity (\u00D7 reference)";
}
