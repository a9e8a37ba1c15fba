#include "daisy_bench.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "baselinesweep.h"
#include "daisychart.h"
#include "image.h"
#include "tform1.h"
#include "tgrdata.h"
#include "timagegrout.h"
#include "txyarray.h"
#include "world.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

struct Sweep {
    const char* name;
    std::int32_t species;
    double white;
    double black;
    bool heatThenCool;
};

constexpr Sweep Sweeps[] = {
    {"2sp_0.2-0.8", 2, 0.8, 0.2, false}, {"2sp_0.2-0.8/heat_cool", 2, 0.8, 0.2, true},
    {"4sp_0.1-0.5", 4, 0.5, 0.1, false}, {"4sp_0.1-0.5/heat_cool", 4, 0.5, 0.1, true},
    {"10sp_0-1", 10, 1, 0, false},       {"10sp_0-1/heat_cool", 10, 1, 0, true},
};

// The window's chart: 601 x 305, 13 slots, 2 caption lines, 15 notes, with
// the one world bound to it.
class Chart {
public:
    Chart() { MakeWorld(&chart); }
    ~Chart() { FreeWorld(); }
    Chart(const Chart&) = delete;
    Chart& operator=(const Chart&) = delete;

    TGrData& Graph() { return chart; }

private:
    platform::Image image{ChartWidth, ChartHeight};
    TImageGrOut out{&image};
    std::unique_ptr<TGrData> page = MakeDaisyChart(&out);
    TGrData& chart = *page;
};

bool Same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

struct Path {
    const char* name;
    TSweepPath path;
};

// Each lane path on its own, whatever the processor or DAISY_SWEEP_PATH would
// choose for the window; the baseline stands for the one-point sweep.
constexpr Path Paths[] = {
    {"avx512", TSweepPath::Avx512}, {"avx2", TSweepPath::Avx2}, {"portable", TSweepPath::Portable}};

// Empty when the baseline wrote exactly what RunWorld writes on every path,
// otherwise the first point that differs.
std::string Difference(const Sweep& sweep) {
    for (const Path& path : Paths) {
        if (!TSweepEngine::Available(path.path)) continue;
        Chart chart;
        World->SetSweepPath(path.path);
        RunWorld(sweep.species, sweep.heatThenCool, sweep.white, sweep.black);
        SweepPoints points;
        BaselineSweep(sweep.species, sweep.heatThenCool, sweep.white, sweep.black, points);
        for (std::int32_t k = 1; k <= 3 + sweep.species; ++k) {
            for (std::int32_t c = 0; c < SweepPoints::Points; ++c) {
                double x, y;
                chart.Graph().GetSeries(k)->GetPoint(c, x, y);
                if (!Same(x, points.X[std::size_t(c)]) ||
                    !Same(y, points.Y[std::size_t(k - 1)][std::size_t(c)]))
                    return "series " + std::to_string(k) + " point " + std::to_string(c) +
                           " differs from RunWorld on the " + path.name + " path";
            }
        }
    }
    return {};
}

void RunWorldSweep(benchmark::State& state, const Sweep& sweep, TSweepPath path) {
    Chart chart;
    World->SetSweepPath(path);
    for (auto _ : state) {
        RunWorld(sweep.species, sweep.heatThenCool, sweep.white, sweep.black);
        benchmark::ClobberMemory();
    }
    std::int64_t passes = 0;
    for (std::int32_t count : World->GetPassCounts()) passes += count;
    state.counters["passes"] = double(passes);
}

// difference: what the check against RunWorld found, made once beforehand.
void BaselineSweepBench(benchmark::State& state, const Sweep& sweep,
                        const std::string& difference) {
    if (!difference.empty()) {
        state.SkipWithError(difference.c_str());
        return;
    }
    SweepPoints points;
    for (auto _ : state) {
        BaselineSweep(sweep.species, sweep.heatThenCool, sweep.white, sweep.black, points);
        benchmark::DoNotOptimize(points);
        benchmark::ClobberMemory();
    }
    state.counters["passes"] = double(points.Passes);
}

void PlotDefaultChart(benchmark::State& state) {
    Chart chart;
    RunWorld(2, false, 0.8, 0.2);
    for (auto _ : state) {
        chart.Graph().Plot("DaisyWorld");
        chart.Graph().CaptionOut(1, 1, "2 Species of Daisy between albedos 0.8 and 0.2");
    }
}

// A whole request as the user starts it: the window reads and corrects its
// boxes, runs the world, plots and writes the caption. onePoint settles the
// points one after another, as before the sweep engine, for comparison.
void WindowRequest(benchmark::State& state, const char* species, const char* white,
                   const char* black, bool onePoint) {
    TForm1 form;
    form.show();
    if (onePoint && World) World->SetSweepPath(TSweepPath::OnePoint);
    form.Edit1.setText(QString::fromLatin1(species));
    form.Edit2.setText(QString::fromLatin1(white));
    form.Edit3.setText(QString::fromLatin1(black));
    for (auto _ : state) form.Button1Click(&form.Button1);
    if (!World || World->GetNumSpecies() != std::stoi(species))
        state.SkipWithError("the request did not run the world with these inputs");
    FreeWorld();
}

