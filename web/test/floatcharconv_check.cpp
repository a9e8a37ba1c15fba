// The web build's floating-point to_chars and from_chars against the
// standard library's own (GCC's), which the desktop build uses: any
// difference would change a number in the page's CSV or axis labels.
//   g++ -std=c++20 -O2 -I web/src web/test/floatcharconv_check.cpp -o check && ./check

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

#include "floatcharconv.h"

namespace {

int failures = 0;

void Expect(bool same, const std::string& what) {
    if (!same && ++failures <= 20) std::cerr << "differs: " << what << '\n';
}

void Shortest(double v) {
    char a[64], b[64];
    char* ea = std::to_chars(a, a + sizeof a, v).ptr;
    char* eb = daisy_web_charconv::to_chars(b, b + sizeof b, v).ptr;
    Expect(std::string(a, ea) == std::string(b, eb), std::string(a, ea));
}

void Scientific(double v, int precision) {
    static char a[1024], b[1024];
    char* ea = std::to_chars(a, a + sizeof a, v, std::chars_format::scientific, precision).ptr;
    char* eb =
        daisy_web_charconv::to_chars(b, b + sizeof b, v, std::chars_format::scientific, precision)
            .ptr;
    Expect(std::string(a, ea) == std::string(b, eb), std::string(a, ea).substr(0, 30));
}

void Read(const std::string& text) {
    double a = 7, b = 7;
    const auto ra = std::from_chars(text.data(), text.data() + text.size(), a);
    const auto rb = daisy_web_charconv::from_chars(text.data(), text.data() + text.size(), b);
    Expect(ra.ec == rb.ec && ra.ptr == rb.ptr && std::memcmp(&a, &b, sizeof a) == 0, text);
}

double FromBits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

int main() {
    std::mt19937_64 random(16);
    for (int i = 0; i < 200'000; ++i) {
        const double v = FromBits(random());
        if (std::isfinite(v)) Shortest(v);
    }
    // Powers of two have the lopsided intervals; whole numbers past 2^53 are
    // written exactly; the model's numbers are small and decimal-looking.
    for (int e = -1074; e <= 1023; ++e) {
        Shortest(std::ldexp(1.0, e));
        Shortest(std::ldexp(3.0, e - 1));
    }
    std::uniform_real_distribution<double> model(-100, 100);
    for (int i = 0; i < 100'000; ++i) Shortest(model(random));
    for (int i = 0; i < 20'000; ++i) {
        Shortest(i * 0.001);
        Shortest(i * 1e-7);
        Shortest(i * 1e15);
    }
    for (const double v : {0.0, -0.0, 1.0, 0.1, 1e22, 1e23, 5e-324, 1.7976931348623157e308})
        Shortest(v);

    for (int i = 0; i < 1'000; ++i) {
        const double v = std::fabs(FromBits(random()));
        if (std::isfinite(v)) Scientific(v, 770);
    }
    for (const double v : {0.83993, 66.802, 12.927, 0.00012345, 99999.5}) Scientific(v, 770);

    for (const char* text : {"1.5e3", "1e308", "1.7976931348623157e308", "1.8e308", "1e400",
                             "1e-300", "2.5e-320", "4.9e-324", "2e-324", "1e-400", "0e5",
                             "1.234567890123456789e-5", "9.999999999999999e307"})
        Read(text);

    if (failures) {
        std::cerr << failures << " differences\n";
        return 1;
    }
    std::cout << "floatcharconv: the same as the standard library's\n";
    return 0;
}
