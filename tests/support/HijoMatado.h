#pragma once

#include <QString>

namespace orve::test {

// Runs this test program again in a child process with only the case `filtro`, the variable
// `variable` naming `carpeta` in its environment (and its private folders under it), and kills it
// (SIGKILL) once it has done `hechos` steps: the child writes one byte to `carpeta`/pasos for each
// step it ends, so it dies wherever it stands in the next one, which scheduling varies from run
// to run. Fails the test when the child cannot start or ends by itself first.
void matarHijoTrasPasos(const QString& filtro, const char* variable, const QString& carpeta,
                        qint64 hechos);

}  // namespace orve::test
