#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "scanoptions.h"
#include "scanrun.h"
#include "sweepbatch.h"

namespace {

// The reseeded scan whose floor bench.sh reports: 10 species counts, 26
// whites and 21 blacks, 5,460 sweeps once black above white is left out.
const std::vector<std::string> FloorScan = {"--species=1..10", "--white=0.5..1:0.02",
                                            "--black=0..0.4:0.02"};
// 1,000 sweeps with memory: 10 species counts x 5 whites x 5 blacks x 4
// death rates, none left out.
const std::vector<std::string> MemoryScan = {"--species=1..10", "--white=0.5..0.9:0.1",
                                             "--black=0..0.4:0.1", "--death-rate=0.25..0.4:0.05",
                                             "--memory=yes"};

std::vector<SweepParameters> Grid(const std::vector<std::string>& args) {
    ScanOptions options;
    if (!ParseScanOptions(args, options).empty()) return {};
    std::vector<SweepParameters> grid;
    for (std::uint64_t i = options.first; i < options.end; ++i) grid.push_back(options.grid.At(i));
    return grid;
}

// Runs the grid in the batches a one-thread scan takes.
std::int64_t RunBatches(SweepBatch& batch, const std::vector<SweepParameters>& grid) {
    const std::size_t size = SweepBatch::Size(grid.size(), 1);
    std::int64_t passes = 0;
    for (std::size_t first = 0; first < grid.size(); first += size) {
        const std::size_t count = std::min(size, grid.size() - first);
        batch.Run(std::span(grid).subspan(first, count));
        for (std::size_t i = 0; i < count; ++i)
            for (const std::int32_t p : batch.Result(i).Passes) passes += p;
    }
    return passes;
}

// The square roots the scan takes: two a species in each pass of each point
// that is settled, a point whose luminosity an earlier point of its sweep has
// not being settled again.
double SquareRootsOf(const std::vector<SweepParameters>& grid) {
    SweepBatch batch;
    double roots = 0;
    const std::size_t size = SweepBatch::Size(grid.size(), 1);
    for (std::size_t first = 0; first < grid.size(); first += size) {
        const std::size_t count = std::min(size, grid.size() - first);
        batch.Run(std::span(grid).subspan(first, count));
        for (std::size_t i = 0; i < count; ++i) {
            if (!grid[first + i].Kept()) continue;
            const TSweep& sweep = batch.Result(i);
            std::unordered_set<std::uint64_t> seen;
            for (std::int32_t p = 0; p < sweep.PointCount(); ++p)
                if (sweep.NumSpecies > 0 &&
                    seen.insert(std::bit_cast<std::uint64_t>(sweep.Luminosity[std::size_t(p)]))
                        .second)
                    roots += 2.0 * sweep.NumSpecies * sweep.Passes[std::size_t(p)];
        }
    }
    return roots;
}

// The whole of daisyworld-scan on the floor's scan, its summary written to
// /dev/null; the argument is --jobs. Wall time, since the work is on other
// threads. square_roots is what bench.sh holds against the square roots'
// own rate.
void BM_Scan(benchmark::State& state) {
    std::vector<std::string> args = FloorScan;
    args.insert(args.end(), {"--summary=/dev/null", "--quiet"});
    args.push_back("--jobs=" + std::to_string(state.range(0)));
    const std::vector<SweepParameters> grid = Grid(FloorScan);
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        if (RunScan(args, out, err, false) != ScanDone) state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["sweeps_per_second"] =
        benchmark::Counter(double(grid.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["square_roots"] = SquareRootsOf(grid);
}

// The engine alone on the floor's scan, one thread, with each lane count.
void BM_Lanes(benchmark::State& state, TSweepPath path) {
    const std::vector<SweepParameters> grid = Grid(FloorScan);
    SweepBatch batch;
    batch.SetPath(path);
    batch.SetLanes(std::int32_t(state.range(0)));
    std::int64_t passes = 0;
    for (auto _ : state) passes = RunBatches(batch, grid);
    state.counters["passes"] = double(passes);
}

// A memory scan, one thread: its sweeps side by side in the lanes, or one
// point at a time.
void BM_MemoryScan(benchmark::State& state, TSweepPath path) {
    const std::vector<SweepParameters> grid = Grid(MemoryScan);
    SweepBatch batch;
    batch.SetPath(path);
    std::int64_t passes = 0;
    for (auto _ : state) passes = RunBatches(batch, grid);
    state.counters["passes"] = double(passes);
}

}  // namespace

BENCHMARK(BM_Scan)->Name("Scan")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lanes, portable, TSweepPath::Portable)
    ->Name("Lanes/portable")
    ->DenseRange(8, 32, 8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lanes, avx2, TSweepPath::Avx2)
    ->Name("Lanes/avx2")
    ->DenseRange(8, 32, 8)
    ->Unit(benchmark::kMillisecond);
// Where the processor has eight-double vectors, whether or not the engine
// takes them.
[[maybe_unused]] const bool Avx512Lanes = [] {
    if (TSweepEngine::Available(TSweepPath::Avx512))
        benchmark::RegisterBenchmark("Lanes/avx512", BM_Lanes, TSweepPath::Avx512)
            ->DenseRange(8, 32, 8)
            ->Unit(benchmark::kMillisecond);
    return true;
}();
BENCHMARK_CAPTURE(BM_MemoryScan, onepoint, TSweepPath::OnePoint)
    ->Name("MemoryScan/onepoint")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MemoryScan, lanes, TSweepEngine::DefaultPath())
    ->Name("MemoryScan/lanes")
    ->Unit(benchmark::kMillisecond);
