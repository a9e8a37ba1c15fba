/*
 * Keeps a torus of cell codes and moves it forward one synchronous step at a time. Step reads the
 * state in Cell, writes the next one to Next band by band through Pool, adds up the bands' tallies
 * and swaps the buffers. Growth follows one of four routes: planet-wide thresholds, window sums of
 * albedo, a solved temperature field, or that field with inherited albedos. Random numbers are
 * keyed by purpose, step or cull count, and cell index. Counts must match Cell before an albedo is
 * taken from it, so whatever edits Cell in place ends with Recount.
 */
#include "lattice.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "physics.h"

using namespace physics;

namespace {

// The rest of the code tests only the sign: R >= 0 means windows, and -1 stands for the whole
// planet.
std::int32_t RadiusOf(const Lattice::Shape& shape) {
    return shape.radius ? *shape.radius : -1;
}

// Philox's multiplications take more groups a vector with AVX2 or AVX-512,
// where the processor has them; the numbers are the same. (WebAssembly has
// one vector width, and no choosing at run time.)
#if defined(__x86_64__)
[[gnu::target_clones("avx512f", "avx2", "default")]]
#endif
const std::uint32_t*
RowNumbers(const CellRandom& random, std::int64_t step, std::uint32_t first, std::uint32_t count,
           std::vector<std::uint32_t>& buffer) {
    return random.Consecutive(CellRandom::Step, step, first, count, buffer);
}

// Copies a row to out but for the daisies whose numbers give death, and
// marks the bare cells whose numbers some species may claim: without a
// branch, so that the compiler takes a vector of cells at a time. Returns
// how many died.
std::int32_t KillRow(const std::uint8_t* __restrict row, const std::uint32_t* __restrict numbers,
                     std::uint32_t count, Chance death, Chance claim, std::uint8_t* __restrict out,
                     std::uint8_t* __restrict claimable) {
    std::int32_t died = 0;
    for (std::uint32_t x = 0; x < count; ++x) {
        const std::uint8_t c = row[x];
        // The subtraction wraps in 8 bits, so one comparison excludes both kinds of ground: bare 0
        // becomes 255 and barren 255 becomes 254, neither below 254, while the codes 1 to 254
        // pass.
        const bool daisy = std::uint8_t(c - 1) < std::uint8_t(Lattice::Barren - 1);
        const bool dies = daisy & death.Below(numbers[x]);
        out[x] = dies ? Lattice::Bare : c;
        // One number can serve both tests, because a cell is either a daisy that may die or bare
        // ground that may be claimed. Barren ground fails both and is copied as it is, and a cell
        // emptied in this step cannot be claimed until the next.
        claimable[x] = (c == Lattice::Bare) & claim.Below(numbers[x]);
        died += dies;
    }
    return died;
}

// The marked cells' places, without a branch; returns how many.
std::uint32_t ListMarked(const std::uint8_t* __restrict marks, std::uint32_t count,
                         std::uint32_t* __restrict list) {
    std::uint32_t n = 0;
    for (std::uint32_t x = 0; x < count; ++x) {
        // Every place is written, but n moves on only past a mark of 1, so an unmarked place is
        // overwritten by the next. Marks must be 0 or 1, and list needs room for count entries
        // even when few are marked.
        list[n] = x;
        n += marks[x];
    }
    return n;
}

std::int32_t CountOf(const std::uint8_t* __restrict row, std::uint32_t count, std::uint8_t code) {
    std::int32_t n = 0;
    for (std::uint32_t x = 0; x < count; ++x) n += row[x] == code;
    return n;
}

// The albedo class of a shade in 255ths: 1 for 0 to 0.1, ..., 10 for 0.9
// to 1.
std::uint8_t ClassOf(std::uint8_t shade) {
    // Integer division sets the class edges: shade 25 gives 250 / 255 = 0 and class 1, shade 26
    // gives 260 / 255 = 1 and class 2. Shade 255 would give 10, which the minimum holds to 9, so
    // class 10.
    return std::uint8_t(1 + std::min(9, shade * 10 / 255));
}

// A normal deviate from a cell's 64 bits, by Box and Muller.
double Normal(std::uint64_t bits) {
    // The half keeps u1 above 0, where the logarithm would be infinite; u2 may be 0, as the cosine
    // takes any value. The two come from separate halves of the bits.
    const double u1 = (double(std::uint32_t(bits)) + 0.5) * 0x1p-32;
    const double u2 = double(std::uint32_t(bits >> 32)) * 0x1p-32;
    return std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

// Cells in the order of their 64-bit numbers, the index breaking a tie.
void ChooseFirst(std::vector<std::pair<std::uint64_t, std::uint32_t>>& keyed, std::size_t count) {
    // Only the split matters: the first count entries become the smallest, in no particular order,
    // without the cost of a full sort. When all are wanted there is nothing to split.
    if (count < keyed.size())
        std::nth_element(keyed.begin(), keyed.begin() + std::ptrdiff_t(count), keyed.end());
}

}  // namespace

Lattice::Lattice(const Shape& shape, const TModelConstants& constants, std::int32_t species,
                 const std::array<double, MaxSpecies + 1>& albedos)
    : W(shape.width),
      H(shape.height),
      R(RadiusOf(shape)),
      NumSpecies(species),
      Constants(constants),
      Random(shape.seed),
      Albedo(albedos),
      Pool(shape.threads, shape.height) {
    // From 3 cells a side the 8 neighbours are distinct cells. The upper limit lets a cell index
    // fit 32 bits, and with albedos up to 1 a window sum stays within 2^30 x 2^32 = 2^62, inside a
    // signed 64-bit integer.
    if (W < 3 || H < 3 || std::int64_t(W) * H > std::int64_t(1) << 30)
        throw std::invalid_argument("a lattice is at least 3 x 3 cells and at most 2^30");
    // A wider window would wrap round the torus and count some cells twice.
    if (R >= 0 && 2 * std::int64_t(R) + 1 > std::min(W, H))
        throw std::invalid_argument("a neighbourhood is wider than the lattice");
    // Written as a negated range, here and below, so that a value that is not a number is refused
    // too.
    if (!(shape.barren >= 0 && shape.barren <= 1))
        throw std::invalid_argument("the barren share lies outside 0 to 1");
    if (species < 0 || species > MaxSpecies)
        throw std::invalid_argument("a lattice holds 0 to 10 species");
    if (shape.seedRain && !(*shape.seedRain >= 0 && *shape.seedRain <= TimeStep))
        throw std::invalid_argument("the seed rain lies outside 0 to 0.25");
    if (!(shape.diffusion >= 0 && shape.diffusion <= MaxDiffusion))
        throw std::invalid_argument("the diffusion lies outside 0 to 1e6");
    if (!(shape.mutation >= 0 && shape.mutation <= 1))
        throw std::invalid_argument("the mutation lies outside 0 to 1");
    // UpdateBareMutating reads the temperature from Heat, which exists only with diffusion.
    if (shape.mutation > 0 && !(shape.diffusion > 0))
        throw std::invalid_argument("mutation needs diffusion");
    Mutation = shape.mutation;
    if (Mutation > 0) {
        // The given albedos must be saved as seed shades before the class centres overwrite
        // Albedo. An albedo of 0.75 is kept as round(191.25) = 191, and class 3 then gets the
        // centre 0.25.
        SeedSpecies = species;
        for (std::int32_t k = 1; k <= species; ++k)
            SeedShade[std::size_t(k)] =
                std::uint8_t(std::lround(255 * std::clamp(Albedo[std::size_t(k)], 0.0, 1.0)));
        NumSpecies = Classes;
        for (std::int32_t k = 1; k <= Classes; ++k) Albedo[std::size_t(k)] = (k - 0.5) / Classes;
    }
    // TimeStep is a power of 2, so the default floor is the seed cover to
    // the bit.
    SeedFloor = shape.seedRain ? *shape.seedRain / TimeStep : constants.SeedCover;

    // Rounded once here, so that all later window sums are exact integer arithmetic: an albedo of
    // 0.5 weighs 2^31.
    for (std::int32_t k = 0; k <= NumSpecies; ++k)
        Weight[std::size_t(k)] = std::llround(std::ldexp(Albedo[std::size_t(k)], 32));
    Weight[Barren] = Weight[Bare];
    // Turns a sum into a mean as well as back into albedo units: with R = 1 it is 2^-32 / 9. The
    // product fits 32 bits, since the shorter side is at most 2^15.
    if (R >= 0) WindowScale = AlbedoUnit / double((2 * R + 1) * (2 * R + 1));
    Left.resize(std::size_t(W));
    Right.resize(std::size_t(W));
    for (std::int32_t x = 0; x < W; ++x) {
        Left[std::size_t(x)] = x == 0 ? W - 1 : x - 1;
        Right[std::size_t(x)] = x == W - 1 ? 0 : x + 1;
    }

    const auto n = std::size_t(W) * std::size_t(H);
    Cell.assign(n, Bare);
    Next.assign(n, Bare);
    if (R >= 0) Across.assign(n, 0);
    RowSum.assign(std::size_t(H), 0);
    // Each band writes to its own tally and scratch space, so the bands need no locks. The count
    // comes from the pool, not from the threads asked for.
    Bands.resize(std::size_t(Pool.Threads()));
    for (BandTally& band : Bands) {
        band.down.assign(std::size_t(W), 0);
        if (R >= 0) band.growths.resize(GrowthSlots);
    }

    // An exact number of cells, not a chance for each: a share of 0.1 on 256 x 256 cells gives
    // round(6553.6) = 6554. The cells with the smallest random numbers are taken.
    const auto barren = std::size_t(std::llround(shape.barren * double(n)));
    if (barren > 0) {
        std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed(n);
        for (std::uint32_t i = 0; i < n; ++i) keyed[i] = {Random.Wide(CellRandom::Barren, 0, i), i};
        ChooseFirst(keyed, barren);
        for (std::size_t j = 0; j < barren; ++j) Cell[keyed[j].second] = Barren;
    }
    BarrenCells = std::int64_t(barren);
    Recount();
    // The field is built only when heat flows; from then on, whether Heat holds a value decides
    // which growth rule applies.
    if (shape.diffusion > 0) {
        Heat.emplace(W, H, shape.diffusion, StefanBoltzmann);
        Absorbed.resize(n);
    }
    if (Mutation > 0) {
        Shade.assign(n, 0);
        NextShade.assign(n, 0);
    }
}

void Lattice::Sow(const std::array<double, MaxSpecies>& areas) {
    for (std::uint32_t i = 0; i < Cell.size(); ++i) {
        if (Cell[i] == Barren) continue;
        // The number depends on the cell's index, so barren cells skipped above do not shift the
        // numbers of the others.
        const double u = CellRandom::Uniform(Random.At(CellRandom::Start, 0, i));
        std::uint8_t code = Bare;
        double cumulative = 0;
        for (std::int32_t k = 1; k <= NumSpecies; ++k) {
            cumulative = cumulative + areas[std::size_t(k - 1)];
            // With areas 0.2 and 0.3, u = 0.1 gives species 1, u = 0.4 gives species 2 and u = 0.6
            // leaves the cell bare.
            if (u < cumulative) {
                code = std::uint8_t(k);
                break;
            }
        }
        if (Mutation > 0 && code != Bare) {
            // Here code still means a seed species, so its shade must be looked up before code is
            // replaced by the albedo class.
            Shade[i] = SeedShade[code];
            code = ClassOf(Shade[i]);
        }
        Cell[i] = code;
    }
    StepCount = 0;
    Recount();
}

void Lattice::Recount() {
    Counts.fill(0);
    // Barren cells go under 0 with the bare ones, so the counts add up to all the cells and Counts
    // needs no entry for code 255.
    for (const std::uint8_t c : Cell) ++Counts[c == Barren ? 0 : c];
}

double Lattice::CellAlbedo(std::size_t i) const {
    const std::uint8_t c = Cell[i];
    if (c == Bare || c == Barren) return Albedo[0];
    // With mutation the daisy's own shade counts, not its class's centre in Albedo, which may be
    // up to 0.05 away.
    return Mutation > 0 ? Shade[i] / 255.0 : Albedo[c];
}

std::array<double, 2> Lattice::LivingAlbedo() const {
    double sum = 0;
    double squares = 0;
    std::int64_t daisies = 0;
    for (std::size_t i = 0; i < Cell.size(); ++i) {
        if (Cell[i] == Bare || Cell[i] == Barren) continue;
        const double a = CellAlbedo(i);
        sum += a;
        squares += a * a;
        ++daisies;
    }
    if (daisies == 0)
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    const double mean = sum / double(daisies);
    // The variance is the mean square less the squared mean: albedos 0.25 and 0.75 give 0.3125 -
    // 0.25 = 0.0625, a deviation of 0.25. Among equal albedos rounding may take it just below 0,
    // hence the maximum before the root.
    return {mean, std::sqrt(std::max(0.0, squares / double(daisies) - mean * mean))};
}

double Lattice::PlanetAlbedo() const {
    // Daisies of one class differ in albedo here, so the cells must be visited. Otherwise the
    // counts are enough, at a cost that does not grow with the lattice.
    if (Mutation > 0) {
        double sum = 0;
        for (std::size_t i = 0; i < Cell.size(); ++i) sum += CellAlbedo(i);
        return sum / double(Cell.size());
    }
    double sum = 0;
    for (std::int32_t k = 0; k <= NumSpecies; ++k)
        sum = sum + double(Counts[std::size_t(k)]) * Albedo[std::size_t(k)];
    return sum / double(Cell.size());
}

double Lattice::PlanetT4(double lum) const {
    return FluxPerLum * lum * (1 - PlanetAlbedo()) / StefanBoltzmann;
}

double Lattice::LocalTemperature(double albedoAround, double albedo, double t4) const {
    // Ground darker than its surroundings comes out warmer than the planet's mean, lighter ground
    // cooler; with equal albedos only t4 is left.
    return FourthRoot((albedoAround - albedo) * Constants.Insulation + t4) - Kelvin;
}

void Lattice::SumRows(std::int32_t first, std::int32_t end, BandTally& tally) {
    // Sums from the row's start, the row run on R cells past either end, so
    // that each window is one difference and the compiler takes a vector of
    // them at a time.
    const std::size_t span = 2 * std::size_t(R) + 1;
    std::vector<std::int64_t>& from = tally.from;
    from.resize(std::size_t(W) + span);
    for (std::int32_t y = first; y < end; ++y) {
        const std::uint8_t* row = Cell.data() + std::size_t(y) * std::size_t(W);
        std::int64_t* out = Across.data() + std::size_t(y) * std::size_t(W);
        std::int64_t sum = 0;
        std::size_t j = 0;
        from[j++] = 0;
        for (std::int32_t x = W - R; x < W; ++x) from[j++] = sum += Weight[row[x]];
        for (std::int32_t x = 0; x < W; ++x) from[j++] = sum += Weight[row[x]];
        for (std::int32_t x = 0; x < R; ++x) from[j++] = sum += Weight[row[x]];
        const std::int64_t* ahead = from.data() + span;
        const std::int64_t* behind = from.data();
        // With R = 1, out[x] = from[x + 3] - from[x], the weights at x - 1, x and x + 1, because
        // from starts with the cell left of the row's start. The cost per cell does not depend on
        // R.
        for (std::int32_t x = 0; x < W; ++x) out[x] = ahead[x] - behind[x];
    }
}

// Adds up all 2R + 1 rows of Across, including rows that belong to other bands, so SumRows must
// have finished for every band first. H is added before the remainder to keep it from going
// negative; R is less than H.
void Lattice::StartColumns(std::int32_t y, std::vector<std::int64_t>& down) const {
    std::fill(down.begin(), down.end(), 0);
    for (std::int32_t dy = -R; dy <= R; ++dy) {
        const std::int64_t* row = Across.data() + std::size_t((y + dy + H) % H) * std::size_t(W);
        for (std::int32_t x = 0; x < W; ++x) down[std::size_t(x)] += row[x];
    }
}

// Needs down to hold the sums of row y - 1, so rows must be taken in order with none left out. For
// R = 1 and y = 5, row 6 comes in and row 3 goes. The sums are integers, so nothing drifts over
// many rows.
void Lattice::NextColumns(std::int32_t y, std::vector<std::int64_t>& down) const {
    const std::int64_t* in = Across.data() + std::size_t((y + R) % H) * std::size_t(W);
    const std::int64_t* gone = Across.data() + std::size_t((y - 1 - R + H) % H) * std::size_t(W);
    for (std::int32_t x = 0; x < W; ++x) down[std::size_t(x)] += in[x] - gone[x];
}

std::uint8_t Lattice::UpdateBare(std::int32_t x, std::int32_t y, double u,
                                 const std::vector<std::int64_t>& down, BandTally& tally) const {
    const std::uint64_t around = NeighbourCounts(x, y);
    const auto neighbours = [around](std::int32_t k) { return (around >> 4 * k) & 15; };

    // Growth is at most 1, so no species can take the cell when u lies above
    // the sum of the shares.
    double shares = 0;
    for (std::int32_t k = 1; k <= NumSpecies; ++k) shares = shares + Share[neighbours(k)];
    if (u >= TimeStep * shares) return Bare;

    // Reached only by the cells that pass the cheap test above, which saves most of the fourth
    // roots.
    Growths& growths = GrowthsAt(down[std::size_t(x)], tally);
    double cumulative = 0;
    for (std::int32_t k = 1; k <= NumSpecies; ++k) {
        // The loop goes up one species at a time, so known is k - 1 at least and one call to Learn
        // is enough. If it fails, the cell stays bare and the band reports it; a species earlier
        // in the order may still have taken the cell.
        if (k > growths.known && !Learn(growths)) {
            tally.undefined = true;
            return Bare;
        }
        // With TimeStep 0.25, growth 0.8 and 3 of 8 neighbours, a species gets 0.25 x 0.8 x 0.375
        // = 0.075 of the range of u.
        cumulative = cumulative + TimeStep * growths.growth[std::size_t(k)] * Share[neighbours(k)];
        if (u < cumulative) {
            ++tally.born[std::size_t(k)];
            return std::uint8_t(k);
        }
    }
    return Bare;
}

// The neighbours of each code, 4 bits a code in one word (at most 8 fit):
// bare ground is code 0, barren ground 15 after the mask.
std::uint64_t Lattice::NeighbourCounts(std::int32_t x, std::int32_t y) const {
    const auto w = std::size_t(W);
    const std::uint8_t* up = Cell.data() + std::size_t(y == 0 ? H - 1 : y - 1) * w;
    const std::uint8_t* here = Cell.data() + std::size_t(y) * w;
    const std::uint8_t* below = Cell.data() + std::size_t(y == H - 1 ? 0 : y + 1) * w;
    const std::int32_t l = Left[std::size_t(x)];
    const std::int32_t r = Right[std::size_t(x)];
    std::uint64_t around = 0;
    // Three neighbours of species 2 and five barren ones add 3 << 8 and 5 << 60. A count of 8 fits
    // its 4 bits, so no code carries into the next, and species codes stop at 10, clear of
    // barren's 15.
    for (const std::uint8_t c :
         {up[l], up[x], up[r], here[l], here[r], below[l], below[x], below[r]})
        around += std::uint64_t(1) << 4 * (c & 15);
    return around;
}

// Every species grows at the cell's own temperature.
std::uint8_t Lattice::UpdateBareHeated(std::int32_t x, std::int32_t y, double u,
                                       BandTally& tally) const {
    const std::uint64_t around = NeighbourCounts(x, y);
    const auto neighbours = [around](std::int32_t k) { return (around >> 4 * k) & 15; };
    const double t = Heat->Temperatures()[std::size_t(y) * std::size_t(W) + std::size_t(x)];
    const double distance = Constants.OptimumTemp - (t - Kelvin);
    double growth = 1 - distance * distance * Constants.GrowthCoefficient;
    // With no growth the sum stays 0, and since u is not below 0 the cell stays bare.
    if (growth < 0) growth = 0;
    double cumulative = 0;
    for (std::int32_t k = 1; k <= NumSpecies; ++k) {
        cumulative = cumulative + TimeStep * growth * Share[neighbours(k)];
        if (u < cumulative) {
            ++tally.born[std::size_t(k)];
            return std::uint8_t(k);
        }
    }
    return Bare;
}

// A daisy neighbour's offspring, or a seed from outside, at the cell's own
// temperature; u below the chance picks which.
std::uint8_t Lattice::UpdateBareMutating(std::int32_t x, std::int32_t y, double u,
                                         BandTally& tally) {
    const auto w = std::size_t(W);
    const std::size_t rows[3] = {std::size_t(y == 0 ? H - 1 : y - 1) * w, std::size_t(y) * w,
                                 std::size_t(y == H - 1 ? 0 : y + 1) * w};
    const std::size_t columns[3] = {std::size_t(Left[std::size_t(x)]), std::size_t(x),
                                    std::size_t(Right[std::size_t(x)])};
    std::array<std::size_t, 8> parents{};
    std::size_t n = 0;
    for (std::size_t dy = 0; dy < 3; ++dy)
        for (std::size_t dx = 0; dx < 3; ++dx) {
            if (dy == 1 && dx == 1) continue;
            const std::size_t j = rows[dy] + columns[dx];
            // The place is written first and kept only if n moves on. Before the eighth neighbour
            // n is at most 7, so the write stays inside the array.
            parents[n] = j;
            n += Cell[j] != Bare && Cell[j] != Barren;
        }
    const std::size_t i = rows[1] + std::size_t(x);
    const double t = Heat->Temperatures()[i];
    const double distance = Constants.OptimumTemp - (t - Kelvin);
    double growth = 1 - distance * distance * Constants.GrowthCoefficient;
    if (growth < 0) growth = 0;
    // The daisies of all classes count together, since at one temperature they all grow alike.
    // Without daisy neighbours Share[0], the seed floor, is what remains.
    const double chance = TimeStep * growth * Share[n];
    if (!(u < chance)) return Bare;
    // Given u < chance, the ratio is again uniform, so the same number can choose the parent: u =
    // 0.03 and chance 0.05 give 0.6, and with 3 parents the index is 1, from 1.8. The chance is
    // above 0 here, as u is not negative.
    const double pick = u / chance;  // uniform in [0, 1)
    double albedo = 0;
    if (n > 0) {
        // Rounding could bring the ratio to 1, and the index to n; the minimum keeps it on the
        // last parent.
        albedo = Shade[parents[std::min(n - 1, std::size_t(pick * double(n)))]] / 255.0;
    } else {
        if (SeedSpecies == 0) return Bare;
        const auto k =
            std::min<std::size_t>(std::size_t(SeedSpecies) - 1, std::size_t(pick * SeedSpecies));
        albedo = SeedShade[k + 1] / 255.0;
    }
    // A separate stream, keyed by step and cell, so the deviation is not tied to the number that
    // granted the birth, nor to the order in which bands run.
    albedo += Mutation * Normal(Random.Wide(CellRandom::Mutation, StepCount, std::uint32_t(i)));
    const auto shade = std::uint8_t(std::lround(255 * std::clamp(albedo, 0.0, 1.0)));
    // Goes to the next state's shades, as neighbouring cells, perhaps in another band, may still
    // read this cell's old surroundings from Shade.
    NextShade[i] = shade;
    const std::uint8_t code = ClassOf(shade);
    ++tally.born[code];
    return code;
}

Lattice::Growths& Lattice::GrowthsAt(std::int64_t window, BandTally& tally) const {
    // The top 8 bits of the product give a slot from 0 to 255, so the shift and GrowthSlots must
    // change together.
    const auto slot = std::size_t((std::uint64_t(window) * 0x9E3779B97F4A7C15u) >> 56);
    Growths& growths = tally.growths[slot];
    // A slot holding another window or an earlier T_e^4 is simply started afresh, so a collision
    // costs time but never changes a result. A new slot's t4 is not a number, equals nothing, and
    // so never matches.
    if (growths.window != window || growths.t4 != StepT4) {
        growths.window = window;
        growths.t4 = StepT4;
        growths.known = 0;
    }
    return growths;
}

// The next species' growth; false, and nothing learnt, when its local
// temperature is not a number.
bool Lattice::Learn(Growths& growths) const {
    const auto k = std::size_t(growths.known) + 1;
    const double albedoAround = double(growths.window) * WindowScale;
    const double t4 = (albedoAround - Albedo[k]) * Constants.Insulation + growths.t4;
    // The negated test catches a negative value as well as one that is not a number. As known is
    // not raised, a later cell with the same window fails here again.
    if (!(t4 >= 0)) return false;
    const double distance = Constants.OptimumTemp - (FourthRoot(t4) - Kelvin);
    double growth = 1 - distance * distance * Constants.GrowthCoefficient;
    if (growth < 0) growth = 0;
    growths.growth[k] = growth;
    growths.known = std::int32_t(k);
    return true;
}

void Lattice::UpdateRows(std::int32_t first, std::int32_t end, BandTally& tally) {
    const auto w = std::uint32_t(W);
    for (std::int32_t y = first; y < end; ++y) {
        if (R >= 0 && !Heat) {
            // A band starts with a full sum of its own and then slides down a row at a time; the
            // integer sums make both ways agree exactly.
            if (y == first)
                StartColumns(y, tally.down);
            else
                NextColumns(y, tally.down);
        }
        const std::uint32_t base = std::uint32_t(y) * w;
        const std::uint32_t* numbers = RowNumbers(Random, StepCount, base, w, tally.numbers);
        const std::uint8_t* row = Cell.data() + base;
        std::uint8_t* out = Next.data() + base;
        // Must come before the births: surviving daisies keep their shade through this copy, and
        // newborn ones then overwrite theirs.
        if (Mutation > 0) std::copy_n(Shade.data() + base, w, NextShade.data() + base);

        // Deaths, and the list of the bare cells whose numbers lie below
        // what every species together could claim: only those need a look.
        tally.claimable.resize(w);
        tally.claimed.resize(w);
        tally.died += KillRow(row, numbers, w, Death, Claim, out, tally.claimable.data());
        const std::uint32_t claims = ListMarked(tally.claimable.data(), w, tally.claimed.data());
        for (std::uint32_t j = 0; j < claims; ++j) {
            const std::uint32_t x = tally.claimed[j];
            if (Mutation > 0) {
                out[x] =
                    UpdateBareMutating(std::int32_t(x), y, CellRandom::Uniform(numbers[x]), tally);
            } else if (Heat) {
                out[x] =
                    UpdateBareHeated(std::int32_t(x), y, CellRandom::Uniform(numbers[x]), tally);
            } else if (R >= 0) {
                out[x] = UpdateBare(std::int32_t(x), y, CellRandom::Uniform(numbers[x]), tally.down,
                                    tally);
            } else {
                // The loop needs no bound: Claim is made from the same sum as the last species'
                // threshold, so a number that passed it is below GlobalBirth[NumSpecies] at the
                // latest.
                std::size_t k = 1;
                while (!GlobalBirth[k].Below(numbers[x])) ++k;
                out[x] = std::uint8_t(k);
                ++tally.born[k];
            }
        }

        std::int32_t daisies = 0;
        for (std::int32_t k = 1; k <= NumSpecies; ++k) {
            const std::int32_t count = CountOf(out, w, std::uint8_t(k));
            tally.counts[std::size_t(k)] += count;
            daisies += count;
        }
        // What is not a daisy is bare or barren: a row of 256 cells with 100 daisies adds 156, in
        // line with Recount.
        tally.counts[0] += std::int32_t(w) - daisies;
    }
}

// Fills Absorbed from the present Cell and Shade, so it must run before the field is solved;
// Absorbed has its size only with diffusion. Without mutation a table by cell code spares the sum
// for each cell.
void Lattice::Absorb(double lum) {
    const double flux = FluxPerLum * lum;
    std::array<double, 256> absorbed{};
    for (std::int32_t k = 0; k <= NumSpecies; ++k)
        absorbed[std::size_t(k)] = flux * (1 - Albedo[std::size_t(k)]);
    absorbed[Barren] = absorbed[Bare];
    if (Mutation > 0) {
        for (std::size_t i = 0; i < Cell.size(); ++i) Absorbed[i] = flux * (1 - CellAlbedo(i));
        return;
    }
    for (std::size_t i = 0; i < Cell.size(); ++i) Absorbed[i] = absorbed[Cell[i]];
}

void Lattice::Step(double lum) {
    // Raised before any number is drawn, so the first step after Sow draws with step 1.
    ++StepCount;
    StepT4 = PlanetT4(lum);
    const double seed = SeedFloor;
    bool undefined = false;
    if (Heat) {
        Absorb(lum);
        // Returns before the buffers are swapped: the cells, counts, births and deaths stay those
        // of the step before, though StepCount has moved on.
        if (!Heat->Solve(Absorbed)) {
            Undefined = true;
            return;
        }
    }
    if (R < 0 && !Heat) {
        const double a = PlanetAlbedo();
        const auto cells = double(Cell.size());
        double cumulative = 0;
        for (std::int32_t k = 1; k <= NumSpecies; ++k) {
            const double t4 = (a - Albedo[std::size_t(k)]) * Constants.Insulation + StepT4;
            // The step still goes ahead: a growth that is not a number fails the test below and
            // becomes 0, and the flag reports it.
            if (!(t4 >= 0)) undefined = true;
            const double distance = Constants.OptimumTemp - (FourthRoot(t4) - Kelvin);
            double growth = 1 - distance * distance * Constants.GrowthCoefficient;
            if (!(growth >= 0)) growth = 0;
            const double share = std::max(double(Counts[std::size_t(k)]) / cells, seed);
            cumulative = cumulative + TimeStep * growth * share;
            // The thresholds add up: chances of 0.05 and 0.03 give 0.05 and 0.08, so a number
            // standing for 0.06 means species 2.
            GlobalBirth[std::size_t(k)] = Chance(cumulative);
        }
        Claim = Chance(cumulative);
    } else {
        // With a floor of 0.01, no neighbours give 0.01 and three give 0.375; the floor matters
        // only where the share falls below it.
        for (std::size_t n = 0; n < Share.size(); ++n) Share[n] = std::max(double(n) / 8, seed);
        // The shares are convex in the count, so their sum is largest with
        // all 8 neighbours one species'; the margin covers the rounding of
        // the sum.
        const double most = NumSpecies == 0 ? 0 : Share[8] + double(NumSpecies - 1) * Share[0];
        // Claim only has to be an upper bound, since the update methods make the exact test. Were
        // it too low, cells that should be colonised would never be looked at.
        Claim = Chance(TimeStep * most * (1 + 0x1p-30));
    }
    Death = Chance(TimeStep * Constants.DeathRate);

    // Only the tallies are cleared; the scratch buffers and the learnt growths are kept for the
    // next step.
    for (BandTally& band : Bands) {
        band.counts.fill(0);
        band.born.fill(0);
        band.died = 0;
        band.undefined = false;
    }
    const auto update = [this](std::int32_t band, std::int32_t first, std::int32_t end) {
        UpdateRows(first, end, Bands[std::size_t(band)]);
    };
    // Two passes, because a window reaches up to R rows into the neighbouring bands: every row of
    // Across must be complete before any band updates.
    if (R >= 0 && !Heat)
        Pool.Run({[this](std::int32_t band, std::int32_t first, std::int32_t end) {
                      SumRows(first, end, Bands[std::size_t(band)]);
                  },
                  update});
    else
        Pool.Run({update});

    // The bands' tallies are integers, so the totals do not depend on how the rows were divided.
    Counts.fill(0);
    Born.fill(0);
    Died = 0;
    Undefined = undefined;
    for (const BandTally& band : Bands) {
        for (std::size_t k = 0; k < Counts.size(); ++k) {
            Counts[k] += band.counts[k];
            Born[k] += band.born[k];
        }
        Died += band.died;
        Undefined = Undefined || band.undefined;
    }
    // Next may be left holding the old state, as KillRow writes every cell of a row, barren ones
    // included, before the births.
    Cell.swap(Next);
    if (Mutation > 0) Shade.swap(NextShade);
}

void Lattice::Cull(double fraction) {
    if (!(fraction >= 0 && fraction <= 1))
        throw std::invalid_argument("a cull's fraction lies outside 0 to 1");
    // The count is part of the key, so two culls with no step between them draw different numbers.
    ++Culls;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
    for (std::int32_t k = 1; k <= NumSpecies; ++k) {
        keyed.clear();
        for (std::uint32_t i = 0; i < Cell.size(); ++i)
            if (Cell[i] == k) keyed.emplace_back(Random.Wide(CellRandom::Cull, Culls, i), i);
        // The number is exact for each species, halves rounded up: a fraction of 0.5 of 3 daisies
        // removes 2.
        const auto count = std::size_t(std::llround(fraction * double(keyed.size())));
        ChooseFirst(keyed, count);
        for (std::size_t j = 0; j < count; ++j) Cell[keyed[j].second] = Bare;
    }
    Recount();
}

// Needs StepT4 and the finished Across. Each row's sum is kept apart, so that the caller can add
// them in row order and the rounding does not depend on the bands.
void Lattice::LocalTemperatureRows(std::int32_t first, std::int32_t end, BandTally& tally) {
    for (std::int32_t y = first; y < end; ++y) {
        if (y == first)
            StartColumns(y, tally.down);
        else
            NextColumns(y, tally.down);
        const std::uint8_t* row = Cell.data() + std::size_t(y) * std::size_t(W);
        double sum = 0;
        for (std::int32_t x = 0; x < W; ++x) {
            const std::uint8_t c = row[x];
            const double around = double(tally.down[std::size_t(x)]) * WindowScale;
            sum = sum + LocalTemperature(around, Albedo[c == Barren ? 0 : c], StepT4);
        }
        RowSum[std::size_t(y)] = sum;
    }
}

const std::vector<double>& Lattice::Field(double lum) {
    Seen.clear();
    if (!Heat) return Seen;
    Absorb(lum);
    // A failed solve leaves Seen empty, which MeanLocalTemperature takes as the sign to return not
    // a number. The reference returned is to Seen itself, so the next call changes what it shows.
    if (!Heat->SolveInto(Absorbed, Seen)) Seen.clear();
    return Seen;
}

double Lattice::MeanLocalTemperature(double lum) {
    if (Heat) {
        const std::vector<double>& field = Field(lum);
        if (field.empty()) return std::numeric_limits<double>::quiet_NaN();
        double sum = 0;
        for (const double t : field) sum = sum + t;
        return sum / double(field.size()) - Kelvin;
    }
    // Borrows the field that Step sets afresh at its own start, so asking for the mean between
    // steps does not alter the run.
    StepT4 = PlanetT4(lum);
    if (R < 0) {
        const double a = PlanetAlbedo();
        double sum = 0;
        // Cells with the same code share one temperature when global, so a weighted sum over the
        // counts replaces a pass over the cells; barren cells are in Counts[0].
        for (std::int32_t k = 0; k <= NumSpecies; ++k)
            sum = sum + double(Counts[std::size_t(k)]) *
                            LocalTemperature(a, Albedo[std::size_t(k)], StepT4);
        return sum / double(Cell.size());
    }
    Pool.Run({[this](std::int32_t band, std::int32_t first, std::int32_t end) {
                  SumRows(first, end, Bands[std::size_t(band)]);
              },
              [this](std::int32_t band, std::int32_t first, std::int32_t end) {
                  LocalTemperatureRows(first, end, Bands[std::size_t(band)]);
              }});
    double sum = 0;
    for (const double row : RowSum) sum = sum + row;
    return sum / double(Cell.size());
}
