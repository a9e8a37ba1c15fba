/*
 * Reads a lattice run's options, checks them as a whole, and steps a sown lattice through time
 * into a table. The Parse functions judge one text at a time, and Check then judges what depends
 * on several values together. Run expects values that Check accepts: it gets its lattice from
 * Sown, then steps, culls, tests and records in that order. Luminosity travels as a factor and is
 * multiplied by LumPerFactor wherever the lattice or the model needs it.
 */
#include "latticerun.h"

#include <algorithm>
#include <cmath>

#include "numbertext.h"
#include "parameter.h"
#include "physics.h"
#include "sweepparameters.h"
#include "tdaisywld.h"

namespace {

template <typename Whole>
bool ReadWhole(std::string_view text, Whole& value) {
    return platform::ReadWhole(text, value) == platform::NumberRead::Read;
}

// ParseSize uses this only as a yes or no, because it quotes the user's own text; Check passes the
// message on.
std::string SizeProblem(std::int32_t width, std::int32_t height) {
    if (width < LatticeRun::MinSide || width > LatticeRun::MaxSide ||
        height < LatticeRun::MinSide || height > LatticeRun::MaxSide)
        return Quoted(std::to_string(width) + 'x' + std::to_string(height)) +
               " is not WxH with W and H whole numbers from " +
               std::to_string(LatticeRun::MinSide) + " to " + std::to_string(LatticeRun::MaxSide);
    return {};
}

// Needs at least species entries in row.daisy, which Row provides by sizing it to the lattice's
// species.
bool Finite(const RunTable::Row& row, std::int32_t species, double meanLocal) {
    if (!std::isfinite(row.luminosity) || !std::isfinite(row.ifNoLife) ||
        !std::isfinite(row.temperature) || !std::isfinite(row.allDaisy) ||
        !std::isfinite(meanLocal))
        return false;
    for (std::int32_t i = 0; i < species; ++i)
        if (!std::isfinite(row.daisy[std::size_t(i)])) return false;
    return true;
}

}  // namespace

std::string LatticeRun::ParseSize(std::string_view text, Lattice::Shape& shape) {
    const std::size_t x = text.find('x');
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The test for a missing x must come first: npos + 1 wraps to 0, so the second substr would
    // read the whole text as a height. The shape is written only once both sides pass, so a
    // refused text leaves it as it was.
    if (x == std::string_view::npos || !ReadWhole(text.substr(0, x), width) ||
        !ReadWhole(text.substr(x + 1), height) || !SizeProblem(width, height).empty())
        return Quoted(text) + " is not WxH with W and H whole numbers from " +
               std::to_string(MinSide) + " to " + std::to_string(MaxSide);
    shape.width = width;
    shape.height = height;
    return {};
}

std::string LatticeRun::ParseNeighbourhood(std::string_view text, Lattice::Shape& shape) {
    if (text == "global") {
        // An empty radius is what stands for the global neighbourhood, in Check and Caption too.
        shape.radius.reset();
        return {};
    }
    std::int32_t radius = 0;
    // Only a coarse bound, as the lattice's size may not be known yet. A radius of 2048 passes
    // here, but needs 4097 cells and so fails in Check on even the largest lattice.
    if (!ReadWhole(text, radius) || radius < 0 || radius > MaxSide / 2)
        return Quoted(text) + " is not global or a whole number, 0 or more";
    shape.radius = radius;
    return {};
}

std::string LatticeRun::ParseBarren(std::string_view text, Lattice::Shape& shape) {
    double fraction = 0;
    if (platform::ReadDecimal(text, fraction) != platform::NumberRead::Read ||
        !(fraction >= 0 && fraction <= 1))
        return Quoted(text) + " is not a fraction between 0 and 1";
    shape.barren = fraction;
    return {};
}

std::string LatticeRun::ParseSeed(std::string_view text, Lattice::Shape& shape) {
    std::uint64_t seed = 0;
    if (!ReadWhole(text, seed))
        return Quoted(text) + " is not a whole number from 0 to 18446744073709551615";
    shape.seed = seed;
    return {};
}

std::string LatticeRun::ParseThreads(std::string_view text, Lattice::Shape& shape) {
    std::int32_t threads = 0;
    if (!ReadWhole(text, threads) || threads < 1 || threads > MaxThreads)
        return Quoted(text) + " is not a whole number from 1 to " + std::to_string(MaxThreads);
    shape.threads = threads;
    return {};
}

std::string LatticeRun::ParseSeedRain(std::string_view text, Lattice::Shape& shape) {
    double rain = 0;
    if (platform::ReadDecimal(text, rain) != platform::NumberRead::Read ||
        !(rain >= 0 && rain <= physics::TimeStep))
        return Quoted(text) + " is not a chance from 0 to 0.25";
    shape.seedRain = rain;
    return {};
}

std::string LatticeRun::ParseDiffusion(std::string_view text, Lattice::Shape& shape) {
    double diffusion = 0;
    if (platform::ReadDecimal(text, diffusion) != platform::NumberRead::Read ||
        !(diffusion >= 0 && diffusion <= Lattice::MaxDiffusion))
        return Quoted(text) + " is not a number from 0 to 1e6";
    shape.diffusion = diffusion;
    return {};
}

