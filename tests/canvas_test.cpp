#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <set>
#include <utility>

#include "canvas.h"
#include "image.h"

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);

using Pixel = std::pair<int, int>;

std::set<Pixel> PixelsOf(const QImage& image, QRgb colour) {
    std::set<Pixel> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) found.insert({x, y});
    return found;
}

TEST(Image, BitmapIsMadeWhiteAtFirstUseWithTheImageSize) {
    platform::Image image(601, 305);
    const QImage& picture = image.Picture();
    ASSERT_EQ(picture.width(), 601);
    ASSERT_EQ(picture.height(), 305);
    EXPECT_EQ(PixelsOf(picture, kWhite).size(), 601u * 305u);

    platform::Canvas& canvas = image.GetCanvas();
    EXPECT_EQ(&canvas, &image.GetCanvas());
    const platform::Rect clip = canvas.ClipRect();
    EXPECT_EQ(clip.Left, 0);
    EXPECT_EQ(clip.Top, 0);
    EXPECT_EQ(clip.Right, 601);
    EXPECT_EQ(clip.Bottom, 305);
}

TEST(Image, ChangeHandlerRunsAfterEveryPixelOperationWhenSetBeforeOrAfterTheCanvas) {
    for (bool canvasFirst : {false, true}) {
        platform::Image image(20, 10);
        if (canvasFirst) image.GetCanvas();
        int changes = 0;
        image.SetOnChange([&changes] { ++changes; });
        platform::Canvas& canvas = image.GetCanvas();
        canvas.MoveTo(1, 1);
        EXPECT_EQ(changes, 0) << "canvas first: " << canvasFirst;
        canvas.LineTo(5, 5);
        canvas.FillRect({0, 0, 2, 2});
        canvas.TextOut(0, 0, "x");
        EXPECT_EQ(changes, 3) << "canvas first: " << canvasFirst;
    }
}

class CanvasTest : public testing::Test {
protected:
    CanvasTest() : image(60, 40), canvas(image.GetCanvas()) { canvas.Pen.Color = 0x0000FF; }

    const QImage& Picture() { return image.Picture(); }

    platform::Image image;
    platform::Canvas& canvas;
};

TEST_F(CanvasTest, FillRectIsClippedToTheBitmapAndExcludesRightAndBottom) {
    canvas.Brush.Color = 0xFF0000;
    canvas.FillRect({-5, -7, 3, 4});
    canvas.FillRect({58, 38, 1000, 1000});
    canvas.FillRect({-100, 10, -1, 20});  // wholly outside
    canvas.FillRect({30, 30, 20, 35});    // right of its left edge: empty
    std::set<Pixel> expected;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) expected.insert({x, y});
    for (int y = 38; y < 40; ++y)
        for (int x = 58; x < 60; ++x) expected.insert({x, y});
    EXPECT_EQ(PixelsOf(Picture(), kBlue), expected);
}

struct Segment {
    int x0, y0, x1, y1;
};

std::ostream& operator<<(std::ostream& os, const Segment& s) {
    return os << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ")";
}

// Every octant and both axes: the line sets one pixel per step of its longer
// side, starting at its first point and never at its end point; consecutive
// pixels touch, and each lies within half a pixel of the exact line.
TEST_F(CanvasTest, LinesCoverTheirSpanWithoutTheEndPoint) {
    const Segment kSegments[] = {
        {10, 20, 30, 25}, {10, 20, 15, 35}, {10, 20, 5, 38},  {10, 20, -1, 23},
        {30, 20, 10, 15}, {30, 20, 25, 2},  {10, 20, 15, 1},  {10, 20, 29, 17},
        {10, 20, 30, 20}, {30, 20, 10, 20}, {10, 5, 10, 30},  {10, 30, 10, 5},
        {0, 0, 39, 39},   {39, 0, 0, 39},   {10, 10, 11, 10}, {10, 10, 10, 9},
    };
    for (const Segment& s : kSegments) {
        canvas.Brush.Color = 0xFFFFFF;
        canvas.FillRect(canvas.ClipRect());
        canvas.MoveTo(s.x0, s.y0);
        canvas.LineTo(s.x1, s.y1);
        const std::set<Pixel> set = PixelsOf(Picture(), kRed);
        const int dx = s.x1 - s.x0;
        const int dy = s.y1 - s.y0;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        const int sx = (dx > 0) - (dx < 0);
        const int sy = (dy > 0) - (dy < 0);
        EXPECT_EQ(set.size(), std::size_t(steps)) << s;
        EXPECT_TRUE(set.count({s.x0, s.y0})) << s;
        EXPECT_FALSE(set.count({s.x1, s.y1})) << s;
        for (const auto& [x, y] : set) {
            const bool xMajor = std::abs(dx) >= std::abs(dy);
            const double t = xMajor ? double(x - s.x0) / dx : double(y - s.y0) / dy;
            const double ideal = xMajor ? s.y0 + t * dy : s.x0 + t * dx;
            EXPECT_LE(std::fabs((xMajor ? y : x) - ideal), 0.5) << s << " at " << x << "," << y;
            EXPECT_TRUE(t >= 0 && t < 1) << s << " at " << x << "," << y;
            const bool first = x == s.x0 && y == s.y0;
            const bool hasPredecessor =
                set.count({x - sx, y - sy}) || set.count({x - sx, y}) || set.count({x, y - sy});
            EXPECT_TRUE(first || hasPredecessor) << s << " gap before " << x << "," << y;
        }
        EXPECT_EQ(canvas.PenX(), s.x1);
        EXPECT_EQ(canvas.PenY(), s.y1);
    }
}

