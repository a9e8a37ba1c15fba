#pragma once

#include <cstdint>
#include <memory>

#include "tdaisywld.h"

class TGrData;

// The window's one world, reached only through the three procedures below;
// empty until MakeWorld. Every other caller keeps a TDaisyWld of its own.
extern std::unique_ptr<TDaisyWld> World;

void MakeWorld(TGrData* chart);
void RunWorld(std::int32_t numSpecies, bool heatThenCool, double whiteAlbedo, double blackAlbedo);
void FreeWorld();
