#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "bandpool.h"
#include "cellrandom.h"
#include "heatfield.h"
#include "tmodelconstants.h"

// A planet of Width x Height cells on a torus, each bare ground or one
// daisy of a species, all updated at once in each step from the state
// before it:
// - a daisy dies with probability TimeStep x the death rate;
// - a bare cell becomes species k with probability TimeStep x growth_k x
//   max(f_k, floor), f_k the share of species k among its 8 neighbours
//   (among all cells when global), growth_k the growth curve at the
//   species' local temperature, floored at 0, and floor the seed cover or
//   the seed rain over TimeStep. One uniform number picks among the species
//   in order and "stays bare"; should the probabilities add up to more than
//   1, the later species get what is left.
// A species' local temperature is (q (A_c - a_k) + T_e^4)^1/4 - 273, with
// A_c the mean albedo of the (2R + 1)^2 cells around the cell, or the
// planet's albedo when global. With diffusion instead every species takes
// the cell's own temperature, the steady field of HeatField for the cells'
// albedos in the state before the step. Barren cells are bare ground that
// never holds a daisy.
//
// With global, the expected change of a species' cover in one step is the
// pass's change, so a large global lattice follows the model's run.
class Lattice {
public:
    static constexpr std::int32_t MaxSpecies = 10;
    static constexpr std::uint8_t Bare = 0;
    static constexpr std::uint8_t Barren = 0xFF;
    // The window sums of albedos are exact integers in units of 2^-32, so
    // that they do not depend on where a band of rows starts.
    static constexpr double AlbedoUnit = 0x1p-32;
    static constexpr double MaxDiffusion = 1e6;
    static constexpr std::int32_t Classes = 10;

    struct Shape {
        std::int32_t width = 256;
        std::int32_t height = 256;
        std::optional<std::int32_t> radius = 1;  // nothing: global
        double barren = 0;                       // the share of cells, 0 to 1
        std::uint64_t seed = 0;
        std::int32_t threads = 1;
        // The chance a step that a seed of each species lands on a bare
        // cell, 0 to TimeStep; nothing: the seed cover's floor.
        std::optional<double> seedRain{};
        // Heat flow between neighbours in W m^-2 K^-1, 0 or more; 0: the
        // windows' local temperatures.
        double diffusion = 0;
        // The standard deviation of an offspring's albedo from its
        // parent's, 0 to 1; above 0 needs diffusion.
        double mutation = 0;
    };

    // albedos[k] is species k's, albedos[0] the bare ground's; constants
    // gives the growth rule. All cells bare, the barren ones chosen.
    //
    // With mutation every daisy carries its own albedo, in steps of 1/255:
    // a bare cell that a daisy neighbour colonises (one of them at random)
    // takes that neighbour's albedo plus a normal deviation of standard
    // deviation mutation, held to 0 to 1; a seed from outside has one of
    // the species' albedos, at random. The species then are Classes albedo
    // classes, class k the albedos from (k - 1) / 10 to k / 10, and
    // Albedos() their centres.
    Lattice(const Shape& shape, const TModelConstants& constants, std::int32_t species,
            const std::array<double, MaxSpecies + 1>& albedos);

    // Every habitable cell becomes species k with probability areas[k - 1],
    // bare with what is left: the start, at step 0.
    void Sow(const std::array<double, MaxSpecies>& areas);
    // One step at the luminosity lum (the model's, not the factor).
    void Step(double lum);
    // Removes round(fraction x count) of each species' daisies, the cells
    // chosen by the generator.
    void Cull(double fraction);

    std::int64_t GetStep() const { return StepCount; }
    std::int32_t Width() const { return W; }
    std::int32_t Height() const { return H; }
    std::int32_t Species() const { return NumSpecies; }
    // As the constructor took them.
    const std::array<double, MaxSpecies + 1>& Albedos() const { return Albedo; }
    const std::vector<std::uint8_t>& Cells() const { return Cell; }
    bool Mutates() const { return Mutation > 0; }
    // With mutation, each daisy's albedo in 255ths (meaningless elsewhere).
    const std::vector<std::uint8_t>& Shades() const { return Shade; }
    // The mean and the standard deviation of the living daisies' albedos;
    // not numbers without daisies.
    std::array<double, 2> LivingAlbedo() const;
    // Cells holding species k (1 to Species), bare (0, barren included).
    std::int64_t Count(std::int32_t k) const { return Counts[std::size_t(k)]; }
    std::int64_t BarrenCount() const { return BarrenCells; }
    // Of the last step: daisies of species k born, and daisies that died.
    std::int64_t Births(std::int32_t k) const { return Born[std::size_t(k)]; }
    std::int64_t Deaths() const { return Died; }
    // Whether the last step met a local temperature that is not a number.
    bool Invalid() const { return Undefined; }

