// The period overview of a large office: 1,000 taxpayers and 150,000 filed returns (about 150
// each, an advance and some corrections per period), beside the raw SQLite cost of reading one
// row per taxpayer. Goal: the whole period under 100 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "db/BaseDatos.h"
#include "db/Database.h"
#include "monthly_return/core/SituacionPeriodo.h"
#include "support/CarpetasPrivadas.h"
#include "support/Harness.h"

namespace {

using namespace orve;

constexpr int kContribuyentes = 1000;
constexpr int kDeclaracionesPorContribuyente = 150;

struct Escenario {
    QTemporaryDir dir;

    Escenario() {
        const QString base = dir.filePath(QStringLiteral("impuest.db"));
        QFile::copy(test::plantillaSembrada(), base);
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
        EstablecerBaseDatos(Database::open(base, QString::fromLatin1(test::kClavePrueba)));
        Database& db = *BaseDatos();
        Transaction tx(db);
        Statement cmd =
            db.prepare("INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES (?1, ?2)");
        Statement cp01 = db.prepare(
            "INSERT INTO Form_Cp01 (Cmd_ID, CP01_Activ_FhInicio, CP01_RegPubCom_CondIVA) "
            "VALUES (?1, '2000-01-01', ?2)");
        Statement zup = db.prepare(
            "INSERT INTO Form_Zup3 (CP01_ID, Zup_CUIT, Zup_Año, Zup_Mes, Zup_Orden, "
            "Zup_operacion, Zup_Fh_Vto, Zup_TotalImpuesto, Zup_SubTotal_QIV, Zup_Ant_contr, "
            "Zup_Total_Depositar, Zup_Interes, Zup_Fecha_Pago, Zup_Provisional) VALUES (?1, ?2, "
            "?3, ?4, ?5, 0, '2010-01-20', 3500000, 3500000, 0, 3500000, 0, '2010-01-18', 0)");
        for (int c = 0; c < kContribuyentes; ++c) {
            const QString cuit = QStringLiteral("30-%1-1").arg(c, 8, 10, QLatin1Char('0'));
            cmd.reset();
            cmd.bindAll(QStringLiteral("CONTRIBUYENTE %1").arg(c), cuit).run();
            cp01.reset();
            cp01.bind(1, db.lastInsertId())
                .bind(2, c % 10 == 0 ? QStringLiteral("REG. SIMP.") : QStringLiteral("REG. GRAL."))
                .run();
            const std::int64_t idCp01 = db.lastInsertId();
            // 75 periods back from 2010-01, two returns each (advance and one correction).
            Periodo p{2010, 1};
            for (int i = 0; i < kDeclaracionesPorContribuyente; ++i) {
                if (i % 2 == 0 && i > 0) p = PeriodoAnterior(p);
                zup.reset();
                zup.bind(1, idCp01)
                    .bind(2, cuit)
                    .bind(3, QStringLiteral("%1").arg(p.anio, 4, 10, QLatin1Char('0')))
                    .bind(4, QStringLiteral("%1").arg(p.mes, 2, 10, QLatin1Char('0')))
                    .bind(5, i % 2)
                    .run();
            }
        }
        tx.commit();
        db.exec("ANALYZE");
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
        benchmark::DoNotOptimize(s.filas.size());
    }
}
BENCHMARK(BM_SituacionPeriodo)->Unit(benchmark::kMillisecond);

void BM_SeriePeriodos(benchmark::State& state) {
    escenario();
    Database& db = *BaseDatos();
    for (auto _ : state) {
        const auto serie = SeriePeriodos(db, QStringLiteral("30-00000501-1"), Periodo{2009, 6});
        benchmark::DoNotOptimize(serie.size());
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
        benchmark::DoNotOptimize(filas);
    }
}
BENCHMARK(BM_SituacionPeriodoCrudo)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    qputenv("ORVE_DB_KEY", orve::test::kClavePrueba);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