std::string LatticeRun::ParseMutation(std::string_view text, Lattice::Shape& shape) {
    double spread = 0;
    if (platform::ReadDecimal(text, spread) != platform::NumberRead::Read ||
        !(spread >= 0 && spread <= 1))
        return Quoted(text) + " is not a standard deviation from 0 to 1";
    shape.mutation = spread;
    return {};
}

std::string LatticeRun::ParseInitialCover(std::string_view text, std::optional<double>& cover) {
    double share = 0;
    if (platform::ReadDecimal(text, share) != platform::NumberRead::Read ||
        !(share >= 0 && share <= 1))
        return Quoted(text) + " is not a fraction between 0 and 1";
    cover = share;
    return {};
}

// The first problem found is the one reported. The size is judged before the radius, which is
// measured against it.
std::string LatticeRun::Check() const {
    if (std::string problem = run.Check(); !problem.empty()) return problem;
    if (run.parameters.albedos.size() > std::size_t(Lattice::MaxSpecies))
        return "--albedos: more than " + std::to_string(Lattice::MaxSpecies) +
               " albedos; the lattice holds at most " + std::to_string(Lattice::MaxSpecies) +
               " species";
    if (std::string problem = SizeProblem(shape.width, shape.height); !problem.empty())
        return "--lattice: " + problem;
    // Widened to 64 bits before doubling, since the radius is a public field and may hold a value
    // too large to double in 32. On a 5x9 lattice, radius 2 spans 5 cells and fits; radius 3 spans
    // 7 and does not.
    if (shape.radius && (*shape.radius < 0 ||
                         2 * std::int64_t(*shape.radius) + 1 > std::min(shape.width, shape.height)))
        return "--neighbourhood: " + Quoted(std::to_string(*shape.radius)) +
               " is wider than the lattice: 2R + 1 cells must fit across and down";
    if (!(shape.barren >= 0 && shape.barren <= 1))
        return "--barren: " + Quoted(ShortestText(shape.barren)) +
               " is not a fraction between 0 and 1";
    if (shape.diffusion > 0 && !shape.radius)
        return "--diffusion: the temperature field is the cells' own; it takes no global "
               "neighbourhood";
    // Mutation needs diffusion, and diffusion needs a radius, so mutation with a global
    // neighbourhood is refused as well, by the test above or by this one.
    if (shape.mutation > 0 && !(shape.diffusion > 0))
        return "--mutation: offspring grow at their cell's own temperature, which needs "
               "--diffusion above 0";
    if (shape.threads < 1 || shape.threads > MaxThreads)
        return "--threads: " + Quoted(std::to_string(shape.threads)) +
               " is not a whole number from 1 to " + std::to_string(MaxThreads);
    return {};
}

// The row keeps the factor itself as its luminosity; only the temperatures use lum. Species count
// from 1 in the lattice but from 0 in row.daisy. With 300 of 1200 cells, species 1 has a cover of
// 0.25, stored as 25 in daisy[0].
RunTable::Row LatticeRun::Row(const Lattice& lattice, const TModelConstants& constants,
                              std::int64_t step, double factor) {
    using namespace physics;
    const double lum = factor * LumPerFactor;
    RunTable::Row row;
    row.step = step;
    row.luminosity = factor;
    row.ifNoLife = LifelessTemp(FluxPerLum * lum, constants.BareAlbedo);
    row.temperature = FourthRoot(lattice.PlanetT4(lum)) - Kelvin;
    const std::size_t cells = lattice.Cells().size();
    double total = 0;
    row.daisy.resize(std::size_t(lattice.Species()));
    for (std::int32_t k = 1; k <= lattice.Species(); ++k) {
        const double cover = double(lattice.Count(k)) / double(cells);
        row.daisy[std::size_t(k - 1)] = 100 * cover;
        total = total + cover;
    }
    row.allDaisy = 100 * total;
    return row;
}

// A temporary TDaisyWld takes the run's parameters, so that the constants and albedos come from
// the model itself. The constants argument is overwritten: Run hands it on to Row.
std::unique_ptr<Lattice> LatticeRun::Sown(TModelConstants& constants) const {
    TDaisyWld world(nullptr);
    Apply(run.parameters, world);
    SetUp(run.parameters, world);
    const std::int32_t species = world.GetNumSpecies();
    constants = world.GetConstants();

    // Entry 0 is the bare ground, so species k sits at k here but at k - 1 in areas. Both arrays
    // are sized by MaxSpecies, the limit Check sets on the albedos.
    std::array<double, Lattice::MaxSpecies + 1> albedos{};
    albedos[0] = constants.BareAlbedo;
    std::array<double, Lattice::MaxSpecies> areas{};
    if (run.start == TimeRun::Start::Settled) {
        // Must come before the loop below, which reads the settled areas. The luminosity is that
        // of step 0, so the lattice starts from the state that belongs to its first row.
        world.SetLum(run.luminosity.At(0, run.steps) * physics::LumPerFactor);
        world.Settle();
    }
    for (std::int32_t k = 1; k <= species; ++k) {
        albedos[std::size_t(k)] = world.GetCover(k).Albedo;
        // An initial cover overrides either start: 0.6 over 3 species gives each 0.2. Otherwise a
        // settled start takes the model's areas, and any other start takes the seed cover.
        areas[std::size_t(k - 1)] = initialCover                           ? *initialCover / species
                                    : run.start == TimeRun::Start::Settled ? world.GetCover(k).Area
                                                                           : constants.SeedCover;
    }

    auto lattice = std::make_unique<Lattice>(shape, constants, species, albedos);
    lattice->Sow(areas);
    return lattice;
}

