#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

// Rows split into bands, one per thread, the calling thread taking the
// first: each phase of a Run runs on every band, and every band finishes a
// phase before any starts the next. The bands are fixed at construction, so
// work that writes only its own rows gives the same result for any number
// of threads. The workers wait between runs rather than being started anew
// for each step.
// Every thread waits at ArriveAndWait until all have arrived. Waiters spin
// for a while before they sleep: a step of a small lattice takes a few
// hundred microseconds, no more than waking a sleeping thread can take.
class SpinBarrier {
public:
    explicit SpinBarrier(std::int32_t count) : Count(count), Left(count) {}
    void ArriveAndWait();

private:
    const std::int32_t Count;
    std::atomic<std::int32_t> Left;
    std::atomic<std::uint32_t> Generation{0};
};

class BandPool {
public:
    using Phase =
        std::function<void(std::int32_t band, std::int32_t firstRow, std::int32_t endRow)>;

    // threads is held to 1 .. rows.
    BandPool(std::int32_t threads, std::int32_t rows);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    std::int32_t Threads() const { return std::int32_t(Starts.size()) - 1; }

    // The phases must not throw.
    void Run(std::initializer_list<Phase> phases);

private:
    void Work(std::int32_t band);
    void RunBand(std::int32_t band);

    std::vector<std::int32_t> Starts;  // band b is rows Starts[b] to Starts[b + 1]
    SpinBarrier Sync;
    const Phase* Phases = nullptr;
    std::size_t PhaseCount = 0;
    bool Stop = false;
    // Joined by the destructor. Not std::jthread, which the page's C++
    // library (Emscripten's libc++) lacks.
    std::vector<std::thread> Workers;
};
