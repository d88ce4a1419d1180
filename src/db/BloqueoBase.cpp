#include "db/BloqueoBase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace orve {
namespace {

QString canonica(const QString& ruta) {
    const QFileInfo info(ruta);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

std::string detalle(const QString& ruta, int error) {
    return (ruta + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)))
        .toStdString();
}

}  // namespace

QString BloqueoBase::rutaBloqueo(const QString& rutaBase) {
    const QFileInfo base(canonica(rutaBase));
    return base.dir().filePath(QLatin1Char('.') + base.fileName() + QStringLiteral(".bloqueo"));
}

BloqueoBase::BloqueoBase(const QString& rutaBase) : rutaBase_(canonica(rutaBase)) {
    const QString ruta = rutaBloqueo(rutaBase_);
    // Close-on-exec: a program started from here (the calculator) must not keep the lock after
    // this one ends.
    fd_ = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                 0600);
    if (fd_ < 0) {
        const int error = errno;
        if (error == EACCES || error == EROFS || error == EPERM)
            throw BaseSoloLectura(detalle(ruta, error));
        throw DbError(detalle(ruta, error));
    }
    int resultado;
    do {
        resultado = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (resultado != 0 && errno == EINTR);
    if (resultado != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK)
            throw BaseEnUso(ruta.toStdString() + ": held by another copy of the program");
        throw DbError(detalle(ruta, error));
    }
}

BloqueoBase::~BloqueoBase() {
    if (fd_ >= 0) ::close(fd_);
}

bool BloqueoBase::esDe(const QString& rutaBase) const {
    return canonica(rutaBase) == rutaBase_;
}

}  // namespace orve
