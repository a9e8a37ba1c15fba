#include "daisy_bench.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <bit>
#include <cstddef>
#include <cstdint>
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
constexpr Path Paths[] = {{"avx2", TSweepPath::Avx2}, {"portable", TSweepPath::Portable}};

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
// The floor of the sweep's lanes: how often the processor takes a square root
// of one, two or four doubles, on the numbers a pass takes them of. A root's
// time depends on its operand (a root of 1 finishes early), so each chain
// takes the fourth root of a local temperature's T^4, about 1.2e10 (289 K),
// and scales it back: the fixed point of v = sqrt(sqrt(v)) * Back. Eight
// independent chains, so that no root waits on another; each benchmark's rate
// is the roots' doubles per second.
constexpr int RootChains = 8;
constexpr int RootSteps = 500;
constexpr double Back = 35'000'000;  // about (1.2e10)^(3/4)

double ScalarRoots(double seed) {
    __m128d x[RootChains];
    const __m128d back = _mm_set1_pd(Back);
    for (int k = 0; k < RootChains; ++k) x[k] = _mm_set1_pd(seed + k * 1e8);
    for (int s = 0; s < RootSteps; ++s)
        for (__m128d& v : x) {
            v = _mm_sqrt_sd(v, v);
            v = _mm_mul_sd(_mm_sqrt_sd(v, v), back);
        }
    double sum = 0;
    for (const __m128d& v : x) sum = sum + _mm_cvtsd_f64(v);
    return sum;
}

double Sse2Roots(double seed) {
    __m128d x[RootChains];
    const __m128d back = _mm_set1_pd(Back);
    for (int k = 0; k < RootChains; ++k) x[k] = _mm_set1_pd(seed + k * 1e8);
    for (int s = 0; s < RootSteps; ++s)
        for (__m128d& v : x) v = _mm_mul_pd(_mm_sqrt_pd(_mm_sqrt_pd(v)), back);
    double sum = 0;
    for (const __m128d& v : x) sum = sum + _mm_cvtsd_f64(v);
    return sum;
}

[[gnu::target("avx2")]] double Avx2Roots(double seed) {
    __m256d x[RootChains];
    const __m256d back = _mm256_set1_pd(Back);
    for (int k = 0; k < RootChains; ++k) x[k] = _mm256_set1_pd(seed + k * 1e8);
    for (int s = 0; s < RootSteps; ++s)
        for (__m256d& v : x) v = _mm256_mul_pd(_mm256_sqrt_pd(_mm256_sqrt_pd(v)), back);
    double sum = 0;
    for (const __m256d& v : x) sum = sum + _mm256_cvtsd_f64(v);
    return sum;
}

// Whether eight-double vectors would pay: the engine takes them only where
// they deliver more roots a second than four-double ones, which this
// measures. (GCC 12's header warns of its own mask operand.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
[[gnu::target("avx512f")]] double Avx512Roots(double seed) {
    __m512d x[RootChains];
    const __m512d back = _mm512_set1_pd(Back);
    for (int k = 0; k < RootChains; ++k) x[k] = _mm512_set1_pd(seed + k * 1e8);
    for (int s = 0; s < RootSteps; ++s)
        for (__m512d& v : x) v = _mm512_mul_pd(_mm512_sqrt_pd(_mm512_sqrt_pd(v)), back);
    double sum = 0;
    for (const __m512d& v : x) sum = sum + _mm512_cvtsd_f64(v);
    return sum;
}
#pragma GCC diagnostic pop

void SquareRoots(benchmark::State& state, double (*roots)(double), int width) {
    double seed = 1.2e10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(seed);
        benchmark::DoNotOptimize(roots(seed));
    }
    state.SetItemsProcessed(state.iterations() * RootChains * RootSteps * 2 * width);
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
    benchmark::RegisterBenchmark("SquareRoots/1_double", SquareRoots, ScalarRoots, 1);
    benchmark::RegisterBenchmark("SquareRoots/2_doubles", SquareRoots, Sse2Roots, 2);
    if (TSweepEngine::Available(TSweepPath::Avx2))
        benchmark::RegisterBenchmark("SquareRoots/4_doubles", SquareRoots, Avx2Roots, 4);
    if (__builtin_cpu_supports("avx512f"))
        benchmark::RegisterBenchmark("SquareRoots/8_doubles", SquareRoots, Avx512Roots, 8);
#endif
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
