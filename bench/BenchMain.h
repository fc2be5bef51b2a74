// A benchmark program's main that prints a report of its own (figures
// measured side by side in one run) before the registered benchmarks run.
#pragma once

#include <benchmark/benchmark.h>

inline int RunBenchmarksAfter(void (*report)(), int argc, char** argv)
{
    report();
    benchmark::Initialize(&argc, argv);
    if(benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
