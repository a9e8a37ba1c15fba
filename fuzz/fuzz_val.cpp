// Val and ReadReal on any text. Val accepts exactly the texts of the real
// form and then agrees with the C library's strtod; ReadReal gives Val's
// value or 0 and never NaN or infinity; a magnitude beyond the largest double
// throws EOverflow from both.
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calculaterequest.h"
#include "errors.h"
#include "finding.h"
#include "strtonum.h"

namespace {

struct Form {
    bool fits = false;
    bool digitBeforeExponent = false;
};

// Blanks, an optional sign, then something: digits, an optional point with
// digits, an optional exponent with at least one digit, and nothing else.
Form Match(std::string_view s) {
    const auto digits = [&s] {
        std::size_t n = 0;
        while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
        s.remove_prefix(n);
        return n;
    };
    const auto take = [&s](std::string_view any) {
        if (s.empty() || any.find(s.front()) == std::string_view::npos) return false;
        s.remove_prefix(1);
        return true;
    };
    while (take(" ")) {
    }
    take("+-");
    if (s.empty()) return {};
    Form form;
    std::size_t mantissa = digits();
    if (take(".")) mantissa += digits();
    form.digitBeforeExponent = mantissa > 0;
    if (take("eE")) {
        take("+-");
        if (digits() == 0) return {};
    }
    form.fits = s.empty();
    return form;
}

double StrtodC(const std::string& text, bool& whole) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, c);
    whole = end == text.c_str() + text.size();
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Form form = Match(text);

    double value = 1234.5;
    int code = 0;
    bool overflow = false;
    try {
        code = platform::Val(text, value);
    } catch (const platform::EOverflow&) {
        overflow = true;
    }
    double read = 0;
    bool readOverflow = false;
    try {
        read = ReadReal(text);
    } catch (const platform::EOverflow&) {
        readOverflow = true;
    }

    if (readOverflow != overflow) Finding(Quoted(text) + ": Val and ReadReal disagree on overflow");
    if (overflow && !(form.fits && form.digitBeforeExponent)) {
        Finding(Quoted(text) + " overflows but is no number");
    }
    if (!overflow) {
        if (!std::isfinite(value) || !std::isfinite(read)) {
            Finding(Quoted(text) + " gave " + std::to_string(value) + " and " +
                    std::to_string(read));
        }
        if ((code == 0) != form.fits) {
            Finding(Quoted(text) + (form.fits ? " fits the form" : " does not fit the form") +
                    " but Val gave " + std::to_string(code));
        }
        if (code != 0 && (value != 0 || code < 1 || std::size_t(code) > size + 1)) {
            Finding(Quoted(text) + " gave error position " + std::to_string(code) + " and value " +
                    std::to_string(value));
        }
        if (read != (code == 0 ? value : 0)) {
            Finding(Quoted(text) + ": ReadReal " + std::to_string(read) + ", Val " +
                    std::to_string(value));
        }
        if (form.fits && !form.digitBeforeExponent && value != 0) {
            Finding(Quoted(text) + " has no digits but gave " + std::to_string(value));
        }
    }

    if (form.fits && form.digitBeforeExponent) {
        bool whole = false;
        const double expected = StrtodC(text, whole);
        if (!whole) Finding(Quoted(text) + ": strtod stopped early");
        if (std::isinf(expected) != overflow) {
            Finding(Quoted(text) + (overflow ? " overflowed" : " did not overflow") +
                    "; strtod gave " + std::to_string(expected));
        }
        if (!overflow && value != expected) {
            char both[80];
            std::snprintf(both, sizeof both, "%.17g, strtod %.17g", value, expected);
            Finding(Quoted(text) + " gave " + both);
        }
    }
    return 0;
}
