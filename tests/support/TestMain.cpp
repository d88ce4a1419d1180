// Every test executable starts here: an offscreen QApplication, private settings and data
// folders, and the scripted dialogs, so no test ever touches the user's files or shows a box.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/Harness.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(var, (home.path() + QLatin1Char('/') + QLatin1String(var)).toUtf8());
    const QString runtime = home.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("ORVE_DB_KEY", orve::test::kClavePrueba);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orve-tambrilo"));
    orve::Dialogs::install(&orve::test::dialogos());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
