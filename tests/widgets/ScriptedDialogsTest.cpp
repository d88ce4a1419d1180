// The strict scripted dialogs every test runs with: a question nobody scripted, an answer that is
// no button of its box and an answer left unused each fail the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/Harness.h"

namespace orve {
namespace {

TEST(ScriptedDialogsEstricto, FailsOnAnUnscriptedQuestionInputOrFileDialog) {
    EXPECT_NONFATAL_FAILURE(preguntaSiNo(QStringLiteral("¿Seguro?")),
                            "unscripted question: \"¿Seguro?\"");
    EXPECT_NONFATAL_FAILURE(Dialogs::instancia().entrada(QStringLiteral("Número")),
                            "unscripted input box");
    EXPECT_NONFATAL_FAILURE(Dialogs::instancia().abrirArchivo(QStringLiteral("Abrir"), {}),
                            "unscripted open-file dialog");
    // A box with only OK is no question.
    mensajeError(QStringLiteral("Base Incorrecta"));
    EXPECT_EQ(test::dialogos().mensajes().size(), 2);
}

TEST(ScriptedDialogsEstricto, FailsOnAnAnswerThatIsNoButtonOrLeftUnused) {
    test::dialogos().responder(Respuesta::Aceptar);
    EXPECT_NONFATAL_FAILURE(preguntaSiNo(QStringLiteral("¿Seguro?")), "is no button of");
    // An OK box never takes the answer meant for the next question.
    test::dialogos().responder(Respuesta::No);
    mensajeError(QStringLiteral("Aviso"));
    EXPECT_FALSE(preguntaSiNo(QStringLiteral("¿Seguro?")));
    test::dialogos().responder(Respuesta::Si);
    EXPECT_NONFATAL_FAILURE(test::dialogos().verificarRespuestasUsadas(), "never used: Sí");
}

TEST(ScriptedDialogsEstricto, ATestMayTurnItOff) {
    test::dialogos().setEstricto(false);
    test::dialogos().responder(Respuesta::No);
    EXPECT_FALSE(preguntaSiNo(QStringLiteral("a")));
    EXPECT_TRUE(preguntaSiNo(QStringLiteral("b")));  // the default button
    test::dialogos().responder(Respuesta::No);       // left unused
}

}  // namespace
}  // namespace orve
