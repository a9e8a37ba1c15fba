#pragma once

#include <cstdint>

// The numbers of the growth rule that a researcher may want to change. The
// defaults are the model's own, and give its numbers bit for bit. The
// physical constants (Stefan-Boltzmann, the time step, the settling test)
// stay fixed in physics.h.
struct TModelConstants {
    double DeathRate = 0.3;
    // How far a species' local temperature spreads from the planet's, per
    // unit of albedo difference, in K^4.
    double Insulation = 2.06425e9;
    // Growth is 1 at OptimumTemp (degrees Celsius) and falls as
    // 1 - GrowthCoefficient * (OptimumTemp - T)^2.
    double OptimumTemp = 22.5;
    double GrowthCoefficient = 0.003265;
    // Every species starts a settling here and never falls below it, so that
    // a species can always grow back.
    double SeedCover = 0.01;
    double BareAlbedo = 0.5;
    // Settling stops a point after this many passes even if a species still
    // grows. The slowest points of valid inputs need a few thousand passes,
    // so the default never changes a value; it only bounds the time a point
    // can take should some input never settle.
    std::int32_t MaxPasses = 1'000'000;
};
