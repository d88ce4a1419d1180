#pragma once

#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QtGlobal>

namespace orve::test {

// The smallest screen the program serves.
inline constexpr QSize kPantallaMinima(1024, 768);

// Gives the offscreen platform that screen at 96 dpi (its own is 800 × 600), so the tests lay
// windows out as on the smallest real screen. A real display keeps its own screen. Call before
// the application object exists.
inline void usarPantallaMinima(const QTemporaryDir& home) {
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
    const QString ruta = home.filePath(QStringLiteral("pantalla.json"));
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return;
    archivo.write(QStringLiteral(R"({"screens": [{"name": "pantalla", "x": 0, "y": 0,
                                    "width": %1, "height": %2, "logicalDpi": 96,
                                    "logicalBaseDpi": 96, "dpr": 1}]})")
                      .arg(kPantallaMinima.width())
                      .arg(kPantallaMinima.height())
                      .toUtf8());
    archivo.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + ruta).toUtf8());
}

}  // namespace orve::test
