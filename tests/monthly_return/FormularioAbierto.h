#pragma once

// The return form opened as the return list opens it, on a taxpayer with registered
// activities, with drivers that type into its boxes and grid cells as the user does.
#include <QApplication>
#include <QClipboard>
#include <memory>

#include "datos/Seleccion.h"
#include "monthly_return/DeclaracionesDePrueba.h"
#include "monthly_return/frmIBG001.h"
#include "support/CajasIBG001.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "widgets/Grilla.h"

namespace orve::test {

// Activities of the nomenclature the taxpayer has registered (codes of these tests only).
struct ActividadPrueba {
    const char* codigo;
    const char* nombre;
    const char* alicuota;
    bool exenta;
};
inline constexpr ActividadPrueba kActividades[] = {
    {"T0001", "CULTIVO DE PRUEBA", "3.5", false},
    {"T0002", "COMERCIO DE PRUEBA", "1", false},
    {"T0003", "SERVICIO EXENTO DE PRUEBA", "3", true},
};

// The return form opened as the return list opens it, on the test taxpayer.
class FormularioDePrueba : public BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        std::tie(idCmd_, idCP01_) = guardarContribuyente(db());
        EstablecerSeleccion(std::int32_t(idCmd_), 30, 0);
    }
    void TearDown() override {
        if (form_) {
            form_->hide();
            form_.reset();
        }
        BaseTemporal::TearDown();
    }

    // The form in `modo`, loaded and shown as the list would leave it.
    frmIBG001& abrir(std::int16_t modo, std::int32_t id = 0) {
        form_ = std::make_unique<frmIBG001>();
        const auto cp01 = std::int32_t(idCP01_);
        EXPECT_TRUE(form_->Form_Load({modo, cp01, {id, id, id, id}, {id, cp01}}));
        form_->show();
        orve::test::activar(form_.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        return *form_;
    }

    std::int64_t idCmd_ = 0, idCP01_ = 0;
    std::unique_ptr<frmIBG001> form_;
};

// The same, with the activities above registered.
class FormularioAbierto : public FormularioDePrueba {
  protected:
    void SetUp() override {
        FormularioDePrueba::SetUp();
        for (const ActividadPrueba& a : kActividades) {
            insertarFila(db(), tabla::Nomencla,
                         {{col::CODIGO, txt(a.codigo)},
                          {col::ACTIVIDAD, txt(a.nombre)},
                          {col::ALICUOTA, imp(a.alicuota)}});
            insertarFila(db(), tabla::CP01_Actividades,
                         {{col::Cuit, txt(kCuitDePrueba)},
                          {col::Id_actividad, txt(a.codigo)},
                          {col::FechaInicio, txt("2000-01-01")},
                          {col::Exento, Valor(std::int64_t(a.exenta ? 1 : 0))}});
        }
    }

    // A new advance of 02/2024 due on Monday 11/03/2024, typed and confirmed: its grid holds the
    // three registered activities in code order.
    frmIBG001& confirmado() {
        auto& f = abrir(0);
        tipear(cajas(f).txtPeriodo, "202402");
        tipear(cajas(f).txtFechaVto, "11032024");
        QTest::keyClick(cajas(f).txtFechaVto, Qt::Key_Return);
        procesar();
        EXPECT_EQ(QApplication::focusWidget(), cajas(f).cmdConfirmar);
        QTest::keyClick(cajas(f).cmdConfirmar, Qt::Key_Return);
        EXPECT_TRUE(f.Confirmado);
        return f;
    }

    static void procesar() { procesarEventos(); }
    bool existe(std::int32_t id) { return filasDe(db(), tabla::Form_Zup3, id) > 0; }

    // Types into a box after giving it the focus (its text selected, as a Tab arrival does).
    static void tipear(QWidget* caja, const QString& texto) {
        caja->setFocus(Qt::TabFocusReason);
        procesar();
        QTest::keyClicks(caja, texto);
    }
    // Leaves a box with Tab, as the user does.
    static void salir(QWidget* caja) {
        QTest::keyClick(caja, Qt::Key_Tab);
        procesar();
    }
    static void escribirYSalir(QWidget* caja, const QString& texto) {
        tipear(caja, texto);
        salir(caja);
    }

    // Types into a grid cell (the first key opens it) and takes the value with Tab.
    void celda(int fila, int col, const QString& texto) {
        Grilla* g = cajas(form_).SSDBGrid1;
        cajas(form_).SSTab1->setCurrentIndex(0);
        g->setFilaActual(fila);
        g->setColumnaActual(col);
        g->setFocus();
        procesar();
        for (QChar c : texto) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        procesar();
    }
    // Leaves the grid for a box of its tab, as a click there would.
    void dejarGrilla() {
        cajas(form_).txtTotalIngrNGrav->setFocus(Qt::MouseFocusReason);
        procesar();
    }
    // Pastes `texto` into the focused widget with Ctrl+V.
    static void pegar(const QString& texto) {
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        procesar();
    }

    // A withholding (or perception) of `monto` stored for the return.
    void guardarRetencion(const char* tablaNombre, std::int64_t zup, const char* monto) {
        insertarFila(db(), tablaNombre,
                     {{col::Zup_ID, Valor(zup)},
                      {col::Per_Concepto, txt("0001-00001234")},
                      {col::Per_Fecha, txt("2024-02-10")},
                      {col::Per_Monto1, imp(monto)}});
    }

    // The program's today: the due date of confirmado(), so every payment date of the tests is
    // on or after it.
    FixedClock reloj_{QDate(2024, 3, 11)};
};

}  // namespace orve::test
