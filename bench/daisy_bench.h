#pragma once

// Makes the benchmarks known to Google Benchmark; the window's benchmark
// needs a QApplication by the time they run.
void RegisterDaisyBenchmarks();
