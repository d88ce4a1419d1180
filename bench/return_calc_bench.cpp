// The return's calculations after one edit of a 10-line activity grid, without widgets: the
// cell's rules and the line's tax, the four declared totals, the balance table and the
// recalculation of the payment with its interest. Beside it, the same sums and products done
// on amounts already in hand (no reading or writing of texts), as the raw cost of the arithmetic.
// The goal for the whole edit, form included, is under 5 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <vector>

#include "monthly_return/core/CodigosFormulario.h"
#include "monthly_return/core/LineaActividad.h"
#include "monthly_return/core/Pago.h"
#include "monthly_return/core/SaldoPantalla.h"
#include "monthly_return/core/TotalesDeclarados.h"
#include "platform/RegionalSettings.h"
#include "support/CarpetasPrivadas.h"

namespace {

using namespace orve;
using namespace orve::ibg001;

constexpr int kLineas = 10;

struct Grilla10 {
    std::vector<LineaSumada> lineas;
    Grilla10() {
        for (int i = 0; i < kLineas; ++i) {
            const QString alicuota = QStringLiteral("%1,5").arg(i % 4);
            const QString base = QStringLiteral("%1,33").arg(10000 + 1234 * i);
            const QString bonif = i % 3 ? QStringLiteral("12,5") : QString();
            lineas.push_back({alicuota, base,
                              CalcularImpuestoLinea(alicuota, base, bonif).celdaImpuesto, bonif});
        }
    }
};

// One edit: a new base typed into line 4, then the chain the form runs when the grid loses the
// focus and the tab changes.
void BM_CadenaDelNucleo(benchmark::State& state) {
    Grilla10 g;
    TablaSaldo tabla;
    tabla[6] = QStringLiteral("2");
    tabla[7] = QStringLiteral("1.250,00");
    tabla[9] = QStringLiteral("1");
    tabla[10] = QStringLiteral("300,00");
    tabla[13] = QStringLiteral("100,00");
    tabla[16] = QStringLiteral("50,00");
    int n = 0;
    for (auto _ : state) {
        LineaSumada& l = g.lineas[4];
        const QString base = QStringLiteral("%1,25").arg(20000 + (n++ % 100));
        const ResultadoCelda regla = ChequearCelda({kColBaseImp, l.alicuota, base, l.bonificacion,
                                                    l.base, QStringLiteral("11111"), false});
        l.base = regla.valor;
        const ImpuestoLinea impuesto = CalcularImpuestoLinea(l.alicuota, l.base, l.bonificacion);
        l.impuesto = impuesto.celdaImpuesto;
        const TotalesDeclarados t = SumarTotales(g.lineas);
        EscribirSaldoPeriodo(CalcularSaldo(t.impuesto.formatear(2), QString(),
                                           t.bonificacion.formatear(2), QString()),
                             tabla);
        RecalcularTabla(tabla);
        CajasPago pago{QStringLiteral("11/03/2024"),
                       QStringLiteral("21/03/2024"),
                       QString(),
                       QString(),
                       QString(),
                       QString()};
        const ResultadoRecalcular r = Recalcular(
            {kDeclaracionJuradaYPago, kNuevoAnticipo, tabla[0], tabla[18], std::move(pago)});
        benchmark::DoNotOptimize(r.pago.total);
    }
}
BENCHMARK(BM_CadenaDelNucleo)->Unit(benchmark::kMicrosecond);

// The same figures as amounts in hand: ten products, four sums, the balance and the interest.
void BM_AritmeticaCruda(benchmark::State& state) {
    std::vector<Importe> alicuotas, bases, bonifs;
    for (int i = 0; i < kLineas; ++i) {
        alicuotas.push_back(Importe::de("0.5") + Importe::entero(i % 4));
        bases.push_back(Importe::entero(10000 + 1234 * i) + Importe::de("0.33"));
        bonifs.push_back(i % 3 ? Importe::de("12.5") : Importe());
    }
    const Importe otros = Importe::de("1700");
    int n = 0;
    for (auto _ : state) {
        bases[4] = Importe::entero(20000 + (n++ % 100)) + Importe::de("0.25");
        ImporteExacto impuesto;
        Importe bonif, gravados;
        for (int i = 0; i < kLineas; ++i) {
            impuesto += ImporteExacto::producto(alicuotas[i], bases[i]).dividido(100);
            bonif += bonifs[i];
            gravados += bases[i];
        }
        const Importe capital = impuesto.redondear(2) - bonif - otros;
        const Importe interes =
            Importe::multiplicarDividir(capital, kTasaDiariaMora * 10, Importe::entero(100), 2);
        benchmark::DoNotOptimize(capital + interes + gravados);
    }
}
BENCHMARK(BM_AritmeticaCruda)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    QCoreApplication app(argc, argv);
    orve::RegionalSettings regional(QLatin1Char(','), QLatin1Char('.'), QStringLiteral("/"));
    orve::RegionalSettings::install(&regional);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
