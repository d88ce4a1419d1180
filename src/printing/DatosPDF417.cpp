/*
 * Builds the text encoded in a return's PDF417 symbol: a header, ten activity slots and the
 * amounts, each item a fixed-width digit field followed by "|". DatosPDF417 joins the header from
 * itemsCabecera, the lines in LineasOrdenPDF417's order as written by itemsSlot, and the amount
 * list from importes, then appends closing zeros. The width and zero-padding rules come from
 * FormatoCodBarra, FormatoNumero and FechaAAMMDD, which the payment code also uses.
 */
#include "printing/DatosPDF417.h"

#include <QStringList>
#include <algorithm>

#include "domain/Fecha.h"
#include "printing/CodigoPago.h"

namespace orve {

using ibg001::Declaracion;
using ibg001::FilaActividad;

namespace {

constexpr int kSlotsActividad = 10;
// Amount fields hold cents with no separator, so 1234.5 becomes "0000123450".
constexpr int kAnchoImporte = 10;
constexpr int kAnchoCantidad = 5;

// ---- writing -----------------------------------------------------------------------------

// A whole number with at least `minimo` digits ("#####00000").
QString FormatoEntero(std::int64_t n, int minimo) {
    const QString digitos =
        QString::number(n < 0 ? -n : n).rightJustified(minimo, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digitos : digitos;
}

// Operation digit of the header; any operation not listed below writes "0".
QString digitoOperacion(ibg001::Operacion operacion) {
    switch (operacion) {
        case ibg001::kDeclaracionJuradaYPago:
            return QStringLiteral("3");
        case ibg001::kDeclaracionJurada:
            return QStringLiteral("1");
        case ibg001::kPago:
            return QStringLiteral("2");
        default:
            return QStringLiteral("0");
    }
}

// The header's 9 items in order: form code, voucher (10 digits), registration (9), period as yymm,
// due date, operation, CUIT without dashes, procedure (2 digits, empty when there is none) and
// payment date.
QStringList itemsCabecera(const Declaracion& d) {
    return {
        QStringLiteral("21"),
        FormatoNumero(d.numComp, 10),
        FormatoNumero(d.nroInscripcion.value_or(QString()), 9),
        d.anio.trimmed().right(2) + FormatoNumero(d.mes, 2),
        FechaAAMMDD(d.fechaVto),
        digitoOperacion(d.operacion),
        d.cuit.trimmed().remove(QLatin1Char('-')),
        d.tramite == ibg001::kSinTramite ? QString() : FormatoEntero(d.tramite, 2),
        FechaAAMMDD(d.fechaPago),
    };
}

// A line's stored tax, exact as it was read.
std::optional<Importe> guardado(const std::optional<ImporteExacto>& i) {
    // Rounded to four decimals here, before FormatoCodBarra rounds the result again to cents.
    return i ? std::optional(i->redondear(4)) : std::nullopt;
}

QString itemsSlot(const FilaActividad& linea) {
    const QString codigo = linea.codigo.trimmed();
    // Six items: a line without a code writes seven zeros, and the rate takes 4 digits with two
    // implied decimals, so 3.5 gives "0350".
    const QStringList items = {
        codigo.isEmpty() ? QStringLiteral("0000000") : FormatoNumero(codigo, 7),
        FormatoCodBarra(linea.alicuota, 4),
        FormatoCodBarra(linea.baseImponible, kAnchoImporte),
        FormatoCodBarra(guardado(linea.impuesto), kAnchoImporte),
        FormatoCodBarra(linea.bonificacion, kAnchoImporte),
        FormatoCodBarra(guardado(linea.impuestoNeto), kAnchoImporte),
    };
    return items.join(QLatin1Char('|')) + QLatin1Char('|');
}

// A count box holds a whole number.
QString cantidad(const std::optional<Importe>& n) {
    // Integer division drops any fraction toward zero: a count of 3 gives "00003", and an empty
    // box gives "00000".
    return FormatoEntero(n ? n->unidades() / Importe::kEscala : 0, kAnchoCantidad);
}

QStringList importes(const Declaracion& d) {
    const auto importe = [](const std::optional<Importe>& i) {
        return FormatoCodBarra(i, kAnchoImporte);
    };
    const ColumnasBalance balance = d.balance();
    // Without an agency subtotal both columns are empty, and an empty amount is written as zeros.
    const ColumnasSaldoResultante saldo = CalcularColumnasSaldo(balance, ReglasSaldo::Impresion);
    const auto caja = [&d](int i) { return d.txtdato[std::size_t(i)]; };
    // 22 items: the tax total is written twice (fourth and eighth), boxes 6 and 9 as 5-digit
    // counts, and the rest as 10-digit amounts.
    return {
        importe(d.totalGravado),
        importe(d.totalNoGravado),
        importe(d.totalExento),
        importe(d.totalImpuesto),
        importe(d.minimoComputable),
        importe(d.bonifImpuesto),
        importe(d.bonifMinimo),
        importe(d.totalImpuesto),
        importe(caja(4)),
        cantidad(caja(6)),
        importe(caja(7)),
        cantidad(caja(9)),
        importe(caja(10)),
        importe(caja(13)),
        importe(caja(16)),
        importe(SubtotalContribuyente(balance)),
        importe(caja(18)),
        importe(saldo.aFavorContribuyente),
        importe(saldo.aFavorXar),
        importe(d.capital),
        importe(d.interes),
        importe(d.totalDepositar),
    };
}

}  // namespace

std::vector<FilaActividad> LineasOrdenPDF417(const Declaracion& declaracion) {
    std::vector<FilaActividad> lineas = declaracion.actividades;
    // Stable, so lines with equal codes, and all lines without a code, keep their stored order.
    // Codes compare as text, descending: "0300" comes before "0120", which comes before a line
    // without a code.
    std::stable_sort(lineas.begin(), lineas.end(),
                     [](const FilaActividad& a, const FilaActividad& b) {
                         if (b.sinCodigo) return !a.sinCodigo;
                         if (a.sinCodigo) return false;
                         return a.codigo > b.codigo;
                     });
    return lineas;
}

QString DatosPDF417(const Declaracion& d) {
    QString datos = itemsCabecera(d).join(QLatin1Char('|')) + QLatin1Char('|');
    std::vector<FilaActividad> lineas = LineasOrdenPDF417(d);
    // The print query left-joins the lines: a return without any still yields one row, whose
    // empty line columns fill the first slot.
    if (lineas.empty()) lineas.emplace_back();
    // Only the first ten lines are written; any line after the tenth does not reach the data.
    for (int slot = 0; slot < kSlotsActividad; ++slot) {
        if (slot < int(lineas.size())) {
            datos += itemsSlot(lineas[slot]);
        } else {
            // An unused slot is 51 zeros (7 + 4 + 4 × 10), the digit widths of a slot's six items.
            datos += QString(7 + 4 + 4 * kAnchoImporte, QLatin1Char('0'));
        }
    }
    datos += importes(d).join(QLatin1Char('|')) + QLatin1Char('|');
    datos += QString(38, QLatin1Char('0'));
    return datos;
}

}  // namespace orve
