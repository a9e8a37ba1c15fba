#include "scangrid.h"

ScanGrid::ScanGrid() {
    for (std::size_t p = 0; p < ScannedParameterCount; ++p)
        Axes[p] = ScanAxis(Value(SweepParameters{}, Parameter(p)));
}

bool ScanGrid::Count(std::uint64_t& count) const {
    count = 1;
    for (const ScanAxis& axis : Axes)
        if (__builtin_mul_overflow(count, axis.Count(), &count)) return false;
    return true;
}

SweepParameters ScanGrid::At(std::uint64_t index) const {
    std::array<double, ScannedParameterCount> value{};
    for (std::size_t p = ScannedParameterCount; p-- > 0;) {
        const std::uint64_t n = Axes[p].Count();
        value[p] = Axes[p].At(index % n);
        index /= n;
    }
    SweepParameters parameters;
    parameters.luminosity = Luminosity;
    for (std::size_t p = 0; p < ScannedParameterCount; ++p)
        SetValue(parameters, Parameter(p), value[p]);
    return parameters;
}
