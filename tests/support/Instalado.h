#pragma once

#include <QDir>
#include <QTemporaryDir>

#include "platform/Instalacion.h"
#include "support/Entorno.h"

namespace orve::test {

// For one scope the program runs as if installed: its executable's folder is `bin` of a temporary
// tree that holds `share/orve-tambrilo` (with the guide and the font when given), as a package
// unpacked under /usr lays it out.
class ComoInstalado {
  public:
    ComoInstalado() {
        QDir raiz(dir_.path());
        raiz.mkpath(QStringLiteral("bin"));
        raiz.mkpath(QStringLiteral("share/orve-tambrilo"));
        Instalacion::setCarpetaEjecutable(bin());
    }
    ~ComoInstalado() { Instalacion::setCarpetaEjecutable({}); }
    ComoInstalado(const ComoInstalado&) = delete;
    ComoInstalado& operator=(const ComoInstalado&) = delete;

    QString bin() const { return dir_.filePath(QStringLiteral("bin")); }
    QString share() const { return dir_.filePath(QStringLiteral("share/orve-tambrilo")); }

  private:
    QTemporaryDir dir_;
};

}  // namespace orve::test
