/*
 * Gives each database file an identity: a 16-hex-digit code kept in one row together with the
 * path, device and inode it was last recorded at. AsignarIdentidad compares that row with the file
 * it is opened from. A file at its recorded path, or moved while keeping its device and inode,
 * keeps the code; a copy gets a new one. ComprobarIdentidadPropia refuses a table that holds more
 * than one row or a code not of that form. ConservarIdentidad writes a kept identity into a
 * replacing file under the path it will be used from.
 */
#include "db/IdentidadBase.h"

#include <sys/stat.h>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdint>

#include "db/BasePropia.h"
#include "db/Columnas.h"
#include "db/Database.h"

namespace orve {
namespace {

struct Lugar {
    QString ruta;
    std::int64_t dispositivo = 0;
    std::int64_t nodo = 0;
};

// The device and inode `ruta` names (links followed); false when nothing is there.
bool lugarDe(const QString& ruta, Lugar& lugar) {
    // stat follows links, so a symbolic link and its target give the same device and inode.
    struct stat st {};
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0) return false;
    lugar.ruta = ruta;
    lugar.dispositivo = std::int64_t(st.st_dev);
    lugar.nodo = std::int64_t(st.st_ino);
    return true;
}

bool mismoArchivo(const Lugar& a, const Lugar& b) {
    return a.dispositivo == b.dispositivo && a.nodo == b.nodo;
}

// Sixteen hexadecimal digits from the system's random source: unique among a user's databases,
// and short enough to stand in a copy's name.
QString identidadNueva() {
    // 64 random bits printed in lowercase base 16 and zero-padded to 16 digits, which is exactly
    // the form ComprobarIdentidadPropia accepts.
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16,
                                    QLatin1Char('0'));
}

void grabar(Database& db, const QString& identidad, const Lugar& lugar) {
    // The delete and the insert share one transaction, so the table keeps exactly one row and a
    // failure leaves the previous one.
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM %1").arg(nombreSql(tabla::Identidad)).toUtf8().constData());
    db.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?1, ?2, ?3, ?4)")
                   .arg(nombreSql(tabla::Identidad), nombreSql(col::Ide_Codigo),
                        nombreSql(col::Ide_Ruta), nombreSql(col::Ide_Dispositivo),
                        nombreSql(col::Ide_Nodo)))
        .bindAll(identidad, lugar.ruta, lugar.dispositivo, lugar.nodo)
        .run();
    tx.commit();
}

}  // namespace

QString LeerIdentidad(Database& db) {
    Statement hay = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    hay.bind(1, nombreSql(tabla::Identidad));
    // A file without the table reads as having no identity, which is the empty string.
    if (!hay.step()) return {};
    Statement st = db.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1")
                                  .arg(nombreSql(col::Ide_Codigo), nombreSql(tabla::Identidad)));
    return st.step() ? st.text(0) : QString();
}

QString AsignarIdentidad(Database& db) {
    Lugar aqui;
    if (!lugarDe(db.path(), aqui))
        throw DbError(db.path().toStdString() + ": the database file is not there");
    QString identidad;
    Lugar registrado;
    {
        Statement st = db.prepare(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY rowid "
                                                 "LIMIT 1")
                                      .arg(nombreSql(col::Ide_Codigo), nombreSql(col::Ide_Ruta),
                                           nombreSql(col::Ide_Dispositivo),
                                           nombreSql(col::Ide_Nodo), nombreSql(tabla::Identidad)));
        if (st.step()) {
            identidad = st.text(0);
            registrado.ruta = st.text(1);
            registrado.dispositivo = st.integer(2);
            registrado.nodo = st.integer(3);
        }
    }
    // Same path and same file means nothing has changed and nothing is written.
    if (!identidad.isEmpty() && registrado.ruta == aqui.ruta && mismoArchivo(registrado, aqui))
        return identidad;
    // The file the identity was seen on: the one at its path, or, when nothing is there, the one
    // of its device and inode.
    Lugar enLaRutaRegistrada;
    const Lugar& visto =
        lugarDe(registrado.ruta, enLaRutaRegistrada) ? enLaRutaRegistrada : registrado;
    // If the recorded path now holds a different file (the original beside a copy), or the device
    // and inode differ, the code is new. A file renamed on its device keeps its inode and so keeps
    // its code.
    if (identidad.isEmpty() || !mismoArchivo(visto, aqui)) identidad = identidadNueva();
    // This is written even when the code is kept, so the row records where the file now is.
    grabar(db, identidad, aqui);
    return identidad;
}

void ComprobarIdentidadPropia(Database& db) {
    Statement hay = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    hay.bind(1, nombreSql(tabla::Identidad));
    if (!hay.step()) return;
    // LIMIT 2 is enough to find a second row without reading them all.
    Statement st = db.prepare(QStringLiteral("SELECT %1, typeof(%1) FROM %2 ORDER BY rowid LIMIT 2")
                                  .arg(nombreSql(col::Ide_Codigo), nombreSql(tabla::Identidad)));
    static const QRegularExpression forma(QStringLiteral("^[0-9a-f]{16}$"));
    for (int fila = 0; st.step(); ++fila) {
        const QString codigo = st.text(0);
        // The type is checked as well as the text, because an integer of 16 decimal digits would
        // also match the pattern when read as text.
        if (fila > 0 || st.text(1) != QLatin1String("text") || !forma.match(codigo).hasMatch())
            throw BaseAjena(BaseAjena::Motivo::Identidad,
                            (db.path() + QStringLiteral(": %1 holds what the program does not "
                                                        "make: %2")
                                             .arg(QLatin1String(tabla::Identidad), codigo.left(40)))
                                .toStdString());
    }
}

void ConservarIdentidad(Database& reemplazo, const QString& identidad, const QString& ruta) {
    // When the replaced file had no identity, there is nothing to carry over.
    if (identidad.isEmpty()) return;
    Lugar lugar;
    if (!lugarDe(reemplazo.path(), lugar))
        throw DbError(reemplazo.path().toStdString() + ": the replacing file is not there");
    // The device and inode are the replacing file's own, and the path is the one it will be used
    // from. Once the file sits there, AsignarIdentidad finds everything matching and keeps the
    // code.
    lugar.ruta = ruta;
    grabar(reemplazo, identidad, lugar);
}

}  // namespace orve