LatticeTable LatticeRun::Run(const Frame& frame, const std::atomic<bool>* stop) const {
    LatticeTable out;
    RunTable& table = out.run;
    TModelConstants constants;
    const std::unique_ptr<Lattice> sown = Sown(constants);
    Lattice& lattice = *sown;
    const std::int32_t species = lattice.Species();
    table.species = species;
    table.albedos = run.parameters.albedos;
    if (lattice.Mutates())
        table.albedos.assign(lattice.Albedos().begin() + 1,
                             lattice.Albedos().begin() + 1 + species);

    // A sorted copy lets one iterator walk the culls along with the steps. The stable sort keeps
    // culls of the same step in the order given.
    std::vector<TimeRun::Cull> due = run.culls;
    std::stable_sort(due.begin(), due.end(), [](const TimeRun::Cull& a, const TimeRun::Cull& b) {
        return a.step < b.step;
    });
    auto next = due.cbegin();

    // Room for row 0, the multiples of every and a last row off the grid: 10 steps with every 4
    // keep rows 0, 4, 8 and 10, and 10 / 4 + 2 is 4.
    table.rows.reserve(std::size_t(run.steps / run.every + 2));
    for (std::int64_t step = 0; step <= run.steps; ++step) {
        // Relaxed order is enough, since the flag guards no other data; the loop only has to see
        // it at some point.
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) break;
        const double factor = run.luminosity.At(step, run.steps);
        // Step 0 is the sown lattice itself, so it is recorded without growing.
        if (step > 0) lattice.Step(factor * physics::LumPerFactor);
        // Culls follow the step's growth and come before its row, so the row shows what they left.
        // Steps advance by one, so the only culls passed over unapplied are those with a negative
        // step.
        for (; next != due.cend() && next->step <= step; ++next)
            if (next->step == step) lattice.Cull(next->fraction);
        // Tested before the skip below, so that invalidStep names the step where it happened even
        // if that step keeps no row.
        if (lattice.Invalid()) {
            table.invalidStep = step;
            break;
        }
        if (step % run.every != 0 && step != run.steps) continue;
        const RunTable::Row row = Row(lattice, constants, step, factor);
        const double meanLocal = lattice.MeanLocalTemperature(factor * physics::LumPerFactor);
        // The bad row is dropped before anything is pushed. The rows and the vectors beside them
        // thus stay equally long, which LatticeCsv relies on when it indexes them by line.
        if (!Finite(row, species, meanLocal)) {
            table.invalidStep = step;
            break;
        }
        table.rows.push_back(row);
        out.meanLocalTemperature.push_back(meanLocal);
        if (lattice.Mutates()) out.living.push_back(lattice.LivingAlbedo());
        if (lattice.Diffuses()) {
            const std::vector<double>& field = lattice.Field();
            const auto [coolest, warmest] = std::minmax_element(field.begin(), field.end());
            // The field is in kelvin, while meanLocal is already in degrees Celsius, so only the
            // two ends are converted.
            out.field.push_back(
                {*coolest - physics::Kelvin, meanLocal, *warmest - physics::Kelvin});
        }
        // Called last, once the row and its companions are stored; an empty function is skipped.
        if (frame) frame(step, lattice);
    }
    return out;
}

std::string LatticeRun::Caption() const {
    // Like the run's, it names only what differs from the defaults, so that
    // it fits under the chart.
    std::string caption = run.Caption() + ", lattice " + std::to_string(shape.width) + "x" +
                          std::to_string(shape.height);
    // Radius 1 is the one left unsaid. A 64x64 lattice with radius 2 and seed 7 adds ", lattice
    // 64x64, neighbourhood 2, seed 7".
    if (!shape.radius)
        caption += ", global";
    else if (*shape.radius != 1)
        caption += ", neighbourhood " + std::to_string(*shape.radius);
    if (shape.barren > 0) caption += ", barren " + ShortestText(shape.barren);
    if (shape.seed != 0) caption += ", seed " + std::to_string(shape.seed);
    // Seed rain and initial cover are optionals, so a value set to 0 is still named, unlike a
    // barren share, diffusion or mutation of 0.
    if (shape.seedRain) caption += ", seed rain " + ShortestText(*shape.seedRain);
    if (initialCover) caption += ", initial cover " + ShortestText(*initialCover);
    if (shape.diffusion > 0) caption += ", diffusion " + ShortestText(shape.diffusion);
    if (shape.mutation > 0) caption += ", mutation " + ShortestText(shape.mutation);
    return caption;
}
