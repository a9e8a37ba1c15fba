/*
 * Checks how a linear and a logarithmic scale gather a range from included values and turn it into
 * a mapping to pixels. The tests of the mapping mostly keep one order: Include widens the range,
 * SetPixels names the pixel ends, Prepare computes the factor, and ToPixel then rounds and clamps.
 * Ranges of zero width, limited factors, values without a logarithm and values that are not finite
 * have tests of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "tlogscale.h"
#include "tscale.h"

namespace {

struct Mapping {
    std::int32_t pixLo, pixHi;
    double min, max;
    double factor;
    std::vector<std::pair<double, std::int32_t>> pixels;
};

// Takes the base class, so the linear tests and the logarithmic ones share it.
void Show(TScale& s, double min, double max) {
    s.Include(min);
    s.Include(max);
}

TEST(ScaleTest, NewLinearScaleMapsEverythingToPixelZero) {
    TScale s;
    EXPECT_EQ(s.GetMin(), 0);
    EXPECT_EQ(s.GetMax(), 0);
    EXPECT_EQ(s.GetPixLo(), 0);
    EXPECT_EQ(s.GetPixHi(), 1);
    EXPECT_EQ(s.GetFactor(), 0);
    for (double v : {-1e9, 0.0, 3.0, 1e9}) EXPECT_EQ(s.ToPixel(v), 0) << v;
}

TEST(ScaleTest, LinearRangeAlwaysHoldsZero) {
    TScale s;
    s.Include(3);
    EXPECT_EQ(s.GetMin(), 0);
    EXPECT_EQ(s.GetMax(), 3);
    s.Reset();
    s.Include(-5);
    s.Include(3);
    EXPECT_EQ(s.GetMin(), -5);
    EXPECT_EQ(s.GetMax(), 3);
    EXPECT_EQ(s.AxisValue(), 0);
}

TEST(ScaleTest, PreparedLinearScalesMapValuesToPixels) {
    // In the second row the factor is (40 - 300) / (80 + 20) = -2.6, so 50 lands on 300 - 2.6 * 70
    // = 118. A range without width has factor 0 and sends the listed values to the high pixel.
    const Mapping cases[] = {
        // 102.5 rounds to the even 102; values past the range are not held.
        {40, 440, 0, 80, 5, {{0, 40}, {80, 440}, {12.5, 102}, {100, 540}}},
        {300, 40, -20, 80, -2.6, {{-20, 300}, {0, 248}, {50, 118}, {80, 40}}},
        {300, 40, 0, 0, 0, {{0, 40}, {-7, 40}, {1e6, 40}}},
        {0, 10, 0, 1e-7, 0, {{0, 10}}},  // the bound itself is zero width
        {0, 4, 0, 4, 1, {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-1.5, -2}}},
        {0, 1, 0, 1, 1, {{40000, 32767}, {-40000, -32767}, {32767.4, 32767}}},
    };
    for (const Mapping& c : cases) {
        TScale s;
        Show(s, c.min, c.max);
        s.SetPixels(c.pixLo, c.pixHi);
        s.Prepare();
        SCOPED_TRACE(testing::Message() << "pixels " << c.pixLo << ".." << c.pixHi << ", range "
                                        << c.min << ".." << c.max);
        EXPECT_NEAR(s.GetFactor(), c.factor, 1e-12);
        for (auto [v, p] : c.pixels) EXPECT_EQ(s.ToPixel(v), p) << "value " << v;
    }
}

TEST(ScaleTest, RangeJustOverTheBoundHasAFactor) {
    TScale s;
    // Zero is held already, so the range is 0 to 2e-7, above the 1e-7 width that still gives
    // factor 0.
    s.Include(2e-7);
    s.SetPixels(0, 100);
    s.Prepare();
    EXPECT_NE(s.GetFactor(), 0);
}

TEST(ScaleTest, PixelDifferenceIsAnIntegerBeforeDividing) {
    TScale s;
    s.Include(3);
    s.SetPixels(1, 2);
    s.Prepare();
    // The difference 2 - 1 is exactly 1, so the quotient must be the very double 1.0 / 3.0, and
    // the comparison allows no tolerance.
    EXPECT_EQ(s.GetFactor(), 1.0 / 3.0);
}

TEST(ScaleTest, LimitFactorKeepsSignAndOffset) {
    TScale x, y;
    Show(x, 0, 80);
    x.SetPixels(40, 440);
    x.Prepare();
    Show(y, -20, 80);
    y.SetPixels(300, 40);
    y.Prepare();

    // The factor 5 is cut to the size of y's -2.6 but stays positive, so 80 lands on 40 + 2.6 * 80
    // = 248 instead of 440.
    x.LimitFactor(y);
    EXPECT_DOUBLE_EQ(x.GetFactor(), 2.6);
    EXPECT_EQ(x.ToPixel(0), 40);
    EXPECT_EQ(x.ToPixel(80), 248);

    TScale z;
    Show(z, 0, 100);
    z.SetPixels(0, 260);
    z.Prepare();  // factor 2.6
    y.LimitFactor(z);
    EXPECT_DOUBLE_EQ(y.GetFactor(), -2.6);
    EXPECT_EQ(y.ToPixel(80), 40);
}

TEST(LogScaleTest, EmptyRangeIsInvertedUntilTheFirstValue) {
    TLogScale s;
    EXPECT_EQ(s.GetMin(), 1e20);
    // Inverted ends let the first value become both minimum and maximum; starting from 0 would
    // pull 0 into the range.
    EXPECT_EQ(s.GetMax(), -1e20);
    s.Include(4);
    EXPECT_EQ(s.GetMin(), 4);
    EXPECT_EQ(s.GetMax(), 4);
}

TEST(LogScaleTest, MapsDecadesEvenly) {
    TLogScale s;
    Show(s, 2, 500);
    EXPECT_EQ(s.AxisValue(), 2);
    s.Reset();
    Show(s, 1, 1000);
    // Three decades over 300 pixels leave 100 for each.
    s.SetPixels(0, 300);
    s.Prepare();
    EXPECT_EQ(s.ToPixel(1), 0);
    EXPECT_EQ(s.ToPixel(10), 100);
    EXPECT_EQ(s.ToPixel(100), 200);
    EXPECT_EQ(s.ToPixel(1000), 300);
    EXPECT_EQ(s.ToPixel(0), 0);
    EXPECT_EQ(s.ToPixel(-1), 0);
}

TEST(LogScaleTest, RangeWithoutLogarithmStillGivesAFiniteMapping) {
    for (double bad : {0.0, -3.0}) {
        TLogScale s;
        s.Include(bad);
        s.Include(10);
        s.SetPixels(5, 50);
        s.Prepare();
        EXPECT_TRUE(std::isfinite(s.GetFactor())) << bad;
        EXPECT_EQ(s.ToPixel(10), 50) << bad;
    }
    TLogScale empty;
    empty.SetPixels(5, 50);
    empty.Prepare();
    EXPECT_EQ(empty.GetFactor(), 0);
    EXPECT_EQ(empty.ToPixel(7), 50);
}

TEST(Log10Test, UsesTheTenDigitConstant) {
    // Exact comparison pins the shortened constant: std::log10 would give 1 and 3 here and fail.
    EXPECT_EQ(Log10(10), 0.9999999999925124);
    EXPECT_EQ(Log10(1000), 2.999999999977537);
    EXPECT_EQ(Log10(1), 0);
}

}  // namespace

namespace {

// Values that are not finite must never reach the integer conversion.
TEST(ScaleTest, ValuesThatAreNotFiniteStayOutOfRangesAndMappings) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TScale s;
    for (double v : {nan, inf, -inf, 2.0}) s.Include(v);
    EXPECT_EQ(s.GetMin(), 0);
    EXPECT_EQ(s.GetMax(), 2);
    s.SetPixels(10, 110);
    s.Prepare();
    EXPECT_EQ(s.ToPixel(nan), 10);
    EXPECT_EQ(s.ToPixel(inf), 32767);
    EXPECT_EQ(s.ToPixel(-inf), -32767);

    const struct {
        double high, low;
    } ranges[] = {{inf, 0}, {0, -inf}, {nan, 1}, {1, nan}, {1e308, -1e308}};
    // The last pair is finite at both ends, but its width of 2e308 overflows to infinity, so it
    // too must give factor 0.
    for (const auto& r : ranges) {
        s.SetMapping(r.high, r.low);
        EXPECT_EQ(s.GetFactor(), 0) << r.high << " to " << r.low;
        for (double v : {nan, inf, 0.5}) {
            const std::int32_t p = s.ToPixel(v);
            EXPECT_TRUE(p >= -32767 && p <= 32767) << r.high << " to " << r.low << ": " << v;
        }
    }

    TLogScale log;
    log.SetPixels(10, 110);
    for (double v : {nan, inf, 10.0, 100.0}) log.Include(v);
    log.Prepare();
    EXPECT_EQ(log.GetMax(), 100);
    EXPECT_EQ(log.ToPixel(nan), 10);
}

}  // namespace
