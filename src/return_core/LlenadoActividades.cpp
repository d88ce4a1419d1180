/*
 * Builds the rows of a return's activity grid from the database and turns a row into its cell
 * texts. CargarGrillaActividades picks the source by mode: a new advance lists the taxpayer's
 * registered activities active in the period; a new correction lists the base return's stored
 * lines with today's registered exemption, then appends active registered activities whose codes
 * the return did not store; modify reads stored lines with today's exemption; consult keeps each
 * line's stored mark. The other public functions answer single-code questions, and TextosFila
 * renders a row as the nine grid cells.
 */
#include "return_core/LlenadoActividades.h"

#include <QHash>
#include <QSet>

#include "db/Columnas.h"
#include "db/Database.h"
#include "domain/Fecha.h"

namespace orve::ibg001 {

namespace {

QString n(const char* nombre) {
    return nombreSql(nombre);
}

// Months as one integer, so periods compare across years: December 2023 is 2023×12+12 = 24288 and
// January 2024 is 24289.
int mesAbsoluto(const QDate& fecha) {
    return fecha.year() * 12 + fecha.month();
}

// A yes/no column is set when it holds a value other than 0.
bool marcado(const Statement& st, int i) {
    return st.optInteger(i).value_or(0) != 0;
}

// Keeps an empty amount empty instead of turning it into a number.
std::optional<ImporteExacto> exacto(const std::optional<Importe>& i) {
    return i ? std::optional<ImporteExacto>(*i) : std::nullopt;
}

// The dates stay beside the row so the period filter can be applied after the read.
struct ActividadRegistrada {
    FilaActividad fila;
    std::optional<QDate> inicio, cese;
};

// The taxpayer's registered activities that are in the nomenclature, by code.
std::vector<ActividadRegistrada> leerRegistradas(Database& db, const QString& cuit) {
    // The join drops registrations whose code is missing from the nomenclature; ordering by code
    // and then rowid keeps repeated registrations of a code in the order they were stored.
    Statement st = db.prepare(
        QStringLiteral("SELECT n.%1, n.%2, n.%3, a.%4, a.%5, a.%6, a.%7 FROM %8 a "
                       "JOIN %9 n ON n.%1 = a.%10 WHERE a.%11 = ?1 ORDER BY n.%1, a.rowid")
            .arg(n(col::CODIGO), n(col::ACTIVIDAD), n(col::ALICUOTA), n(col::Unidades),
                 n(col::Exento), n(col::FechaInicio), n(col::FechaCese), n(tabla::CP01_Actividades),
                 n(tabla::Nomencla))
            .arg(n(col::Id_actividad), n(col::Cuit)));
    st.bind(1, cuit);
    std::vector<ActividadRegistrada> r;
    while (st.step()) {
        ActividadRegistrada a;
        a.fila.codigo = st.text(0);
        a.fila.actividad = st.text(1);
        a.fila.unidades = st.optInteger(3);
        a.fila.exento = marcado(st, 4);
        // An exempt activity takes the default Importe() as its rate, whatever rate the
        // nomenclature gives.
        a.fila.alicuota = a.fila.exento ? std::optional(Importe()) : st.optImporte(2);
        a.inicio = Fecha::leerISO(st.text(5));
        a.cese = Fecha::leerISO(st.text(6));
        r.push_back(std::move(a));
    }
    return r;
}

// Code -> exempt, from the taxpayer's first registered row of each code.
QHash<QString, bool> leerExenciones(Database& db, const QString& cuit) {
    Statement st = db.prepare(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?1 ORDER BY rowid")
            .arg(n(col::Id_actividad), n(col::Exento), n(tabla::CP01_Actividades), n(col::Cuit)));
    st.bind(1, cuit);
    QHash<QString, bool> r;
    while (st.step())
        if (!r.contains(st.text(0))) r.insert(st.text(0), marcado(st, 1));
    return r;
}

// The stored lines of a return of that CUIT that have a description, by code. Their exemption:
// `exenciones` when given (the registration as it is now), else the stored mark.
std::vector<FilaActividad> leerLineas(Database& db, const QString& cuit, std::int32_t id,
                                      const QHash<QString, bool>* exenciones) {
    // The EXISTS test ties the id to the CUIT: an id belonging to another taxpayer yields no lines
    // at all.
    Statement st = db.prepare(
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE %11 = ?1 "
                       "AND EXISTS (SELECT 1 FROM %12 z WHERE z.%11 = ?1 AND z.%13 = ?2) "
                       "ORDER BY %1, %14")
            .arg(n(col::ZupAct_Codigo), n(col::ZupAct_Denominacion), n(col::ZupAct_Unidades),
                 n(col::ZupAct_Alicuota), n(col::ZupAct_BaseImp), n(col::ZupAct_Impuesto),
                 n(col::ZupAct_Bonif), n(col::ZupAct_ImpoNeto), n(col::ZupAct_Exento))
            .arg(n(tabla::Form_Zup3_Act), n(col::Zup_ID), n(tabla::Form_Zup3), n(col::Zup_CUIT),
                 n(col::ZupAct_ID)));
    st.bindAll(std::int64_t(id), cuit);
    std::vector<FilaActividad> r;
    while (st.step()) {
        if (st.text(1).isEmpty()) continue;  // fillers and payment-only lines
        FilaActividad f;
        f.codigo = st.text(0);
        f.actividad = st.text(1);
        f.unidades = st.optInteger(2);
        // With the current registration, a code no longer registered counts as not exempt.
        f.exento = exenciones ? exenciones->value(f.codigo, false) : marcado(st, 8);
        f.alicuota = f.exento ? std::optional(Importe()) : st.optImporte(3);
        f.baseImponible = st.optImporte(4);
        f.impuesto = exacto(st.optImporte(5));
        f.bonificacion = st.optImporte(6);
        f.impuestoNeto = exacto(st.optImporte(7));
        r.push_back(std::move(f));
    }
    return r;
}

// The codes of every stored line of the return.
QSet<QString> codigosDeclarados(Database& db, std::int32_t id) {
    Statement st =
        db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                       .arg(n(col::ZupAct_Codigo), n(tabla::Form_Zup3_Act), n(col::Zup_ID)));
    st.bind(1, std::int64_t(id));
    QSet<QString> r;
    while (st.step())
        if (!st.isNull(0)) r.insert(st.text(0));
    return r;
}

}  // namespace

