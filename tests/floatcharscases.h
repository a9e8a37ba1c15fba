#pragma once

// The numbers and texts the floating-point conversions are held against the
// standard library's on, natively (floatchars_test) and in the page's
// WebAssembly (web/test/floatchars_check.cpp).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace floatcharscases {

inline double FromBits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline std::uint64_t Bits(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// For the shortest form: random bit patterns, the powers of two with their
// lopsided intervals, whole numbers past 2^53 (written exactly), subnormals,
// and numbers like the model's.
inline std::vector<double> ShortestCases() {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  0.1,
                                  1e22,
                                  1e23,
                                  5e-324,
                                  1.7976931348623157e308,
                                  2.2250738585072014e-308,
                                  9007199254740993.0,
                                  123456789012345678.0,
                                  0.83993,
                                  66.802,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(16);
    for (int i = 0; i < 20'000; ++i) values.push_back(FromBits(random()));
    for (int e = -1074; e <= 1023; ++e) {
        values.push_back(std::ldexp(1.0, e));
        values.push_back(std::ldexp(3.0, e - 1));
    }
    // Drawn from the generator's bits, not through a distribution, whose
    // results the standard leaves to each library.
    for (int i = 0; i < 10'000; ++i) values.push_back(double(random() >> 11) * 0x1p-53 * 200 - 100);
    for (int i = 0; i < 5'000; ++i) {
        values.push_back(i * 0.001);
        values.push_back(i * 1e-7);
        values.push_back(i * 1e15);
    }
    return values;
}

// For the scientific form, at each of ScientificPrecisions: every digit of
// the exact binary value, as the axis labels' rounding needs, and fewer.
inline std::vector<double> ScientificCases() {
    std::vector<double> values = {
        0.0, -0.0, 0.83993, 66.802, 12.927, 0.00012345, 99999.5, 5e-324, 1.7976931348623157e308};
    std::mt19937_64 random(770);
    for (int i = 0; i < 500; ++i) {
        const double v = FromBits(random());
        if (std::isfinite(v)) values.push_back(v);
    }
    return values;
}

constexpr int ScientificPrecisions[] = {0, 4, 16, 770};

// For reading: where the standard's reading and strtod's part (prefixes and
// blanks strtod takes, values beyond a double's range, words and their
// tails, texts that stop early), digits beyond any double's precision, and
// random doubles to 25 digits, where a reading that does not round correctly
// shows.
inline std::vector<std::string> ReadCases() {
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "1.5e3",
                                      ".5",
                                      "5.",
                                      "00012",
                                      "0.000",
                                      "1e-320",
                                      "4.9e-324",
                                      "2e-324",
                                      "2.4703282292062328e-324",
                                      "2.4703282292062327e-324",
                                      "1e308",
                                      "1.7976931348623157e308",
                                      "1.7976931348623158e308",
                                      "1.8e308",
                                      "1e400",
                                      "-1e400",
                                      "1e-400",
                                      "-1e-400",
                                      "1e400i",
                                      "1e99999999999",
                                      "1e-99999999999",
                                      "0e99999999999",
                                      "1.234567890123456789e-5",
                                      "9.999999999999999e307",
                                      "0.30000000000000004441",
                                      "0x10",
                                      "0X1p4",
                                      "\v1",
                                      " 1",
                                      "\t1",
                                      "\n1",
                                      "+1",
                                      "-+1",
                                      "--1",
                                      "",
                                      "-",
                                      ".",
                                      "-.e1",
                                      "e5",
                                      "1e",
                                      "1e+",
                                      "1e-x",
                                      "1e+5x",
                                      "1.5e3e4",
                                      "1,5",
                                      "1..5",
                                      "inf",
                                      "-inf",
                                      "INF",
                                      "infinity",
                                      "Infinity!",
                                      "infinit",
                                      "in",
                                      "-infx",
                                      "nan",
                                      "-nan",
                                      "NaN",
                                      "nan(123)",
                                      "nan(1",
                                      "nan()",
                                      "nan(a_9Z)",
                                      "nan(-)",
                                      "na",
                                      "0.8",
                                      "0.2",
                                      "1",
                                      "10"};
    texts.push_back("1" + std::string(400, '0'));
    texts.push_back("0." + std::string(400, '0') + "1");
    texts.emplace_back("9007199254740993");
    texts.push_back("9007199254740993" + std::string(300, '0') + "1e-300");
    std::mt19937_64 random(1);
    for (int i = 0; i < 2'000; ++i) {
        char buffer[64];
        const int n = std::snprintf(buffer, sizeof buffer, "%.25e", std::fabs(FromBits(random())));
        texts.emplace_back(buffer, std::size_t(n));
    }
    return texts;
}

}  // namespace floatcharscases
