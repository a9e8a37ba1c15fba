#pragma once

#include <cstdint>
#include <vector>

// The steady temperatures of a W x H torus of cells that each absorb their
// own flux and exchange heat with their 4 neighbours:
//
//     D (T_left + T_right + T_up + T_down - 4 T) + absorbed - sigma T^4 = 0
//
// D in W m^-2 K^-1 per cell, so that D times the difference of two
// neighbours' temperatures is the flux between them. Each Solve starts from
// the temperatures it left, as a lattice's field changes little from one
// step to the next.
//
// Newton's method, each correction one multigrid V-cycle: red-black
// Gauss-Seidel smoothing, cells merged 2 x 2 while both sides are even and
// the coarse grid still matters, conjugate gradients on the coarsest grid.
// Every cell takes the same few operations per cycle, so the cost grows with
// the cells; the order of the operations does not depend on threads, so
// neither do the temperatures.
class HeatField {
public:
    static constexpr double Tolerance = 1e-6;  // kelvin, on every cell

    HeatField(std::int32_t width, std::int32_t height, double diffusion, double sigma);

    // Temperatures, in kelvin, to within Tolerance of the solution for the
    // absorbed fluxes (W m^-2, 0 or more, one a cell, row by row). False,
    // the temperatures unchanged, when that fails: a flux that is not a
    // number, or one that the cells cannot balance above 0 K.
    bool Solve(const std::vector<double>& absorbed);
    // Solves as Solve, but into out, starting from and keeping this field's
    // own temperatures; for a look at a state without changing the next
    // step's start.
    bool SolveInto(const std::vector<double>& absorbed, std::vector<double>& out) const;

    const std::vector<double>& Temperatures() const { return T; }
    // How many V-cycles the last Solve took, for the benchmark.
    std::int32_t Cycles() const { return LastCycles; }

private:
    // The corrections are solved in single precision, twice the cells to a
    // vector: the balance itself is taken in double each cycle, so their
    // rounding costs at most a cycle now and then, never the tolerance.
    using Real = float;
    struct Level {
        std::int32_t w = 0;
        std::int32_t h = 0;
        Real d = 0;               // the diffusion in this level's cells
        std::vector<Real> c{};    // the linearised emission, 4 sigma T^3
        std::vector<Real> inv{};  // 1 / (c + 4 d), the diagonal's inverse
        std::vector<Real> u{};    // the correction
        std::vector<Real> f{};    // its right-hand side
        std::vector<Real> r{};    // scratch: residuals, or the search of CG
    };

    bool Run(const std::vector<double>& absorbed, std::vector<double>& t,
             std::vector<Level>& levels, std::int32_t& cycles) const;
    void Cycle(std::vector<Level>& levels, std::size_t l) const;
    static void Smooth(Level& level);
    static void Residual(Level& level);
    static void Restrict(const std::vector<Real>& fine, const Level& from,
                         std::vector<Real>& coarse, const Level& to);
    static void Invert(Level& level);
    static void Prolong(const Level& coarse, Level& fine);
    static void SolveCoarsest(Level& level);

    std::int32_t W;
    std::int32_t H;
    double D;
    double Sigma;
    std::vector<double> T;
    mutable std::vector<Level> Levels;
    std::int32_t LastCycles = 0;
};
