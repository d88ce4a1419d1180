#pragma once

// Whether a benchmark's run gave no figure: Google Benchmark 1.8 replaced the run's
// `error_occurred` with `skipped`, which also covers a run skipped on purpose.

#include <benchmark/benchmark.h>

namespace orve::bench {

namespace detalle {

template <typename Run>
auto sinCifra(const Run& r, int) -> decltype(bool(r.skipped)) {
    return bool(r.skipped);
}

template <typename Run>
bool sinCifra(const Run& r, long) {
    return r.error_occurred;
}

}  // namespace detalle

inline bool sinCifra(const benchmark::BenchmarkReporter::Run& r) {
    return detalle::sinCifra(r, 0);
}

}  // namespace orve::bench
