// Importing an agent's file of 10,000 and 100,000 valid withholdings into one return (reading,
// testing every line, the duplicate test, the rows and Reg.log), beside a raw SQLite bulk insert
// of the same rows in one transaction on the same encrypted database. The goal: 100,000 lines
// under 2 s and within 3x the raw insert; the import growing linearly with the file.
//
// BM_ImportarEnMotor: the import of 100,000 lines on the file (argument 0) and on a server
// (argument 1: a throwaway PostgreSQL 15 cluster on a local socket with the server's durable
// defaults, tests/support/ServidorPrueba.h, a fresh database per run), side by side in one run.
// The goal: the server within 2x the file, in wall time (its CPU column is this process's only).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "db/EsquemaServidor.h"
#include "db/Semilla.h"
#include "db/ServerDatabase.h"
#include "platform/RegionalSettings.h"
#include "support/CarpetasPrivadas.h"
#include "support/Humo.h"
#include "support/Principal.h"
#include "support/ServidorPrueba.h"
#include "withholdings/Importacion.h"

namespace {

using namespace orve;
using namespace orve::retenciones;

// One valid line of the test taxpayer for March 2024, distinct by its concept.
QByteArray linea(int i) {
    return "20-12345678-6\xAC"
           "12345679\xAC"
           "R\xAC"
           "2024/03\xAC" +
           QByteArray::number(1 + i % 28).rightJustified(2, '0') +
           "/03/2024\xAC"
           "FAC 0001-" +
           QByteArray::number(i).rightJustified(8, '0') + "\xAC" + QByteArray::number(100000 + i) +
           "\xAC" + QByteArray::number(1000 + i % 500) +
           "\xAC"
           "201000016\xAC"
           "AGENTE DE RETENCION SA\xAC"
           "30-50001091-2\xAC\r\n";
}

// A fresh database of one kind (a file, or a server with its durable defaults) holding the test
// taxpayer's return of March 2024, and the agent's files the imports read.
struct Motor {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::int64_t idDeclaracion = 0;

