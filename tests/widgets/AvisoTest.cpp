// A verdict shown over a form: its messages in order, then back to the tab, grid row and control
// it names.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "support/Harness.h"
#include "widgets/Aviso.h"
#include "widgets/Grilla.h"

namespace orve {
namespace {

class MostrarResultado : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clears scripted dialogs so that mensajes() and preguntas() list only what this test
        // shows.
        test::dialogos().limpiar();
        // Builds a form with two tabs: txtPeriodo on tab 0, and on tab 1 a grid with three rows
        // named SSDBGrid1, the name a verdict uses to point at it.
        auto* capa = new QVBoxLayout(&form);
        solapas = new QTabWidget(&form);
        capa->addWidget(solapas);
        auto* primera = new QWidget;
        auto* capaPrimera = new QVBoxLayout(primera);
        txtPeriodo = new QLineEdit(primera);
        txtPeriodo->setObjectName(QStringLiteral("txtPeriodo"));
        capaPrimera->addWidget(txtPeriodo);
        auto* segunda = new QWidget;
        auto* capaSegunda = new QVBoxLayout(segunda);
        grilla = new Grilla(segunda);
        grilla->setObjectName(QStringLiteral("SSDBGrid1"));
        grilla->setColumnas({ColumnaGrilla{.titulo = QStringLiteral("Actividad")}});
        for (const char* fila : {"uno", "dos", "tres"}) grilla->agregarFila({fila});
        capaSegunda->addWidget(grilla);
        solapas->addTab(primera, QStringLiteral("Liquidación"));
        solapas->addTab(segunda, QStringLiteral("Actividades"));
        // Shown and activated so that focus and the current tab can be asserted afterwards.
        form.show();
        form.activateWindow();
    }
    void TearDown() override { test::dialogos().limpiar(); }

    QWidget form;
    QTabWidget* solapas = nullptr;
    QLineEdit* txtPeriodo = nullptr;
    Grilla* grilla = nullptr;
};

TEST_F(MostrarResultado, AFailureShowsItsMessagesAndSendsTheUserToTheRowAndControlNamed) {
    // The rejection names tab 0, control "SSDBGrid1" and row 2 (the third row, "tres"). The tab
    // deliberately differs from the grid's own tab, 1.
    Resultado r = Rechazo(Error(QStringLiteral("Fecha de inicio no válida")), 0,
                          QStringLiteral("SSDBGrid1"), 2);
    // A notice is put before the error to check that the messages come out in the order they are
    // stored.
    r.avisos.insert(r.avisos.begin(), Noticia(QStringLiteral("Primero")));

    // A rejection returns false, so the caller stays in the form.
    EXPECT_FALSE(mostrarResultado(r, &form));

    EXPECT_EQ(test::dialogos().mensajes(), QStringList({"Primero", "Fecha de inicio no válida"}));
    // The notice is shown with the Exclamacion icon and the error with Critico.
    EXPECT_EQ(test::dialogos().preguntas()[0].icono, Icono::Exclamacion);
    EXPECT_EQ(test::dialogos().preguntas()[1].icono, Icono::Critico);
    // The grid's own tab wins over the tab named: the control must be in view to get the focus.
    EXPECT_EQ(solapas->currentIndex(), 1);
    EXPECT_EQ(grilla->filaActual(), 2);
    // Focus may arrive only after queued events, so the check is retried for up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(grilla->hasFocus(), 30000);
}

TEST_F(MostrarResultado, ATabAloneIsSelectedThroughTheFormsOwnSelector) {
    std::vector<int> pedidas;
    // This verdict names tab 1 and no control. The lambda stands in for the form's own tab
    // selector and records each index it is asked for.
    EXPECT_FALSE(mostrarResultado(Rechazo(Error(QStringLiteral("Falta el período")), 1), &form,
                                  [&](int solapa) {
                                      pedidas.push_back(solapa);
                                      solapas->setCurrentIndex(solapa);
                                  }));
    // The selector is called exactly once, with index 1.
    EXPECT_EQ(pedidas, std::vector<int>{1});
    EXPECT_EQ(solapas->currentIndex(), 1);
}

TEST_F(MostrarResultado, APassingVerdictShowsItsNoticesAndMovesNothing) {
    // Starts from a known tab and row, so a passing verdict can be shown to leave both untouched.
    solapas->setCurrentIndex(0);
    grilla->setFilaActual(1);

    // An approval returns true after showing its notices.
    EXPECT_TRUE(
        mostrarResultado(Aprobado({Plano(QStringLiteral("Se recalculó el saldo"))}), &form));

    EXPECT_EQ(test::dialogos().mensajes(), QStringList{"Se recalculó el saldo"});
    EXPECT_EQ(solapas->currentIndex(), 0);
    EXPECT_EQ(grilla->filaActual(), 1);
}

}  // namespace
}  // namespace orve
