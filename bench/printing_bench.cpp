// One stored return from the print queries to the written PDF: reading the return, its PDF417
// data and working picture, the report's start and the PDF export. Reports the PDF's size.
// ORVE_PDF_SALIDA=<file> keeps a copy of the last PDF written.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "platform/RegionalSettings.h"
#include "printing/IBG001.h"
#include "printing/ImprimirDeclaracion.h"
#include "printing/SimboloPDF417.h"
#include "support/CarpetasPrivadas.h"
#include "support/Corrida.h"
#include "support/DeclaracionDePrueba.h"
#include "support/Harness.h"
#include "support/Principal.h"

namespace {

void BM_DeclaracionAPdf(benchmark::State& state) {
    using namespace orve;
    QTemporaryDir dir;
    test::instalarCopiaSembrada(dir);
    const auto [cmd, cp01] = test::guardarContribuyente(*BaseDatos());
    // Two returns printed in turn, so that no work is saved from one print to the next: the
    // period's advance and its correction, each with its own voucher number.
    std::int64_t zups[2];
    for (std::int64_t orden : {0, 1})
        zups[orden] = test::guardarDeclaracion(
            *BaseDatos(), cp01, test::Operacion::DeclaracionYPago,
            QString::fromUtf8(test::kCuitDePrueba), orden, QString::number(5012345 + orden));
    EstablecerSeleccion(std::int32_t(cmd), 30, 0);

    const QString pdf = dir.filePath(QStringLiteral("ibg001.pdf"));
    ControlPDF417 control;
    int turno = 0;
    for (auto _ : state) {
        const std::int32_t zup = std::int32_t(zups[turno++ % 2]);
        if (!PrepararImpresion(BaseAbierta(), zup, control).isEmpty() ||
            !IBG001::instance().exportarPDF(pdf)) {
            state.SkipWithError("the return could not be printed");
            break;
        }
    }
    state.counters["pdf_KB"] = QFileInfo(pdf).size() / 1024.0;
    const QByteArray copia = qgetenv("ORVE_PDF_SALIDA");
    if (!copia.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(copia));
        QFile::copy(pdf, QString::fromLocal8Bit(copia));
    }
    EstablecerBaseDatos(nullptr);
}
BENCHMARK(BM_DeclaracionAPdf)->Unit(benchmark::kMillisecond);

// The share of the above spent fitting the PDF417 symbol to its area (one zint encoding per
// candidate column count).
void BM_SimboloPDF417Ajustado(benchmark::State& state) {
    QString datos = QStringLiteral("21|0005012345|001234567|2405|240620|3|30712345671|00|240618|");
    for (int i = 0; i < 10; ++i)
        datos += QStringLiteral("0011111|0350|0001000000|0000035000|0000000000|0000035000|");
    for (int i = 0; i < 22; ++i) datos += QStringLiteral("0000012345|");
    datos += QString(38, QLatin1Char('0'));
    // Two texts in turn, so that every fit encodes afresh.
    const QString otros = QString(datos).replace(0, 2, QStringLiteral("22"));
    int turno = 0;
    for (auto _ : state)
        orve::bench::conservar(
            orve::SimboloPDF417::ajustado(turno++ % 2 ? otros : datos, QSizeF(7590, 2055)));
}
BENCHMARK(BM_SimboloPDF417Ajustado)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    QGuiApplication app(argc, argv);
    // The separators of the form's own users, so the kept PDF reads as they see it.
    orve::bench::usarSeparadoresDelFormulario();
    return orve::bench::correrBenchmarks(argc, argv);
}
