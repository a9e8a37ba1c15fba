/*
 * Draws charts into a 601 x 305 image in memory and checks them in two ways: by the pixels that
 * result and by the texts written on the way. RecordingOut sits between chart and image, noting
 * each text before passing it on, so a test can ask where a label went without reading glyphs.
 * ChartDrawTest plots the swept model on the program's own chart, while SmallChartTest fills a
 * bare chart by hand for the edge cases. Text widths are measured on the same surface, so the
 * expected positions follow the font in use.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "daisychart.h"
#include "image.h"
#include "tdaisywld.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "tscale.h"

namespace {

// A surface that notes every text it writes, on its way to the image.
class RecordingOut : public TImageGrOut {
public:
    struct Text {
        std::int32_t x, y, colour;
        std::string text;
    };
    using TImageGrOut::TImageGrOut;

    void TextOut(std::int32_t x, std::int32_t y, std::int32_t colour,
                 const std::string& text) override {
        texts.push_back({x, y, colour, text});
        TImageGrOut::TextOut(x, y, colour, text);
    }
    // Gives the first match in writing order, or null. The pointer leads into texts, so it holds
    // only until the next text is written or the list is cleared.
    const Text* Find(const std::string& text) const {
        for (const Text& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    std::vector<Text> texts;
};

QRgb Rgb(std::int32_t index) {
    return platform::ToQRgb(GrColors[std::size_t(index)]);
}

// The main window's chart: 601 x 305, 13 slots, 2 caption lines, 15 notes.
class ChartDrawTest : public testing::Test {
protected:
    // The texts are cleared just before plotting, so Find sees nothing from an earlier Run. A
    // direct call of Plot or CaptionOut adds to the list instead.
    void Run(int species, double white = 0.8, double black = 0.2) {
        world.Setup(species, white, black);
        world.Sweep(false);
        out.texts.clear();
        chart.Plot("DaisyWorld");
    }
    QRgb Pixel(int x, int y) { return image.Picture().pixel(x, y); }
    TScale& XScale() { return *chart.GetScale(1); }
    TScale& YScale() { return *chart.GetScale(2); }
    std::int32_t TW(const std::string& s) { return out.TextWidth(s); }
    // The legend and note columns are packed against the right edge of the page, so the legend's
    // left edge is found by counting back from 601.
    std::int32_t LegendX() { return 601 - chart.GetLegendWidth() - chart.GetNoteWidth(); }

    // The order of these members matters: out points to image, the chart to out, and the world to
    // the chart, so each is built after what it uses and destroyed before it.
    platform::Image image{601, 305};
    RecordingOut out{&image};
    std::unique_ptr<TGrData> page = MakeDaisyChart(&out);
    TGrData& chart = *page;
    TDaisyWld world{&chart};
};

TEST_F(ChartDrawTest, DefaultChartIsLaidOutAsTheWorkedExample) {
    Run(2);
    EXPECT_EQ(YScale().GetPixHi(), 29);
    // The plot's bottom is 305 - 13 - 3 = 289 on a chart without captions; the two caption lines
    // of 13 pixels each bring it up to 263.
    EXPECT_EQ(YScale().GetPixLo(), 263);

    // All 13 names count towards the width, though only five series are shown with two species.
    std::int32_t widest = 0;
    for (int j = 1; j <= 13; ++j)
        widest = std::max(widest, TW(chart.GetSeries(j)->GetName() + " =   "));
    EXPECT_EQ(chart.GetLegendWidth(), widest);
    EXPECT_EQ(chart.GetNoteWidth(), TW("  "));
    EXPECT_EQ(XScale().GetPixLo(), TW("0 "));
    EXPECT_EQ(XScale().GetPixHi(), 601 - TW("0.83993 ") - widest - TW("  "));

    const std::int32_t ax = XScale().ToPixel(0);
    const std::int32_t ay = YScale().ToPixel(0);
    EXPECT_EQ(ax, XScale().GetPixLo());
    EXPECT_LT(ay, 263);  // the lowest Y is negative, so the X axis stands higher

    struct Label {
        std::string text;
        std::int32_t x, y, colour;
    };
    // A legend row starts at 29 + 13 * slot: "If no life" in slot 1 stands at 42, and "Daisy 2" in
    // slot 5 at 94.
    const Label labels[] = {
        {"DaisyWorld", (601 - TW("DaisyWorld")) / 2, 0, 1},
        {"0", 1, ay, -1},
        {"0.83993", XScale().GetPixHi() + 2, ay, -1},
        {"66.802", ax, 15, -1},
        {"-12.927", ax, 264, -1},
        {"If no life", LegendX() + TW(" ="), 42, -1},
        {"Daisy 2", LegendX() + TW(" ="), 29 + 13 * 5, -1},
    };
    for (const Label& l : labels) {
        const RecordingOut::Text* t = out.Find(l.text);
        // Has to be an ASSERT, since the lines below read through the pointer.
        ASSERT_NE(t, nullptr) << l.text;
        EXPECT_EQ(t->x, l.x) << l.text;
        EXPECT_EQ(t->y, l.y) << l.text;
        EXPECT_EQ(t->colour, l.colour) << l.text;
    }
    for (const RecordingOut::Text& t : out.texts) {
        if (t.text.empty()) {
            EXPECT_EQ(t.x, 601 - TW("  "));
        }
    }

    // The axes: one pixel wide, black, their far ends left out.
    EXPECT_EQ(Pixel(ax, 29), Rgb(0));
    EXPECT_EQ(Pixel(ax, 30), Rgb(1));
    EXPECT_EQ(Pixel(ax, 100), Rgb(1));
    EXPECT_EQ(Pixel(ax + 1, 100), Rgb(0));
    EXPECT_EQ(Pixel(XScale().GetPixHi() - 1, ay), Rgb(1));
    EXPECT_EQ(Pixel(XScale().GetPixHi(), ay), Rgb(0));
    EXPECT_EQ(Pixel(XScale().GetPixHi() - 1, ay + 1), Rgb(0));
}

TEST_F(ChartDrawTest, EverySeriesHasItsColourAndLegendRow) {
    const std::int32_t colours[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    Run(10, 1, 0);
    const std::int32_t ew = TW(" =");
    for (int j = 1; j <= 13; ++j) {
        // The middle of the 13-pixel row: series 1 has rows 42 to 54, and its colour sample is
        // looked for at 48.
        const std::int32_t ym = 35 + 13 * j;
        SCOPED_TRACE(testing::Message() << "series " << j);
        EXPECT_EQ(Pixel(LegendX(), ym), Rgb(colours[j - 1]));
        // The sample is ew / 2 pixels long, so this is its last pixel and the next one is
        // background again.
        EXPECT_EQ(Pixel(LegendX() + ew / 2 - 1, ym), Rgb(colours[j - 1]));
        EXPECT_EQ(Pixel(LegendX() + ew / 2, ym), Rgb(0));
        const RecordingOut::Text* name = out.Find(chart.GetSeries(j)->GetName());
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->y, 29 + 13 * j);
    }
}

TEST_F(ChartDrawTest, HiddenSeriesLeaveTheirRowsEmptyAndTheRangesAlone) {
    Run(2);
    const double yMax = YScale().GetMax();
    // Ten species first fill all the legend rows, so the Run(2) after it also has to erase the
    // rows it no longer uses.
    Run(10, 1, 0);
    const std::int32_t legendWidth = chart.GetLegendWidth();
    Run(2);
    chart.SetPoint(13, 0, 0, 1000);  // would stretch the Y range if it counted
    chart.Plot("DaisyWorld");
    EXPECT_EQ(chart.GetLegendWidth(), legendWidth);
    EXPECT_EQ(YScale().GetMax(), yMax);
    EXPECT_EQ(out.Find("Daisy 3"), nullptr);
    // Two species end at slot 5, so the rows of slots 6 to 13 must be blank from the legend to the
    // page's right edge.
    for (int j = 6; j <= 13; ++j)
        for (int y = 29 + 13 * j; y < 29 + 13 * (j + 1); ++y)
            for (int x = LegendX(); x < 601; ++x)
                ASSERT_EQ(Pixel(x, y), Rgb(0)) << "row of series " << j << " at " << x << "," << y;
}

TEST_F(ChartDrawTest, PlottingAgainDrawsTheSamePictureAndErasesTheCaption) {
    Run(2);
    // A deep copy is needed, because the chart goes on drawing into the same picture.
    const QImage first = image.Picture().copy();
    chart.CaptionOut(1, 1, "2 Species of Daisy between albedos 0.8 and 0.2");
    // Makes sure the caption left a mark, or the comparison after the second Plot would prove
    // nothing about erasing it.
    EXPECT_NE(image.Picture(), first);
    chart.Plot("DaisyWorld");
    EXPECT_EQ(image.Picture(), first);
}

TEST_F(ChartDrawTest, CaptionsStandOnTheRowsUnderThePlot) {
    Run(2);
    struct Caption {
        std::int32_t line;
        std::uint8_t alignment;
        std::string text;
        std::int32_t x, y;
    };
    const Caption captions[] = {
        {1, 1, "centred", (601 - TW("centred")) / 2, 278},
        {2, 0, "left", 0, 291},
        {2, 2, "right", 601 - TW("right") - 1, 291},
    };
    for (const Caption& c : captions) {
        chart.CaptionOut(c.line, c.alignment, c.text);
        const RecordingOut::Text* t = out.Find(c.text);
        ASSERT_NE(t, nullptr) << c.text;
        EXPECT_EQ(t->x, c.x) << c.text;
        EXPECT_EQ(t->y, c.y) << c.text;
        EXPECT_EQ(t->colour, 1) << c.text;
    }
}

TEST_F(ChartDrawTest, DefaultChartMatchesTheGoldenImage) {
    Run(2);
    chart.CaptionOut(1, 1, "2 Species of Daisy between albedos 0.8 and 0.2");
    const QString golden = QStringLiteral(DAISY_GOLDEN_DIR "/default_chart.png");
    // Only the presence of the variable counts, not its value, so even DAISY_UPDATE_GOLDEN=0
    // rewrites the image.
    if (qEnvironmentVariableIsSet("DAISY_UPDATE_GOLDEN")) {
        ASSERT_TRUE(image.Picture().save(golden));
        GTEST_SKIP() << "wrote " << golden.toStdString();
    }
    QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << "missing " << golden.toStdString();
    // QImage finds images of different formats unequal, and the format a PNG loads in need not be
    // the picture's.
    expected = expected.convertToFormat(image.Picture().format());
    EXPECT_TRUE(expected == image.Picture())
        << "the chart differs from " << golden.toStdString()
        << "; if the change is intended, run the test with DAISY_UPDATE_GOLDEN=1";
}

// Small charts on the same page size, for what the program's own chart
// never shows.
class SmallChartTest : public testing::Test {
protected:
    // Both ends of each scale are included. The colour asked for should be one the axes do not
    // use, or their pixels are counted too.
    int CountInPlot(QRgb colour) {
        const TScale& x = *chart.GetScale(1);
        const TScale& y = *chart.GetScale(2);
        int n = 0;
        for (int py = y.GetPixHi(); py <= y.GetPixLo(); ++py)
            for (int px = x.GetPixLo(); px <= x.GetPixHi(); ++px)
                n += image.Picture().pixel(px, py) == colour;
        return n;
    }

    platform::Image image{601, 305};
    RecordingOut out{&image};
    TGrData chart{&out, 15, 0, 0, false, false, false};
};

TEST_F(SmallChartTest, DotSeriesSetsExactlyItsPoints) {
    // The second argument is the index of the last point, so 2 means three points, 0 means one and
    // -1 none; the final flag joins the points by lines.
    chart.AddSeries(1, 2, "dots", false);
    chart.SetPoint(1, 0, 1, 1);
    chart.SetPoint(1, 1, 5, 3);
    chart.SetPoint(1, 2, 9, 8);
    chart.Plot("t");
    EXPECT_EQ(CountInPlot(Rgb(3)), 3);
    std::int32_t px, py;
    chart.GetSeries(1)->GetPixel(1, px, py);
    EXPECT_EQ(image.Picture().pixel(px, py), Rgb(3));
}

// A line leaves out its far end, so a single point, with no segment to start, sets no pixel.
TEST_F(SmallChartTest, JoinedSeriesOfOnePointDrawsNothing) {
    chart.AddSeries(1, 0, "one", true);
    chart.SetPoint(1, 0, 4, 4);
    chart.Plot("t");
    EXPECT_EQ(CountInPlot(Rgb(3)), 0);
    EXPECT_NE(out.Find("one"), nullptr);  // still in the legend
}

TEST_F(SmallChartTest, SeriesFourteenAndFifteenCycleBackToPurpleAndRed) {
    for (int j = 1; j <= 15; ++j) chart.AddSeries(j, -1, std::to_string(j), true);
    chart.Plot("t");
    const std::int32_t x = 601 - chart.GetLegendWidth();
    const std::int32_t top = chart.GetScale(2)->GetPixHi();
    EXPECT_EQ(chart.GetNoteWidth(), 0);
    // Series 1 has colour 3 and series 13 has colour 15, the last; series 14 then goes on at 2,
    // not at 0 or 1, which are the background and the axes.
    EXPECT_EQ(image.Picture().pixel(x, top + 14 * 13 + 6), Rgb(2));
    EXPECT_EQ(image.Picture().pixel(x, top + 15 * 13 + 6), Rgb(3));
}

TEST_F(SmallChartTest, NoVisibleSeriesPutsBothAxesAtTheTopAndRightEnds) {
    chart.Plot("t");
    const TScale& x = *chart.GetScale(1);
    const TScale& y = *chart.GetScale(2);
    EXPECT_EQ(x.GetMin(), 0);
    EXPECT_EQ(y.GetMax(), 0);
    EXPECT_EQ(y.GetPixHi(), 29);
    EXPECT_EQ(y.GetPixLo(), 305 - 13 - 3);
    // With both ranges 0 to 0, zero falls on the high end of each scale: the X axis runs along row
    // 29 and the Y axis down the column at GetPixHi.
    EXPECT_EQ(image.Picture().pixel(x.GetPixLo(), 29), Rgb(1));
    EXPECT_EQ(image.Picture().pixel(x.GetPixHi(), 30), Rgb(1));
    int zeros = 0;
    for (const RecordingOut::Text& t : out.texts) zeros += t.text == "0";
    // Both ends of both axes are labelled, and here all four labels read 0.
    EXPECT_EQ(zeros, 4);
}

}  // namespace

namespace {

// A point that is not finite leaves a gap in its series, and the points
// around it still stand where a series without it would put them.
TEST_F(SmallChartTest, PointsThatAreNotFiniteLeaveAGap) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    chart.AddSeries(1, 3, "gap", true);
    chart.SetPoint(1, 0, 0, 0);
    chart.SetPoint(1, 1, 4, 4);
    chart.SetPoint(1, 2, 6, nan);
    chart.SetPoint(1, 3, 8, 8);
    chart.AddSeries(2, 0, "far", true);
    chart.SetPoint(2, 0, std::numeric_limits<double>::infinity(), 1);
    chart.Plot("t");
    // Point 3 still counts for the ranges although no segment reaches it, while the infinite X of
    // series 2 is ignored.
    EXPECT_EQ(chart.GetScale(1)->GetMax(), 8);
    EXPECT_EQ(chart.GetScale(2)->GetMax(), 8);

    // Only the segment from point 0 to point 1 is drawn.
    std::int32_t x0, y0, x1, y1;
    chart.GetSeries(1)->GetPixel(0, x0, y0);
    chart.GetSeries(1)->GetPixel(1, x1, y1);
    // A line sets one pixel per step along its longer direction, without the far end: 5 across and
    // 3 down would give 5 pixels.
    EXPECT_EQ(CountInPlot(Rgb(3)), std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
}

TEST_F(SmallChartTest, CaptionLinesFarOutsideThePageDrawNothingOnIt) {
    chart.Plot("t");
    const QImage before = image.Picture().copy();
    // At 13 pixels a line, INT32_MAX lines come to about 27.9 billion pixels, far beyond 32 bits,
    // so a wrapped row could land on the page.
    for (std::int32_t line : {INT32_MIN, INT32_MIN + 1, -100000, 100000, INT32_MAX})
        chart.CaptionOut(line, 1, "far away");
    EXPECT_EQ(image.Picture(), before);
}

}  // namespace
