// The report chart: ticks at nice numbers, a layout whose texts never
// overlap, curves where their data say, and the same picture as PNG and SVG.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "colourmap.h"
#include "figuresvg.h"
#include "niceticks.h"
#include "reportchart.h"
#include "reportof.h"
#include "reportpicture.h"
#include "steadystates.h"
#include "svgrender.h"
#include "sweepparameters.h"
#include "timerun.h"

namespace {

// --- Ticks ---------------------------------------------------------------

struct TickCase {
    // Bounds handed to NiceTicks as they stand; they may be equal, but must be finite and in
    // order.
    double lo, hi;
    std::vector<std::string> labels;  // empty: only the general rules
};

class NiceTicksTest : public testing::TestWithParam<TickCase> {};

TEST_P(NiceTicksTest, NiceStepsInsideTheRangeWithDistinctLabels) {
    const TickCase& c = GetParam();
    const AxisTicks ticks = NiceTicks(c.lo, c.hi);
    // An empty list cannot mean that no labels are expected, because at least four ticks are
    // demanded below. That leaves it free to mean that the exact labels are not checked.
    if (!c.labels.empty()) {
        EXPECT_EQ(ticks.labels, c.labels);
    }
    // From 0.1 to 19.9 a step of 5 puts only 5, 10 and 15 inside the bounds, one short of four, so
    // that case expects the axis widened to 0 to 20, with five ticks.
    ASSERT_GE(ticks.values.size(), 4u);
    EXPECT_LE(ticks.values.size(), 8u);
    // 1, 2 or 5 times a power of ten.
    const double mantissa = ticks.step / std::pow(10, std::floor(std::log10(ticks.step)));
    // A step of 20 has a log10 of about 1.3, so it is divided by 10 to the power 1 and leaves 2.
    // Both pow and the division can round, hence a tolerance and not an exact match.
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9)
        << ticks.step;
    // A range widened for its ticks holds the one asked for.
    EXPECT_LE(ticks.lo, c.lo);
    EXPECT_GE(ticks.hi, c.hi);
    for (const double v : ticks.values) {
        EXPECT_GE(v, ticks.lo);
        EXPECT_LE(v, ticks.hi);
        // std::remainder measures to the nearest multiple on either side, so a tick a rounding
        // error below its multiple gives a tiny negative number, where fmod would give almost a
        // whole step. The tolerance scales with the step, which is 1e-9 in one case and 1e12 in
        // another.
        EXPECT_NEAR(std::remainder(v, ticks.step), 0, ticks.step * 1e-6);
    }
    // A set drops repeats, so it comes out smaller than the list as soon as two ticks are rounded
    // to the same text.
    EXPECT_EQ(std::set<std::string>(ticks.labels.begin(), ticks.labels.end()).size(),
              ticks.labels.size());
}

// The cases with equal bounds have no width to divide, so the range must be widened around the
// value. Zero defeats widening by a fraction of the value, and 1e300 defeats widening by a small
// fixed amount, which is lost in rounding.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NiceTicksTest,
    testing::Values(TickCase{0.4, 2.4, {"0.5", "1.0", "1.5", "2.0"}},
                    TickCase{0, 100, {"0", "20", "40", "60", "80", "100"}},
                    TickCase{-47.2, 61.9, {"-40", "-20", "0", "20", "40", "60"}},
                    TickCase{0, 20000, {"0", "5000", "10000", "15000", "20000"}},
                    TickCase{1e-9, 7e-9, {"1e-9", "2e-9", "3e-9", "4e-9", "5e-9", "6e-9", "7e-9"}},
                    TickCase{0, 3e12, {"0", "1e12", "2e12", "3e12"}}, TickCase{-3e-3, -1e-3, {}},
                    TickCase{22.5, 22.5, {}}, TickCase{0, 0, {}},
                    TickCase{0.1, 19.9, {"0", "5", "10", "15", "20"}}, TickCase{1e300, 1e300, {}}));

// NaN and infinity are tried in both places, so each bound needs its own check. NaN compares false
// with everything, and a plain test for lo > hi would let it through.
TEST(NiceTicksTest, RefusesBoundsThatAreNotNumbersOrOutOfOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& [lo, hi] :
         std::vector<std::pair<double, double>>{{nan, 1}, {0, nan}, {-inf, 0}, {0, inf}, {2, 1}})
        EXPECT_THROW(NiceTicks(lo, hi), std::invalid_argument) << lo << " " << hi;
}

