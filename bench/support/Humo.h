#pragma once

// A smoke run: ORVE_BENCH_HUMO=1 has every benchmark do the least work that still reaches its
// every case (small offices, short batches and files, one iteration where a count is fixed), so
// that all of them can run once in CI to show that none breaks. Its figures measure nothing.
#include <QtGlobal>

namespace orve::bench {

inline bool enHumo() {
    static const bool humo = qEnvironmentVariableIntValue("ORVE_BENCH_HUMO") == 1;
    return humo;
}

// `medida` in a measuring run, `humo` in a smoke run: a size, a count of iterations.
inline int segunCorrida(int medida, int humo) {
    return enHumo() ? humo : medida;
}

}  // namespace orve::bench
