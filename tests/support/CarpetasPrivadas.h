#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

namespace orve::test {

// Offscreen windows and the settings, data and cache folders inside `home`, so a test or
// benchmark run never shows a window nor touches the user's files. Call before the application
// object exists. With ORVE_PANTALLA_REAL set, the windows go to the platform and display the
// environment names instead: a run on its own X server (tests/support/en-xvfb).
inline void usarCarpetasPrivadas(const QTemporaryDir& home) {
    if (qEnvironmentVariableIsEmpty("ORVE_PANTALLA_REAL")) qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(var, (home.path() + QLatin1Char('/') + QLatin1String(var)).toUtf8());
}

}  // namespace orve::test