// --- Colours ---------------------------------------------------------------

double Lightness(FigureColour c) {
    // Shifts bind tighter than &, so each term takes one byte of 0xRRGGBB. The weights add up to
    // 1, which keeps the result between 0 and 255; pure red, 0xFF0000, gives 0.299 * 255, about
    // 76.
    return 0.299 * (c >> 16 & 0xFF) + 0.587 * (c >> 8 & 0xFF) + 0.114 * (c & 0xFF);
}

// The albedos are not sorted, so colours handed out by position would fail: colour i has to follow
// the value of albedo i.
TEST(SpeciesColoursTest, DarkestDaisyDarkestAndApartInGreyscale) {
    const std::vector<double> albedos{0.8, 0.2, 0.5, 0.35, 0.65, 0.25, 0.3, 0.45, 0.55, 0.7};
    const std::vector<FigureColour> colours = SpeciesColours(albedos);
    for (std::size_t i = 0; i < albedos.size(); ++i)
        for (std::size_t j = 0; j < albedos.size(); ++j)
            if (albedos[i] < albedos[j]) {
                // The margin of 8 holds between neighbours too, so ten albedos, with nine gaps,
                // need more than 72 of the 255 grey levels from the darkest to the lightest.
                EXPECT_LT(Lightness(colours[i]) + 8, Lightness(colours[j])) << i << " " << j;
            }
}

// --- Layout --------------------------------------------------------------

std::vector<double> SpreadAlbedos(const SweepParameters& p) {
    // Reads the albedos back from a world set up with the same parameters, so the spread between
    // black and white is not worked out a second time here. Covers are asked for from 1, so
    // element 0 of the result belongs to daisy 1; with no species the result is empty.
    TDaisyWld world(nullptr);
    Apply(p, world);
    world.Setup(p.species, p.white, p.black);
    std::vector<double> albedos;
    for (std::int32_t i = 1; i <= p.species; ++i) albedos.push_back(world.GetCover(i).Albedo);
    return albedos;
}

// One flag sets both memory and heatThenCool, so a loop has a rising and a falling branch. The
// albedos come from the same parameters as the sweep, which keeps them in step with the number of
// species.
ReportData Sweep(std::int32_t species, bool loop, std::string title = "A sweep") {
    SweepParameters p;
    p.species = species;
    p.memory = loop;
    p.heatThenCool = loop;
    p.luminosity = TLumRange{0.5, 2.2, 301};
    return SweepReport(RunSweep(p), SpreadAlbedos(p), p.optimumTemp, std::move(title));
}

// Fills the table by formula and runs no model, so the curves are known: over 401 rows the
// luminosity goes from 0.6 to 1.4, the temperature from -10 to 30, and the total cover swings
// between 10 and 90.
ReportData Run(std::int32_t species) {
    SweepParameters p;
    p.species = species;
    RunTable table;
    table.species = species;
    for (std::int64_t step = 0; step <= 400; ++step) {
        RunTable::Row row;
        row.step = step;
        row.luminosity = 0.6 + 0.002 * double(step);
        row.temperature = -10 + 0.1 * double(step);
        row.ifNoLife = -30 + 0.15 * double(step);
        row.allDaisy = 50 + 40 * std::sin(double(step) / 50);
        // With species 0 nothing is assigned, so the quotient by zero, an infinity in IEEE
        // arithmetic, is never stored.
        row.daisy.assign(std::size_t(species), row.allDaisy / species);
        table.rows.push_back(row);
    }
    return RunReport(table, SpreadAlbedos(p), p.optimumTemp, "A run");
}

// The planet goes both to the tracing and to the report, so its albedos, constants and floor must
// be filled in before either call.
ReportData States(std::int32_t species) {
    SweepParameters p;
    p.species = species;
    TStatePlanet planet;
    planet.Albedos = SpreadAlbedos(p);
    planet.Constants = p.Constants();
    planet.Floor = 0;
    return StatesReport(TraceStates(planet, 0.4, 2.4, 0.01), planet, "Steady states");
}

// The pointers lead into figure.items, so the figure must outlive the result and stay unchanged
// while it is in use. Passing a temporary would compile and leave them dangling.
std::vector<const FigureText*> Texts(const Figure& figure) {
    std::vector<const FigureText*> texts;
    for (const FigureItem& item : figure.items)
        if (const auto* text = std::get_if<FigureText>(&item)) texts.push_back(text);
    return texts;
}

