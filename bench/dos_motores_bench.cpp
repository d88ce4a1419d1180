// Everyday storage work on the firm's file and on a server, side by side in one run: taking a
// database into use (the login's open and checks), listing a roster of 1,000 taxpayers, reading a
// return of ten lines for modification and saving it. Argument 0 is the file, 1 the server: a
// throwaway PostgreSQL 15 cluster on a local socket with the server's durable defaults
// (tests/support/ServidorPrueba.h), so its figures include its disk as the file's do. Goal: each
// operation on the server within 3x the file's.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "db/BaseDatos.h"
#include "db/EsquemaServidor.h"
#include "db/ServerDatabase.h"
#include "return_core/AlmacenDeclaracion.h"
#include "return_core/LlenadoActividades.h"
#include "shell/Contribuyentes.h"
#include "support/CarpetasPrivadas.h"
#include "support/Corrida.h"
#include "support/DeclaracionDeBanco.h"
#include "support/Harness.h"
#include "support/Humo.h"
#include "support/Principal.h"
#include "support/ServidorPrueba.h"

namespace {

using namespace orve;
using namespace orve::ibg001;

const QString kCuit = QStringLiteral("30-71234567-1");
// The roster: each taxpayer added on its own, as the program does, a commit each.
const int kContribuyentes = bench::segunCorrida(1000, 10);

// The database of one kind, seeded, with the roster and one saved return.
struct Escenario {
    QTemporaryDir dir;
    QString ruta;  // the file's path or the server database's address
    bool servidor = false;
    std::int32_t cp01 = 0;
    std::int32_t id = 0;
    std::int64_t version = 0;
    Declaracion datos;

    explicit Escenario(bool enServidor) : servidor(enServidor) {
        if (servidor) {
            ruta = test::servidorDurable().crearBaseDelPrograma(QStringLiteral("banco"));
        } else {
            ruta = dir.filePath(QStringLiteral("impuest.db"));
            QFile::copy(test::plantillaSembrada(), ruta);
            QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        }
        abrir();
        Database& db = *BaseDatos();
        for (int i = 0; i < kContribuyentes; ++i)
            AgregarContribuyente(db,
                                 {0,
                                  QStringLiteral("CONTRIBUYENTE %1").arg(i),
                                  {},
                                  {},
                                  QStringLiteral("20-%1-6").arg(10000000 + i)},
                                 QString());
        const bench::DeclaracionDeBanco b = bench::guardarDeclaracionDeBanco(db, kCuit);
        cp01 = b.cp01;
        id = b.id;
        version = b.version;
        datos = b.datos;
    }
    ~Escenario() { EstablecerBaseDatos(nullptr); }

    void abrir() {
        if (servidor)
            EstablecerBaseDatos(ServerDatabase::connect({ruta, QStringLiteral("banco"), {}}));
        else
            EstablecerBaseDatos(AbrirBase(ruta, QString::fromLatin1(test::kClavePrueba)));
    }
};

void BM_Abrir(benchmark::State& state) {
    Escenario e(state.range(0) == 1);
    for (auto _ : state) e.abrir();
}
BENCHMARK(BM_Abrir)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ListarContribuyentes(benchmark::State& state) {
    Escenario e(state.range(0) == 1);
    for (auto _ : state) orve::bench::conservar(ListarContribuyentes(*BaseDatos()));
}
BENCHMARK(BM_ListarContribuyentes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AbrirParaModificar(benchmark::State& state) {
    Escenario e(state.range(0) == 1);
    Database& db = *BaseDatos();
    for (auto _ : state) {
        auto d = CargarDeclaracion(db, kModificar, e.id, e.cp01, {e.id, e.id, 0, 0});
        auto filas = CargarGrillaActividades(db, kModificar, kCuit, e.id, d->periodo());
        orve::bench::conservar(filas);
    }
}
BENCHMARK(BM_AbrirParaModificar)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Grabar(benchmark::State& state) {
    Escenario e(state.range(0) == 1);
    Database& db = *BaseDatos();
    for (auto _ : state)
        GrabarDeclaracion(db, kModificar, e.datos, {e.cp01, e.id, 0, "7654321", e.version++});
}
BENCHMARK(BM_Grabar)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    qputenv("ORVE_DB_KEY", orve::test::kClavePrueba);
    QCoreApplication app(argc, argv);
    return orve::bench::correrBenchmarks(argc, argv);
}
