#include <benchmark/benchmark.h>

// The one entry point of the benchmark executable; each bench/*.cpp only registers benchmarks.
BENCHMARK_MAIN();