struct LayoutCase {
    const char* name;
    // A plain function pointer: Run and States fit directly, and the lambdas convert to it only as
    // long as they capture nothing.
    ReportData (*make)(std::int32_t species);
};

const LayoutCase LayoutCases[] = {
    {"sweep", [](std::int32_t n) { return Sweep(n, false); }},
    {"loop", [](std::int32_t n) { return Sweep(n, true); }},
    {"run", Run},
    {"mutating run",
     [](std::int32_t n) {
         ReportData data = Run(n);
         // Where no daisy lives there is no mean albedo: a gap.
         for (std::size_t i = 0; i < data.scheduleX.size(); ++i) {
             // The X value is added inside the gap as well, so both lists keep the same length;
             // only Y turns to NaN, for points 101 to 139.
             data.albedoX.push_back(data.scheduleX[i]);
             data.albedoY.push_back(i > 100 && i < 140 ? std::nan("")
                                                       : 0.5 + 0.1 * std::sin(double(i) / 30));
         }
         return data;
     }},
    {"states", States},
    {"long title",
     [](std::int32_t n) {
         // Tries both kinds of line breaking: most of the title can wrap at spaces, but its last
         // word is long and has none.
         return Sweep(n, false,
                      "10 species, heat then cool, memory, death rate 0.25, insulation 1.5e9, "
                      "optimum 25, seed cover 0.002, floor 0.001, settled to equilibrium, "
                      "luminosity 0.4..2.4:2001/an-unbroken-path-of-many-letters");
     }},
};

// Every text inside the page and clear of every other, for every kind of
// chart, every number of species, and sizes down to the smallest.
TEST(ReportLayoutTest, TextsNeverOverlapOrLeaveThePage) {
    const QtTextMeasure measure;
    for (const LayoutCase& c : LayoutCases) {
        for (std::int32_t species = 0; species <= 10; ++species) {
            // Built once for each number of species and then laid out at all five sizes, since
            // building it can mean running a whole sweep. Six kinds, eleven counts and five sizes
            // make 330 layouts.
            const ReportData data = c.make(species);
            for (const auto& [w, h] : {std::pair{800.0, 600.0},
                                       {320.0, 240.0},
                                       {480.0, 360.0},
                                       {1600.0, 400.0},
                                       {400.0, 900.0}}) {
                const Figure figure = LayoutReport(data, measure, {w, h, 1});
                const std::vector<const FigureText*> texts = Texts(figure);
                SCOPED_TRACE(std::string(c.name) + ", species " + std::to_string(species) + ", " +
                             std::to_string(int(w)) + "x" + std::to_string(int(h)));
                for (std::size_t i = 0; i < texts.size(); ++i) {
                    const FigureBox& box = texts[i]->box;
                    EXPECT_GE(box.left, 0) << texts[i]->text;
                    EXPECT_GE(box.top, 0) << texts[i]->text;
                    EXPECT_LE(box.right, figure.width) << texts[i]->text;
                    EXPECT_LE(box.bottom, figure.height) << texts[i]->text;
                    // Starting at i + 1 compares each pair once and no text with itself.
                    for (std::size_t j = i + 1; j < texts.size(); ++j)
                        EXPECT_FALSE(box.Overlaps(texts[j]->box))
                            << '"' << texts[i]->text << "\" and \"" << texts[j]->text << '"';
                }
            }
        }
    }
}

// A panel too small for four ticks takes fewer rather than a wider range:
// the cover's axis stays within its padded 0 to 100 %, at the sizes the page
// lays a chart out at (its window's 601 x 305, a phone's square at ratio 3)
// and the smallest.
TEST(ReportLayoutTest, SmallPanelsKeepTheirRange) {
    const QtTextMeasure measure;
    for (const ReportSize& size :
         {ReportSize{601, 305, 1}, ReportSize{344, 344, 3}, ReportSize{320, 240, 1}}) {
        const Figure figure = LayoutReport(Sweep(2, false), measure, size);
        SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        // If the title is not found, this stays infinite, no label lies below it, and the count of
        // ticks further down fails instead of the test passing on nothing.
        double coverTitle = std::numeric_limits<double>::infinity();
        for (const FigureText* text : Texts(figure))
            if (text->text == "Cover (% of the planet)") coverTitle = text->y;
        std::vector<double> ticks;
        for (const FigureText* text : Texts(figure)) {
            char* end = nullptr;
            const double v = std::strtod(text->text.c_str(), &end);
            // Y grows downwards, so a greater y is below the cover's title and leaves out the
            // temperature panel above. The end anchor picks the Y labels from the centred X
            // labels, and the end pointer rejects texts that only begin with a number.
            if (*end == '\0' && text->anchor == FigureAnchor::End && text->y > coverTitle)
                ticks.push_back(v);
        }
        ASSERT_GE(ticks.size(), 2u);
        for (const double v : ticks) {
            // The padding is 5 on either side of 0 to 100. An axis stretched to find more round
            // numbers, say to 150, would put a label outside and squeeze the curves.
            EXPECT_GE(v, -5);
            EXPECT_LE(v, 105);
        }
    }
}

