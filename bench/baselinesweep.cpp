/*
 * Steps the luminosity through 101 points and, at each, repeats the cover updates until no species
 * still grows noticeably, then writes temperatures and covers into the caller's arrays. Covers
 * restart at 0.01 for every point, so no point depends on the one before.
 */
#include "baselinesweep.h"

#include <cmath>
#include <cstddef>

// Every operation is done in the model's order, so the rounding is the same.
void BaselineSweep(std::int32_t numSpecies, bool heatThenCool, double whiteAlbedo,
                   double blackAlbedo, SweepPoints& out) {
    const std::int32_t n = numSpecies;
    // Index 0 is bare ground and 1 to n the species, so ten species fill the 11 entries.
    double area[SweepPoints::MaxSeries - 2];
    double albedo[SweepPoints::MaxSeries - 2];
    albedo[0] = 0.5;
    // A single species takes blackAlbedo, which avoids dividing by n - 1 = 0. Three species
    // between 0.2 and 0.8 get 0.2, 0.5 and 0.8.
    for (std::int32_t i = 1; i <= n; ++i)
        albedo[i] =
            i == 1 ? blackAlbedo : blackAlbedo + (whiteAlbedo - blackAlbedo) * (i - 1) / (n - 1);

    out.Passes = 0;
    double lum = 0.00056561076;
    for (std::int32_t c = 0; c <= 100; ++c) {
        const double x = (lum - 0.00056561076) * 1000;
        for (std::int32_t i = 1; i <= n; ++i) area[i] = 0.01;
        const double s = 917000 * lum;
        double t4 = 0;
        bool unsettled = false;
        do {
            double bare = 1;
            for (std::int32_t i = 1; i <= n; ++i) bare = bare - area[i];
            area[0] = bare;
            double planetAlbedo = 0;
            for (std::int32_t i = 0; i <= n; ++i) planetAlbedo = planetAlbedo + area[i] * albedo[i];
            t4 = s * (1 - planetAlbedo) / 5.6686e-8;
            unsettled = false;
            for (std::int32_t i = 1; i <= n; ++i) {
                const double local = (planetAlbedo - albedo[i]) * 2.06425e9 + t4;
                const double distance = 22.5 - (std::sqrt(std::sqrt(local)) - 273);
                const double growth = 1 - distance * distance * 0.003265;
                // bare and planetAlbedo stay as they were when the pass began, so the order of the
                // species does not matter.
                const double change = (bare * growth - 0.3) * area[i];
                area[i] = area[i] + 0.25 * change;
                // Change is proportional to area, so a cover that reached zero could never grow
                // back.
                if (area[i] < 0.01) area[i] = 0.01;
                // Tests the full change, before the quarter step; shrinking does not prolong the
                // loop.
                if (change > 0.001) unsettled = true;
            }
            ++out.Passes;
        } while (unsettled);

        // Neither temperature feeds a pass: they are taken once, from the last.
        const auto p = std::size_t(c);
        out.X[p] = x;
        out.Y[0][p] = std::sqrt(std::sqrt(s * 0.5 / 5.6686e-8)) - 273;
        out.Y[1][p] = std::sqrt(std::sqrt(t4)) - 273;
        double total = 0;
        for (std::int32_t i = 1; i <= n; ++i) {
            out.Y[std::size_t(2) + std::size_t(i)][p] = 100 * area[i];
            total = total + area[i];
        }
        out.Y[2][p] = 100 * total;

        // Sets the luminosity of point c + 1. Heating then cooling peaks at point 49 with factor
        // 48 * 0.018 + 0.6 = 1.464; point 50 falls to 1.446.
        if (!heatThenCool)
            lum = (c * 0.009 + 0.6) * 0.0009426846;
        else if (c < 49)
            lum = (c * 0.018 + 0.6) * 0.0009426846;
        else
            lum = ((96 - c) * 0.018 + 0.6) * 0.0009426846;
    }
}
