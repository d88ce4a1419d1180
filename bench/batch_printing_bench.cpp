// A period's 200 returns printed to PDF in one go, one file per return and all in one file,
// beside the raw cost of the same 200 returns through the single print (read, PDF417 data and
// working picture, the report's start and a PDF export each), in the same run. Times are wall
// times; "CPU" is the whole process's, every thread's. Goals: the batch's CPU per return at most
// half of the single print's, and its wall time (one file per return) at most a quarter of the
// 200 single prints' when the load average is under 2.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <ctime>

#include "db/BaseDatos.h"
#include "platform/RegionalSettings.h"
#include "printing/IBG001.h"
#include "printing/ImprimirDeclaracion.h"
#include "printing/LoteImpresion.h"
#include "support/CarpetasPrivadas.h"
#include "support/DeclaracionDePrueba.h"
#include "support/Harness.h"
#include "support/Humo.h"
#include "support/Principal.h"

namespace {

using namespace orve;

const int kDeclaraciones = bench::segunCorrida(200, 2);

double cpuProcesoMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The process's CPU per return, in ms, over the benchmark's iterations.
struct CpuPorDeclaracion {
    double desde = cpuProcesoMs();
    void informar(benchmark::State& state) const {
        state.counters["cpu_ms_por_decl"] =
            (cpuProcesoMs() - desde) / double(state.iterations() * kDeclaraciones);
    }
};

// One taxpayer's 200 returns of a period (its advance and 199 corrections), each with its own
// voucher number, so no two PDF417 symbols are the same.
struct Escenario {
    QTemporaryDir dir;
    std::vector<std::int64_t> ids;

    Escenario() {
        test::instalarCopiaSembrada(dir);
        Database& db = *BaseDatos();
        const test::ContribuyenteGuardado c = test::guardarContribuyenteConCP01(db);
        Transaction tx(db);
        for (int i = 0; i < kDeclaraciones; ++i)
            ids.push_back(test::guardarDeclaracion(db, c.idCP01,
                                                   QString::fromLatin1(test::kCuitDePrueba), i,
                                                   QString::number(5000000 + i)));
        tx.commit();
    }
    ~Escenario() { EstablecerBaseDatos(nullptr); }
};

Escenario& escenario() {
    static Escenario e;
    return e;
}

void BM_LoteUnArchivoPorDeclaracion(benchmark::State& state) {
    Escenario& e = escenario();
    QTemporaryDir salida;
    const CpuPorDeclaracion cpu;
    for (auto _ : state) {
        LoteImpresion lote(*BaseDatos(), e.ids);
        if (lote.aCarpeta(salida.path()).hechas != kDeclaraciones) {
            state.SkipWithError("the batch did not finish");
            break;
        }
    }
    qint64 bytes = 0;
    for (const QFileInfo& f : QDir(salida.path()).entryInfoList(QDir::Files)) bytes += f.size();
    cpu.informar(state);
    state.counters["archivos"] = QDir(salida.path()).entryList(QDir::Files).size();
    state.counters["total_KB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_LoteUnArchivoPorDeclaracion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::segunCorrida(3, 1))
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_LoteUnSoloArchivo(benchmark::State& state) {
    Escenario& e = escenario();
    QTemporaryDir salida;
    const QString pdf = salida.filePath(QStringLiteral("todas.pdf"));
    const CpuPorDeclaracion cpu;
    for (auto _ : state) {
        LoteImpresion lote(*BaseDatos(), e.ids);
        if (lote.aArchivo(pdf).hechas != kDeclaraciones) {
            state.SkipWithError("the batch did not finish");
            break;
        }
    }
    cpu.informar(state);
    state.counters["pdf_KB"] = double(QFileInfo(pdf).size()) / 1024.0;
}
BENCHMARK(BM_LoteUnSoloArchivo)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::segunCorrida(3, 1))
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Raw: the single print's own steps, 200 times.
void BM_CrudoImpresionSola(benchmark::State& state) {
    Escenario& e = escenario();
    QTemporaryDir salida;
    ControlPDF417 control;
    const CpuPorDeclaracion cpu;
    for (auto _ : state) {
        for (std::int64_t id : e.ids) {
            if (!PrepararImpresion(BaseAbierta(), std::int32_t(id), control).isEmpty() ||
                !IBG001::instance().exportarPDF(
                    salida.filePath(QStringLiteral("%1.pdf").arg(id)))) {
                state.SkipWithError("a return could not be printed");
                break;
            }
        }
        BorrarImagenTrabajo();
    }
    cpu.informar(state);
}
BENCHMARK(BM_CrudoImpresionSola)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::segunCorrida(3, 1))
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    QGuiApplication app(argc, argv);
    orve::bench::usarSeparadoresDelFormulario();
    return orve::bench::correrBenchmarks(argc, argv);
}
