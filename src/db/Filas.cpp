/*
 * Builds SQL text for reads, inserts and updates from column names, with every value bound as a
 * numbered parameter (?1, ?2, ...) so no value enters the text. All reads pass through one helper
 * that adds WHERE equalities, rowid order and an optional LIMIT 1. Each result row becomes a
 * FilaLeida keyed by case-folded column name. Inserts are prepared once per call, or once per
 * InsertadorFilas and rebound for each row. CargaFilas uses that path on a file and a COPY-based
 * CargaServidor on a server, so terminar() does work only there.
 */
#include "db/Filas.h"

#include <QStringList>
#include <stdexcept>

#include "db/ServerDatabase.h"
#include "domain/Fecha.h"

namespace orve {
namespace {

// Parameters are numbered from 1 in the list's order, so pair i binds to ?(i+1). The pair's column
// name is not used here; the caller's SQL text has already placed it.
void enlazar(Statement& st, const ValoresFila& valores) {
    for (std::size_t i = 0; i < valores.size(); ++i) st.bind(int(i) + 1, valores[i].second);
}

QStringList nombres(std::span<const char* const> columnas) {
    QStringList r;
    for (const char* columna : columnas) r << nombreSql(columna);
    return r;
}

// "INSERT INTO tabla (c1, c2, ...) VALUES (?1, ?2, ...)", or a row of defaults for no column.
QString textoInsercion(const char* tabla, const QStringList& columnas) {
    // An empty column list cannot be written as "() VALUES ()", so a row of defaults uses DEFAULT
    // VALUES instead.
    if (columnas.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(nombreSql(tabla));
    QStringList parametros;
    // Columns a, b and c give "?1, ?2, ?3", which is the same numbering enlazar binds to.
    for (qsizetype i = 0; i < columnas.size(); ++i) parametros << QStringLiteral("?%1").arg(i + 1);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(nombreSql(tabla), columnas.join(QStringLiteral(", ")),
             parametros.join(QStringLiteral(", ")));
}

Statement prepararInsercion(Database& db, const char* tabla, const QStringList& columnas) {
    return db.prepare(textoInsercion(tabla, columnas));
}

// Keys are case-folded here and in FilaLeida::de alike, so "Ide_Codigo" and "IDE_CODIGO" find the
// same value.
QString clave(const char* columna) {
    return nombreSql(columna).toCaseFolded();
}

std::vector<FilaLeida> leer(Database& db, const char* tabla, DescripcionTabla columnas,
                            const ValoresFila& condicion, bool soloUna) {
    QStringList iguales;
    // Each condition's first member is already the SQL name (columnaValor made it), so it is
    // placed as it stands. For example, {a=1, b=2} gives "WHERE a = ?1 AND b = ?2".
    for (std::size_t i = 0; i < condicion.size(); ++i)
        iguales << QStringLiteral("%1 = ?%2").arg(condicion[i].first).arg(i + 1);
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(ListaColumnas(columnas), nombreSql(tabla));
    if (!iguales.isEmpty())
        sql += QStringLiteral(" WHERE ") + iguales.join(QStringLiteral(" AND "));
    // Rowid order makes LeerFila's "first" the earliest row and keeps repeated reads in the same
    // order.
    sql += QStringLiteral(" ORDER BY rowid");
    if (soloUna) sql += QStringLiteral(" LIMIT 1");
    Statement st = db.prepare(sql);
    enlazar(st, condicion);
    std::vector<FilaLeida> filas;
    while (st.step()) filas.push_back(FilaLeida::de(st));
    return filas;
}

}  // namespace

QString ListaColumnas(DescripcionTabla columnas, const QString& alias) {
    QStringList lista;
    for (const char* columna : columnas)
        lista << (alias.isEmpty() ? nombreSql(columna)
                                  : alias + QLatin1Char('.') + nombreSql(columna));
    return lista.join(QStringLiteral(", "));
}

FilaLeida FilaLeida::de(const Statement& st) {
    FilaLeida f;
    // QHash::insert replaces an existing key, so of two columns whose names fold alike the later
    // one is kept.
    for (int i = 0; i < st.columnCount(); ++i)
        f.valores_.insert(st.columnName(i).toCaseFolded(), st.valor(i));
    return f;
}

Valor FilaLeida::valor(const char* columna) const {
    // A column the read did not select is absent from the hash, and value() returns a
    // default-constructed Valor for it.
    return valores_.value(clave(columna));
}

bool FilaLeida::esNulo(const char* columna) const {
    return std::holds_alternative<std::monostate>(valor(columna));
}

std::optional<std::int64_t> FilaLeida::entero(const char* columna) const {
    const Valor v = valor(columna);
    if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (const auto* s = std::get_if<QString>(&v)) {
        bool ok = false;
        // A text value counts only when all of it parses after trimming: " 42 " gives 42, while
        // "4.2" or "" give nullopt.
        const qlonglong n = s->trimmed().toLongLong(&ok);
        if (ok) return std::int64_t(n);
    }
    return std::nullopt;
}

std::optional<Importe> FilaLeida::importe(const char* columna) const {
    const auto i = entero(columna);
    // The integer is taken as units of the stored scale; Null or non-numeric text stays nullopt.
    return i ? std::optional(Importe::desdeUnidades(*i)) : std::nullopt;
}

QString FilaLeida::texto(const char* columna) const {
    return optTexto(columna).value_or(QString());
}

std::optional<QString> FilaLeida::optTexto(const char* columna) const {
    const Valor v = valor(columna);
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return QString::number(*i);
    // Bytes are decoded as UTF-8. Null and any other alternative fall through to nullopt.
    if (const auto* b = std::get_if<QByteArray>(&v)) return QString::fromUtf8(*b);
    return std::nullopt;
}

std::optional<QDate> FilaLeida::fecha(const char* columna) const {
    // The value goes through texto, so Null becomes "" and a number becomes its digits before
    // parsing.
    return Fecha::leerISO(texto(columna));
}

std::vector<FilaLeida> LeerFilas(Database& db, const char* tabla, DescripcionTabla columnas,
                                 const ValoresFila& clave) {
    return leer(db, tabla, columnas, clave, false);
}

std::optional<FilaLeida> LeerFila(Database& db, const char* tabla, DescripcionTabla columnas,
                                  const ValoresFila& clave) {
    std::vector<FilaLeida> filas = leer(db, tabla, columnas, clave, true);
    if (filas.empty()) return std::nullopt;
    return std::move(filas.front());
}

std::int64_t InsertarFila(Database& db, const char* tabla, const ValoresFila& valores) {
    QStringList columnas;
    for (const ColumnaValor& v : valores) columnas << v.first;
    Statement st = prepararInsercion(db, tabla, columnas);
    enlazar(st, valores);
    st.run();
    // The id is read right after run, so it is this insert's rowid and not a later insert's.
    return db.lastInsertId();
}

InsertadorFilas::InsertadorFilas(Database& db, const char* tabla,
                                 std::span<const char* const> columnas)
    : db_(&db), st_(prepararInsercion(db, tabla, nombres(columnas))), columnas_(columnas.size()) {}

std::int64_t InsertadorFilas::agregar(std::span<const Valor> valores) {
    // The count is checked before reset and binding, so a wrong row leaves both the statement and
    // the table untouched.
    if (valores.size() != columnas_)
        throw std::invalid_argument("a row's values do not match the insert's columns");
    // The previous row's execution must be reset before rebinding, or the one prepared statement
    // could not run again.
    st_.reset();
    for (std::size_t i = 0; i < valores.size(); ++i) st_.bind(int(i) + 1, valores[i]);
    st_.run();
    return db_->lastInsertId();
}

CargaFilas::CargaFilas(Database& db, const char* tabla, std::span<const char* const> columnas) {
    // On a file each row is inserted at once. On a server, CargaServidor receives both the plain
    // insert text and the COPY text for the same columns.
    if (!db.esServidor()) {
        archivo_.emplace(db, tabla, columnas);
        return;
    }
    const QStringList lista = nombres(columnas);
    servidor_ = std::make_unique<CargaServidor>(
        servidor(db), textoInsercion(tabla, lista),
        QStringLiteral("COPY %1 (%2) FROM STDIN")
            .arg(nombreSql(tabla), lista.join(QStringLiteral(", "))));
}

CargaFilas::~CargaFilas() = default;

void CargaFilas::agregar(std::span<const Valor> valores) {
    if (archivo_)
        archivo_->agregar(valores);
    else
        servidor_->agregar(valores);
}

void CargaFilas::terminar() {
    // On a file nothing is gathered, so there is nothing to send.
    if (servidor_) servidor_->terminar();
}

int ActualizarFila(Database& db, const char* tabla, const char* columnaId, std::int64_t id,
                   const ValoresFila& valores) {
    // With no values there is nothing to SET. The existence query returns 1 or 0, so the result
    // keeps its "rows changed" meaning.
    if (valores.empty()) {
        Statement st = db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1")
                                      .arg(nombreSql(tabla), nombreSql(columnaId)));
        st.bind(1, id);
        return st.step() ? 1 : 0;
    }
    QStringList asignaciones;
    for (std::size_t i = 0; i < valores.size(); ++i)
        asignaciones << QStringLiteral("%1 = ?%2").arg(valores[i].first).arg(i + 1);
    Statement st = db.prepare(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
            .arg(nombreSql(tabla), asignaciones.join(QStringLiteral(", ")), nombreSql(columnaId))
            .arg(valores.size() + 1));
    enlazar(st, valores);
    st.bind(int(valores.size()) + 1, id);
    st.run();
    // This is the number of rows the UPDATE touched: 0 when no row has this id.
    return db.changes();
}

}  // namespace orve