TEST_F(CanvasTest, PolylineSetsEachJointOnce) {
    canvas.MoveTo(5, 5);
    canvas.LineTo(15, 5);
    canvas.LineTo(15, 12);
    const std::set<Pixel> set = PixelsOf(Picture(), kRed);
    EXPECT_EQ(set.size(), 17u);
    EXPECT_TRUE(set.count({15, 5}));
    EXPECT_FALSE(set.count({15, 12}));
}

TEST_F(CanvasTest, LinesFarOffTheBitmapAreClipped) {
    canvas.MoveTo(7, -32767);
    canvas.LineTo(7, 32767);
    canvas.MoveTo(32767, 39 - 32767);  // x + y = 39 all along
    canvas.LineTo(39 - 32767, 32767);
    canvas.MoveTo(INT32_MIN, INT32_MIN);
    canvas.LineTo(INT32_MAX, INT32_MAX);
    canvas.MoveTo(-32767, -5);  // passes above the bitmap
    canvas.LineTo(32767, -1);
    canvas.MoveTo(INT32_MAX, 3);  // wholly to the right
    canvas.LineTo(INT32_MAX - 1000, 3);
    std::set<Pixel> expected;
    for (int y = 0; y < 40; ++y) {
        expected.insert({7, y});
        expected.insert({y, y});
        expected.insert({39 - y, y});
    }
    EXPECT_EQ(PixelsOf(Picture(), kRed), expected);
}

TEST_F(CanvasTest, LongShallowLineStaysOnItsExactCourse) {
    canvas.MoveTo(-32000, 0);
    canvas.LineTo(32000, 30);
    const std::set<Pixel> set = PixelsOf(Picture(), kRed);
    EXPECT_EQ(set.size(), 60u);
    for (const auto& [x, y] : set) {
        const double ideal = 30.0 * (x + 32000) / 64000;
        EXPECT_LE(std::fabs(y - ideal), 0.5) << x << "," << y;
    }
}

TEST_F(CanvasTest, WidePenDrawsAThickLine) {
    canvas.Pen.Width = 3;
    canvas.MoveTo(10, 20);
    canvas.LineTo(40, 20);
    for (int y = 19; y <= 21; ++y) EXPECT_EQ(Picture().pixel(25, y), kRed) << "row " << y;
    EXPECT_EQ(Picture().pixel(25, 17), kWhite);
    EXPECT_EQ(Picture().pixel(25, 23), kWhite);
}

