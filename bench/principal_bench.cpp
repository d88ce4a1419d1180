// The main window with a roster of 10,000 taxpayers: filling its grid and running a search,
// beside the raw read and sort of the same rows in the same run. Goal: the fill within twice
// the raw read and sort.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCollator>
#include <QTemporaryDir>
#include <memory>

#include "db/BaseDatos.h"
#include "db/Semilla.h"
#include "shell/Contribuyentes.h"
#include "shell/Frm_Principal.h"
#include "support/CarpetasPrivadas.h"
#include "support/Corrida.h"
#include "support/Principal.h"

namespace {

constexpr int kContribuyentes = 10000;

void poblar(orve::Database& db) {
    orve::Transaction tx(db);
    for (int i = 0; i < kContribuyentes; ++i) {
        const QString cuit = QStringLiteral("%1-%2-%3")
                                 .arg(i % 2 ? 20 : 30)
                                 .arg(10000000 + i * 7919 % 89999999, 8, 10, QLatin1Char('0'))
                                 .arg(i % 10);
        orve::AgregarContribuyente(
            db,
            {0, QStringLiteral("CONTRIBUYENTE %1 PÉREZ").arg(i), QStringLiteral("CALLE %1").arg(i),
             QStringLiteral("0351-%1").arg(i), cuit},
            QString());
    }
    tx.commit();
}

struct Entorno {
    QTemporaryDir dir;
    std::unique_ptr<orve::Frm_Principal> ventana;
    Entorno() {
        const QString ruta = dir.filePath("bench.db");
        orve::CrearBaseNueva(ruta, QStringLiteral("bench"));
        orve::EstablecerBaseDatos(orve::Database::open(ruta, QStringLiteral("bench")));
        poblar(*orve::BaseDatos());
        ventana = std::make_unique<orve::Frm_Principal>();
    }
};

// Made by the first benchmark that needs it and ended in main, before the application: a
// window that outlived it would be destroyed without it, at the process's exit.
std::unique_ptr<Entorno> elEntorno;

Entorno& entorno() {
    if (!elEntorno) elEntorno = std::make_unique<Entorno>();
    return *elEntorno;
}

void BM_LlenarGrilla(benchmark::State& state) {
    auto& v = *entorno().ventana;
    v.Txt_Buscar->clear();
    for (auto _ : state) {
        v.CargarGrilla();
        orve::bench::conservar(v.Lvlist->cantidadFilas());
    }
    state.counters["filas"] = v.Lvlist->cantidadFilas();
}
BENCHMARK(BM_LlenarGrilla)->Unit(benchmark::kMillisecond);

// Raw: the same five columns of every taxpayer read with one statement and sorted by name
// with the locale's collation keys.
void BM_CrudoLeerYOrdenar(benchmark::State& state) {
    entorno();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        orve::Statement st = orve::BaseDatos()->prepare(QStringLiteral(
            "SELECT CMD_ID, CMD_Contribuyente, CMD_Domicilio, CMD_Te, CMD_NumRef FROM CMD"));
        std::vector<std::pair<QCollatorSortKey, QStringList>> filas;
        while (st.step())
            filas.emplace_back(collator.sortKey(st.text(1)),
                               QStringList{QString::number(st.integer(0)), st.text(1), st.text(4),
                                           st.text(3), st.text(2)});
        std::sort(filas.begin(), filas.end(),
                  [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        orve::bench::conservar(filas.data());
        state.counters["filas"] = double(filas.size());
    }
}
BENCHMARK(BM_CrudoLeerYOrdenar)->Unit(benchmark::kMillisecond);

void BM_Buscar(benchmark::State& state) {
    auto& v = *entorno().ventana;
    v.Txt_Buscar->setText(QStringLiteral("1 pérez"));
    for (auto _ : state) {
        v.CargarGrilla();
        orve::bench::conservar(v.Lvlist->cantidadFilas());
    }
    state.counters["filas"] = v.Lvlist->cantidadFilas();
}
BENCHMARK(BM_Buscar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    QApplication app(argc, argv);
    const int salida = orve::bench::correrBenchmarks(argc, argv);
    elEntorno.reset();
    // Resident memory after both runs, for the record.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& linea : status.readAll().split('\n'))
            if (linea.startsWith("VmHWM")) std::printf("%s\n", linea.constData());
    return salida;
}
