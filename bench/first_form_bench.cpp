// The first return form a process opens, beside a later one, in a process that has shown the
// main window with a roster of 10,000 taxpayers as the program does and warmed nothing else.
// Wall and process CPU time of making, loading (a stored return opened for modification),
// showing and painting the form. Goal: the first opening at most three times a later one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <ctime>
#include <memory>

#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "monthly_return/frmIBG001.h"
#include "return_core/AlmacenDeclaracion.h"
#include "return_core/LlenadoActividades.h"
#include "shell/Contribuyentes.h"
#include "support/CarpetasPrivadas.h"
#include "support/ContribuyenteDeBanco.h"
#include "support/Harness.h"
#include "support/Principal.h"
#include "support/VentanaPrincipal.h"

namespace {

using namespace orve;
using namespace orve::ibg001;

const QString kCuit = QStringLiteral("30-71234567-1");
constexpr int kContribuyentes = 10000;

double cpuProcesoMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A seeded copy with 10,000 taxpayers, one of them with ten registered activities and a saved
// return; the main window open on it.
struct Escenario {
    QTemporaryDir dir;
    std::int32_t cp01 = 0, id = 0;
    std::unique_ptr<Frm_Principal> principal;
    double cpuPrincipalMs = 0, paredPrincipalMs = 0;

    Escenario() {
        test::instalarCopiaSembrada(dir);
        Database& db = *BaseDatos();
        {
            Transaction tx(db);
            for (int i = 0; i < kContribuyentes; ++i)
                AgregarContribuyente(
                    db,
                    {0, QStringLiteral("CONTRIBUYENTE %1 PÉREZ").arg(i),
                     QStringLiteral("CALLE %1").arg(i), QStringLiteral("0351-%1").arg(i),
                     QStringLiteral("20-%1-%2")
                         .arg(10000000 + i, 8, 10, QLatin1Char('0'))
                         .arg(i % 10)},
                    QString());
            tx.commit();
        }
        const auto [cmd, idCP01] = bench::guardarTambrilo(db, kCuit);
        cp01 = idCP01;
        Declaracion d;
        d.cuit = kCuit;
        d.anio = QStringLiteral("2005");
        d.mes = QStringLiteral("03");
        d.fechaVto = QDate(2005, 4, 11);
        d.fechaPago = QDate(2005, 4, 20);
        d.actividades = *CargarGrillaActividades(db, kNuevoAnticipo, kCuit, 0, d.periodo());
        d.totalGravado = d.totalImpuesto = d.capital = Importe::de("350");
        id = GrabarDeclaracion(db, kNuevoAnticipo, d, {cp01, 0, 0, "1234567"});
        const double cpu = cpuProcesoMs();
        QElapsedTimer pared;
        pared.start();
        principal = test::abrirPrincipal();
        QApplication::processEvents();
        cpuPrincipalMs = cpuProcesoMs() - cpu;
        paredPrincipalMs = double(pared.nsecsElapsed()) / 1e6;
        EstablecerSeleccion(std::int32_t(cmd), 30, 0);
    }
};

// Made by the first benchmark that needs it and ended in main, before the application: a
// window that outlived it would be destroyed without it, at the process's exit.
std::unique_ptr<Escenario> elEscenario;

Escenario& escenario() {
    if (!elEscenario) elEscenario = std::make_unique<Escenario>();
    return *elEscenario;
}

// The list's "&Modificar": the form made, loaded, shown and painted.
void abrirUnaVez(const Escenario& e, benchmark::State& state) {
    frmIBG001 form;
    if (!form.Form_Load({kModificar,
                         e.cp01,
                         {.idDeclaracion = e.id, .idDeclaracionBase = e.id},
                         {e.id, e.cp01}})) {
        state.SkipWithError("the form did not open");
        return;
    }
    form.show();
    form.repaint();
    QApplication::processEvents();
}

void medir(benchmark::State& state) {
    Escenario& e = escenario();
    const double cpu = cpuProcesoMs();
    for (auto _ : state) abrirUnaVez(e, state);
    state.counters["cpu_ms"] = (cpuProcesoMs() - cpu) / double(state.iterations());
}

void BM_PrimerFormulario(benchmark::State& state) {
    const Escenario& e = escenario();
    medir(state);
    // The main window's load, shown and painted, before it: the first in the process.
    state.counters["principal_cpu_ms"] = e.cpuPrincipalMs;
    state.counters["principal_ms"] = e.paredPrincipalMs;
}
BENCHMARK(BM_PrimerFormulario)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_FormularioOtraVez(benchmark::State& state) {
    medir(state);
}
BENCHMARK(BM_FormularioOtraVez)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    QApplication app(argc, argv);
    orve::bench::usarSeparadoresDelFormulario();
    const int salida = orve::bench::correrBenchmarks(argc, argv);
    elEscenario.reset();
    return salida;
}
