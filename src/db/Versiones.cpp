/*
 * Keeps rows that several desks edit from being written over. ActualizarVersionada writes the
 * caller's columns together with the next version, this connection's name and a time mark, in one
 * UPDATE that only matches the row while it still has the version that was read. When nothing
 * changes, ComprobarVersion reads the row again through leerEstado and tells a save by another
 * desk (it throws GuardadoPorOtro with who and when) from a row that is gone. MarcaDeGuardado and
 * LeerMarcaDeGuardado share one text format, so the marks that saves store read back as dates.
 */
#include "db/Versiones.h"

#include "platform/Clock.h"

namespace orve {
namespace {

// Used to write marks, read them back and word the exception. If it changes, marks already stored
// in this form no longer read back, and LeerMarcaDeGuardado then gives nullopt.
const QString kFormatoMarca = QStringLiteral("yyyy-MM-dd hh:mm:ss");

struct Estado {
    std::int64_t version = 0;
    UltimoGuardado ultimo;
};

std::optional<Estado> leerEstado(Database& db, const ColumnasVersion& c, std::int64_t id) {
    Statement st = db.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?1")
                                  .arg(nombreSql(c.version), nombreSql(c.por), nombreSql(c.en),
                                       nombreSql(c.tabla), nombreSql(c.id)));
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    // A Null version reads as 0, the same as the UPDATE's COALESCE, so a row never saved since the
    // column exists matches version 0.
    return Estado{st.optInteger(0).value_or(0), {st.text(1), LeerMarcaDeGuardado(st.text(2))}};
}

}  // namespace

GuardadoPorOtro::GuardadoPorOtro(UltimoGuardado ultimo)
    : DbError(QStringLiteral("the row was saved by %1 at %2 after it was read")
                  .arg(ultimo.quien,
                       ultimo.cuando ? ultimo.cuando->toString(kFormatoMarca) : QStringLiteral("?"))
                  .toStdString(),
              0),
      ultimo_(std::move(ultimo)) {}

QString OtroUsuarioGuardo(const UltimoGuardado& ultimo, const QString& que) {
    QString texto = QStringLiteral("Otro usuario");
    if (!ultimo.quien.isEmpty()) texto += QStringLiteral(" (%1)").arg(ultimo.quien);
    texto += QStringLiteral(" guardó ") + que;
    if (ultimo.cuando)
        texto += QStringLiteral(" el %1 a las %2")
                     .arg(ultimo.cuando->toString(QStringLiteral("dd/MM/yyyy")),
                          ultimo.cuando->toString(QStringLiteral("hh:mm")));
    return texto;
}

QString MarcaDeGuardado() {
    return Clock::instance().now().toString(kFormatoMarca);
}

std::optional<QDateTime> LeerMarcaDeGuardado(const QString& marca) {
    const QDateTime t = QDateTime::fromString(marca, kFormatoMarca);
    if (!t.isValid()) return std::nullopt;
    return t;
}

ValoresFila ValoresVersionNueva(Database& db, const ColumnasVersion& c) {
    return {columnaValor(c.version, std::int64_t(0)), columnaValor(c.por, db.quien()),
            columnaValor(c.en, MarcaDeGuardado())};
}

std::optional<std::int64_t> ActualizarVersionada(Database& db, const ColumnasVersion& c,
                                                 std::int64_t id, std::int64_t version,
                                                 const ValoresFila& valores) {
    ValoresFila todos = valores;
    todos.push_back(columnaValor(c.version, version + 1));
    todos.push_back(columnaValor(c.por, db.quien()));
    todos.push_back(columnaValor(c.en, MarcaDeGuardado()));
    QStringList asignaciones;
    for (std::size_t i = 0; i < todos.size(); ++i)
        asignaciones << QStringLiteral("%1 = ?%2").arg(todos[i].first).arg(i + 1);
    const int n = int(todos.size());
    Statement st = db.prepare(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4 AND COALESCE(%5, 0) = ?%6")
            .arg(nombreSql(c.tabla), asignaciones.join(QStringLiteral(", ")), nombreSql(c.id))
            .arg(n + 1)
            .arg(nombreSql(c.version))
            .arg(n + 2));
    for (int i = 0; i < n; ++i) st.bind(i + 1, todos[std::size_t(i)].second);
    st.bind(n + 1, id);
    st.bind(n + 2, version);
    st.run();
    // A row changed only if both the id and the version matched, so the save went through and the
    // row now has version + 1.
    if (db.changes() > 0) return version + 1;
    // Another connection saved the row since it was read (GuardadoPorOtro), or deleted it.
    ComprobarVersion(db, c, id, version);
    return std::nullopt;
}

bool ComprobarVersion(Database& db, const ColumnasVersion& c, std::int64_t id,
                      std::int64_t version) {
    // The row is gone: false, and nothing is thrown.
    const std::optional<Estado> estado = leerEstado(db, c, id);
    if (!estado) return false;
    // The row stands at another version, so another connection saved it since it was read. The
    // exception carries who saved it and when, as the row records them.
    if (estado->version != version) throw GuardadoPorOtro(estado->ultimo);
    return true;
}

}  // namespace orve