#if defined(__x86_64__)
// The floor of the sweep's lanes: how many square roots a second the
// processor takes at one, two, four and eight doubles a vector, on the
// numbers a pass takes them of. A root's time depends on its operand (a root
// of 1 finishes early), so the operands spread evenly in magnitude over the
// model's range, from 1e4 (a local temperature's square) to 1e11 (its fourth
// power), with the ordinary planet's 1.2e10 and 1.1e5 among them. The roots
// are independent and go to memory, so that the rate is the square-root
// unit's; each benchmark's rate is the roots' doubles per second.
constexpr std::size_t RootOperands = 1024;

struct RootBuffers {
    alignas(64) double in[RootOperands];
    alignas(64) double out[RootOperands];
    RootBuffers() {
        for (std::size_t k = 0; k < RootOperands; ++k)
            in[k] = 1e4 * std::pow(1e7, double(k) / double(RootOperands - 1));
    }
};

void ScalarRoots(RootBuffers& b) {
    for (std::size_t k = 0; k < RootOperands; ++k) {
        const __m128d x = _mm_load_sd(b.in + k);
        _mm_store_sd(b.out + k, _mm_sqrt_sd(x, x));
    }
}

void Sse2Roots(RootBuffers& b) {
    for (std::size_t k = 0; k < RootOperands; k += 2)
        _mm_store_pd(b.out + k, _mm_sqrt_pd(_mm_load_pd(b.in + k)));
}

[[gnu::target("avx2")]] void Avx2Roots(RootBuffers& b) {
    for (std::size_t k = 0; k < RootOperands; k += 4)
        _mm256_store_pd(b.out + k, _mm256_sqrt_pd(_mm256_load_pd(b.in + k)));
}

// (GCC 12's header warns of its own mask operand.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
[[gnu::target("avx512f")]] void Avx512Roots(RootBuffers& b) {
    for (std::size_t k = 0; k < RootOperands; k += 8)
        _mm512_store_pd(b.out + k, _mm512_sqrt_pd(_mm512_load_pd(b.in + k)));
}
#pragma GCC diagnostic pop

void SquareRoots(benchmark::State& state, void (*roots)(RootBuffers&)) {
    RootBuffers buffers;
    for (auto _ : state) {
        roots(buffers);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(RootOperands));
}
#endif

}  // namespace

void RegisterDaisyBenchmarks() {
    // Each run beside its baseline, so that both meet the same load.
    for (const Sweep& sweep : Sweeps) {
        for (const Path& path : Paths)
            if (TSweepEngine::Available(path.path))
                benchmark::RegisterBenchmark(
                    (std::string("RunWorld/") + path.name + "/" + sweep.name).c_str(),
                    RunWorldSweep, sweep, path.path)
                    ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("Baseline/") + sweep.name).c_str(),
                                     BaselineSweepBench, sweep, Difference(sweep))
            ->Unit(benchmark::kMicrosecond);
    }
#if defined(__x86_64__)
    benchmark::RegisterBenchmark("SquareRoots/1_double", SquareRoots, ScalarRoots);
    benchmark::RegisterBenchmark("SquareRoots/2_doubles", SquareRoots, Sse2Roots);
    if (TSweepEngine::Available(TSweepPath::Avx2))
        benchmark::RegisterBenchmark("SquareRoots/4_doubles", SquareRoots, Avx2Roots);
    if (TSweepEngine::Available(TSweepPath::Avx512))
        benchmark::RegisterBenchmark("SquareRoots/8_doubles", SquareRoots, Avx512Roots);
#endif
    // Which path the programs take here, and the engine's own timing of the
    // two widths it chose between, for holding against SquareRoots/....
    const TRootTimes& times = TSweepEngine::RootTimes();
    std::ostringstream chosen;
    chosen << SweepPathName(TSweepEngine::DefaultPath()) << " (a root " << times.Four
           << " ns at four doubles, " << times.Eight << " ns at eight)";
    benchmark::AddCustomContext("sweep_path", chosen.str());
    benchmark::RegisterBenchmark("Plot+CaptionOut/2sp_0.2-0.8", PlotDefaultChart)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Request/2sp_0.2-0.8", WindowRequest, "2", "0.8", "0.2", false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Request/10sp_0-1", WindowRequest, "10", "1", "0", false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Request/one_point/2sp_0.2-0.8", WindowRequest, "2", "0.8", "0.2",
                                 true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Request/one_point/10sp_0-1", WindowRequest, "10", "1", "0", true)
        ->Unit(benchmark::kMicrosecond);
}
