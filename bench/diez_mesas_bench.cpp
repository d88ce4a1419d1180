// Ten desks saving returns at once on one server, for a minute, beside one desk saving the same
// way on the firm's file for the same time (the file takes one program at a time, so its
// throughput is one desk's). Each desk works on a return of its own taxpayer and repeats what
// the form does: it holds the return open for modification, reads it at its version with its
// lines, changes a line and saves it naming the version read, then lets it go. The server is a
// throwaway PostgreSQL 15 cluster on a local socket with the server's durable defaults
// (tests/support/ServidorPrueba.h). Each desk has its own connection and session and passes it
// to the store functions; nothing goes through the program's shared connection.
//
// Counters: saves per second of all the desks together, refusals (a save the version check
// turned away: none are expected, the taxpayers differ), failures, and lost updates: after the
// run each return's version must be its starting version plus its desk's successful saves, and
// its line the last value its desk wrote. Arguments: the engine (0 file, 1 server), the desks,
// the seconds (--segundos=N on the command line replaces the minute, for a quick look).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>
#include <vector>

#include "db/AccesoServidor.h"
#include "db/BaseDatos.h"
#include "db/EsquemaServidor.h"
#include "db/ServerDatabase.h"
#include "db/SesionServidor.h"
#include "domain/Utilidades.h"
#include "return_core/AlmacenDeclaracion.h"
#include "return_core/LlenadoActividades.h"
#include "support/CarpetasPrivadas.h"
#include "support/DeclaracionDeBanco.h"
#include "support/GeneradorOficina.h"
#include "support/Harness.h"
#include "support/Humo.h"
#include "support/Principal.h"
#include "support/ServidorPrueba.h"

namespace {

using namespace orve;
using namespace orve::ibg001;

int segundos = bench::segunCorrida(60, 1);

// The return a desk works on.
struct Trabajo {
    QString cuit;
    std::int32_t cp01 = 0;
    std::int32_t id = 0;
    std::int64_t versionInicial = 0;
};

// One desk's run: what it saved and what it met.
struct Resultado {
    std::int64_t guardados = 0;
    std::int64_t rechazos = 0;
    std::int64_t fallas = 0;
    Importe ultimo;  // the line's value of its last successful save
};

// A taxpayer with its registration and one saved advance of ten lines.
Trabajo sembrar(Database& db, int n) {
    Trabajo t;
    t.cuit = bench::CuitDe(n);
    const bench::DeclaracionDeBanco b = bench::guardarDeclaracionDeBanco(db, t.cuit);
    t.cp01 = b.cp01;
    t.id = b.id;
    t.versionInicial = b.version;
    return t;
}

// The form's cycle on the return, repeated until `fin`.
void trabajar(Database& db, const Trabajo& t, std::chrono::steady_clock::time_point fin,
              Resultado& r) {
    const ValoresApertura ids{t.id, t.id, 0, 0};
    for (std::int64_t vuelta = 1; std::chrono::steady_clock::now() < fin; ++vuelta) {
        try {
            const QString clave = ClaveDeclaracion(t.id);
            if (Tener(db, clave)) {
                ++r.rechazos;
                continue;
            }
            const Tenencia tenencia(db, clave);
            std::optional<Declaracion> d = CargarDeclaracion(db, kModificar, t.id, t.cp01, ids);
            if (!d) throw std::runtime_error("the return is gone");
            d->actividades = *CargarGrillaActividades(db, kModificar, t.cuit, t.id, d->periodo());
            const Importe valor = Importe::de("1000") + Importe::desdeUnidades(vuelta * 100);
            d->actividades.front().baseImponible = valor;
            GrabarDeclaracion(db, kModificar, *d, {t.cp01, t.id, 0, GenerarNumComp(), d->version});
            ++r.guardados;
            r.ultimo = valor;
        } catch (const DeclaracionGuardadaPorOtro&) {
            ++r.rechazos;
        } catch (const std::exception&) {
            ++r.fallas;
        }
    }
}

// Updates lost: a return whose version is not its starting one plus its saves, or whose line is
// not the last value saved.
int perdidas(Database& db, const Trabajo& t, const Resultado& r) {
    const std::optional<Declaracion> d =
        CargarDeclaracion(db, kModificar, t.id, t.cp01, {t.id, t.id, 0, 0});
    if (!d || d->version != t.versionInicial + r.guardados) return 1;
    const auto lineas = CargarGrillaActividades(db, kModificar, t.cuit, t.id, d->periodo());
    if (r.guardados > 0 && (!lineas || lineas->front().baseImponible != r.ultimo)) return 1;
    return 0;
}

void BM_GuardarEnMesas(benchmark::State& state) {
    const bool servidor = state.range(0) == 1;
    const int mesas = int(state.range(1));
    const auto duracion = std::chrono::seconds(segundos);

    QTemporaryDir dir;
    QString uri;
    std::vector<std::unique_ptr<Database>> conexiones;
    if (servidor) {
        uri = test::servidorDurable().crearBaseDelPrograma(QStringLiteral("mesas"));
        // Each desk logs in as the program does: its own connection and session.
        for (int i = 0; i < mesas; ++i) {
            auto db = ServerDatabase::connect({uri, QStringLiteral("mesa-%1").arg(i + 1), {}});
            if (!TomarAccesoCompartido(db->pg())) throw std::runtime_error("server held");
            AbrirSesion(*db);
            conexiones.push_back(std::move(db));
        }
    } else {
        const QString ruta = dir.filePath(QStringLiteral("impuest.db"));
        QFile::copy(test::plantillaSembrada(), ruta);
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        conexiones.push_back(AbrirBase(ruta, QString::fromLatin1(test::kClavePrueba)));
    }
    std::vector<Trabajo> trabajos;
    for (int i = 0; i < mesas; ++i) trabajos.push_back(sembrar(*conexiones.front(), i));

    std::vector<Resultado> resultados(mesas);
    double transcurrido = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        const auto fin = inicio + duracion;
        std::vector<std::thread> hilos;
        for (int i = 0; i < mesas; ++i)
            hilos.emplace_back([&, i] {
                trabajar(*conexiones[std::size_t(i)], trabajos[std::size_t(i)], fin,
                         resultados[std::size_t(i)]);
            });
        for (std::thread& h : hilos) h.join();
        transcurrido =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    }

    std::int64_t guardados = 0, rechazos = 0, fallas = 0, perdidos = 0;
    for (int i = 0; i < mesas; ++i) {
        const Resultado& r = resultados[std::size_t(i)];
        guardados += r.guardados;
        rechazos += r.rechazos;
        fallas += r.fallas;
        perdidos += perdidas(*conexiones.front(), trabajos[std::size_t(i)], r);
    }
    state.counters["guardados_por_s"] = double(guardados) / transcurrido;
    state.counters["guardados"] = double(guardados);
    state.counters["rechazos"] = double(rechazos);
    state.counters["fallas"] = double(fallas);
    state.counters["perdidos"] = double(perdidos);
    if (rechazos || fallas || perdidos) state.SkipWithError("a save was refused, failed or lost");
}
BENCHMARK(BM_GuardarEnMesas)
    ->ArgNames({"servidor", "mesas"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 10})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // --segundos=N: each run's length instead of a minute.
    int quedan = 0;
    for (int i = 0; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a.startsWith("--segundos="))
            segundos = a.mid(11).toInt();
        else
            argv[quedan++] = argv[i];
    }
    argc = quedan;
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    qputenv("ORVE_DB_KEY", orve::test::kClavePrueba);
    QCoreApplication app(argc, argv);
    return orve::bench::correrBenchmarks(argc, argv);
}