bool ActivaEnPeriodo(const std::optional<QDate>& inicio, const std::optional<QDate>& cese, int anio,
                     int mes) {
    // A registration without a valid start date is never active.
    if (!inicio || !inicio->isValid()) return false;
    const int periodo = anio * 12 + mes;
    // No valid end date means open-ended. Example: start 2023-11-15, no end, period 2024/03 gives
    // 24287 ≤ 24291 ≤ 36001, so the activity is active.
    const QDate fin = cese && cese->isValid() ? *cese : QDate(3000, 1, 1);
    return mesAbsoluto(*inicio) <= periodo && mesAbsoluto(fin) >= periodo;
}

std::optional<std::vector<FilaActividad>> CargarGrillaActividades(Database& db, int modo,
                                                                  const QString& cuit,
                                                                  std::int32_t idDeclaracion,
                                                                  const QString& periodo) {
    // Period text is "yyyymm": "202403" gives year 2024 and month 3; a text that does not parse
    // gives 0.
    const int anio = periodo.left(4).toInt(), mes = periodo.right(2).toInt();
    // Registered activities active in the period whose codes are not in `omitir`.
    auto activas = [&](const QSet<QString>& omitir) {
        std::vector<FilaActividad> r;
        for (ActividadRegistrada& a : leerRegistradas(db, cuit))
            if (!omitir.contains(a.fila.codigo) && ActivaEnPeriodo(a.inicio, a.cese, anio, mes))
                r.push_back(std::move(a.fila));
        return r;
    };
    switch (modo) {
        case kNuevoAnticipo:
            return activas({});
        case kNuevaRectificativa: {
            const auto exenciones = leerExenciones(db, cuit);
            std::vector<FilaActividad> r = leerLineas(db, cuit, idDeclaracion, &exenciones);
            // Codes already stored on the return, filler lines included, are not appended again,
            // so only activities absent from that return are added after its lines.
            for (FilaActividad& f : activas(codigosDeclarados(db, idDeclaracion)))
                r.push_back(std::move(f));
            return r;
        }
        case kModificar: {
            const auto exenciones = leerExenciones(db, cuit);
            return leerLineas(db, cuit, idDeclaracion, &exenciones);
        }
        case kConsultar:
            return leerLineas(db, cuit, idDeclaracion, nullptr);
        default:
            // An unknown mode yields no grid at all, which callers can tell apart from an empty
            // one.
            return std::nullopt;
    }
}

bool EsActividadExenta(Database& db, const QString& cuit, const QString& codigo) {
    Statement st = db.prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 AND %4 = ?2 ORDER BY rowid LIMIT 1")
            .arg(n(col::Exento), n(tabla::CP01_Actividades), n(col::Cuit), n(col::Id_actividad)));
    st.bindAll(cuit, codigo);
    // A code the taxpayer never registered counts as not exempt.
    return st.step() && marcado(st, 0);
}

bool ExisteActividadEnDeclaracion(Database& db, const QString& codigo, std::int32_t idDeclaracion) {
    Statement st =
        db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1 AND %3 = ?2 LIMIT 1")
                       .arg(n(tabla::Form_Zup3_Act), n(col::ZupAct_Codigo), n(col::Zup_ID)));
    st.bindAll(codigo, std::int64_t(idDeclaracion));
    return st.step();
}

// The list order is the grid's column order, 0 to 8, with tax in cell 5 and net tax in cell 7, and
// the exempt mark as "1" or "0".
QStringList TextosFila(const FilaActividad& f, QChar decimal) {
    // A number as a grid cell holds it: no grouping, no trailing zeros.
    auto numero = [decimal](const auto& i) {
        return i ? ImporteExacto(*i).texto(decimal) : QString();
    };
    return {f.codigo,
            f.actividad,
            f.unidades ? QString::number(*f.unidades) : QString(),
            numero(f.alicuota),
            numero(f.baseImponible),
            numero(f.impuesto),
            numero(f.bonificacion),
            numero(f.impuestoNeto),
            f.exento ? QStringLiteral("1") : QStringLiteral("0")};
}

}  // namespace orve::ibg001
