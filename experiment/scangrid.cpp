#include "scangrid.h"

#include <algorithm>
#include <vector>

namespace {

// How many pairs (x, y) of the two axes' values keep(x, y) holds for, where
// at any one y it holds for a run of x at one end of their order, and the
// same with x and y swapped: the shorter axis is sorted, and at each value
// of the longer the run is found by bisection.
template <typename Keep>
std::uint64_t KeptPairs(const ScanAxis& xs, const ScanAxis& ys, const Keep& keep) {
    const bool xShorter = xs.Count() <= ys.Count();
    const std::vector<double> sorted = (xShorter ? xs : ys).Sorted();
    const ScanAxis& longer = xShorter ? ys : xs;
    std::uint64_t pairs = 0;
    for (std::uint64_t i = 0; i < longer.Count(); ++i) {
        const double value = longer.At(i);
        auto holds = [&](double s) { return xShorter ? keep(s, value) : keep(value, s); };
        const bool low = holds(sorted.front());
        const bool high = holds(sorted.back());
        if (low && high)
            pairs += sorted.size();
        else if (low)
            pairs += std::uint64_t(std::partition_point(sorted.begin(), sorted.end(), holds) -
                                   sorted.begin());
        else if (high)
            pairs += std::uint64_t(sorted.end() -
                                   std::partition_point(sorted.begin(), sorted.end(),
                                                        [&](double s) { return !holds(s); }));
    }
    return pairs;
}

// The two reasons for leaving a combination out that depend on its own
// values, each asked of parameters that differ from the defaults only in
// the two values it is about.
// Members set one by one: GCC's flow analysis under the sanitizers takes
// the optional members of a designated initializer for unset ones.
bool AlbedosKept(double white, double black) {
    SweepParameters parameters;
    parameters.white = white;
    parameters.black = black;
    return parameters.Kept();
}

SweepParameters WithRange(const std::optional<TLumRange>& range) {
    SweepParameters parameters;
    parameters.luminosity = range;
    return parameters;
}

bool SeedsKept(double species, double seedCover, std::optional<double> floor) {
    SweepParameters parameters;
    parameters.seedCover = seedCover;
    parameters.floor = floor;
    SetValue(parameters, Parameter::Species, species);
    return parameters.Kept();
}

// The (species, seed cover, floor) triples kept. Both the seed cover and the
// floor must fit, each on its own, so at each species count (at most 11,
// as a list gives a value once) the seeds that fit cross the floors that
// fit.
std::uint64_t KeptSeeds(const ScanAxis& species, const ScanAxis& seeds, const ScanAxis* floors) {
    const auto seedFits = [](double n, double seed) { return SeedsKept(n, seed, std::nullopt); };
    if (!floors) return KeptPairs(species, seeds, seedFits);
    const auto floorFits = [](double n, double floor) { return SeedsKept(n, 0, floor); };
    std::uint64_t kept = 0;
    for (std::uint64_t i = 0; i < species.Count(); ++i) {
        const ScanAxis one(species.At(i));
        kept += KeptPairs(one, seeds, seedFits) * KeptPairs(one, *floors, floorFits);
    }
    return kept;
}

}  // namespace

ScanGrid::ScanGrid() {
    for (std::size_t p = 0; p < ScannedParameterCount; ++p)
        Axes[p] = ScanAxis(Value(SweepParameters{}, Parameter(p)));
}

void ScanGrid::SetAlbedos(std::vector<double> albedos) {
    SweepParameters spread;
    ::SetAlbedos(spread, std::move(albedos));
    for (const Parameter p : {Parameter::Species, Parameter::White, Parameter::Black})
        SetAxis(p, ScanAxis(Value(spread, p)));
    Albedos = std::move(spread.albedos);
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
        if (Parameter(p) != Parameter::Floor || FloorSet)
            SetValue(parameters, Parameter(p), value[p]);
    parameters.albedos = Albedos;
    return parameters;
}

ScanGrid::Kept ScanGrid::KeptIn(std::uint64_t first, std::uint64_t end) const {
    std::uint64_t count = 0;
    Kept kept;
    if (first == 0 && Count(count) && end == count) {
        if (!WithRange(Luminosity).Kept()) return kept;
        const ScanAxis& heat = Axis(Parameter::HeatThenCool);
        std::uint64_t heating = 0;
        for (std::uint64_t i = 0; i < heat.Count(); ++i) heating += heat.At(i) != 0 ? 1 : 0;
        const std::uint64_t pairs =
            KeptPairs(Axis(Parameter::White), Axis(Parameter::Black), AlbedosKept) *
            KeptSeeds(Axis(Parameter::Species), Axis(Parameter::SeedCover),
                      FloorSet ? &Axis(Parameter::Floor) : nullptr);
        // The other axes cross these five whole.
        const std::uint64_t others =
            count / (Axis(Parameter::White).Count() * Axis(Parameter::Black).Count() *
                     Axis(Parameter::Species).Count() * Axis(Parameter::SeedCover).Count() *
                     Axis(Parameter::Floor).Count());
        kept.combinations = pairs * others;
        kept.heatThenCool = pairs * (others / heat.Count()) * heating;
        return kept;
    }
    for (std::uint64_t index = first; index < end; ++index)
        if (const SweepParameters point = At(index); point.Kept()) {
            ++kept.combinations;
            if (point.heatThenCool) ++kept.heatThenCool;
        }
    return kept;
}

std::optional<ParameterProblem> ScanGrid::NothingKept() const {
    const SweepParameters range = WithRange(Luminosity);
    if (!range.Kept()) return CheckSweep(range);
    const std::pair<Parameter, Parameter> pairs[] = {{Parameter::Black, Parameter::White},
                                                     {Parameter::SeedCover, Parameter::Species}};
    for (const auto& [parameter, other] : pairs) {
        // The combination most likely to be kept.
        SweepParameters best;
        SetValue(best, parameter, Axis(parameter).Least());
        SetValue(best, other,
                 other == Parameter::White ? Axis(other).Greatest() : Axis(other).Least());
        const bool seeds = parameter == Parameter::SeedCover;
        if (seeds && FloorSet) SetValue(best, Parameter::Floor, Axis(Parameter::Floor).Least());
        if (best.Kept()) continue;
        std::optional<ParameterProblem> problem = CheckSweep(best);
        const bool floorAxis = seeds && FloorSet && Axis(Parameter::Floor).Count() > 1;
        if (Axis(parameter).Count() > 1 || Axis(other).Count() > 1 || floorAxis)
            problem->message += !seeds ? " (the least black, the greatest white)"
                                : problem->parameter == Parameter::Floor
                                    ? " (the least floor, the fewest species)"
                                    : " (the least seed cover, the fewest species)";
        problem->message += ": every combination is left out";
        return problem;
    }
    return std::nullopt;
}
