#pragma once

#include <cmath>

// The model's fixed constants and its one non-trivial function, shared by
// the one-point settling in TDaisyWld and the lanes of TSweepEngine so that
// both compute with the very same numbers. The constants a researcher may
// change are in TModelConstants.
namespace physics {

constexpr double StefanBoltzmann = 5.6686e-8;
constexpr double FluxPerLum = 917000;  // stellar flux per unit of Lum
constexpr double LumPerFactor = 0.0009426846;
constexpr double StartLum = 0.00056561076;  // luminosity factor 0.6
constexpr double TimeStep = 0.25;
constexpr double SettledChange = 0.001;
constexpr double Kelvin = 273;

inline double FourthRoot(double x) {
    return std::sqrt(std::sqrt(x));
}

// The temperature of the bare planet under a stellar flux, degrees Celsius:
// what "If no life" shows.
inline double LifelessTemp(double flux, double bareAlbedo) {
    return FourthRoot(flux * (1 - bareAlbedo) / StefanBoltzmann) - Kelvin;
}

}  // namespace physics
