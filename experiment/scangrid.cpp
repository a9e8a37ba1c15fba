#include "scangrid.h"

namespace {

ScanAxis DefaultAxis(Parameter parameter) {
    const SweepParameters defaults;
    switch (parameter) {
        case Parameter::Species:
            return ScanAxis(defaults.species);
        case Parameter::White:
            return ScanAxis(defaults.white);
        case Parameter::Black:
            return ScanAxis(defaults.black);
        case Parameter::HeatThenCool:
            return ScanAxis(defaults.heatThenCool ? 1 : 0);
        case Parameter::DeathRate:
            return ScanAxis(defaults.deathRate);
        case Parameter::Insulation:
            return ScanAxis(defaults.insulation);
        default:
            return ScanAxis();
    }
}

}  // namespace

ScanGrid::ScanGrid() {
    for (std::size_t p = 0; p < ScannedParameterCount; ++p) Axes[p] = DefaultAxis(Parameter(p));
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
    auto of = [&](Parameter parameter) { return value[std::size_t(parameter)]; };
    return {.species = std::int32_t(of(Parameter::Species)),
            .white = of(Parameter::White),
            .black = of(Parameter::Black),
            .heatThenCool = of(Parameter::HeatThenCool) != 0,
            .deathRate = of(Parameter::DeathRate),
            .insulation = of(Parameter::Insulation)};
}
