/*
 * Remembers which database files last had their texts found good, by keeping a notes file in the
 * configuration folder with one line per path: the path, a tab and a print taken from stat.
 * TextosYaComprobados compares the file's current print with its note; RecordarBaseComprobada
 * replaces the path's note with a fresh print and writes the whole notes file again. A file is
 * read whole again whenever its print changes or it has no note.
 */
#include "db/BasesComprobadas.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <optional>

#include "platform/Configuracion.h"

namespace orve {
namespace {

// The notes sit in the same folder as Configuracion::archivo(), under the fixed name
// bases-comprobadas.
QString archivoDeNotas() {
    return QFileInfo(Configuracion::archivo())
        .absoluteDir()
        .filePath(QStringLiteral("bases-comprobadas"));
}

// Device, inode, size, and the modification and change times to the nanosecond.
std::optional<QString> huella(const QString& ruta) {
    struct stat st {};
    // A missing path or anything but a regular file gives no print, so it is never taken as
    // checked and never noted.
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Fields are separated by spaces, and seconds and nanoseconds are joined by a dot, so a change
    // of one nanosecond in either time changes the string.
    return QStringLiteral("%1 %2 %3 %4.%5 %6.%7")
        .arg(qulonglong(st.st_dev))
        .arg(qulonglong(st.st_ino))
        .arg(qlonglong(st.st_size))
        .arg(qlonglong(st.st_mtim.tv_sec))
        .arg(qlonglong(st.st_mtim.tv_nsec))
        .arg(qlonglong(st.st_ctim.tv_sec))
        .arg(qlonglong(st.st_ctim.tv_nsec));
}

// One line per file: its path, a tab, its print.
QStringList leerNotas() {
    QFile f(archivoDeNotas());
    // A notes file that is missing or cannot be read counts as no notes, and every file is then
    // checked whole.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The tab ends the path, so a prefix match for "/a/b" does not take the note of "/a/bc".
QString clave(const QString& ruta) {
    return ruta + QLatin1Char('\t');
}

}  // namespace

bool TextosYaComprobados(const QString& ruta) {
    const std::optional<QString> actual = huella(ruta);
    return actual && leerNotas().contains(clave(ruta) + *actual);
}

void RecordarBaseComprobada(const QString& ruta) {
    const std::optional<QString> actual = huella(ruta);
    if (!actual) return;
    QStringList notas = leerNotas();
    // Any earlier note for the path is dropped, so each path keeps a single line.
    notas.erase(std::remove_if(notas.begin(), notas.end(),
                               [&](const QString& n) { return n.startsWith(clave(ruta)); }),
                notas.end());
    notas << clave(ruta) + *actual;
    const QString archivo = archivoDeNotas();
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    QSaveFile f(archivo);
    // When the file cannot be opened nothing is written, and QSaveFile replaces the old notes only
    // at commit, so a failed write leaves the previous notes whole.
    if (!f.open(QIODevice::WriteOnly)) return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write((notas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    f.commit();
}

}  // namespace orve
