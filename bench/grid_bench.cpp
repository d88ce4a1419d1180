// Filling the grid component: 10,000 rows of 5 columns into a shown grid, up to the view
// knowing every row (the goal is well under 100 ms), one row at a time and in one batch.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "support/CarpetasPrivadas.h"
#include "support/Corrida.h"
#include "support/Principal.h"
#include "widgets/Grilla.h"

namespace {

constexpr int kFilas = 10000;

// Builds the five texts of each row in the grid's column order; for i = 7 they are "7",
// "Contribuyente 7", "20-10000007-3", the fixed phone and "Calle 7".
QList<QStringList> filasDePrueba() {
    QList<QStringList> filas;
    filas.reserve(kFilas);
    for (int i = 0; i < kFilas; ++i)
        filas << QStringList{QString::number(i), QStringLiteral("Contribuyente %1").arg(i),
                             QStringLiteral("20-%1-3").arg(10000000 + i),
                             QStringLiteral("4444-5555"), QStringLiteral("Calle %1").arg(i)};
    return filas;
}

// The caller owns the returned grid and deletes it; it is sized and shown so the fill pays for a
// visible view.
orve::Grilla* grillaMostrada() {
    auto* g = new orve::Grilla;
    QList<orve::ColumnaGrilla> columnas;
    for (const char* t : {"Id", "Identificación", "N° Cuit", "Teléfono", "Domicilio"})
        columnas.append(orve::ColumnaGrilla{.titulo = QString::fromUtf8(t)});
    g->setColumnas(columnas);
    g->resize(800, 600);
    g->show();
    return g;
}

void BM_LlenarFilaPorFila(benchmark::State& state) {
    // The rows are made before the timed loop, so only the filling is measured.
    const QList<QStringList> filas = filasDePrueba();
    orve::Grilla* g = grillaMostrada();
    for (auto _ : state) {
        // Emptied first, so each pass fills 10,000 rows rather than adding to the last pass's.
        g->quitarTodas();
        for (const QStringList& f : filas) g->agregarFila(f);
        orve::bench::conservar(g->filaActual());  // the view now knows every row
        // Lets the shown view handle the updates the fill queued, inside the timed pass.
        QApplication::processEvents();
    }
    delete g;
}
BENCHMARK(BM_LlenarFilaPorFila)->Unit(benchmark::kMillisecond);

void BM_LlenarEnBloque(benchmark::State& state) {
    const QList<QStringList> filas = filasDePrueba();
    orve::Grilla* g = grillaMostrada();
    for (auto _ : state) {
        g->quitarTodas();
        // The whole list in one call, the counterpart of the row-by-row loop above.
        g->agregarFilas(filas);
        orve::bench::conservar(g->filaActual());
        QApplication::processEvents();
    }
    delete g;
}
BENCHMARK(BM_LlenarEnBloque)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The temporary folder lives until main returns, so it outlasts every benchmark.
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    QApplication app(argc, argv);
    return orve::bench::correrBenchmarks(argc, argv);
}
