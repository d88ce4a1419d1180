#pragma once

// What every benchmark program's main does around its own set-up.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

#include "platform/RegionalSettings.h"

namespace orve::bench {

// The separators of the form's own users ("," decimals, "." thousands, "/" dates), for the
// whole run.
inline void usarSeparadoresDelFormulario() {
    static RegionalSettings regional(QLatin1Char(','), QLatin1Char('.'), QStringLiteral("/"));
    RegionalSettings::install(&regional);
}

// Runs `programa` (a benchmark program's set-up and run) and answers its exit status. An
// exception that escapes it (a set-up or a benchmark that could not do its work) is said on
// stderr and ends the program with status 1, as a script sees it, instead of an abort.
template <typename Programa>
int sinAbortar(Programa&& programa) {
    try {
        return programa();
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "ERROR: the benchmark could not do its work: %s\n", e.what());
    } catch (...) {
        std::fflush(stdout);
        std::fprintf(stderr, "ERROR: the benchmark could not do its work\n");
    }
    return 1;
}

// Runs the benchmarks the command line names.
inline int correrBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    return sinAbortar([] {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}

}  // namespace orve::bench