    double PlanetAlbedo() const;
    // T_e^4 at lum for the planet's albedo.
    double PlanetT4(double lum) const;
    // The mean over all cells of the local temperature of what each holds
    // (bare ground with its own albedo), degrees Celsius. With diffusion,
    // the mean of the field, which Field then holds.
    double MeanLocalTemperature(double lum);
    bool Diffuses() const { return Heat.has_value(); }
    // With diffusion, the temperatures of the state as it is at lum, in
    // kelvin, row by row; empty when the field has no solution. The next
    // step starts from its own field, not this one.
    const std::vector<double>& Field(double lum);
    const std::vector<double>& Field() const { return Seen; }
    // The multigrid cycles the last step's field took.
    std::int32_t FieldCycles() const { return Heat ? Heat->Cycles() : 0; }

private:
    // The growths of the species 1 to known at one window sum and T_e^4,
    // learnt as cells need them: most bare cells share their window with
    // many others in a step.
    struct Growths {
        std::int64_t window = -1;
        double t4 = std::numeric_limits<double>::quiet_NaN();  // no entry
        std::int32_t known = 0;
        std::array<double, MaxSpecies + 1> growth{};
    };
    static constexpr std::int32_t GrowthSlots = 256;

    struct BandTally {
        std::array<std::int64_t, MaxSpecies + 1> counts{};
        std::array<std::int64_t, MaxSpecies + 1> born{};
        std::int64_t died = 0;
        bool undefined = false;
        std::vector<std::int64_t> down;       // the window sums down the band's current row
        std::vector<std::int64_t> from;       // the sums along a row from its start
        std::vector<std::uint32_t> numbers;   // the random numbers of its row's groups
        std::vector<std::uint8_t> claimable;  // of the row's cells, 1 where a species may take it
        std::vector<std::uint32_t> claimed;   // those cells' places
        std::vector<Growths> growths;         // GrowthSlots, by a hash of the window
    };

    // Window sums of the albedo weights: across each row, then down.
    void SumRows(std::int32_t first, std::int32_t end, BandTally& tally);
    void StartColumns(std::int32_t y, std::vector<std::int64_t>& down) const;
    void NextColumns(std::int32_t y, std::vector<std::int64_t>& down) const;
    void UpdateRows(std::int32_t first, std::int32_t end, BandTally& tally);
    void LocalTemperatureRows(std::int32_t first, std::int32_t end, BandTally& tally);
    double LocalTemperature(double albedoAround, double albedo, double t4) const;
    std::uint8_t UpdateBare(std::int32_t x, std::int32_t y, double u,
                            const std::vector<std::int64_t>& down, BandTally& tally) const;
    std::uint8_t UpdateBareHeated(std::int32_t x, std::int32_t y, double u, BandTally& tally) const;
    std::uint8_t UpdateBareMutating(std::int32_t x, std::int32_t y, double u, BandTally& tally);
    double CellAlbedo(std::size_t i) const;
    std::uint64_t NeighbourCounts(std::int32_t x, std::int32_t y) const;
    void Absorb(double lum);
    Growths& GrowthsAt(std::int64_t window, BandTally& tally) const;
    bool Learn(Growths& growths) const;
    void Recount();

    std::int32_t W;
    std::int32_t H;
    std::int32_t R;  // -1: global
    std::int32_t NumSpecies;
    TModelConstants Constants;
    CellRandom Random;
    std::array<double, MaxSpecies + 1> Albedo{};
    std::array<std::int64_t, 256> Weight{};  // an albedo in AlbedoUnit, by cell code
    double WindowScale = 0;                  // from a window sum to A_c
    std::vector<std::int32_t> Left;          // x - 1 and x + 1 on the torus
    std::vector<std::int32_t> Right;

    std::vector<std::uint8_t> Cell;
    std::vector<std::uint8_t> Next;
    std::vector<std::int64_t> Across;  // each row's window sums
    std::vector<double> RowSum;        // for the mean local temperature
    std::int64_t StepCount = 0;
    std::array<std::int64_t, MaxSpecies + 1> Counts{};
    std::int64_t BarrenCells = 0;
    std::array<std::int64_t, MaxSpecies + 1> Born{};
    std::int64_t Died = 0;
    bool Undefined = false;
    std::int64_t Culls = 0;
    double SeedFloor = 0;  // the floor of a species' share

    double Mutation = 0;
    std::int32_t SeedSpecies = 0;  // with mutation, the species seeds come from
    std::array<std::uint8_t, MaxSpecies + 1> SeedShade{};
    std::vector<std::uint8_t> Shade;
    std::vector<std::uint8_t> NextShade;

    std::optional<HeatField> Heat;
    std::vector<double> Absorbed;  // each cell's, W m^-2
    std::vector<double> Seen;      // Field's

    // What one step shares between the bands.
    double StepT4 = 0;
    // Global: a bare cell becomes species k or one before it.
    std::array<Chance, MaxSpecies + 1> GlobalBirth{};
    // Some species may take a bare cell; the cells without it stay bare.
    Chance Claim;
    Chance Death;
    std::array<double, 9> Share{};  // max(n / 8, seed cover) for n neighbours

    BandPool Pool;
    std::vector<BandTally> Bands;
};
