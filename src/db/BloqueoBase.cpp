#include "db/BloqueoBase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace orve {
namespace {

std::string detalle(const QString& ruta, int error) {
    return (ruta + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)))
        .toStdString();
}

// Removes the earlier versions' lock file beside `rutaBase` when it is what they left: an empty
// regular file. A copy of one of them still running on the file holds a lock this version does
// not see either way.
void quitarBloqueoAntiguo(const QString& rutaBase) {
    const QByteArray ruta = QFile::encodeName(BloqueoBase::rutaBloqueoAntiguo(rutaBase));
    struct stat st {};
    if (::lstat(ruta.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        ::unlink(ruta.constData());
}

}  // namespace

QString BloqueoBase::rutaBloqueoAntiguo(const QString& rutaBase) {
    const QFileInfo info(rutaBase);
    const QString canonica = info.canonicalFilePath();
    const QFileInfo base(canonica.isEmpty() ? info.absoluteFilePath() : canonica);
    return base.dir().filePath(QLatin1Char('.') + base.fileName() + QStringLiteral(".bloqueo"));
}

BloqueoBase::BloqueoBase(const QString& rutaBase) {
    // Read-only is enough for flock, and the file is never written through this descriptor.
    // Close-on-exec: a program started from here (the calculator) must not keep the lock after
    // this one ends.
    fd_ = ::open(QFile::encodeName(rutaBase).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw DbError(detalle(rutaBase, errno));
    int resultado;
    do {
        resultado = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (resultado != 0 && errno == EINTR);
    if (resultado != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK)
            throw BaseEnUso(rutaBase.toStdString() + ": held by another copy of the program");
        throw DbError(detalle(rutaBase, error));
    }
    quitarBloqueoAntiguo(rutaBase);
}

BloqueoBase::~BloqueoBase() {
    if (fd_ >= 0) ::close(fd_);
}

bool BloqueoBase::esDe(const QString& rutaBase) const {
    struct stat propio {
    }, otro{};
    if (::fstat(fd_, &propio) != 0 || ::stat(QFile::encodeName(rutaBase).constData(), &otro) != 0)
        return false;
    return propio.st_dev == otro.st_dev && propio.st_ino == otro.st_ino;
}

}  // namespace orve
