#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "floattostr.h"

namespace {

struct Case {
    double value;
    int precision;
    char separator;
    const char* text;
};

// The exact binary value decides each rounding: the comments give the
// double's decimal expansion where it differs from the literal.
const Case kCases[] = {
    {0.0, 5, '.', "0"},
    {-0.0, 5, '.', "0"},
    {0.84, 5, '.', "0.84"},
    {12.5, 5, '.', "12.5"},
    {100.0, 5, '.', "100"},
    {-0.5, 5, '.', "-0.5"},
    {0.0001, 5, '.', "0.0001"},
    {0.00001, 5, '.', "1E-5"},
    {-3.25e-5, 5, '.', "-3.25E-5"},
    {123456.0, 5, '.', "1.2346E5"},
    {-123456.0, 5, '.', "-1.2346E5"},
    {99999.5, 5, '.', "1E5"},
    {1.0, 5, '.', "1"},
    {-7.0, 5, '.', "-7"},
    {53.53294, 5, '.', "53.533"},

    // Upper threshold: five digits before the point stay plain.
    {99999.0, 5, '.', "99999"},
    {99999.4, 5, '.', "99999"},
    {-99999.4, 5, '.', "-99999"},
    {100000.0, 5, '.', "1E5"},
    {123456.0, 6, '.', "123456"},
    {1234567.0, 6, '.', "1.23457E6"},
    {1e100, 5, '.', "1E100"},
    {std::numeric_limits<double>::max(), 5, '.', "1.7977E308"},

    // Lower threshold: 0.0001 is plain, anything that rounds below it is not.
    {0.00012345, 5, '.', "0.00012345"},
    {0.00009999995, 5, '.', "0.0001"},   // 0.0000999999500000000001294...
    {9.99995e-05, 5, '.', "9.9999E-5"},  // 0.0000999994999999999969195...
    {-9.99995e-05, 5, '.', "-9.9999E-5"},
    {1.5e-300, 5, '.', "1.5E-300"},
    {std::numeric_limits<double>::denorm_min(), 5, '.', "4.9407E-324"},

    // Halves go away from zero, never to even.
    {12345.5, 5, '.', "12346"},
    {12344.5, 5, '.', "12345"},
    {-12344.5, 5, '.', "-12345"},
    {0.125, 2, '.', "0.13"},
    {2.5, 1, '.', "3"},
    {-2.5, 1, '.', "-3"},
    {0.5, 1, '.', "0.5"},

    // Near-halves that a short decimal rendering would round the wrong way.
    {0.12345, 4, '.', "0.1235"},    // 0.12345000000000000417...
    {1.0005, 4, '.', "1"},          // 1.00049999999999994493...
    {1.0015, 4, '.', "1.002"},      // 1.00150000000000005684...
    {2.675, 3, '.', "2.67"},        // 2.67499999999999982236...
    {53.53295, 6, '.', "53.5329"},  // 53.5329499999999995907...
    {1.00105, 5, '.', "1.001"},     // 1.00104999999999999538..., 17 digits show a tie

    // Carry into a new power of ten.
    {9.99995, 5, '.', "10"},  // 9.99995000000000011652...
    {999.996, 5, '.', "1000"},
    {-0.999996, 5, '.', "-1"},
    {9.5, 1, '.', "1E1"},

    {0.84, 5, ',', "0,84"},
    {-1.5e-5, 5, ',', "-1,5E-5"},
    {123456.0, 5, ',', "1,2346E5"},
    {100.0, 5, ',', "100"},
};

TEST(FloatToStrGeneral, FormatsEveryCase) {
    for (const Case& c : kCases) {
        EXPECT_EQ(platform::FloatToStrGeneral(c.value, c.precision, c.separator), c.text)
            << "value " << c.value << " (" << std::hexfloat << c.value << std::defaultfloat
            << "), precision " << c.precision << ", separator '" << c.separator << "'";
    }
}

TEST(FloatToStrGeneral, NonFiniteValuesGiveWords) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(platform::FloatToStrGeneral(std::nan(""), 5, '.'), "NAN");
    EXPECT_EQ(platform::FloatToStrGeneral(inf, 5, '.'), "INF");
    EXPECT_EQ(platform::FloatToStrGeneral(-inf, 5, '.'), "-INF");
}

}  // namespace