TEST_F(CanvasTest, TextCellIsOpaqueAndHoldsOnlyFontAndBrushColours) {
    canvas.Brush.Color = 0xFF0000;
    canvas.FillRect(canvas.ClipRect());
    canvas.Brush.Color = 0xFFFFFF;
    canvas.Font.Color = 0x0000FF;
    const std::string text = "Hgj 0.84";
    const int width = canvas.TextWidth(text);
    canvas.TextOut(3, 4, text);

    EXPECT_EQ(canvas.TextHeight(text), 13);
    EXPECT_EQ(canvas.TextHeight(""), 13);
    EXPECT_EQ(canvas.TextWidth(""), 0);
    EXPECT_GT(canvas.TextWidth("ab"), canvas.TextWidth("a"));
    EXPECT_EQ(canvas.PenX(), 3 + width);
    EXPECT_EQ(canvas.PenY(), 4);

    int ink = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool inCell = x >= 3 && x < 3 + width && y >= 4 && y < 4 + 13;
            const QRgb p = Picture().pixel(x, y);
            if (inCell) {
                EXPECT_TRUE(p == kWhite || p == kRed) << "in cell at " << x << "," << y;
                ink += p == kRed;
            } else {
                EXPECT_EQ(p, kBlue) << "outside cell at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(ink, 20);
}

// The canvas keeps the pixels of each text it has drawn; wherever it puts
// them again they must be what Qt itself draws there.
TEST(CanvasText, MatchesQtsOwnRenderingWhereverItStands) {
    const char* const kTexts[] = {"0.84", "Temperature 1", "Hgj_|{}WAVAy", "-3.25E-5", "Ünï ßµ"};
    const QPoint kPlaces[] = {{0, 0}, {5, 3}, {-4, -2}, {50, 30}, {5, 3}};
    const QFont font = platform::ChartFont();
    for (const char* text : kTexts) {
        platform::Image image(60, 40);
        platform::Canvas& canvas = image.GetCanvas();
        canvas.Font.Color = 0x0000FF;
        QImage expected(60, 40, QImage::Format_RGB32);
        expected.fill(Qt::white);
        for (const QPoint& at : kPlaces) {
            canvas.TextOut(at.x(), at.y(), text);
            QPainter painter(&expected);
            const QFontMetrics metrics(font, &expected);
            const QString s = QString::fromUtf8(text);
            EXPECT_EQ(canvas.TextWidth(text), metrics.horizontalAdvance(s)) << text;
            painter.fillRect(at.x(), at.y(), metrics.horizontalAdvance(s), metrics.height(),
                             Qt::white);
            painter.setFont(font);
            painter.setPen(kRed);
            painter.drawText(at.x(), at.y() + metrics.ascent(), s);
            painter.end();
            EXPECT_EQ(image.Picture(), expected) << text << " at " << at.x() << "," << at.y();
        }
    }
}

TEST_F(CanvasTest, TextMayStartOffTheBitmap) {
    canvas.Font.Color = 0x0000FF;
    canvas.TextOut(-30000, 5, "far");
    canvas.TextOut(-3, -3, "Hello");
    canvas.TextOut(INT32_MAX - 2, INT32_MAX - 2, "end");
    EXPECT_FALSE(PixelsOf(Picture(), kRed).empty());
}

}  // namespace

namespace {

// A bitmap in a format other than 32-bit RGB is converted where the canvas
// is made, so drawing never writes past its rows.
TEST(CanvasFormat, OtherFormatsAreDrawnAs32BitRgb) {
    for (QImage::Format format : {QImage::Format_RGB888, QImage::Format_Grayscale8,
                                  QImage::Format_Indexed8, QImage::Format_RGB16}) {
        QImage bitmap(33, 7, format);
        bitmap.fill(Qt::white);
        platform::Canvas canvas(bitmap);
        canvas.Pen.Color = 0x000000;
        canvas.MoveTo(-5, 3);
        canvas.LineTo(100, 3);
        canvas.TextOut(2, 0, "W");
        EXPECT_EQ(bitmap.format(), QImage::Format_RGB32) << format;
        EXPECT_EQ(bitmap.pixel(32, 3), qRgb(0, 0, 0)) << format;
    }
}

// A pen w pixels wide sets the pixels of the 1-pixel line, each grown to a
// w x w square whose top-left lies (w - 1) / 2 above and left of it.
TEST_F(CanvasTest, WidePensGrowEachPixelOfTheThinLineToASquare) {
    const Segment kSegments[] = {{10, 20, 30, 25}, {30, 20, 25, 2}, {10, 10, 11, 10}, {5, 5, 5, 5}};
    for (int width : {2, 3, 4}) {
        for (const Segment& s : kSegments) {
            QImage thin(60, 40, QImage::Format_RGB32);
            thin.fill(Qt::white);
            platform::Canvas reference(thin);
            reference.Pen.Color = 0x0000FF;
            reference.MoveTo(s.x0, s.y0);
            reference.LineTo(s.x1, s.y1);
            std::set<Pixel> expected;
            const int lo = -(width - 1) / 2;
            for (const Pixel& p : PixelsOf(thin, kRed))
                for (int dy = lo; dy < lo + width; ++dy)
                    for (int dx = lo; dx < lo + width; ++dx)
                        expected.insert({p.first + dx, p.second + dy});

            canvas.Brush.Color = 0xFFFFFF;
            canvas.FillRect(canvas.ClipRect());
            canvas.Pen.Width = width;
            canvas.MoveTo(s.x0, s.y0);
            canvas.LineTo(s.x1, s.y1);
            EXPECT_EQ(PixelsOf(Picture(), kRed), expected) << "width " << width << " " << s;
            EXPECT_EQ(canvas.PenX(), s.x1);
        }
    }
}

}  // namespace
