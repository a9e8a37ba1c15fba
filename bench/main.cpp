/*
 * Registers and runs the benchmarks inside a Qt application.
 */
#include <benchmark/benchmark.h>

#include <QApplication>

#include "daisy_bench.h"

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QApplication app(argc, argv);
    RegisterDaisyBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
