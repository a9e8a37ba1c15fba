#include "world.h"

std::unique_ptr<TDaisyWld> World;

void MakeWorld(TGrData* chart) {
    World = std::make_unique<TDaisyWld>(chart);
}

void RunWorld(std::int32_t numSpecies, bool heatThenCool, double whiteAlbedo, double blackAlbedo) {
    World->Run(numSpecies, heatThenCool, whiteAlbedo, blackAlbedo);
}

void FreeWorld() {
    World.reset();
}
