#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How a star's luminosity changes over a run, as factors of the model's
// reference luminosity (factor 1): constant, a straight line from the first
// step to the last, or straight lines through given steps.
class LuminositySchedule {
public:
    // A constant factor.
    explicit LuminositySchedule(double factor = 1);

    // Reads "F", "A..B" or "S1:F1,S2:F2,...", its steps whole numbers that
    // rise. Returns what is wrong with the text, quoting it, or an empty
    // text when nothing is.
    static std::string Parse(std::string_view text, LuminositySchedule& schedule);

    // The factor at step of a run whose last step is lastStep. A range runs
    // from A at step 0 to B at lastStep; points are joined by straight lines
    // and held before the first and after the last. Ends and points are met
    // exactly.
    double At(std::int64_t step, std::int64_t lastStep) const;

    // The schedule in the form it was read, each number as the shortest text
    // that reads back to it: "1", "0.6..1.4", "0:1,500:1.4".
    std::string Text() const;

private:
    struct Point {
        std::int64_t step;
        double factor;
    };
    enum class Kind { Constant, Range, Points };

    Kind Form = Kind::Constant;
    double First = 1;  // the constant, or A of a range
    double Last = 1;   // B of a range
    std::vector<Point> Points;
};