    explicit Motor(bool servidor) {
        if (servidor) {
            db = ServerDatabase::connect(
                {test::servidorDurable().crearBaseDelPrograma(QStringLiteral("importacion")),
                 QStringLiteral("banco"),
                 {}});
        } else {
            const QString base = dir.filePath(QStringLiteral("bench.db"));
            CrearBaseNueva(base, QStringLiteral("bench"));
            db = Database::open(base, QStringLiteral("bench"));
        }
        db->prepare("INSERT INTO CMD (CMD_NumRef) VALUES ('20-12345678-6')").run();
        const std::int64_t cmd = db->lastInsertId();
        db->prepare("INSERT INTO Form_Cp01 (Cmd_ID, CP01_IngBrut) VALUES (?1, '12345679')")
            .bindAll(cmd)
            .run();
        const std::int64_t cp01 = db->lastInsertId();
        db->prepare(
              "INSERT INTO Form_Zup3 (CP01_ID, \"Zup_Año\", Zup_Mes) VALUES (?1, '2024', '03')")
            .bindAll(cp01)
            .run();
        idDeclaracion = db->lastInsertId();
    }
    // The agent's file of `lineas` lines, written once.
    QString archivoDe(int lineas) {
        const QString ruta = dir.filePath(QStringLiteral("agente-%1.txt").arg(lineas));
        if (!QFile::exists(ruta)) {
            QFile f(ruta);
            f.open(QIODevice::WriteOnly);
            for (int i = 0; i < lineas; ++i) f.write(linea(i));
        }
        return ruta;
    }
    // Every measurement starts from an empty table, its space given back, so every run grows
    // the file as an import into a user's database does.
    void vaciar() {
        db->prepare("DELETE FROM Retenciones").run();
        if (db->esServidor())
            servidor(*db).pg().exec("VACUUM \"Retenciones\"");
        else
            db->exec("VACUUM");
    }
};

Motor& entorno() {
    static Motor e(false);
    return e;
}

void BM_Importar(benchmark::State& state) {
    Motor& e = entorno();
    const int lineas = int(state.range(0));
    const QString ruta = e.archivoDe(lineas);
    const ContextoImportacion ctx{e.idDeclaracion, Tipo::Retencion, QStringLiteral("2024"),
                                  QStringLiteral("03")};
    for (auto _ : state) {
        state.PauseTiming();
        e.vaciar();
        state.ResumeTiming();
        const ResultadoImportacion r = ImportarArchivo(*e.db, ctx, ruta);
        if (r.fin != FinImportacion::Normal || r.contadores.insertados() != lineas)
            state.SkipWithError("the import did not store every line");
    }
    state.counters["lineas/s"] =
        benchmark::Counter(double(lineas), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Importar)
    ->Arg(bench::segunCorrida(10000, 100))
    ->Arg(bench::segunCorrida(100000, 1000))
    ->Unit(benchmark::kMillisecond);

// The same rows, already made, through one prepared statement in one transaction.
void BM_InsercionCruda(benchmark::State& state) {
    Motor& e = entorno();
    const int filas = int(state.range(0));
    struct Fila {
        QByteArray concepto, fecha, responsable, cuit, agente;
        std::int64_t monto, monto1;
    };
    std::vector<Fila> datos;
    datos.reserve(size_t(filas));
    for (int i = 0; i < filas; ++i)
        datos.push_back(
            {("FAC 0001-" + QByteArray::number(i).rightJustified(8, '0')).leftJustified(25, ' '),
             "2024-03-" + QByteArray::number(1 + i % 28).rightJustified(2, '0'),
             QByteArray("AGENTE DE RETENCION SA").leftJustified(50, ' '), "30-50001091-2",
             "201000016 ", std::int64_t(100000 + i) * 100, std::int64_t(1000 + i % 500) * 100});
    sqlite3* db = archivo(*e.db).handle();
    for (auto _ : state) {
        state.PauseTiming();
        e.vaciar();
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO Retenciones (Zup_ID, Per_Concepto, Per_Fecha, Per_Mes, "
            "\"Per_Año\", Per_Monto, Per_Monto1, Per_Responsable, Per_CUIT, "
            "Per_NumAgenteRet) VALUES (?1, ?2, ?3, '03', '2024', ?4, ?5, ?6, ?7, ?8)",
            -1, &st, nullptr);
        for (const Fila& f : datos) {
            sqlite3_bind_int64(st, 1, e.idDeclaracion);
            sqlite3_bind_text(st, 2, f.concepto.constData(), int(f.concepto.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 3, f.fecha.constData(), int(f.fecha.size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 4, f.monto);
            sqlite3_bind_int64(st, 5, f.monto1);
            sqlite3_bind_text(st, 6, f.responsable.constData(), int(f.responsable.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(st, 7, f.cuit.constData(), int(f.cuit.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 8, f.agente.constData(), int(f.agente.size()), SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.counters["lineas/s"] =
        benchmark::Counter(double(filas), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_InsercionCruda)
    ->Arg(bench::segunCorrida(10000, 100))
    ->Arg(bench::segunCorrida(100000, 1000))
    ->Unit(benchmark::kMillisecond);

// A smoke run's file still takes the server more than one COPY.
const int kLineasEnMotor = bench::segunCorrida(100000, 6000);

void BM_ImportarEnMotor(benchmark::State& state) {
    Motor m(state.range(0) == 1);
    const QString ruta = m.archivoDe(kLineasEnMotor);
    const ContextoImportacion ctx{m.idDeclaracion, Tipo::Retencion, QStringLiteral("2024"),
                                  QStringLiteral("03")};
    for (auto _ : state) {
        state.PauseTiming();
        m.vaciar();
        state.ResumeTiming();
        const ResultadoImportacion r = ImportarArchivo(*m.db, ctx, ruta);
        if (r.fin != FinImportacion::Normal || r.contadores.insertados() != kLineasEnMotor)
            state.SkipWithError("the import did not store every line");
    }
    state.counters["lineas/s"] =
        benchmark::Counter(double(kLineasEnMotor), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportarEnMotor)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(bench::segunCorrida(3, 1))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    QCoreApplication app(argc, argv);
    orve::bench::usarSeparadoresDelFormulario();
    return orve::bench::correrBenchmarks(argc, argv);
}
