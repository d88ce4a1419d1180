#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace orve::test {

// For its lifetime, the file or folder `ruta` cannot be written by this thread: its write
// permissions are taken away and, when the tests run as root (who writes anything regardless of
// permissions), the thread gives up the capability to override them. Both come back at the end.
// Capabilities belong to each thread, so the rest of the process keeps its own.
class SoloLectura {
  public:
    explicit SoloLectura(QString ruta)
        : ruta_(std::move(ruta)), permisos_(QFile::permissions(ruta_)) {
        QFile::setPermissions(ruta_, permisos_ & ~(QFile::WriteOwner | QFile::WriteUser |
                                                   QFile::WriteGroup | QFile::WriteOther));
        if (::geteuid() == 0 && ::syscall(SYS_capget, &cabecera_, capacidades_) == 0) {
            __user_cap_data_struct sin[2] = {capacidades_[0], capacidades_[1]};
            sin[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
            restaurar_ = ::syscall(SYS_capset, &cabecera_, sin) == 0;
        }
    }
    ~SoloLectura() {
        if (restaurar_) ::syscall(SYS_capset, &cabecera_, capacidades_);
        QFile::setPermissions(ruta_, permisos_);
    }
    SoloLectura(const SoloLectura&) = delete;
    SoloLectura& operator=(const SoloLectura&) = delete;

  private:
    QString ruta_;
    QFile::Permissions permisos_;
    __user_cap_header_struct cabecera_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capacidades_[2] = {};
    bool restaurar_ = false;
};

}  // namespace orve::test
