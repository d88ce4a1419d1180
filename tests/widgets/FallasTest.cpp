// The one error path: Spanish for the user, the failure's own text only where asked, the
// details on standard error, and no failure ever ending the program silently.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "support/Harness.h"
#include "widgets/Fallas.h"

namespace orve {
namespace {

class Fallas : public ::testing::Test {
  protected:
    void SetUp() override { test::dialogos().limpiar(); }
    void TearDown() override { test::dialogos().limpiar(); }
};

TEST_F(Fallas, TheUserReadsTheFixedTextAndTheDescriptionOnlyWhereAsked) {
    const std::runtime_error e("prepare: no such table: CMD");
    testing::internal::CaptureStderr();
    mensajeFalla(QStringLiteral("No se pudo leer la base de datos."), e);
    mensajeFalla(QStringLiteral("No se guardó ningún cambio."), e, Descripcion::Visible,
                 Icono::Ninguno);
    const std::string errores = testing::internal::GetCapturedStderr();

    EXPECT_EQ(test::dialogos().mensajes(),
              QStringList({"No se pudo leer la base de datos.",
                           "No se guardó ningún cambio.\r\nprepare: no such table: CMD"}));
    EXPECT_EQ(test::dialogos().preguntas()[0].icono, Icono::Critico);
    EXPECT_EQ(test::dialogos().preguntas()[1].icono, Icono::Ninguno);
    EXPECT_NE(errores.find("No se pudo leer la base de datos.: prepare: no such table: CMD"),
              std::string::npos)
        << errores;
    EXPECT_NE(errores.find("No se guardó ningún cambio.: prepare: no such table: CMD"),
              std::string::npos)
        << errores;
}

// A handler that lets a failure out (here a button's click) is stopped at the event's delivery:
// the user gets the fixed message, the details go to standard error, and the program goes on.
TEST_F(Fallas, AFailureEscapingAHandlerIsToldAndTheProgramGoesOn) {
    QPushButton boton(QStringLiteral("&Grabar"));
    int clics = 0;
    QObject::connect(&boton, &QPushButton::clicked, [&clics] {
        if (++clics == 1) throw std::runtime_error("step: disk I/O error");
    });
    boton.show();
    testing::internal::CaptureStderr();
    const bool entregado = entregarProtegido([&] {
        QTest::mouseClick(&boton, Qt::LeftButton);
        return true;
    });
    const std::string errores = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(entregado);
    EXPECT_EQ(test::dialogos().mensajes(),
              QStringList{"Ocurrió un error inesperado y la operación no se completó."});
    EXPECT_EQ(test::dialogos().preguntas()[0].icono, Icono::Critico);
    EXPECT_NE(errores.find("step: disk I/O error"), std::string::npos) << errores;

    // The button still works.
    EXPECT_TRUE(entregarProtegido([&] {
        QTest::mouseClick(&boton, Qt::LeftButton);
        return true;
    }));
    EXPECT_EQ(clics, 2);
    EXPECT_EQ(test::dialogos().mensajes().size(), 1);
}

TEST_F(Fallas, EvenAFailureThatIsNoExceptionClassIsTold) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(entregarProtegido([]() -> bool { throw 42; }));
    const std::string errores = testing::internal::GetCapturedStderr();
    EXPECT_EQ(test::dialogos().mensajes(),
              QStringList{"Ocurrió un error inesperado y la operación no se completó."});
    EXPECT_NE(errores.find("orve-tambrilo: "), std::string::npos) << errores;
}

}  // namespace
}  // namespace orve
