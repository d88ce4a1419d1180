#include "shell/Contribuyentes.h"

#include <algorithm>
#include <vector>

#include "db/BorrarDeclaraciones.h"
#include "db/Clave.h"
#include "db/Columnas.h"
#include "db/Filas.h"
#include "db/Versiones.h"
#include "domain/Orden.h"

namespace orve {
namespace {

// Builds SQL text from the schema's names: "%CMD%" becomes CMD, and so on. Only names from
// Columnas.h ever enter the text; every value is a bound parameter.
class Sql {
  public:
    explicit Sql(QString plantilla) : texto_(std::move(plantilla)) {}
    Sql& con(const char* clave, const char* nombre) {
        texto_.replace(QLatin1Char('%') + QLatin1String(clave) + QLatin1Char('%'),
                       nombreSql(nombre));
        return *this;
    }
    operator QString() const { return texto_; }

  private:
    QString texto_;
};

// SQL over the taxpayer table: %CMD% and its columns %CMD_ID%, %Nombre%, %Domicilio%, %Te%,
// %NumRef% and %Version%.
Sql sqlContribuyentes(QString plantilla) {
    return Sql(std::move(plantilla))
        .con("CMD_ID", col::CMD_ID)
        .con("CMD", tabla::CMD)
        .con("Nombre", col::CMD_Contribuyente)
        .con("Domicilio", col::CMD_Domicilio)
        .con("Te", col::CMD_Te)
        .con("NumRef", col::CMD_NumRef)
        .con("Version", col::CMD_Version);
}

// The taxpayer's returns, with the columns `columnas` (%Zup_ID%, %Anio%, %Mes%, %Tramite%): a
// return belongs to the taxpayer through its registration (?1, the taxpayer's id) and through its
// CUIT (?2); the return list finds it by the CUIT, so both links are followed.
QString sqlDeclaracionesDelContribuyente(const QString& columnas) {
    return Sql(QStringLiteral("SELECT ") + columnas +
               QStringLiteral(" FROM %Zup3% WHERE %CP01_ID% IN "
                              "(SELECT %CP01_ID% FROM %Cp01% WHERE %Cmd_ID% = ?1) "
                              "OR TRIM(%Zup_CUIT%) = ?2"))
        .con("Zup_ID", col::Zup_ID)
        .con("Anio", col::Zup_Anio)
        .con("Mes", col::Zup_Mes)
        .con("Tramite", col::Zup_Tramite)
        .con("Zup3", tabla::Form_Zup3)
        .con("CP01_ID", col::CP01_ID)
        .con("Cp01", tabla::Form_Cp01)
        .con("Cmd_ID", col::Cmd_ID)
        .con("Zup_CUIT", col::Zup_CUIT);
}

// The select list leerContribuyente reads.
const QString kColumnasLeidas =
    QStringLiteral("%CMD_ID%, %Nombre%, %Domicilio%, %Te%, %NumRef%, %Version%");

Contribuyente leerContribuyente(const Statement& st) {
    return Contribuyente{st.integer(0), st.text(1), st.text(2),
                         st.text(3),    st.text(4), st.optInteger(5).value_or(0)};
}

QString protegerClave(const QString& clave) {
    return clave.isEmpty() ? QString() : hashClave(clave);
}

// The columns of the taxpayer table the roster's dialog writes.
ValoresFila columnasContribuyente(const Contribuyente& datos, const QString& clave) {
    return {columnaValor(col::CMD_Contribuyente, datos.nombre),
            columnaValor(col::CMD_Domicilio, datos.domicilio),
            columnaValor(col::CMD_Te, datos.telefono),
            columnaValor(col::CMD_NumRef, datos.cuit.trimmed()),
            columnaValor(col::CMD_Password, protegerClave(clave))};
}

// Runs a write of the taxpayer table, telling a CUIT already taken from other failures.
template <typename Escritura>
auto escribirFila(Escritura escritura) {
    try {
        return escritura();
    } catch (const DbError& e) {
        if (e.isUniqueViolation()) throw CuitRepetido(e.what(), e.code());
        throw;
    }
}

Valor textoONulo(const QString& texto) {
    return texto.isEmpty() ? Valor() : Valor(texto);
}

// A row with its sort key (the dictionary order, see domain/Orden.h); ties go to the exact text and
// then to the id, so the order is always the same.
struct EnOrden {
    QString clave;
    Contribuyente contribuyente;
    bool operator<(const EnOrden& otro) const {
        if (const int c = clave.compare(otro.clave)) return c < 0;
        if (const int c = contribuyente.nombre.compare(otro.contribuyente.nombre)) return c < 0;
        return contribuyente.id < otro.contribuyente.id;
    }
};

}  // namespace

QVector<Contribuyente> ListarContribuyentes(Database& db, const QString& busqueda) {
    const QString buscado = busqueda.trimmed();
    const QString patron = QStringLiteral("*") + buscado + QStringLiteral("*");
    // A Null name or CUIT matches no pattern, as in SQL.
    const auto coincide = [&](const Statement& st, int columna) {
        return !st.isNull(columna) && likeJet(st.text(columna), patron);
    };
    Statement st = db.prepare(sqlContribuyentes(QStringLiteral("SELECT ") + kColumnasLeidas +
                                                QStringLiteral(" FROM %CMD%")));
    std::vector<EnOrden> filas;
    while (st.step()) {
        if (!buscado.isEmpty() && !coincide(st, 1) && !coincide(st, 4)) continue;
        Contribuyente c = leerContribuyente(st);
        filas.push_back(EnOrden{claveDeOrden(c.nombre), std::move(c)});
    }
    std::sort(filas.begin(), filas.end());
    QVector<Contribuyente> lista;
    lista.reserve(qsizetype(filas.size()));
    for (EnOrden& f : filas) lista.push_back(std::move(f.contribuyente));
    return lista;
}

std::optional<Contribuyente> LeerContribuyente(Database& db, std::int64_t id) {
    Statement st = db.prepare(sqlContribuyentes(QStringLiteral("SELECT ") + kColumnasLeidas +
                                                QStringLiteral(" FROM %CMD% WHERE %CMD_ID% = ?1")));
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    return leerContribuyente(st);
}

bool ExisteContribuyenteConCuit(Database& db, const QString& cuit) {
    Statement st = db.prepare(
        sqlContribuyentes(QStringLiteral("SELECT 1 FROM %CMD% WHERE TRIM(%NumRef%) = ?1 LIMIT 1")));
    st.bind(1, cuit.trimmed());
    return st.step();
}

std::int64_t AgregarContribuyente(Database& db, const Contribuyente& datos, const QString& clave) {
    ValoresFila fila = columnasContribuyente(datos, clave);
    for (ColumnaValor& v : ValoresVersionNueva(db, kVersionCMD)) fila.push_back(std::move(v));
    return escribirFila([&] { return InsertarFila(db, tabla::CMD, fila); });
}

std::int64_t ModificarContribuyente(Database& db, std::int64_t id, const Contribuyente& datos,
                                    const QString& clave) {
    const ValoresFila fila = columnasContribuyente(datos, clave);
    const std::optional<std::int64_t> version = escribirFila(
        [&] { return ActualizarVersionada(db, kVersionCMD, id, datos.version, fila); });
    if (!version)
        throw ContribuyenteInexistente(QStringLiteral("no taxpayer with %1 = %2")
                                           .arg(nombreSql(col::CMD_ID))
                                           .arg(id)
                                           .toStdString());
    return *version;
}

void BorrarContribuyente(Database& db, std::int64_t id, std::int64_t version) {
    Transaction tx(db);
    // A taxpayer already gone leaves nothing of its own to protect: what still hangs off its id
    // goes as before.
    ComprobarVersion(db, kVersionCMD, id, version);

    // The registered activities and the returns are keyed by the CUIT text; a taxpayer without
    // one (data written elsewhere) must not take the rows of every blank CUIT with it.
    QString cuit;
    {
        Statement st = db.prepare(
            sqlContribuyentes(QStringLiteral("SELECT %NumRef% FROM %CMD% WHERE %CMD_ID% = ?1")));
        st.bind(1, id);
        if (st.step()) cuit = st.text(0).trimmed();
    }
    const Valor claveCuit = textoONulo(cuit);

    const QString declaraciones = sqlDeclaracionesDelContribuyente(QStringLiteral("%Zup_ID%"));

    const auto borrar = [&](const QString& sql, std::initializer_list<Valor> valores) {
        Statement st = db.prepare(sql);
        int i = 0;
        for (const Valor& v : valores) st.bind(++i, v);
        st.run();
    };
    BorrarDeclaraciones(db, declaraciones, {id, claveCuit});
    borrar(Sql(QStringLiteral("DELETE FROM %Act% WHERE TRIM(%Cuit%) = ?1"))
               .con("Act", tabla::CP01_Actividades)
               .con("Cuit", col::Cuit),
           {claveCuit});
    borrar(Sql(QStringLiteral("DELETE FROM %Cp01% WHERE %Cmd_ID% = ?1"))
               .con("Cp01", tabla::Form_Cp01)
               .con("Cmd_ID", col::Cmd_ID),
           {id});
    borrar(sqlContribuyentes(QStringLiteral("DELETE FROM %CMD% WHERE %CMD_ID% = ?1")), {id});
    tx.commit();
}

std::optional<QString> TenerLoDelContribuyente(Database& db, std::int64_t id,
                                               std::vector<Tenencia>& tenidas) {
    if (!db.esServidor()) return std::nullopt;
    const std::size_t antes = tenidas.size();
    const auto rechazar = [&](const QString& texto) {
        tenidas.resize(antes);  // lets go what this call took
        return std::optional<QString>(texto);
    };
    QString cuit;
    if (const std::optional<Contribuyente> c = LeerContribuyente(db, id)) cuit = c->cuit.trimmed();

    // Its returns, found as the delete finds them (through the registration and the CUIT).
    struct Suya {
        std::int64_t id;
        QString anio, mes;
        std::optional<std::int64_t> tramite;
    };
    std::vector<Suya> suyas;
    {
        Statement st = db.prepare(
            sqlDeclaracionesDelContribuyente(QStringLiteral("%Zup_ID%, %Anio%, %Mes%, %Tramite%")));
        st.bindAll(id, textoONulo(cuit));
        while (st.step())
            suyas.push_back(
                {st.integer(0), st.text(1).trimmed(), st.text(2).trimmed(), st.optInteger(3)});
    }
    for (const Suya& d : suyas) {
        const QString clave = ClaveDeclaracion(d.id);
        if (const std::optional<Tenedor> otro = Tener(db, clave))
            return rechazar(
                TextoTenedor(QStringLiteral("La declaración %1 de %2/%3 de este contribuyente")
                                 .arg(d.tramite == std::optional<std::int64_t>(1)
                                          ? QStringLiteral("rectificativa")
                                          : QStringLiteral("anticipo"),
                                      d.mes, d.anio),
                             *otro) +
                QStringLiteral("\r\nNo se puede borrar el contribuyente hasta que se cierre."));
        tenidas.emplace_back(db, clave);
    }

    // The new returns being built for its registration, held by their taxpayer and period.
    std::vector<QString> nuevas;
    {
        Statement st = db.prepare(Sql(QStringLiteral("SELECT %CP01_ID% FROM %Cp01% WHERE "
                                                     "%Cmd_ID% = ?1"))
                                      .con("CP01_ID", col::CP01_ID)
                                      .con("Cp01", tabla::Form_Cp01)
                                      .con("Cmd_ID", col::Cmd_ID));
        st.bind(1, id);
        QStringList inscripciones;
        while (st.step()) inscripciones << st.text(0);
        for (const QString& cp01 : inscripciones)
            for (QString& clave : ClavesNotadas(db, PrefijoNuevas(cp01)))
                nuevas.push_back(std::move(clave));
    }
    for (const QString& clave : nuevas) {
        if (const std::optional<Tenedor> otro = Tener(db, clave)) {
            const auto [anio, mes] = PeriodoDeClaveNueva(clave);
            return rechazar(
                QStringLiteral("%1 está armando una declaración de %2/%3 de este contribuyente "
                               "%4.\r\nNo se puede borrar el contribuyente hasta que la grabe o "
                               "la abandone.")
                    .arg(otro->quien, mes, anio, DesdeCuando(*otro)));
        }
        tenidas.emplace_back(db, clave);
    }
    return std::nullopt;
}

bool TieneCP01(Database& db, std::int64_t id) {
    Statement st =
        db.prepare(Sql(QStringLiteral("SELECT 1 FROM %Cp01% WHERE %Cmd_ID% = ?1 LIMIT 1"))
                       .con("Cp01", tabla::Form_Cp01)
                       .con("Cmd_ID", col::Cmd_ID));
    st.bind(1, id);
    return st.step();
}

int EstadoCP01(Database& db, std::int64_t id) {
    Statement st = db.prepare(
        sqlContribuyentes(QStringLiteral("SELECT %Estado% FROM %CMD% LEFT JOIN %Cp01% ON "
                                         "%CMD%.%CMD_ID% = %Cp01%.%Cmd_ID% "
                                         "WHERE %CMD%.%CMD_ID% = ?1 LIMIT 1"))
            .con("Estado", col::CP01_FormCP01)
            .con("Cmd_ID", col::Cmd_ID)
            .con("Cp01", tabla::Form_Cp01));
    st.bind(1, id);
    if (!st.step() || st.isNull(0)) return 2;
    return static_cast<int>(st.integer(0));
}

}  // namespace orve
