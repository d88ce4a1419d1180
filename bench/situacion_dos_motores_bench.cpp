// The period overview of a firm-size office on its file and on a server, side by side in one run:
// 1,000 taxpayers with ten years of monthly returns, an advance each month and a correction in
// one month of three (152,000 returns). The overview reads the taxpayers, their registrations
// and the returns' rows only, so the office is generated without activity lines, withholdings or
// perceptions, which would only lengthen the copy to the server. Argument 0 is the file, 1 the
// server: a throwaway PostgreSQL 15 cluster on a local socket with the server's durable defaults
// (tests/support/ServidorPrueba.h), holding the same office copied there by the program's own
// copier at every run. Goal: the server within 3x the file's figure.
//
// The generated file is kept in the build folder (bench-cache/); every run works on a copy.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "db/CopiaEntreBases.h"
#include "db/Esquema.h"
#include "db/EsquemaServidor.h"
#include "db/ServerDatabase.h"
#include "db/SesionServidor.h"
#include "return_core/SituacionPeriodo.h"
#include "support/CarpetasPrivadas.h"
#include "support/Corrida.h"
#include "support/GeneradorOficina.h"
#include "support/Harness.h"
#include "support/Principal.h"
#include "support/ServidorPrueba.h"

namespace {

using namespace orve;

bench::PerfilOficina perfil() {
    bench::PerfilOficina p;
    p.lineas = 0;
    p.retenciones = 0;
    p.percepciones = 0;
    return p;
}

const Periodo kPeriodo{2024, 6};
const QDate kHoy(2025, 1, 15);

QString clave() {
    return QString::fromLatin1(test::kClavePrueba);
}

// The office on each engine, made once per run.
struct Oficinas {
    QTemporaryDir dir;
    std::unique_ptr<Database> archivo;
    std::unique_ptr<Database> servidor;

    Oficinas() {
        const QString ruta = dir.filePath(QStringLiteral("impuest.db"));
        QFile::copy(bench::OficinaEnCache(QStringLiteral("situacion_firma"), perfil()), ruta);
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        archivo = AbrirBase(ruta, clave());

        QElapsedTimer reloj;
        reloj.start();
        const QString uri = test::servidorDurable().crearBase(QStringLiteral("situacion"));
        {
            const std::unique_ptr<PgDatabase> pg = PgDatabase::connect({uri, {}, {}});
            CrearBaseServidor(*pg);
            CopiarArchivoAServidor(*archivo, *pg);
            // What the server's autovacuum does within a minute of a copy this size: without
            // it the first minutes' plans would be made blind.
            pg->exec("ANALYZE");
        }
        auto db = ServerDatabase::connect({uri, QStringLiteral("banco"), {}});
        AbrirSesion(*db);
        servidor = std::move(db);
        std::fprintf(stderr, "The office copied to the server in %.1f s\n",
                     double(reloj.elapsed()) / 1000);
    }
};

std::unique_ptr<Oficinas> lasOficinas;

Oficinas& oficinas() {
    if (!lasOficinas) lasOficinas = std::make_unique<Oficinas>();
    return *lasOficinas;
}

void BM_SituacionPeriodo(benchmark::State& state) {
    Database& db = state.range(0) == 1 ? *oficinas().servidor : *oficinas().archivo;
    std::size_t filas = 0;
    for (auto _ : state) {
        const SituacionDelPeriodo s = SituacionPeriodo(db, kPeriodo, kHoy);
        filas = s.filas.size();
        orve::bench::conservar(filas);
    }
    state.counters["filas"] = double(filas);
}
BENCHMARK(BM_SituacionPeriodo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    qputenv("ORVE_DB_KEY", orve::test::kClavePrueba);
    QCoreApplication app(argc, argv);
    const int salida = orve::bench::correrBenchmarks(argc, argv);
    lasOficinas.reset();
    return salida;
}
