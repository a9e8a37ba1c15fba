/*
 * Draws through a TImageGrOut onto an in-memory image of 601 by 305 pixels and reads the pixels
 * back to check colours, line ends and text cells. GoogleTest builds the image and its surface
 * anew for each test, so a test starts on a white picture and whatever is not white is ink it
 * drew. Checks of a colour collect the ink inside a rectangle, while checks for stray drawing
 * count it over the whole image.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <set>
#include <string>

#include "canvas.h"
#include "image.h"
#include "timagegrout.h"

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kGreen = qRgb(0, 128, 0);

class GrOutTest : public testing::Test {
protected:
    QRgb At(int x, int y) { return image.Picture().pixel(x, y); }

    // Colours found in the given rectangle other than white.
    std::set<QRgb> InkIn(int left, int top, int right, int bottom) {
        // The right and bottom edges are exclusive, so text 13 high at y 20 is covered by 20 to
        // 33.
        std::set<QRgb> ink;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (At(x, y) != kWhite) ink.insert(At(x, y));
        return ink;
    }

    int InkCount(int left = 0, int top = 0, int right = 601, int bottom = 305) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) count += At(x, y) != kWhite;
        return count;
    }

    // The surface takes the image's address, so the image must be declared first: members are
    // built in this order and destroyed in reverse.
    platform::Image image{601, 305};
    TImageGrOut out{&image};
};

TEST_F(GrOutTest, ReportsTheImageSizeAndTheTextHeight) {
    EXPECT_EQ(out.Width(), 601);
    EXPECT_EQ(out.Height(), 305);
    // The other tests use this 13 for the bottom of their text rectangles, as in 10 to 23 or 50 to
    // 63.
    EXPECT_EQ(out.TextHeight("T"), 13);
}

TEST_F(GrOutTest, EachColourIndexGivesItsColourToLinesAndText) {
    struct Entry {
        int index;
        int red, green, blue;
    };
    const Entry kTable[] = {
        {0, 255, 255, 255}, {1, 0, 0, 0},      {2, 128, 0, 128},  {3, 255, 0, 0},
        {4, 0, 0, 255},     {5, 0, 128, 0},    {6, 64, 64, 0},    {7, 64, 64, 64},
        {8, 128, 128, 128}, {9, 0, 0, 128},    {10, 0, 128, 0},   {11, 128, 0, 0},
        {12, 0, 128, 128},  {13, 128, 0, 128}, {14, 128, 128, 0}, {15, 64, 0, 0},
        {16, 0, 0, 64},     {17, 0, 0, 64},    {1000, 0, 0, 64},
    };
    for (const Entry& e : kTable) {
        const QRgb colour = qRgb(e.red, e.green, e.blue);
        out.Clear();
        out.SetColor(1);
        out.Line(0, 0, 601, 0);  // black, so that white shows as a change
        out.SetColor(e.index);
        out.Line(0, 0, 601, 0);
        EXPECT_EQ(At(300, 0), colour) << "line, index " << e.index;
        out.TextOut(10, 20, -1, "Colour");
        // Expecting a set of exactly one colour also rules out smoothed glyph edges, which would
        // add in-between shades.
        const std::set<QRgb> ink = InkIn(10, 20, 10 + out.TextWidth("Colour"), 33);
        if (colour == kWhite)
            EXPECT_TRUE(ink.empty()) << "text, index " << e.index;
        else
            EXPECT_EQ(ink, std::set<QRgb>{colour}) << "text, index " << e.index;
    }
}

TEST_F(GrOutTest, SetColorMakesThePenOnePixelWide) {
    platform::Canvas& canvas = image.GetCanvas();
    canvas.Pen.Width = 4;
    out.SetColor(1);
    EXPECT_EQ(canvas.Pen.Width, 1);
    out.Line(100, 100, 200, 100);
    EXPECT_EQ(At(150, 100), kBlack);
    // A pen still 4 wide would ink a neighbouring row as well.
    EXPECT_EQ(At(150, 99), kWhite);
    EXPECT_EQ(At(150, 101), kWhite);
}

TEST_F(GrOutTest, TextColourArgumentChangesTheFontButNotThePen) {
    out.SetColor(5);
    out.TextOut(10, 10, -1, "Green");
    EXPECT_EQ(InkIn(10, 10, 10 + out.TextWidth("Green"), 23), std::set<QRgb>{kGreen});
    // The 1 colours the font for later calls too: the next text passes -1, which keeps the font's
    // colour, and comes out black while the pen stays green.
    out.TextOut(10, 30, 1, "Black");
    EXPECT_EQ(InkIn(10, 30, 10 + out.TextWidth("Black"), 43), std::set<QRgb>{kBlack});
    out.TextOut(10, 50, -1, "Still");
    EXPECT_EQ(InkIn(10, 50, 10 + out.TextWidth("Still"), 63), std::set<QRgb>{kBlack});
    out.Line(100, 100, 120, 100);
    EXPECT_EQ(At(110, 100), kGreen);
}

TEST_F(GrOutTest, ClearWhitensEverythingAndKeepsPenAndFontColours) {
    out.SetColor(5);
    out.Line(0, 0, 600, 304);
    out.TextOut(300, 100, -1, "Before");
    // The low byte of the colour is red, so the brush is red here and Clear has to paint white
    // regardless of it.
    image.GetCanvas().Brush.Color = 0x0000FF;
    out.Clear();
    EXPECT_EQ(InkCount(), 0);

    out.Line(10, 10, 20, 10);
    EXPECT_EQ(At(15, 10), kGreen);
    out.TextOut(10, 30, -1, "After");
    // The brush is white again, so the cell is white around green text.
    EXPECT_EQ(InkIn(0, 20, 601, 50), std::set<QRgb>{kGreen});
}

TEST_F(GrOutTest, LineLeavesOutItsEndPoint) {
    out.SetColor(1);
    out.Line(10, 20, 30, 20);
    for (int x = 10; x < 30; ++x) EXPECT_EQ(At(x, 20), kBlack) << "x " << x;
    EXPECT_EQ(At(9, 20), kWhite);
    EXPECT_EQ(At(30, 20), kWhite);
    // Columns 10 to 29 make 20 pixels, and counting over the whole image shows that nothing else
    // was touched.
    EXPECT_EQ(InkCount(), 20);
}

TEST_F(GrOutTest, MoveToThenLineToTheNextColumnSetsOnePixel) {
    out.SetColor(3);
    out.MoveTo(200, 150);
    out.LineTo(201, 150);
    EXPECT_EQ(At(200, 150), qRgb(255, 0, 0));
    EXPECT_EQ(InkCount(), 1);
}

TEST_F(GrOutTest, ValueOutWritesTheFormattedNumberInItsCell) {
    const QString point = QLocale::system().decimalPoint();
    std::string text = "0";
    // A decimal point of one ASCII character is used as it is, so a comma gives 0,84; anything
    // else falls back to a full stop.
    text += point.size() == 1 && point[0].unicode() < 0x80 ? point.toStdString() : ".";
    text += "84";
    out.SetColor(9);
    out.ValueOut(1, 50, 0.84);
    const QImage written = image.Picture().copy();
    const int width = out.TextWidth(text);
    EXPECT_EQ(InkIn(1, 50, 1 + width, 63), std::set<QRgb>{qRgb(0, 0, 128)});
    EXPECT_GT(InkCount(), 0);
    // Equal counts mean that no ink lies outside the number's cell.
    EXPECT_EQ(InkCount(1, 50, 1 + width, 63), InkCount());

    out.Clear();
    out.TextOut(1, 50, -1, text);
    EXPECT_EQ(image.Picture(), written);
}

}  // namespace
