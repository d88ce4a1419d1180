#pragma once

// What every benchmark program's main does around its own set-up.

#include <benchmark/benchmark.h>

#include "platform/RegionalSettings.h"

namespace orve::bench {

// The separators of the form's own users ("," decimals, "." thousands, "/" dates), for the
// whole run.
inline void usarSeparadoresDelFormulario() {
    static RegionalSettings regional(QLatin1Char(','), QLatin1Char('.'), QStringLiteral("/"));
    RegionalSettings::install(&regional);
}

// Runs the benchmarks the command line names.
inline int correrBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace orve::bench
