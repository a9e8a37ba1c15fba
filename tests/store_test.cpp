/*
 * Checks how a series stores its points and how a chart keeps series, visibility and notes in
 * numbered slots, with most of the weight on numbers just outside the valid range. The series
 * tests build TXYArray directly on local scales, so they can watch a scale's range and pixels
 * respond. The chart tests reach the same series through TGrData, mostly on a shared fixture, and
 * the last two build charts of their own for the empty and the logarithmic case.
 */
#include <gtest/gtest.h>

#include "tgrdata.h"
#include "tlogscale.h"
#include "tscale.h"
#include "txyarray.h"

namespace {

TEST(SeriesTest, NewSeriesHoldsZeroPointsAndIsVisible) {
    TScale x, y;
    // The last index is 100, so there are 101 points. The name has 26 characters and is kept as
    // its first 20.
    TXYArray s(100, &x, &y, "A name of twenty-six chars", true);
    EXPECT_EQ(s.GetLastIndex(), 100);
    EXPECT_EQ(s.GetName(), "A name of twenty-six");
    EXPECT_TRUE(s.GetVisible());
    EXPECT_TRUE(s.IsJoined());
    for (int i : {0, 50, 100}) {
        // Starting from -1 shows that GetPoint writes both outputs.
        double px = -1, py = -1;
        s.GetPoint(i, px, py);
        EXPECT_EQ(px, 0) << i;
        EXPECT_EQ(py, 0) << i;
    }
}

TEST(SeriesTest, IndexesOutsideThePointsAreIgnored) {
    TScale x, y;
    TXYArray s(100, &x, &y, "s", true);
    // The last valid point gets values of its own, so a write at 101 that landed here would show
    // below.
    s.SetPoint(100, 7, 8);
    for (int i : {-1, 101}) {
        s.SetPoint(i, 5, 6);
        double px = -1, py = -1;
        s.GetPoint(i, px, py);
        EXPECT_EQ(px, 0) << i;
        EXPECT_EQ(py, 0) << i;
    }
    double px, py;
    s.GetPoint(100, px, py);
    EXPECT_EQ(px, 7);
    EXPECT_EQ(py, 8);

    x.Include(-3);  // the range must now widen by 0 only, not by a stray value
    // Index 101 counts as the point (0, 0): x widens from -3 up to 0, and the 7 of point 100 stays
    // out.
    s.IncludePoint(101);
    EXPECT_EQ(x.GetMin(), -3);
    EXPECT_EQ(x.GetMax(), 0);

    // A last index of -1 makes a series without points, so even index 0 is outside it; px and py
    // still hold 7 and 8 and must be overwritten.
    TXYArray none(-1, &x, &y, "none", false);
    none.SetPoint(0, 1, 1);
    none.GetPoint(0, px, py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
}

TEST(SeriesTest, MissingScaleGivesPixelZeroAndIncludesNothing) {
    TScale y;
    y.Include(10);
    y.SetPixels(100, 0);
    y.Prepare();
    TXYArray s(0, nullptr, &y, "s", true);
    s.SetPoint(0, 4, 10);
    std::int32_t px = -1, py = -1;
    s.GetPixel(0, px, py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    s.IncludePoint(0);
    EXPECT_EQ(y.GetMax(), 10);
}

class ChartStoreTest : public testing::Test {
protected:
    TGrData chart{nullptr, 13, 2, 15, false, false, false};
};

TEST_F(ChartStoreTest, SlotsOutsideOneToCountAreIgnored) {
    // 0 and 14 lie on either side of the slots 1 to 13.
    for (int k : {0, 14, -1}) {
        chart.AddSeries(k, 3, "x", true);
        EXPECT_EQ(chart.GetSeries(k), nullptr) << k;
        chart.SetVisible(k, true);
        chart.SetPoint(k, 0, 1, 1);
        EXPECT_FALSE(chart.IsVisible(k)) << k;
    }
    EXPECT_FALSE(chart.IsVisible(5));  // empty slot
    chart.SetVisible(5, true);
    EXPECT_FALSE(chart.IsVisible(5));
}

TEST_F(ChartStoreTest, StoresPointsAndVisibilityPerSlot) {
    chart.AddSeries(13, 100, "last", true);
    chart.SetPoint(13, 42, 1.5, -2.5);
    chart.SetVisible(13, false);
    double x, y;
    chart.GetSeries(13)->GetPoint(42, x, y);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.5);
    EXPECT_FALSE(chart.IsVisible(13));
    chart.SetVisible(13, true);
    EXPECT_TRUE(chart.IsVisible(13));
}

TEST_F(ChartStoreTest, AddingToAFilledSlotReplacesTheSeries) {
    chart.AddSeries(1, 100, "old", false);
    chart.SetPoint(1, 3, 9, 9);
    chart.SetVisible(1, false);
    // Nothing carries over from the old series: the new one is visible although slot 1 was hidden,
    // and its point 3 is zero again.
    chart.AddSeries(1, 10, "new", true);
    const TXYArray* s = chart.GetSeries(1);
    EXPECT_EQ(s->GetName(), "new");
    EXPECT_EQ(s->GetLastIndex(), 10);
    EXPECT_TRUE(s->GetVisible());
    double x, y;
    s->GetPoint(3, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(ChartStoreTest, GetScaleGivesXForOneAndYOtherwise) {
    TScale* x = chart.GetScale(1);
    TScale* y = chart.GetScale(2);
    EXPECT_NE(x, y);
    for (int axis : {0, -1, 3}) EXPECT_EQ(chart.GetScale(axis), y) << axis;
}

TEST_F(ChartStoreTest, NotesAreEmptyAfterClearingAndCutToThirty) {
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(chart.GetNote(k), "") << k;
    chart.SetNote(15, "a note that runs well past thirty characters");
    // The kept part is exactly 30 characters long and ends in the middle of a word.
    EXPECT_EQ(chart.GetNote(15), "a note that runs well past thi");
    chart.SetNote(16, "ignored");
    EXPECT_EQ(chart.GetNote(16), "");
    chart.ClearNotes();
    EXPECT_EQ(chart.GetNote(15), "");
}

TEST(ChartStoreEdgeTest, ChartWithoutSlotsOrNotesIgnoresEverything) {
    TGrData chart(nullptr, 0, 0, 0, false, false, false);
    chart.AddSeries(1, 5, "x", true);
    EXPECT_FALSE(chart.IsVisible(1));
    chart.ClearNotes();
    chart.SetNote(1, "x");
    EXPECT_EQ(chart.GetNote(1), "");
}

TEST(ChartStoreEdgeTest, LogarithmicFlagChoosesLogScales) {
    TGrData chart(nullptr, 1, 0, 0, true, false, false);
    EXPECT_NE(dynamic_cast<TLogScale*>(chart.GetScale(1)), nullptr);
    EXPECT_EQ(dynamic_cast<TLogScale*>(chart.GetScale(2)), nullptr);

    chart.AddSeries(1, 1, "s", true);
    chart.SetPoint(1, 0, 10, 0);
    chart.SetPoint(1, 1, 1000, 0);
    TScale* x = chart.GetScale(1);
    x->Include(10);
    x->Include(1000);
    // 10 to 1000 spans two decades over 200 pixels, so a decade takes 100 pixels and the value 100
    // lands on pixel 100.
    x->SetPixels(0, 200);
    x->Prepare();
    std::int32_t px, py;
    chart.GetSeries(1)->GetPixel(0, px, py);
    EXPECT_EQ(px, 0);
    x->Include(100);
    EXPECT_EQ(x->ToPixel(100), 100);
}

}  // namespace
