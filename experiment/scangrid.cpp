#include "scangrid.h"

#include "tdaisywld.h"

ScanGrid::ScanGrid()
    : Axes{ScanAxis(2),
           ScanAxis(0.8),
           ScanAxis(0.2),
           ScanAxis(0),
           ScanAxis(TDaisyWld::DefaultDeathRate),
           ScanAxis(TDaisyWld::DefaultInsulation)} {}

bool ScanGrid::Count(std::uint64_t& count) const {
    count = 1;
    for (const ScanAxis& axis : Axes)
        if (__builtin_mul_overflow(count, axis.Count(), &count)) return false;
    return true;
}

ScanPoint ScanGrid::At(std::uint64_t index) const {
    std::array<double, OptionCount> value{};
    for (int option = OptionCount - 1; option >= 0; --option) {
        const std::uint64_t n = Axes[std::size_t(option)].Count();
        value[std::size_t(option)] = Axes[std::size_t(option)].At(index % n);
        index /= n;
    }
    return {.species = std::int32_t(value[Species]),
            .white = value[White],
            .black = value[Black],
            .heatThenCool = value[HeatThenCool] != 0,
            .deathRate = value[DeathRate],
            .insulation = value[Insulation]};
}
