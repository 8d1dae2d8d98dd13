#pragma once

// What every benchmark registers with: it finds the process as the shared main made it (a fresh
// simulated Mac, no shared objects, no windows) and leaves it so. Whatever a benchmark leaves behind
// (windows, widgets waiting to be deleted, shared objects and what they hold, files of the simulated
// Mac) is gone before the next one starts, so that no figure depends on the benchmarks run before it.

#include <benchmark/benchmark.h>

namespace tumblers::bench {

// Before each run: notes the windows there are.
void arrive(const benchmark::State& state);
// After each run: deletes the windows made since and the widgets waiting for deletion, resets the shared
// objects and moves to a fresh simulated Mac. TUMBLERS_BENCH_KEEP=1 leaves everything where it is (to
// see what accumulates).
void leave(const benchmark::State& state);

} // namespace tumblers::bench

#define TUMBLERS_BENCHMARK(name) \
    BENCHMARK(name)->Setup(::tumblers::bench::arrive)->Teardown(::tumblers::bench::leave)
