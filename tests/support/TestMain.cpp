// Every test executable starts here: an offscreen QApplication, private settings and data
// folders, and the scripted dialogs, so no test ever touches the user's files or shows a box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "db/Clave.h"
#include "support/CarpetasPrivadas.h"
#include "support/Harness.h"
#include "support/PantallaDePrueba.h"
#include "widgets/Pantalla.h"

namespace {

// Each test starts with strict scripted dialogs and nothing scripted, and fails when it ends with
// a scripted answer nobody asked for or still watching for a modal window: nothing a test left
// waiting reaches the next one.
class DialogosPorPrueba : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        orve::test::dialogos().setEstricto(true);
        orve::test::dialogos().limpiar();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        orve::test::dialogos().verificarRespuestasUsadas();
        orve::test::terminarEsperasDeModal();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    const QString runtime = home.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("ORVE_DB_KEY", orve::test::kClavePrueba);
    // Hundreds of passwords are stored by the tests: hashed at the minimum cost, not the
    // program's.
    orve::establecerCosteClave(orve::CosteClave::MinimoParaPruebas);
    orve::test::usarPantallaMinima(home);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orve-tambrilo"));
    orve::EstablecerFuenteAplicacion();
    orve::EstablecerPaletaAplicacion();
    orve::Dialogs::instalar(&orve::test::dialogos());
    // As the program's main: a modal window that closes gives the keyboard back.
    orve::DevolverTecladoAlCerrar();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DialogosPorPrueba);
    return RUN_ALL_TESTS();
}