// The texts a person reads the chart by are there.
TEST(ReportLayoutTest, NamesWhatIsPlottedInWhichUnits) {
    const QtTextMeasure measure;
    const Figure figure = LayoutReport(Sweep(2, true), measure);
    // Looked up as whole strings, so a label that was cut, wrapped or given another unit counts as
    // absent.
    std::set<std::string> texts;
    for (const FigureItem& item : figure.items)
        if (const auto* text = std::get_if<FigureText>(&item)) texts.insert(text->text);
    for (const char* expected :
         {"Temperature (\u00B0C)", "Cover (% of the planet)", "Luminosity (\u00D7 reference)",
          "Daisy 1, albedo 0.2", "Daisy 2, albedo 0.8", "If no life", "All daisy", "rising",
          "falling", "optimum 22.5 \u00B0C", "A sweep"})
        EXPECT_TRUE(texts.count(expected)) << expected;
}

// A curve's points read back through the axis's tick labels to within half
// a pixel of the data.
TEST(ReportLayoutTest, CurvesMapBackThroughTheTicks) {
    const QtTextMeasure measure;
    ReportData data;
    data.curves.push_back({"Temperature",
                           CurveRole::Temperature,
                           0,
                           {{{0.5, 1.0, 1.7, 2.3}, {-12, 3, 18.5, 41}, FigureDash::Solid, false}}});
    const Figure figure = LayoutReport(data, measure);
    // Tick labels stand centred under their tick (X) or end left of it,
    // centred on it (Y); the first panel's Y labels come first.
    std::vector<std::pair<double, double>> xTicks, yTicks;  // value, pixel
    for (const FigureItem& item : figure.items) {
        const auto* text = std::get_if<FigureText>(&item);
        if (!text || text->bold) continue;
        char* end = nullptr;
        const double v = std::strtod(text->text.c_str(), &end);
        if (*end != '\0') continue;
        if (text->anchor == FigureAnchor::Middle) xTicks.emplace_back(v, text->x);
        // Only the first two are kept, because later panels have other scales and mixing them
        // would spoil the mapping.
        if (text->anchor == FigureAnchor::End && yTicks.size() < 2)
            yTicks.emplace_back(v, (text->box.top + text->box.bottom) / 2);
    }
    ASSERT_GE(xTicks.size(), 2u);
    ASSERT_EQ(yTicks.size(), 2u);
    // Draws a straight line through the first and last tick, and beyond them for points outside.
    // With 10 at pixel 200 and 20 at pixel 100, pixel 150 gives 10 + (-50 / -100) * 10 = 15, so it
    // works for Y too, where pixels fall as values rise.
    const auto map = [](const std::vector<std::pair<double, double>>& ticks, double pixel) {
        const auto [v0, p0] = ticks.front();
        const auto [v1, p1] = ticks.back();
        return v0 + (pixel - p0) / (p1 - p0) * (v1 - v0);
    };
    const auto* curve = std::get_if<FigurePath>(
        &*std::find_if(figure.items.begin(), figure.items.end(), [](const FigureItem& item) {
            const auto* p = std::get_if<FigurePath>(&item);
            return p && p->colour == ReportColours::Temperature;
        }));
    ASSERT_NE(curve, nullptr);
    // The loop below pairs drawn point i with data point i, so none may be dropped or added. The
    // count also catches another path of the same colour being found first, such as a two-point
    // legend line.
    ASSERT_EQ(curve->points.size(), 4u);
    const ReportPiece& piece = data.curves[0].pieces[0];
    const double xPerPixel = (xTicks.back().first - xTicks.front().first) /
                             (xTicks.back().second - xTicks.front().second);
    // The pixels are subtracted the other way round from X, because a higher value has a smaller
    // y.
    const double yPerPixel = (yTicks.back().first - yTicks.front().first) /
                             (yTicks.front().second - yTicks.back().second);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(map(xTicks, curve->points[i].x), piece.x[i], 0.5 * std::fabs(xPerPixel));
        EXPECT_NEAR(map(yTicks, curve->points[i].y), piece.y[i], 0.5 * std::fabs(yPerPixel));
    }
}

