#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What one option of the scan may hold, and the message for a value that
// lies outside it.
enum class ScanQuantity { Species, Albedo, DeathRate, Insulation };

// The values one option takes in a scan: a single value, a list, or a range
// A..B:STEP. A range is never spelled out, so that a long one costs nothing
// before the scan asks for its values.
class ScanAxis {
public:
    // A one-value axis.
    explicit ScanAxis(double value = 0) : List{value} {}
    explicit ScanAxis(std::vector<double> values) : List(std::move(values)) {}

    // Reads "0.8", "0.6,0.8,1" or "0..0.4:0.05" (for the species count
    // "1..10" steps by 1). Returns what is wrong with the text, naming it,
    // or an empty text when nothing is.
    static std::string Parse(std::string_view text, ScanQuantity quantity, ScanAxis& axis);

    std::uint64_t Count() const { return List.empty() ? RangeCount : List.size(); }
    // Value i of a range is A + i * STEP, computed rather than accumulated;
    // a last value within 1e-9 * STEP of B is B itself.
    double At(std::uint64_t i) const;

private:
    std::vector<double> List;
    double First = 0;
    double Last = 0;
    double Step = 0;
    std::uint64_t RangeCount = 0;
    bool EndsOnLast = false;
};
