#include "printing/DatosPDF417.h"

#include <QStringList>
#include <algorithm>

#include "db/Columnas.h"
#include "db/Database.h"
#include "domain/Fecha.h"
#include "printing/CodigoPago.h"

namespace orve {

namespace {

constexpr int kSlotsActividad = 10;
constexpr int kAnchoImporte = 10;
constexpr int kAnchoCantidad = 5;

// ---- reading -----------------------------------------------------------------------------

// The return's columns in the order `leerDeclaracion` reads them.
QString columnasDeclaracion() {
    const char* const zup[] = {
        col::Zup_ID,
        col::Zup_CUIT,
        col::Zup_Anio,
        col::Zup_Mes,
        col::Zup_Tramite,
        col::Zup_operacion,
        col::Zup_Fh_Vto,
        col::Zup_NumComp,
        col::Zup_Gravado,
        col::Zup_No_Gravado,
        col::Zup_Excento,
        col::Zup_TotalImpuesto,
        col::Zup_MinComp,
        col::Zup_BonifSobr,
        col::Zup_BonifMin,
        col::Zup_Ant_contr,
        col::Zup_Bon_Cont,
        col::Zup_Retencion_NumReg,
        col::Zup_Retenciones,
        col::Zup_Percepcion_NumReg,
        col::Zup_Percepciones,
        col::Zup_Saldo_Contrib,
        col::Zup_Otros,
        col::Zup_SubTotal_QIV,
        col::Zup_Saldo_QIV,
        col::Zup_Interes,
        col::Zup_Total_Depositar,
        col::Zup_Fecha_Pago,
        col::Zup_FormaPago,
        col::Zup_NroCheque,
    };
    QStringList columnas = {
        QStringLiteral("c.%1").arg(nombreSql(col::CMD_Contribuyente)),
        QStringLiteral("p.%1").arg(nombreSql(col::CP01_ID)),
        QStringLiteral("p.%1").arg(nombreSql(col::CP01_IngBrut)),
    };
    for (const char* nombre : zup) columnas << QStringLiteral("z.") + nombreSql(nombre);
    return columnas.join(QStringLiteral(", "));
}

class Lector {
  public:
    explicit Lector(const Statement& s) : s_(s) {}
    std::int64_t entero() { return s_.integer(i_++); }
    QString texto() { return s_.text(i_++); }
    std::optional<QString> optTexto() {
        const int i = i_++;
        return s_.isNull(i) ? std::nullopt : std::optional<QString>(s_.text(i));
    }
    std::optional<std::int64_t> optEntero() { return s_.optInteger(i_++); }
    std::optional<Importe> importe() { return s_.optImporte(i_++); }
    std::optional<QDate> fecha() { return Fecha::leerISO(s_.text(i_++)); }

  private:
    const Statement& s_;
    int i_ = 0;
};

DeclaracionImpresa leerDeclaracion(const Statement& s) {
    Lector l(s);
    DeclaracionImpresa d;
    d.contribuyente = l.texto();
    d.idCP01 = l.entero();
    d.ingBrut = l.optTexto();
    d.idDeclaracion = l.entero();
    d.cuit = l.texto();
    d.anio = l.texto();
    d.mes = l.texto();
    d.tramite = l.optEntero();
    d.operacion = l.optEntero();
    d.fechaVencimiento = l.fecha();
    d.numComp = l.texto();
    d.gravado = l.importe();
    d.noGravado = l.importe();
    d.exento = l.importe();
    d.totalImpuesto = l.importe();
    d.minimoComputable = l.importe();
    d.bonifSobreImpuesto = l.importe();
    d.bonifMinimo = l.importe();
    d.antContr = l.importe();
    d.bonCont = l.importe();
    d.retencionNumReg = l.optEntero();
    d.retenciones = l.importe();
    d.percepcionNumReg = l.optEntero();
    d.percepciones = l.importe();
    d.saldoContrib = l.importe();
    d.otros = l.importe();
    d.subTotalQiv = l.importe();
    d.saldoQiv = l.importe();
    d.interes = l.importe();
    d.totalDepositar = l.importe();
    d.fechaPago = l.fecha();
    d.formaPago = l.optEntero();
    d.nroCheque = l.optTexto();
    return d;
}

std::vector<LineaImpresa> leerLineas(Database& db, std::int64_t idDeclaracion) {
    const QString sql =
        QStringLiteral(
            "SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 "
            "WHERE %11 = ?1 ORDER BY %1")
            .arg(nombreSql(col::ZupAct_ID), nombreSql(col::ZupAct_Codigo),
                 nombreSql(col::ZupAct_Codigo_t), nombreSql(col::ZupAct_Denominacion),
                 nombreSql(col::ZupAct_Alicuota), nombreSql(col::ZupAct_BaseImp),
                 nombreSql(col::ZupAct_Impuesto), nombreSql(col::ZupAct_Bonif),
                 nombreSql(col::ZupAct_ImpoNeto))
            .arg(nombreSql(tabla::Form_Zup3_Act), nombreSql(col::Zup_ID));
    Statement s = db.prepare(sql);
    s.bind(1, idDeclaracion);
    std::vector<LineaImpresa> lineas;
    while (s.step()) {
        Lector l(s);
        LineaImpresa linea;
        linea.id = l.entero();
        linea.codigo = l.optTexto();
        linea.codigoOrden = l.optTexto();
        linea.denominacion = l.optTexto();
        linea.alicuota = l.importe();
        linea.baseImponible = l.importe();
        linea.impuesto = l.importe();
        linea.bonificacion = l.importe();
        linea.impuestoNeto = l.importe();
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
            "SELECT %1 FROM %2 c JOIN %3 p ON c.%4 = p.%5 JOIN %6 z ON p.%7 = z.%7 "
            "WHERE TRIM(c.%8) = TRIM(?1) AND TRIM(z.%9) = TRIM(?1) AND z.%10 = ?2 "
            "LIMIT 1")
            .arg(columnasDeclaracion(), nombreSql(tabla::CMD), nombreSql(tabla::Form_Cp01),
                 nombreSql(col::CMD_ID), nombreSql(col::Cmd_ID), nombreSql(tabla::Form_Zup3),
                 nombreSql(col::CP01_ID), nombreSql(col::CMD_NumRef), nombreSql(col::Zup_CUIT))
            .arg(nombreSql(col::Zup_ID));
    Statement s = db.prepare(sql);
    s.bind(1, cuit);
    s.bind(2, idDeclaracion);
    if (!s.step()) return std::nullopt;
    DeclaracionImpresa d = leerDeclaracion(s);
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
