#include "monthly_return/core/LineaActividad.h"

#include "monthly_return/core/CodigosFormulario.h"
#include "monthly_return/core/Mensajes.h"
#include "platform/RegionalSettings.h"

namespace orve::ibg001 {
namespace {

__extension__ typedef __int128 int128;

// Decimals of rate × base ÷ 100: four of each factor and two of the percentage.
constexpr int kDecimalesLinea = 10;
// Decimals an exact cell carries past the four an Importe holds.
constexpr int kDecimalesExtra = 8;

// rate × base ÷ 100 − resta as a whole count of 10^-10; exact, as both factors carry four
// decimals.
int128 diezmilmillonesimos(Importe alicuota, Importe base, Importe resta) {
    return int128(alicuota.unidades()) * base.unidades() - int128(resta.unidades()) * 1000000;
}

// A count of 10^-10 as the cell's decimal text: no grouping, no trailing zeros.
QString textoCelda(int128 n) {
    const bool negativo = n < 0;
    if (negativo) n = -n;
    int128 escala = 1;
    for (int i = 0; i < kDecimalesLinea; ++i) escala *= 10;
    QString fraccion;
    int128 resto = n % escala;
    for (int i = 0; i < kDecimalesLinea; ++i) {
        fraccion.prepend(QChar('0' + int(resto % 10)));
        resto /= 10;
    }
    while (fraccion.endsWith(QLatin1Char('0'))) fraccion.chop(1);
    QString entero;
    int128 e = n / escala;
    do {
        entero.prepend(QChar('0' + int(e % 10)));
        e /= 10;
    } while (e > 0);
    QString s = negativo && (n != 0) ? QStringLiteral("-") + entero : entero;
    if (!fraccion.isEmpty()) s += RegionalSettings::instance().decimalSeparator() + fraccion;
    return s;
}

bool soloDigitos(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The regional reading with up to twelve decimals: the first four through Importe's own
// reading, the rest added as a count of 10^-12.
std::optional<ImporteExacto> leerRegionalExacto(const QString& entrada) {
    const QString texto = entrada.trimmed();
    const qsizetype punto = texto.indexOf(RegionalSettings::instance().decimalSeparator());
    if (punto < 0 || texto.size() - punto - 1 <= 4) {
        if (const auto v = Importe::leer(texto)) return ImporteExacto(*v);
        return std::nullopt;
    }
    const QString resto = texto.mid(punto + 5);
    if (!soloDigitos(resto) || resto.size() > kDecimalesExtra) return std::nullopt;
    const auto cabeza = Importe::leer(texto.left(punto + 5));
    if (!cabeza) return std::nullopt;
    const Importe extra =
        Importe::desdeUnidades(resto.leftJustified(kDecimalesExtra, QLatin1Char('0')).toLongLong());
    // extra × 10^-4 × 10^-4 ÷ 10^4 = resto digits at 10^-12.
    const ImporteExacto cola =
        ImporteExacto::producto(extra, Importe::desdeUnidades(1)).dividido(Importe::kEscala);
    return texto.startsWith(QLatin1Char('-')) ? ImporteExacto(*cabeza) - cola
                                              : ImporteExacto(*cabeza) + cola;
}

}  // namespace

ImporteExacto LeerCeldaExacta(const QString& texto) {
    if (const auto v = leerRegionalExacto(texto)) return *v;
    return ImporteExacto(Importe::leerNumeroInicial(texto));
}

ImpuestoLinea CalcularImpuestoLinea(const QString& alicuotaTexto, const QString& baseTexto,
                                    const QString& bonificacionTexto) {
    const Importe alicuota = Importe::leerMonto(alicuotaTexto);
    const Importe base = Importe::leerMonto(baseTexto);
    const Importe bonificacion = Importe::leerMonto(bonificacionTexto);
    ImpuestoLinea l;
    l.impuesto = ImporteExacto::producto(alicuota, base).dividido(100);
    l.neto = l.impuesto - ImporteExacto(bonificacion);
    l.celdaImpuesto = textoCelda(diezmilmillonesimos(alicuota, base, Importe()));
    l.celdaNeto = textoCelda(diezmilmillonesimos(alicuota, base, bonificacion));
    return l;
}

bool SuperaSetentaPorCiento(Importe bonificacion, Importe alicuota, Importe base) {
    // 70 % of rate × base ÷ 100 is rate × 7 × base ÷ 1000, exact at the held scale.
    return ImporteExacto(bonificacion) > ImporteExacto::producto(alicuota * 7, base).dividido(1000);
}

ResultadoCelda ChequearCelda(const CeldaEditada& c) {
    ResultadoCelda r;
    r.valor = c.columna == kColAlicuota  ? c.alicuota
              : c.columna == kColBaseImp ? c.base
                                         : c.bonificacion;
    QString alicuota = c.alicuota;
    const auto rechazar = [&r](const QString& mensaje, const QString& valor) {
        r.mensajes.push_back(mensaje);
        r.aceptar = false;
        r.valor = valor;
    };
    const auto bonificacionExcedida = [&] {
        const auto bonificacion = Importe::leer(c.bonificacion);
        return bonificacion && SuperaSetentaPorCiento(*bonificacion, Importe::leerMonto(alicuota),
                                                      Importe::leerMonto(c.base));
    };

    if (c.columna == kColAlicuota) {
        const auto tasa = Importe::leer(alicuota);
        if (tasa && *tasa > kAlicuotaMaxima) {
            rechazar(msg::AlicuotaMayor20, QString());
            alicuota.clear();
        }
    }
    if (c.columna == kColBonificacion) {
        if (bonificacionExcedida()) rechazar(msg::Bonificacion70, QString());
        return r;
    }
    if (c.columna != kColAlicuota && c.columna != kColBaseImp) return r;
    // A bonus already on the line must still fit the tax the new rate or base gives.
    if (bonificacionExcedida()) {
        rechazar(msg::Bonificacion70, c.valorAnterior);
        r.bonificacion = QStringLiteral("0");
        return r;
    }
    if (c.columna == kColAlicuota && !alicuota.isEmpty() && !c.codigo.isEmpty() && c.exenta &&
        Importe::leerMonto(alicuota) != Importe()) {
        rechazar(msg::ActividadExenta, QStringLiteral("0"));
    }
    return r;
}

}  // namespace orve::ibg001
