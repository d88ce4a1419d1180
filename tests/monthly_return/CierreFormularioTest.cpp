#include <gtest/gtest.h>

#include <QPointer>
#include <functional>

#include "monthly_return/FormularioAbierto.h"
#include "monthly_return/frmIBG001.h"
#include "return_core/CodigosFormulario.h"
#include "support/Harness.h"
#include "widgets/Grilla.h"

namespace orve {
namespace {

class CierreFormularioTest : public test::FormularioAbierto {};

// The form destroyed with the focus where a leaving rule works on its model (an open grid
// cell, an amount box with a text typed), open or closed first. Its teardown deletes the
// header before the tabs; a signal the grid sends meanwhile (here its focus leaving, sent as the
// header goes) must find no controller left to reach the destroyed model. Under the sanitizer
// build a use of the destroyed model or link fails the test; in the ordinary build it may crash.
TEST_F(CierreFormularioTest, DestruirConElFocoEnUnaCajaConReglaDeSalida) {
    test::RegionalFijo regional;
    const auto celda = [](int fila, char tecla) {
        return [fila, tecla](frmIBG001& f) {
            cajas(f).SSTab1->setCurrentIndex(0);
            cajas(f).SSDBGrid1->setFilaActual(fila);
            cajas(f).SSDBGrid1->setColumnaActual(ibg001::kColBaseImp);
            cajas(f).SSDBGrid1->setFocus();
            procesar();
            QTest::keyClick(QApplication::focusWidget(), tecla);
        };
    };
    const auto caja = [](const char* nombre, const char* texto) {
        return [nombre, texto](frmIBG001& f) {
            cajas(f).SSTab1->setCurrentIndex(0);
            tipear(f.findChild<QLineEdit*>(QString::fromLatin1(nombre)),
                   QString::fromLatin1(texto));
        };
    };
    struct Caso {
        const char* nombre;
        std::function<void(frmIBG001&)> enfocar;
        bool cerrarAntes;  // closed (the close box, "salir sin grabar" answered Sí) first
    } casos[] = {
        {"celda de la grilla abierta", celda(0, '7'), false},
        {"mínimo computable tipeado", caja("txtMinComp", "5"), false},
        {"total gravado tipeado, cerrado primero", caja("txtTotIngeGrav", "12"), true},
        {"celda de la grilla abierta, cerrado primero", celda(1, '3'), true},
    };
    for (const Caso& c : casos) {
        dialogs().limpiar();
        frmIBG001& f = confirmado();
        c.enfocar(f);
        procesar();
        if (c.cerrarAntes) {
            dialogs().responder(Respuesta::Si);
            f.close();
            procesar();
        }
        QPointer<Grilla> grilla = cajas(f).SSDBGrid1;
        QObject::connect(cajas(f).txtPeriodo, &QObject::destroyed, [grilla] {
            if (grilla) emit grilla->focoPerdido();
        });
        form_.reset();
        procesar();
        EXPECT_FALSE(grilla) << c.nombre;
        // The provisional advance the next case confirms again.
        db().prepare("DELETE FROM Form_Zup3").step();
    }
}

// Esc first ends what is open: a cell being typed into gets its value back and the form stays,
// asking nothing. Then it leaves as "&Salir" does, through the same question: No keeps the form
// and the focus where it was, Sí closes it and removes the unsaved advance.
TEST_F(CierreFormularioTest, EscTerminaLaCeldaYDespuesSaleComoSalir) {
    test::RegionalFijo regional;
    const QString salirSinGrabar = "Los datos han cambiado... Desea salir sin grabar?";
    frmIBG001& f = confirmado();
    const std::int32_t provisoria = f.IdDeclaracion;
    Grilla* g = cajas(f).SSDBGrid1;
    cajas(f).SSTab1->setCurrentIndex(0);
    g->setFilaActual(0);
    g->setColumnaActual(ibg001::kColBaseImp);
    g->setFocus();
    procesar();
    for (QChar c : QStringLiteral("5000"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    ASSERT_TRUE(g->editando());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    procesar();
    EXPECT_FALSE(g->editando());
    EXPECT_EQ(g->valor(0, ibg001::kColBaseImp), "");
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(dialogs().preguntas().empty());

    tipear(cajas(f).txtMinComp, "5");
    dialogs().responder(Respuesta::No);
    QTest::keyClick(cajas(f).txtMinComp, Qt::Key_Escape);
    procesar();
    EXPECT_EQ(dialogs().mensajes(), QStringList{salirSinGrabar});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), cajas(f).txtMinComp);
    EXPECT_EQ(cajas(f).txtMinComp->text(), "5");

    dialogs().responder(Respuesta::Si);
    QTest::keyClick(cajas(f).txtMinComp, Qt::Key_Escape);
    procesar();
    EXPECT_EQ(dialogs().mensajes(), (QStringList{salirSinGrabar, salirSinGrabar}));
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(existe(provisoria));
}

}  // namespace
}  // namespace orve
