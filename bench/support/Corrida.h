#pragma once

// Whether a benchmark's run gave no figure: Google Benchmark 1.8 replaced the run's
// `error_occurred` with `skipped`, which also covers a run skipped on purpose.

#include <benchmark/benchmark.h>

#include <type_traits>
#include <utility>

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

// Keeps a value from the optimiser. Google Benchmark 1.9 deprecates DoNotOptimize's
// const-reference form, which a temporary or a const value took: those are moved or copied into
// a variable of their own first.
template <typename T>
void conservar(T& valor) {
    benchmark::DoNotOptimize(valor);
}
template <typename T>
void conservar(const T& valor) {
    T propio = valor;
    benchmark::DoNotOptimize(propio);
}
template <typename T>
requires(!std::is_reference_v<T>) void conservar(T&& valor) {
    T propio = std::move(valor);
    benchmark::DoNotOptimize(propio);
}

}  // namespace orve::bench
