#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "scanrun.h"

namespace {

// 10 species counts x 5 whites x 5 blacks x 4 death rates: 1,000 sweeps,
// none left out.
constexpr int ScanSweeps = 1000;

// The whole of daisyworld-scan on a 1,000-sweep scan, its summary written
// to /dev/null; the argument is --jobs. Wall time, since the work is on
// other threads.
void BM_Scan(benchmark::State& state) {
    std::vector<std::string> args = {"--species=1..10",     "--white=0.5..0.9:0.1",
                                     "--black=0..0.4:0.1",  "--death-rate=0.25..0.4:0.05",
                                     "--summary=/dev/null", "--quiet"};
    args.push_back("--jobs=" + std::to_string(state.range(0)));
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        if (RunScan(args, out, err, false) != ScanDone) state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out);
    }
    state.counters["sweeps_per_second"] =
        benchmark::Counter(ScanSweeps, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_Scan)->Name("Scan")->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