// A run of many more steps than pixels draws no more points than the
// columns need, and still reaches each column's extremes.
TEST(ReportLayoutTest, LongRunsThinnedToTheirColumns) {
    const QtTextMeasure measure;
    ReportData data;
    data.xAxis = ReportX::Step;
    ReportPiece piece;
    for (int i = 0; i <= 200000; ++i) {
        piece.x.push_back(i);
        // Each spike is a single point, one in every 1000, on a sine between 40 and 60. Thinning
        // that kept every n-th point would lose most of them.
        piece.y.push_back(i % 1000 == 500 ? 100 : 50 + std::sin(i / 3000.0) * 10);
    }
    data.curves.push_back({"All daisy", CurveRole::AllDaisy, 0, {piece}});
    const Figure figure = LayoutReport(data, measure);
    for (const FigureItem& item : figure.items) {
        const auto* path = std::get_if<FigurePath>(&item);
        // Paths of fewer than three points are passed over, so a short line in the same colour, as
        // in a legend, is not taken for the curve.
        if (!path || path->colour != ReportColours::AllDaisy || path->points.size() < 3) continue;
        EXPECT_LT(path->points.size(), 4u * 800);
        double top = std::numeric_limits<double>::infinity();
        for (const FigurePoint& p : path->points) top = std::min(top, p.y);
        // The spikes to 100 % are kept: the highest point is the plot's
        // 100 % line, far above the sine's.
        double lowest = -std::numeric_limits<double>::infinity();
        for (const FigurePoint& p : path->points) lowest = std::max(lowest, p.y);
        // With the spikes the curve spans about 60 units, from 40 to 100; without them the sine
        // alone spans 20, a third of the height.
        EXPECT_GT(lowest - top, 100);
    }
}

// --- Surfaces ------------------------------------------------------------

// Both surfaces draw one figure: blocks of 8 x 8 pixels have nearly the same
// ink, whatever the two renderers' antialiasing and hinting.
TEST(ReportSurfacesTest, PngAndSvgAgree) {
    const QtTextMeasure measure;
    const Figure figure = LayoutReport(Sweep(3, true), measure);
    const QImage png = FigureImage(figure);
    std::string problem;
    // Rendered at the PNG's own size, so that the same pixel position shows the same part of the
    // figure in both.
    const QImage svg = RenderSvg(FigureSvg(figure), png.width(), png.height(), problem);
    ASSERT_FALSE(svg.isNull()) << problem;
    ASSERT_EQ(svg.size(), png.size());
    int blocks = 0, differing = 0;
    // Blocks that would stick out past the edge are left out. A page of 800 x 600 gives 100 x 75 =
    // 7500 blocks, of which fewer than 75 may differ.
    for (int by = 0; by + 8 <= png.height(); by += 8) {
        for (int bx = 0; bx + 8 <= png.width(); bx += 8) {
            double a = 0, b = 0;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    a += qGray(png.pixel(x, y));
                    b += qGray(svg.pixel(x, y));
                }
            ++blocks;
            // The sums cover 64 pixels, so this compares mean grey levels: a block differs when
            // the means are more than 24 of 255 apart. Averaging hides edges that are smoothed
            // differently but not a missing line or text.
            if (std::fabs(a - b) / 64 > 24) ++differing;
        }
    }
    EXPECT_LT(differing, blocks / 100) << differing << " of " << blocks << " blocks differ";
}

TEST(ReportSurfacesTest, PngAtAScaleIsTheLayoutScaled) {
    const ReportData data = Sweep(2, false);
    const std::optional<QByteArray> one = ReportPng(data, {800, 600, 1});
    const std::optional<QByteArray> two = ReportPng(data, {800, 600, 2});
    ASSERT_TRUE(one && two);
    EXPECT_EQ(QImage::fromData(*one).size(), QSize(800, 600));
    EXPECT_EQ(QImage::fromData(*two).size(), QSize(1600, 1200));
    // The scale multiplies only the PNG's pixels. The SVG keeps its layout size, so a scale of 3
    // must still give 640 by 480.
    const std::string svg = ReportSvg(data, {640, 480, 3});
    EXPECT_NE(svg.find("width=\"640\" height=\"480\""), std::string::npos);
}

}  // namespace
