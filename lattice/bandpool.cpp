#include "bandpool.h"

#include <algorithm>

namespace {

std::int32_t Held(std::int32_t threads, std::int32_t rows) {
    return std::max(1, std::min(threads, std::max(rows, 1)));
}

}  // namespace

BandPool::BandPool(std::int32_t threads, std::int32_t rows)
    : Starts(std::size_t(Held(threads, rows)) + 1), Sync(Held(threads, rows)) {
    const std::int32_t bands = Held(threads, rows);
    for (std::int32_t b = 0; b <= bands; ++b)
        Starts[std::size_t(b)] = std::int32_t(std::int64_t(rows) * b / bands);
    for (std::int32_t b = 1; b < bands; ++b) Workers.emplace_back([this, b] { Work(b); });
}

BandPool::~BandPool() {
    if (Workers.empty()) return;
    Stop = true;
    Sync.arrive_and_wait();
    for (std::thread& worker : Workers) worker.join();
}

void BandPool::RunBand(std::int32_t band) {
    const auto b = std::size_t(band);
    for (std::size_t p = 0; p < PhaseCount; ++p) {
        Phases[p](band, Starts[b], Starts[b + 1]);
        Sync.arrive_and_wait();
    }
}

void BandPool::Work(std::int32_t band) {
    for (;;) {
        Sync.arrive_and_wait();
        if (Stop) return;
        RunBand(band);
    }
}

void BandPool::Run(std::initializer_list<Phase> phases) {
    Phases = phases.begin();
    PhaseCount = phases.size();
    if (!Workers.empty()) Sync.arrive_and_wait();
    RunBand(0);
}
