#include "printing/DatosPDF417.h"

#include <QStringList>
#include <algorithm>

#include "db/Columnas.h"
#include "db/Database.h"
#include "domain/Fecha.h"
#include "db/Filas.h"
#include "printing/CodigoPago.h"

namespace orve {

namespace {

constexpr int kSlotsActividad = 10;
constexpr int kAnchoImporte = 10;
constexpr int kAnchoCantidad = 5;

// ---- reading -----------------------------------------------------------------------------

DeclaracionImpresa leerDeclaracion(const FilaLeida& f) {
    DeclaracionImpresa d;
    d.contribuyente = f.texto(col::CMD_Contribuyente);
    d.idCP01 = f.entero(col::CP01_ID).value_or(0);
    d.ingBrut = f.optTexto(col::CP01_IngBrut);
    d.idDeclaracion = f.entero(col::Zup_ID).value_or(0);
    d.cuit = f.texto(col::Zup_CUIT);
    d.anio = f.texto(col::Zup_Anio);
    d.mes = f.texto(col::Zup_Mes);
    d.tramite = f.entero(col::Zup_Tramite);
    d.operacion = f.entero(col::Zup_operacion);
    d.fechaVencimiento = f.fecha(col::Zup_Fh_Vto);
    d.numComp = f.texto(col::Zup_NumComp);
    d.gravado = f.importe(col::Zup_Gravado);
    d.noGravado = f.importe(col::Zup_No_Gravado);
    d.exento = f.importe(col::Zup_Excento);
    d.totalImpuesto = f.importe(col::Zup_TotalImpuesto);
    d.minimoComputable = f.importe(col::Zup_MinComp);
    d.bonifSobreImpuesto = f.importe(col::Zup_BonifSobr);
    d.bonifMinimo = f.importe(col::Zup_BonifMin);
    d.antContr = f.importe(col::Zup_Ant_contr);
    d.bonCont = f.importe(col::Zup_Bon_Cont);
    d.retencionNumReg = f.entero(col::Zup_Retencion_NumReg);
    d.retenciones = f.importe(col::Zup_Retenciones);
    d.percepcionNumReg = f.entero(col::Zup_Percepcion_NumReg);
    d.percepciones = f.importe(col::Zup_Percepciones);
    d.saldoContrib = f.importe(col::Zup_Saldo_Contrib);
    d.otros = f.importe(col::Zup_Otros);
    d.subTotalQiv = f.importe(col::Zup_SubTotal_QIV);
    d.saldoQiv = f.importe(col::Zup_Saldo_QIV);
    d.interes = f.importe(col::Zup_Interes);
    d.totalDepositar = f.importe(col::Zup_Total_Depositar);
    d.fechaPago = f.fecha(col::Zup_Fecha_Pago);
    d.formaPago = f.entero(col::Zup_FormaPago);
    d.nroCheque = f.optTexto(col::Zup_NroCheque);
    return d;
}

std::vector<LineaImpresa> leerLineas(Database& db, std::int64_t idDeclaracion) {
    std::vector<LineaImpresa> lineas;
    for (const FilaLeida& f : LeerFilas(db, tabla::Form_Zup3_Act, columnas::Form_Zup3_Act,
                                        {columnaValor(col::Zup_ID, idDeclaracion)})) {
        LineaImpresa linea;
        linea.id = f.entero(col::ZupAct_ID).value_or(0);
        linea.codigo = f.optTexto(col::ZupAct_Codigo);
        linea.codigoOrden = f.optTexto(col::ZupAct_Codigo_t);
        linea.denominacion = f.optTexto(col::ZupAct_Denominacion);
        linea.alicuota = f.importe(col::ZupAct_Alicuota);
        linea.baseImponible = f.importe(col::ZupAct_BaseImp);
        linea.impuesto = f.importe(col::ZupAct_Impuesto);
        linea.bonificacion = f.importe(col::ZupAct_Bonif);
        linea.impuestoNeto = f.importe(col::ZupAct_ImpoNeto);
        lineas.push_back(std::move(linea));
    }
    return lineas;
}

// ---- writing -----------------------------------------------------------------------------

// A whole number with at least `minimo` digits ("#####00000").
QString FormatoEntero(std::int64_t n, int minimo) {
    const QString digitos =
        QString::number(n < 0 ? -n : n).rightJustified(minimo, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + digitos : digitos;
}

QString digitoOperacion(const std::optional<std::int64_t>& operacion) {
    if (!operacion) return QStringLiteral("0");
    switch (*operacion) {
        case 0:
            return QStringLiteral("3");
        case 1:
            return QStringLiteral("1");
        case 2:
            return QStringLiteral("2");
        default:
            return QStringLiteral("0");
    }
}

QStringList itemsCabecera(const DeclaracionImpresa& d) {
    return {
        QStringLiteral("21"),
        FormatoNumero(d.numComp, 10),
        FormatoNumero(d.ingBrut.value_or(QString()), 9),
        d.anio.trimmed().right(2) + FormatoNumero(d.mes, 2),
        FechaAAMMDD(d.fechaVencimiento),
        digitoOperacion(d.operacion),
        d.cuit.trimmed().remove(QLatin1Char('-')),
        d.tramite ? FormatoEntero(*d.tramite, 2) : QString(),
        FechaAAMMDD(d.fechaPago),
    };
}

QString itemsSlot(const LineaImpresa& linea) {
    const QString codigo = linea.codigo.value_or(QString()).trimmed();
    const QStringList items = {
        codigo.isEmpty() ? QStringLiteral("0000000") : FormatoNumero(codigo, 7),
        FormatoCodBarra(linea.alicuota, 4),
        FormatoCodBarra(linea.baseImponible, kAnchoImporte),
        FormatoCodBarra(linea.impuesto, kAnchoImporte),
        FormatoCodBarra(linea.bonificacion, kAnchoImporte),
        FormatoCodBarra(linea.impuestoNeto, kAnchoImporte),
    };
    return items.join(QLatin1Char('|')) + QLatin1Char('|');
}

QString cantidad(const std::optional<std::int64_t>& n) {
    return FormatoEntero(n.value_or(0), kAnchoCantidad);
}

QStringList importes(const DeclaracionImpresa& d) {
    const auto importe = [](const std::optional<Importe>& i) {
        return FormatoCodBarra(i, kAnchoImporte);
    };
    const ColumnasBalance balance = d.balance();
    // Without an agency subtotal both columns are empty, and an empty amount is written as zeros.
    const ColumnasSaldoResultante saldo = CalcularColumnasSaldo(balance, ReglasSaldo::Impresion);
    return {
        importe(d.gravado),
        importe(d.noGravado),
        importe(d.exento),
        importe(d.totalImpuesto),
        importe(d.minimoComputable),
        importe(d.bonifSobreImpuesto),
        importe(d.bonifMinimo),
        importe(d.totalImpuesto),
        importe(d.bonCont),
        cantidad(d.retencionNumReg),
        importe(d.retenciones),
        cantidad(d.percepcionNumReg),
        importe(d.percepciones),
        importe(d.saldoContrib),
        importe(d.otros),
        importe(SubtotalContribuyente(balance)),
        importe(d.subTotalQiv),
        importe(saldo.aFavorContribuyente),
        importe(saldo.aFavorXar),
        importe(d.saldoQiv),
        importe(d.interes),
        importe(d.totalDepositar),
    };
}

}  // namespace

std::optional<DeclaracionImpresa> LeerDeclaracionImpresa(Database& db, std::int64_t idDeclaracion,
                                                         const QString& cuit) {
    // The return must belong to the given taxpayer both through its registration record and
    // by its own CUIT column.
    const QString sql =
        QStringLiteral(
            "SELECT c.%11, p.%12, %1 FROM %2 c JOIN %3 p ON c.%4 = p.%5 JOIN %6 z ON p.%7 = z.%7 "
            "WHERE TRIM(c.%8) = TRIM(?1) AND TRIM(z.%9) = TRIM(?1) AND z.%10 = ?2 "
            "LIMIT 1")
            .arg(ListaColumnas(columnas::Form_Zup3, QStringLiteral("z")), nombreSql(tabla::CMD),
                 nombreSql(tabla::Form_Cp01), nombreSql(col::CMD_ID), nombreSql(col::Cmd_ID),
                 nombreSql(tabla::Form_Zup3), nombreSql(col::CP01_ID), nombreSql(col::CMD_NumRef),
                 nombreSql(col::Zup_CUIT))
            .arg(nombreSql(col::Zup_ID), nombreSql(col::CMD_Contribuyente),
                 nombreSql(col::CP01_IngBrut));
    Statement s = db.prepare(sql);
    s.bind(1, cuit);
    s.bind(2, idDeclaracion);
    if (!s.step()) return std::nullopt;
    DeclaracionImpresa d = leerDeclaracion(FilaLeida::de(s));
    d.lineas = leerLineas(db, idDeclaracion);
    return d;
}

std::vector<LineaImpresa> LineasOrdenPDF417(const DeclaracionImpresa& declaracion) {
    std::vector<LineaImpresa> lineas = declaracion.lineas;
    std::stable_sort(lineas.begin(), lineas.end(),
                     [](const LineaImpresa& a, const LineaImpresa& b) {
                         if (!b.codigo) return bool(a.codigo);
                         if (!a.codigo) return false;
                         return *a.codigo > *b.codigo;
                     });
    return lineas;
}

ColumnasBalance DeclaracionImpresa::balance() const {
    ColumnasBalance b;
    b.contribuyente = {antContr, bonCont, retenciones, percepciones, saldoContrib, otros};
    b.subtotalXar = subTotalQiv;
    return b;
}

QString DatosPDF417(const DeclaracionImpresa& d) {
    QString datos = itemsCabecera(d).join(QLatin1Char('|')) + QLatin1Char('|');
    std::vector<LineaImpresa> lineas = LineasOrdenPDF417(d);
    // The print query left-joins the lines: a return without any still yields one row, whose
    // empty line columns fill the first slot.
    if (lineas.empty()) lineas.emplace_back();
    for (int slot = 0; slot < kSlotsActividad; ++slot) {
        if (slot < int(lineas.size())) {
            datos += itemsSlot(lineas[slot]);
        } else {
            datos += QString(7 + 4 + 4 * kAnchoImporte, QLatin1Char('0'));
        }
    }
    datos += importes(d).join(QLatin1Char('|')) + QLatin1Char('|');
    datos += QString(38, QLatin1Char('0'));
    return datos;
}

}  // namespace orve
