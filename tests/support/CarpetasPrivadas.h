#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

namespace orve::test {

// Offscreen windows and the settings, data and cache folders inside `home`, so a test or
// benchmark run never shows a window nor touches the user's files. Call before the application
// object exists.
inline void usarCarpetasPrivadas(const QTemporaryDir& home) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(var, (home.path() + QLatin1Char('/') + QLatin1String(var)).toUtf8());
}

}  // namespace orve::test
