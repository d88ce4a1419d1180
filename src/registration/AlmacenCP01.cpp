/*
 * Reads and writes the CP01 registration and reads the lookup lists of its forms. LeerCP01 builds
 * a RegistroCP01 from the taxpayer's first Form_Cp01 row, then adds the CUIT and the activities
 * under it. GuardarCP01 inserts the row or runs a version-checked update, then rewrites the
 * activities, all in one transaction that commits only after every step succeeded. Texts are
 * sorted in code after reading, not by an ORDER BY.
 */
#include "registration/AlmacenCP01.h"

#include <QHash>
#include <algorithm>

#include "datos/Consultas.h"
#include "db/Columnas.h"
#include "db/Filas.h"
#include "db/Semilla.h"
#include "db/SesionServidor.h"
#include "db/Versiones.h"
#include "domain/Fecha.h"
#include "domain/Orden.h"

namespace orve::cp01 {
namespace {

// The row's columns as a save writes them: every data column of the record.
ValoresFila valoresFila(const RegistroCP01& r) {
    // The taxpayer key is always written first, then each data column in ColumnasDatosCP01's order
    // with the value ValorCP01 takes from the record.
    ValoresFila valores;
    valores.emplace_back(nombreSql(col::Cmd_ID), r.idContribuyente);
    for (const char* columna : ColumnasDatosCP01())
        valores.emplace_back(nombreSql(columna), ValorCP01(r, columna));
    return valores;
}

// The seed of each lookup table: its table order.
const QStringList* semilla(const char* tabla) {
    struct Lista {
        const char* tabla;
        const QStringList& (*textos)();
    };
    // Static, so it is built once; a table not listed gets nullptr, and LeerLista then orders its
    // texts alphabetically only.
    static const Lista listas[] = {
        {tabla::Cond_Iva, SemillaCondIva},
        {tabla::Provincias, SemillaProvincias},
        {tabla::Nat_Juridica, SemillaNatJuridica},
        {tabla::TipoDoc, SemillaTipoDoc},
        {tabla::Paises, SemillaPaises},
        {tabla::EstadoCivil, SemillaEstadoCivil},
    };
    for (const Lista& l : listas)
        if (qstrcmp(l.tabla, tabla) == 0) return &l.textos();
    return nullptr;
}

}  // namespace

std::optional<RegistroCP01> LeerCP01(Database& db, std::int64_t idContribuyente) {
    // ORDER BY the registration key with LIMIT 1 takes the lowest-keyed row when a taxpayer has
    // more than one.
    Statement st =
        db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1 ORDER BY %4 LIMIT 1")
                       .arg(ListaColumnas(columnas::Form_Cp01), nombreSql(tabla::Form_Cp01),
                            nombreSql(col::Cmd_ID), nombreSql(col::CP01_ID)));
    st.bind(1, idContribuyente);
    if (!st.step()) return std::nullopt;
    const FilaLeida fila = FilaLeida::de(st);
    RegistroCP01 r;
    // Null key, taxpayer or version columns read as 0; an id of 0 is what GuardarCP01 treats as a
    // new registration.
    r.id = fila.entero(col::CP01_ID).value_or(0);
    r.idContribuyente = fila.entero(col::Cmd_ID).value_or(0);
    r.version = fila.entero(col::CP01_Version).value_or(0);
    r.ultimoGuardado = {fila.texto(col::CP01_GuardadoPor),
                        LeerMarcaDeGuardado(fila.texto(col::CP01_GuardadoEn))};
    for (const char* columna : ColumnasDatosCP01())
        PonerValorCP01(r, nombreSql(columna), fila.valor(columna));
    // The CUIT comes from the taxpayer, not from the row, and the activities are read under that
    // CUIT.
    r.cuit = ObtenerCuit(db, idContribuyente);
    r.actividades = LeerActividades(db, r.cuit);
    return r;
}

CP01Guardado GuardarCP01(Database& db, const RegistroCP01& r) {
    // Any throw below leaves before tx.commit(), so no part of the save is committed.
    Transaction tx(db);
    // The version stays 0 on the insert path, the version a new registration gets.
    CP01Guardado guardado{r.id, 0};
    ValoresFila valores = valoresFila(r);
    if (r.id == 0) {
        // Another desk registered the taxpayer since this one started: its row stands. Desks
        // adding one taxpayer's first registration at once take turns, so the later finds it.
        TomarTurno(db, QStringLiteral("inscripcion:%1").arg(r.idContribuyente));
        // The turn is keyed by taxpayer, e.g. "inscripcion:42", so only saves of one taxpayer wait
        // on each other. Reading after taking the turn lets the later desk see a row the earlier
        // one committed.
        if (const auto otro = LeerCP01(db, r.idContribuyente))
            throw GuardadoPorOtro(otro->ultimoGuardado);
        // A new row also carries the version columns ValoresVersionNueva gives for kVersionCP01.
        for (ColumnaValor& v : ValoresVersionNueva(db, kVersionCP01)) valores.push_back(v);
        guardado.id = InsertarFila(db, tabla::Form_Cp01, valores);
    } else {
        // nullopt means no row was updated and becomes CP01Inexistente; otherwise the returned
        // value is the row's new version.
        const auto version = ActualizarVersionada(db, kVersionCP01, r.id, r.version, valores);
        if (!version)
            throw CP01Inexistente(QStringLiteral("no %1 row with %2 = %3")
                                      .arg(nombreSql(tabla::Form_Cp01), nombreSql(col::CP01_ID))
                                      .arg(r.id)
                                      .toStdString());
        guardado.version = *version;
    }
    // Activities are rewritten on both paths, under the record's CUIT, before the single commit.
    EscribirActividades(db, r.cuit, r.actividades);
    tx.commit();
    return guardado;
}

