// The period overview of a large office: 1,000 taxpayers, 950 of them filing an advance and a
// correction in each of 75 periods (142,500 filed returns), beside the raw SQLite cost of
// reading one row per taxpayer. Goal: the whole period under 100 ms. The office comes from the
// benchmarks' generator (bench/support), kept in the build folder between runs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "db/BaseDatos.h"
#include "db/Database.h"
#include "return_core/SituacionPeriodo.h"
#include "support/CarpetasPrivadas.h"
#include "support/Corrida.h"
#include "support/GeneradorOficina.h"
#include "support/Harness.h"
#include "support/Principal.h"

namespace {

using namespace orve;

// 75 periods back from 2010-01, each with its advance and one correction; no lines, no
// withholdings: the overview reads the returns' rows only.
bench::PerfilOficina perfil() {
    bench::PerfilOficina p;
    p.ultimo = Periodo{2010, 1};
    p.periodos = 75;
    p.rectificativaCada = 1;
    p.lineas = 0;
    p.retenciones = 0;
    p.percepciones = 0;
    return p;
}

struct Escenario {
    QTemporaryDir dir;

    Escenario() {
        const QString base = dir.filePath(QStringLiteral("impuest.db"));
        QFile::copy(bench::OficinaEnCache(QStringLiteral("situacion"), perfil()), base);
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
        EstablecerBaseDatos(Database::open(base, QString::fromLatin1(test::kClavePrueba)));
    }
    ~Escenario() { EstablecerBaseDatos(nullptr); }
};

Escenario& escenario() {
    static Escenario e;
    return e;
}

void BM_SituacionPeriodo(benchmark::State& state) {
    escenario();
    Database& db = *BaseDatos();
    for (auto _ : state) {
        const SituacionDelPeriodo s = SituacionPeriodo(db, Periodo{2009, 6}, QDate(2010, 2, 1));
        orve::bench::conservar(s.filas.size());
    }
}
BENCHMARK(BM_SituacionPeriodo)->Unit(benchmark::kMillisecond);

void BM_SeriePeriodos(benchmark::State& state) {
    escenario();
    Database& db = *BaseDatos();
    // A taxpayer of the general regime, in a smoke run's smaller office too.
    const QString cuit = bench::CuitDe(501 % perfil().contribuyentes);
    for (auto _ : state) {
        const auto serie = SeriePeriodos(db, cuit, Periodo{2009, 6});
        orve::bench::conservar(serie.size());
    }
}
BENCHMARK(BM_SeriePeriodos)->Unit(benchmark::kMillisecond);

// Raw: one row per taxpayer through the same index, no typed rows.
void BM_SituacionPeriodoCrudo(benchmark::State& state) {
    escenario();
    Database& db = *BaseDatos();
    for (auto _ : state) {
        Statement s = db.prepare(
            "SELECT c.CMD_ID, (SELECT Zup_TotalImpuesto FROM Form_Zup3 WHERE Zup_CUIT = "
            "c.CMD_NumRef AND Zup_Año = '2009' AND Zup_Mes = '06' ORDER BY Zup_Orden DESC "
            "LIMIT 1) FROM CMD c");
        int filas = 0;
        while (s.step()) ++filas;
        orve::bench::conservar(filas);
    }
}
BENCHMARK(BM_SituacionPeriodoCrudo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    qputenv("ORVE_DB_KEY", orve::test::kClavePrueba);
    QCoreApplication app(argc, argv);
    return orve::bench::correrBenchmarks(argc, argv);
}
