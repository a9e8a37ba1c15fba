#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "floatchars.h"
#include "floatcharscases.h"
#include "floatcharsfallback.h"

namespace {

// The conversions every Qt-free library uses, and the fallback the web
// build takes them from, held against the standard library's: a difference
// would change a number in a CSV, an axis label or a text the window reads.
struct Implementation {
    const char* name;
    std::to_chars_result (*toChars)(char*, char*, double);
    std::to_chars_result (*toCharsScientific)(char*, char*, double, int);
    std::from_chars_result (*fromChars)(const char*, const char*, double&);
};

const Implementation kImplementations[] = {
    {"facade", platform::ToChars, platform::ToCharsScientific, platform::FromChars},
    {"fallback", platform::fallback::ToChars, platform::fallback::ToCharsScientific,
     platform::fallback::FromChars},
};

using floatcharscases::Bits;

TEST(FloatCharsTest, ShortestFormIsTheStandardOne) {
    for (const double v : floatcharscases::ShortestCases()) {
        char expected[64];
        const auto e = std::to_chars(expected, expected + sizeof expected, v);
        const std::string want(expected, e.ptr);
        for (const auto& impl : kImplementations) {
            char got[64];
            const auto g = impl.toChars(got, got + sizeof got, v);
            ASSERT_EQ(g.ec, std::errc{}) << impl.name << " " << want;
            ASSERT_EQ(std::string(got, g.ptr), want) << impl.name;
        }
    }
}

TEST(FloatCharsTest, ScientificFormIsTheStandardOne) {
    for (const double v : floatcharscases::ScientificCases()) {
        for (const int precision : floatcharscases::ScientificPrecisions) {
            std::string expected(1024, '\0');
            expected.resize(
                std::size_t(std::to_chars(expected.data(), expected.data() + expected.size(), v,
                                          std::chars_format::scientific, precision)
                                .ptr -
                            expected.data()));
            for (const auto& impl : kImplementations) {
                std::string got(1024, '\0');
                const auto g =
                    impl.toCharsScientific(got.data(), got.data() + got.size(), v, precision);
                ASSERT_EQ(g.ec, std::errc{}) << impl.name << " " << expected;
                got.resize(std::size_t(g.ptr - got.data()));
                ASSERT_EQ(got, expected) << impl.name << " precision " << precision;
            }
        }
    }
}

TEST(FloatCharsTest, TooSmallABufferIsReported) {
    for (const auto& impl : kImplementations) {
        char buffer[4];
        const auto shortest = impl.toChars(buffer, buffer + sizeof buffer, 0.125);
        EXPECT_EQ(shortest.ec, std::errc::value_too_large) << impl.name;
        EXPECT_EQ(shortest.ptr, buffer + sizeof buffer) << impl.name;
        const auto scientific = impl.toCharsScientific(buffer, buffer + sizeof buffer, 0.5, 2);
        EXPECT_EQ(scientific.ec, std::errc::value_too_large) << impl.name;
        EXPECT_EQ(scientific.ptr, buffer + sizeof buffer) << impl.name;
    }
}

TEST(FloatCharsTest, ReadingIsTheStandardOne) {
    for (const std::string& text : floatcharscases::ReadCases()) {
        const char* first = text.data();
        const char* last = first + text.size();
        double expected = 7;
        const auto e = std::from_chars(first, last, expected);
        for (const auto& impl : kImplementations) {
            double got = 7;
            const auto g = impl.fromChars(first, last, got);
            EXPECT_EQ(g.ec, e.ec) << impl.name << " '" << text << "'";
            EXPECT_EQ(g.ptr - first, e.ptr - first) << impl.name << " '" << text << "'";
            EXPECT_EQ(Bits(got), Bits(expected)) << impl.name << " '" << text << "'";
        }
    }
}

// A text is read only up to its end, not up to a terminating zero.
TEST(FloatCharsTest, ReadingStopsAtTheEndGiven) {
    const char text[] = "1.25e3";
    for (const auto& impl : kImplementations) {
        double value = 0;
        const auto r = impl.fromChars(text, text + 4, value);
        EXPECT_EQ(r.ec, std::errc{}) << impl.name;
        EXPECT_EQ(r.ptr, text + 4) << impl.name;
        EXPECT_EQ(value, 1.25) << impl.name;
    }
}

}  // namespace