// Reads every text of the column with no ORDER BY and sorts them here: by position in the table's
// seed, then by compararTextos among texts of equal position.
QStringList LeerLista(Database& db, const char* tabla, const char* columna, bool ordenadaPorTexto) {
    Statement st =
        db.prepare(QStringLiteral("SELECT %1 FROM %2").arg(nombreSql(columna), nombreSql(tabla)));
    QStringList textos;
    while (st.step()) textos << st.text(0);
    // Where the text stands in the table's seed; texts the seed lacks go after all of them.
    QHash<QString, qsizetype> posiciones;
    // With ordenadaPorTexto, or for a table with no seed, the hash stays empty, so every text
    // takes position 0 and only compararTextos orders them.
    if (const QStringList* s = ordenadaPorTexto ? nullptr : semilla(tabla))
        for (qsizetype i = s->size() - 1; i >= 0; --i) posiciones.insert(s->at(i), i);
    // Unseeded texts take posiciones.size(): with a seed of three distinct texts they all get 3,
    // after the seeded ones, and compararTextos orders them among themselves.
    const auto posicion = [&](const QString& t) { return posiciones.value(t, posiciones.size()); };
    std::stable_sort(textos.begin(), textos.end(), [&](const QString& a, const QString& b) {
        const qsizetype pa = posicion(a), pb = posicion(b);
        if (pa != pb) return pa < pb;
        return compararTextos(a, b) < 0;
    });
    return textos;
}

// A Null activity stays nullopt instead of empty text, and a Null rate stays nullopt; rows are
// ordered by code with compararTextos.
std::vector<ActividadNomencla> LeerNomencla(Database& db) {
    Statement st = db.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                                  .arg(nombreSql(col::CODIGO), nombreSql(col::ACTIVIDAD),
                                       nombreSql(col::ALICUOTA), nombreSql(tabla::Nomencla)));
    std::vector<ActividadNomencla> filas;
    while (st.step()) {
        ActividadNomencla a{st.text(0), std::nullopt, st.optImporte(2)};
        if (!st.isNull(1)) a.actividad = st.text(1);
        filas.push_back(std::move(a));
    }
    std::stable_sort(filas.begin(), filas.end(), [](const auto& a, const auto& b) {
        return compararTextos(a.codigo, b.codigo) < 0;
    });
    return filas;
}

}  // namespace orve::cp01

namespace orve {

// The inner join leaves out activities whose code is missing from Nomencla.
std::vector<FilaActividad> LeerActividades(Database& db, const QString& cuit) {
    const QString sql =
        QStringLiteral(
            "SELECT a.%1, n.%2, a.%3, a.%4, a.%5, a.%6 FROM %7 a INNER JOIN %8 n ON a.%1 = n.%9 "
            "WHERE a.%10 = ?1")
            .arg(nombreSql(col::Id_actividad), nombreSql(col::ACTIVIDAD), nombreSql(col::Unidades),
                 nombreSql(col::FechaInicio), nombreSql(col::FechaCese), nombreSql(col::Exento),
                 nombreSql(tabla::CP01_Actividades), nombreSql(tabla::Nomencla),
                 nombreSql(col::CODIGO))
            .arg(nombreSql(col::Cuit));
    Statement st = db.prepare(sql);
    // Trimmed like the key EscribirActividades stores, so padded CUITs still match.
    st.bind(1, cuit.trimmed());
    std::vector<FilaActividad> filas;
    while (st.step()) {
        FilaActividad f;
        f.codigo = st.text(0);
        f.denominacion = st.text(1);
        // Null units leave the text empty.
        if (const auto u = st.optInteger(2)) f.unidades = QString::number(*u);
        f.fechaInicio = Fecha::isoADDMMAAAA(st.text(3));
        f.fechaCese = Fecha::isoADDMMAAAA(st.text(4));
        // A Null exemption reads as not exempt.
        f.exento = st.optInteger(5).value_or(0) != 0;
        filas.push_back(std::move(f));
    }
    // By code as text, character by character, whatever the engine's collation.
    std::stable_sort(filas.begin(), filas.end(),
                     [](const FilaActividad& a, const FilaActividad& b) {
                         // QString::compare orders by character codes, so "10" comes before "9".
                         return a.codigo.compare(b.codigo) < 0;
                     });
    return filas;
}

// The CUIT's rows are replaced as a whole: every old row is deleted, then one row is inserted per
// entry in the given order.
void EscribirActividades(Database& db, const QString& cuit,
                         const std::vector<FilaActividad>& filas) {
    const QString clave = cuit.trimmed();
    db.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                   .arg(nombreSql(tabla::CP01_Actividades), nombreSql(col::Cuit)))
        .bind(1, clave)
        .run();

    // A date ddmmaaaaAISO cannot convert, empty text included, becomes an empty Valor.
    auto fecha = [](const QString& texto) -> Valor {
        if (const auto iso = Fecha::ddmmaaaaAISO(texto)) return *iso;
        return {};
    };
    for (const FilaActividad& f : filas) {
        Valor unidades;
        bool ok = false;
        // Units that do not parse as a whole number become an empty Valor: " 12 " stores 12, while
        // "1,5" or blank stores nothing.
        const qint64 n = f.unidades.trimmed().toLongLong(&ok);
        if (ok) unidades = std::int64_t(n);
        InsertarFila(db, tabla::CP01_Actividades,
                     {columnaValor(col::Cuit, clave), columnaValor(col::Id_actividad, f.codigo),
                      columnaValor(col::Unidades, unidades),
                      columnaValor(col::FechaInicio, fecha(f.fechaInicio)),
                      columnaValor(col::FechaCese, fecha(f.fechaCese)),
                      columnaValor(col::Exento, f.exento)});
    }
}

}  // namespace orve
