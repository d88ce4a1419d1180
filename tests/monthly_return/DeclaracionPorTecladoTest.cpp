// The return form from the keyboard alone: its tabs, its grid and its commands reached by keys,
// and a new advance filed by keys from the splash to the print question.
#include <gtest/gtest.h>

#include <QTabBar>

#include "monthly_return/AbrirDeclaraciones.h"
#include "monthly_return/FormularioAbierto.h"
#include "monthly_return/frm_IBG001_Elegir.h"
#include "shell/Arranque.h"
#include "shell/Comandos.h"
#include "shell/Frm_Principal.h"
#include "shell/Inicia.h"
#include "shell/frmlogin.h"
#include "support/Drivers.h"
#include "support/Guion.h"
#include "support/Harness.h"
#include "withholdings/frmRetenciones.h"

namespace orve {
namespace {

using test::FormularioAbierto;
using test::nombreFoco;
using test::tecla;
using test::tipear;

// Every key goes to whatever holds the focus at that moment (test::tecla, test::tipear).
// Typed, then what the typing set going has run.
void escribir(const QString& texto) {
    tipear(texto);
    test::procesarEventos();
}

void tabs(int veces) {
    for (int i = 0; i < veces; ++i) tecla(Qt::Key_Tab);
}

// The window of type T is the active one: the user sees it and types into it.
template <typename T>
T* activa() {
    return qobject_cast<T*>(QApplication::activeWindow());
}

class DeclaracionPorTeclado : public FormularioAbierto {
  protected:
    Grilla* grilla() { return cajas(form_).SSDBGrid1; }
};

// "&Confimar", clicked, leaves the focus where the return is typed first, its frame
// shown: the first line's first cell that takes typing ("Alic."), where a key opens it; under
// "Pago", the payment date.
TEST_F(DeclaracionPorTeclado, ConfirmarDejaElFocoDondeSeEscribePrimero) {
    for (bool pago : {false, true}) {
        SCOPED_TRACE(pago ? "Pago" : "Declaración jurada y pago");
        db().prepare("DELETE FROM Form_Zup3").step();  // the other case's provisional advance
        auto& f = abrir(0);
        tipear(cajas(f).txtPeriodo, "202402");
        tipear(cajas(f).txtFechaVto, "11032024");
        QTest::keyClick(cajas(f).txtFechaVto, Qt::Key_Return);
        procesar();
        if (pago) cajas(f).Option1(2)->click();
        ASSERT_TRUE(cajas(f).cmdConfirmar->isEnabled());
        QTest::mouseClick(cajas(f).cmdConfirmar, Qt::LeftButton);
        procesar();
        ASSERT_TRUE(f.Confirmado);
        EXPECT_TRUE(f.testAttribute(Qt::WA_KeyboardFocusChange));
        if (pago) {
            EXPECT_EQ(cajas(f).SSTab1->currentIndex(), 2);
            EXPECT_EQ(nombreFoco(), "txtfecha1");
            continue;
        }
        EXPECT_EQ(cajas(f).SSTab1->currentIndex(), 0);
        EXPECT_EQ(nombreFoco(), "SSDBGrid1");
        EXPECT_EQ(grilla()->filaActual(), 0);
        EXPECT_EQ(grilla()->columnaActual(), 3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        EXPECT_TRUE(grilla()->editando());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
}

// Tabs reached by Ctrl+Tab, Ctrl+PgDn and their way back, and by their mnemonics; the grid left
// by Tab on its last cell; a button of another tab pressed by its mnemonic.
TEST_F(DeclaracionPorTeclado, LasSolapasLaGrillaYLosBotonesSeAlcanzanConElTeclado) {
    auto& f = confirmado();
    // Tab from the tab bar reaches the grid: no scroll arrows stand between them.
    cajas(f).SSTab1->tabBar()->setFocus(Qt::TabFocusReason);
    tecla(Qt::Key_Tab);
    EXPECT_EQ(nombreFoco(), "SSDBGrid1");

    const struct {
        Qt::Key k;
        Qt::KeyboardModifiers mods;
        int solapa;
        const char* foco;
    } pasos[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1, "txtdato_13"},
        {Qt::Key_PageDown, Qt::ControlModifier, 2, "txtfecha1"},
        {Qt::Key_PageUp, Qt::ControlModifier, 1, "txtdato_13"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0, "SSDBGrid1"},
        {Qt::Key_I, Qt::AltModifier, 2, "txtfecha1"},
        {Qt::Key_D, Qt::AltModifier, 1, "txtdato_13"},
        {Qt::Key_L, Qt::AltModifier, 0, "SSDBGrid1"},
    };
    for (const auto& p : pasos) {
        tecla(p.k, p.mods);
        EXPECT_EQ(cajas(f).SSTab1->currentIndex(), p.solapa) << p.foco;
        EXPECT_EQ(nombreFoco(), QString::fromLatin1(p.foco));
    }

    // The last cell's Tab moves on to the totals.
    tecla(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(grilla()->filaActual(), grilla()->cantidadFilas() - 1);
    tecla(Qt::Key_Tab);
    EXPECT_EQ(nombreFoco(), "txtTotIngeGrav");

    // "&Retenciones", on the balance tab, from the first tab: its tab shows and it opens.
    bool abierto = false;
    test::alAbrirModal<frmRetenciones>([&](frmRetenciones* d) {
        abierto = true;
        d->close();
    });
    tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(test::esperarHasta([&] { return abierto; }));
    // The offscreen platform has no window manager to give the form its activation back.
    orve::test::activar(&f);
    EXPECT_EQ(cajas(f).SSTab1->currentIndex(), 1);
    EXPECT_EQ(nombreFoco(), "cmdRetenciones");
    EXPECT_EQ(cajas(f).txtdato(6)->text(), "0");
}

// A new advance filed from the keyboard alone, from the splash on: no click, no focus given by
// the test, every key to whatever holds the focus. Today is 11/03/2024 (the fixture's clock).
//
// The figures, by hand:
//   lines:     T0001 3,50 % of 100.000,00 = 3.500,00, bonus 700,00, net 2.800,00
//              T0002 1,00 % of  20.000,00 =   200,00,                net   200,00
//              T0003 (exempt) left at zero
//   totals:    taxed 120.000,00, not taxed 3.000,00, tax 3.700,00, bonus on the tax 700,00
//   balance:   withholdings 2 rows, 45,00 + 55,50 = 100,50; earlier credit 100,00; other
//              payments 50,00: the taxpayer's side 700,00 + 100,50 + 100,00 + 50,00 = 950,50,
//              the province's 3.700,00, to pay 3.700,00 - 950,50 = 2.749,50
//   payment:   due 11/03/2024, paid 15/03/2024: 4 days at 0,066 % a day on 2.749,50 = 7,25868,
//              interest 7,26; total to deposit 2.756,76
TEST_F(DeclaracionPorTeclado, UnAnticipoNuevoSoloConElTeclado) {
    test::RegionalFijo regional;
    // The main window opens the return list as the program wires it, for this test only.
    struct Cableado {
        std::function<void(QWidget*)> antes = comandos().abrirDeclaraciones;
        Cableado() { comandos().abrirDeclaraciones = AbrirDeclaraciones; }
        ~Cableado() { comandos().abrirDeclaraciones = antes; }
    } cableado;
    const QString ruta = rutaBase();     // the database the user names in the login
    dialogs().responder(Respuesta::No);  // "Desea Imprimir el Formulario?"

    test::Guion guion(120000);
    // The splash, while it shows (it may already have closed by itself on a slow machine).
    guion.paso(
        "el splash", [] { return activa<Inicia>() || activa<frmlogin>(); },
        [] {
            if (activa<Inicia>()) tecla(Qt::Key_Space);
        });
    guion.paso(
        "el login", [] { return activa<frmlogin>(); },
        [ruta] {
            EXPECT_EQ(nombreFoco(), "txtUsuario");  // the path is filled
            tecla(Qt::Key_Backtab, Qt::ShiftModifier);
            escribir(ruta);  // over the selected default path
            tecla(Qt::Key_Tab);
            escribir("ADMIN");
            tecla(Qt::Key_Tab);
            escribir("admin");
            tecla(Qt::Key_Return);
        });
    guion.paso(
        "la ventana principal", [] { return activa<Frm_Principal>(); },
        [] { tecla(Qt::Key_I, Qt::AltModifier); });  // "&IBG001"
    guion.paso(
        "la lista de declaraciones", [] { return activa<frm_IBG001_Elegir>(); },
        [] { tecla(Qt::Key_N, Qt::AltModifier); });  // "&Nuevo Per."
    guion.paso(
        "la cabecera", [] { return activa<frmIBG001>(); },
        [] {
            EXPECT_EQ(nombreFoco(), "txtPeriodo");
            escribir("202402");
            tecla(Qt::Key_Return);
            escribir("11032024");
            tecla(Qt::Key_Return);
            EXPECT_EQ(nombreFoco(), "cmdConfirmar");
            tecla(Qt::Key_Return);  // "&Confimar"
        });
    guion.paso(
        "las actividades y los totales",
        [] { return activa<frmIBG001>() && activa<frmIBG001>()->Confirmado; },
        [] {
            auto* f = activa<frmIBG001>();
            // "&Confimar" put the focus in the first line's first cell that takes typing,
            // "Alic.", with its frame shown.
            EXPECT_EQ(nombreFoco(), "SSDBGrid1");
            EXPECT_EQ(cajas(f).SSDBGrid1->filaActual(), 0);
            EXPECT_EQ(cajas(f).SSDBGrid1->columnaActual(), 3);
            EXPECT_TRUE(f->testAttribute(Qt::WA_KeyboardFocusChange));
            tecla(Qt::Key_Tab);  // to the first line's "Base Imp."
            escribir("100000");
            tecla(Qt::Key_Return);  // taken: "Impuesto"
            tecla(Qt::Key_Tab);
            escribir("700");  // "Bonif."
            tecla(Qt::Key_Return);
            tabs(6);  // the second line's "Base Imp."
            escribir("20000");
            tecla(Qt::Key_Return);
            // On to the last cell; its Tab leaves the grid for the totals.
            tabs(12);
            EXPECT_EQ(nombreFoco(), "SSDBGrid1");
            tecla(Qt::Key_Tab);
            EXPECT_EQ(nombreFoco(), "txtTotIngeGrav");
            EXPECT_EQ(cajas(f).txtTotIngeGrav->text(), "120.000,00");
            tecla(Qt::Key_Tab);
            escribir("3000");                         // "Total Ingr. no Gravados"
            tecla(Qt::Key_Tab, Qt::ControlModifier);  // the balance tab
            EXPECT_EQ(cajas(f).SSTab1->currentIndex(), 1);
            EXPECT_EQ(nombreFoco(), "txtdato_13");
            escribir("100");
            tecla(Qt::Key_Return);
            escribir("50");
            tecla(Qt::Key_R, Qt::AltModifier);  // "&Retenciones"
        });
    guion.paso(
        "las retenciones", [] { return activa<frmRetenciones>(); },
        [] {
            EXPECT_EQ(nombreFoco(), "txtFecha");
            // Date, invoice, amount, amount withheld, no agent number, agent, its CUIT, then Enter
            // on "&Guardar"; the second date typed right after the first save.
            const QStringList filas[] = {
                {"15022024", "FAC 1", "1000", "45", "", "AGENTE SA", "30500010912"},
                {"20022024", "FAC 2", "2000", "55,5", "", "AGENTE SA", "30500010912"},
            };
            for (const QStringList& fila : filas) {
                for (const QString& t : fila) {
                    escribir(t);
                    tecla(Qt::Key_Return);
                }
                EXPECT_EQ(nombreFoco(), "cmdGuardar");
                tecla(Qt::Key_Return);
                EXPECT_EQ(nombreFoco(), "txtFecha");
            }
            tecla(Qt::Key_S, Qt::AltModifier);  // "&Salir"
        });
    guion.paso(
        "el pago y grabar",
        [] { return activa<frmIBG001>() && cajas(activa<frmIBG001>()).txtdato(6)->text() == "2"; },
        [] {
            auto* f = activa<frmIBG001>();
            EXPECT_EQ(cajas(f).txtdato(7)->text(), "100,50");
            tecla(Qt::Key_Tab, Qt::ControlModifier);  // the payment tab
            EXPECT_EQ(nombreFoco(), "txtfecha1");
            escribir("15032024");
            tecla(Qt::Key_Return);
            tecla(Qt::Key_G, Qt::AltModifier);  // "&Grabar"
        });
    guion.paso(
        "la pregunta de imprimir",
        [] {
            const auto& preguntas = test::dialogos().preguntas();
            return !preguntas.empty() && preguntas.back().texto == "Desea Imprimir el Formulario?";
        },
        [] {
            auto* f = activa<frmIBG001>();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->Grabado);
            tecla(Qt::Key_S, Qt::AltModifier);  // "&Salir": saved, it closes at once
        });
    guion.paso(
        "de vuelta en la lista", [] { return activa<frm_IBG001_Elegir>(); },
        // The road ends here: the list, which has no "&Salir", is left with Esc.
        [] { tecla(Qt::Key_Escape); });
    guion.iniciar();

    std::unique_ptr<Frm_Principal> principal = Arrancar();
    ASSERT_TRUE(principal) << guion.pendiente().toStdString();
    principal->showMaximized();  // as the program does once the login has closed
    const bool completo = guion.esperar();
    principal->close();
    ASSERT_TRUE(completo) << guion.pendiente().toStdString();

    ASSERT_EQ(dialogs().mensajes(), QStringList{"Desea Imprimir el Formulario?"});
    Statement zup = db().prepare(
        "SELECT Zup_ID, \"Zup_Año\", Zup_Mes, Zup_Fh_Vto, Zup_Fecha_Pago, Zup_Provisional "
        "FROM Form_Zup3");
    ASSERT_TRUE(zup.step());
    const std::int64_t id = zup.integer(0);
    EXPECT_EQ(zup.text(1), "2024");
    EXPECT_EQ(zup.text(2), "02");
    EXPECT_EQ(zup.text(3), "2024-03-11");
    EXPECT_EQ(zup.text(4), "2024-03-15");
    EXPECT_EQ(zup.integer(5), 0);
    EXPECT_FALSE(zup.step()) << "one return only";

    auto importe = [&](const char* columna) {
        Statement s = db().prepare(
            QStringLiteral("SELECT %1 FROM Form_Zup3 WHERE Zup_ID = ?1").arg(nombreSql(columna)));
        s.bind(1, id);
        s.step();
        return s.optInteger(0);
    };
    const struct {
        const char* columna;
        const char* valor;
    } montos[] = {
        {col::Zup_Gravado, "120000"},
        {col::Zup_No_Gravado, "3000"},
        {col::Zup_TotalImpuesto, "3700"},
        {col::Zup_BonifSobr, "700"},
        {col::Zup_Bon_Cont, "700"},
        {col::Zup_Retencion_NumReg, "2"},
        {col::Zup_Retenciones, "100.50"},
        {col::Zup_Saldo_Contrib, "100"},
        {col::Zup_Otros, "50"},
        {col::Zup_SubTotal_QIV, "3700"},
        {col::Zup_Saldo_QIV, "2749.50"},
        {col::Zup_Interes, "7.26"},
        {col::Zup_Total_Depositar, "2756.76"},
    };
    for (const auto& m : montos) {
        const bool cantidad = QLatin1String(m.columna) == QLatin1String(col::Zup_Retencion_NumReg);
        EXPECT_EQ(importe(m.columna), cantidad ? QString::fromLatin1(m.valor).toLongLong()
                                               : Importe::de(m.valor).unidades())
            << m.columna;
    }

    Statement lineas = db().prepare(
        "SELECT ZupAct_Codigo, ZupAct_BaseImp, ZupAct_Impuesto, ZupAct_Bonif, ZupAct_ImpoNeto "
        "FROM Form_Zup3_Act WHERE Zup_ID = ?1 AND ZupAct_Codigo <> '' ORDER BY ZupAct_ID");
    lineas.bind(1, id);
    QStringList leidas;
    while (lineas.step()) {
        QStringList l{lineas.text(0)};
        for (int i = 1; i < 5; ++i)
            l << (lineas.isNull(i) ? QString()
                                   : Importe::desdeUnidades(lineas.integer(i)).formatear(2));
        leidas << l.join('|');
    }
    EXPECT_EQ(leidas,
              (QStringList{"T0001|100.000,00|3.500,00|700,00|2.800,00",
                           "T0002|20.000,00|200,00|0,00|200,00", "T0003|0,00|0,00|0,00|0,00"}));

    Statement retenciones = db().prepare(
        "SELECT Per_Fecha, Per_Concepto, Per_Monto, Per_Monto1, Per_Responsable, Per_CUIT "
        "FROM Retenciones WHERE Zup_ID = ?1 ORDER BY Per_ID");
    retenciones.bind(1, id);
    QStringList filas;
    while (retenciones.step())
        filas << QStringList{retenciones.text(0),
                             retenciones.text(1),
                             Importe::desdeUnidades(retenciones.integer(2)).formatear(2),
                             Importe::desdeUnidades(retenciones.integer(3)).formatear(2),
                             retenciones.text(4),
                             retenciones.text(5)}
                     .join('|');
    EXPECT_EQ(filas, (QStringList{"2024-02-15|FAC 1|1.000,00|45,00|AGENTE SA|30-50001091-2",
                                  "2024-02-20|FAC 2|2.000,00|55,50|AGENTE SA|30-50001091-2"}));
}

}  // namespace
}  // namespace orve
