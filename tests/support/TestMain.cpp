// Every test executable starts here: an offscreen QApplication, private settings and data
// folders, and the scripted dialogs, so no test ever touches the user's files or shows a box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/CarpetasPrivadas.h"
#include "support/Harness.h"

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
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
