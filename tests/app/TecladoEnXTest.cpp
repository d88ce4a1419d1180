// The keyboard as a person's keys reach the program: through the X server of a real display with
// a window manager (tests/support/en-xvfb), sent by xdotool. The server delivers each press and
// release to whatever window holds its focus at that moment and the window manager decides which
// window is active, so a key lost between two windows, or a window left inactive, shows here as
// it does on a desktop. QTest's keys, delivered inside the program, cannot show either. On the
// offscreen platform these tests are skipped.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QProcess>

#include "monthly_return/FormularioAbierto.h"
#include "monthly_return/frm_IBG001_Elegir.h"
#include "shell/Arranque.h"
#include "shell/Frm_Id_Contrib.h"
#include "shell/Frm_Principal.h"
#include "shell/Inicia.h"
#include "shell/frmlogin.h"
#include "support/Guion.h"
#include "withholdings/frmRetenciones.h"

namespace orve {
namespace {

#define SOLO_EN_PANTALLA_X()                                                         \
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {                  \
        GTEST_SKIP() << "keys through an X server: run under tests/support/en-xvfb"; \
    }

// Keys through the X server (XTest), to the window that holds its focus: xdotool key ctrl+Tab,
// xdotool type ADMIN. Returns once the server has them; the program reads them from its event
// loop afterwards, in order.
void teclasX(const QStringList& argumentos) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), argumentos);
    ASSERT_TRUE(xdotool.waitForFinished(-1)) << xdotool.errorString().toStdString();
    EXPECT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}
void teclaX(const char* tecla) {
    teclasX({QStringLiteral("key"), QString::fromLatin1(tecla)});
}

// The window of type T is the active one, for the program and for the window manager alike.
template <typename T>
T* activa() {
    return dynamic_cast<T*>(QApplication::activeWindow());
}

QString nombreFoco() {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// What the user had before them when a road stopped: the active window and the focus.
std::string enPantalla() {
    const QWidget* activa = QApplication::activeWindow();
    return (QStringLiteral(" (activa: ") +
            (activa ? QString::fromLatin1(activa->metaObject()->className())
                    : QStringLiteral("ninguna")) +
            QStringLiteral(", foco: ") + nombreFoco() + QLatin1Char(')'))
        .toStdString();
}

// ---- the splash, the login and the main window ------------------------------------------------

// The key that closes the splash is taken by the splash only: then ADMIN typed in the login
// reaches it whole, and Space on "Alta" in the main window opens the new taxpayer's window.
// Each of Space, Enter and a letter, ten times.
class TeclaDelSplash : public test::BaseTemporal,
                       public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

TEST_P(TeclaDelSplash, NoSeComeNingunaTeclaDelLoginNiDeLaVentanaPrincipal) {
    SOLO_EN_PANTALLA_X();
    const char* tecla = std::get<0>(GetParam());
    const QString ruta = rutaBase();
    QString usuario;

    test::Guion ingreso(60000);
    ingreso.paso(
        "el splash",
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* splash = qobject_cast<Inicia*>(w); splash && splash->isVisible())
                    splash->Timer1()->stop();  // it closes by the key, not by its clock
            return activa<Inicia>() != nullptr;
        },
        [tecla] { teclaX(tecla); });
    ingreso.paso(
        "el login", [] { return activa<frmlogin>() && nombreFoco() == "txtUsuario"; },
        [ruta] {
            activa<frmlogin>()->txtBase->setText(ruta);
            teclasX({"type", "ADMIN"});
            teclaX("Tab");
        });
    ingreso.paso(
        "la clave",
        [] { return activa<frmlogin>() && activa<frmlogin>()->txtContrasena->hasFocus(); },
        [&usuario] {
            usuario = activa<frmlogin>()->txtUsuario->text();
            teclasX({"type", "admin"});
            teclaX("Return");
        });
    ingreso.paso(
        "el ingreso aceptado",
        [] { return !qobject_cast<frmlogin*>(QApplication::activeModalWidget()); }, [] {});
    ingreso.iniciar();
    std::unique_ptr<Frm_Principal> principal = Arrancar();
    ASSERT_TRUE(ingreso.esperar()) << ingreso.pendiente().toStdString() << enPantalla();
    EXPECT_EQ(usuario, "ADMIN");
    ASSERT_TRUE(principal) << dialogs().ultimoMensaje().toStdString();

    bool alta = false;
    test::Guion enLaPrincipal(60000);
    enLaPrincipal.paso(
        "la ventana principal", [] { return activa<Frm_Principal>() != nullptr; },
        [&principal] {
            principal->Cmd_Alta->setFocus(Qt::TabFocusReason);
            teclaX("space");
        });
    enLaPrincipal.paso(
        "el alta", [] { return activa<Frm_Id_Contrib>() != nullptr; },
        [&alta] {
            alta = true;
            activa<Frm_Id_Contrib>()->reject();
        });
    enLaPrincipal.iniciar();
    principal->showMaximized();  // as the program does once the login has closed
    const bool completo = enLaPrincipal.esperar();
    principal->close();
    EXPECT_TRUE(completo) << enLaPrincipal.pendiente().toStdString() << enPantalla();
    EXPECT_TRUE(alta);
}

INSTANTIATE_TEST_SUITE_P(EnX, TeclaDelSplash,
                         ::testing::Combine(::testing::Values("space", "Return", "a"),
                                            ::testing::Range(1, 11)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// ---- the focus after a dialog and a form close -------------------------------------------------

// From the return list: "&Modificar", a real edit on the balance tab, "&Retenciones" opened and
// closed with its "&Salir" (or not opened), then the form's "&Salir" and "Sí" to its question.
// The list is then the active window again with the focus on the row it had: the next key acts.
class FocoTrasCerrar : public test::FormularioAbierto, public ::testing::WithParamInterface<bool> {
  protected:
    QtDialogs cajas_;  // the real question box, answered by keys through the server
    Dialogs* antes_ = nullptr;
    void SetUp() override {
        FormularioAbierto::SetUp();
        CargarTraduccionQt();  // "&Sí"
        antes_ = Dialogs::instalar(&cajas_);
    }
    void TearDown() override {
        Dialogs::instalar(antes_);
        FormularioAbierto::TearDown();
    }
};

TEST_P(FocoTrasCerrar, LaListaQuedaActivaConSuFilaTrasLaPreguntaDeSalir) {
    SOLO_EN_PANTALLA_X();
    const bool conRetenciones = GetParam();
    test::guardarRetorno(db(), idCP01_, {.mes = "05", .orden = 0});
    test::guardarRetorno(db(), idCP01_, {.mes = "06", .orden = 0});
    frm_IBG001_Elegir lista;
    QString focoAlVolver;
    int filaAlVolver = -1;

    // What the user had before them at the last look: told when the road stops.
    std::string visto;
    const auto mirar = [&visto] {
        visto = enPantalla();
        if (auto* f = activa<frmIBG001>())
            visto += " solapa " + std::to_string(cajas(f).SSTab1->currentIndex()) +
                     (f->modelo().huboCambios() ? ", cambiada" : ", sin cambios");
    };
    test::Guion guion(90000);
    guion.paso(
        "la lista",
        [&] { return activa<frm_IBG001_Elegir>() && lista.Lvlist->cantidadFilas() == 2; },
        [&] {
            lista.Lvlist->setFocus(Qt::TabFocusReason);
            teclaX("Down");
            teclaX("alt+m");  // "&Modificar"
        });
    guion.paso(
        "el formulario", [] { return activa<frmIBG001>() != nullptr; },
        [] {
            teclaX("alt+d");  // the balance tab ("&Determinación del saldo...")
        });
    guion.paso(
        "el saldo",
        [] {
            return activa<frmIBG001>() && cajas(activa<frmIBG001>()).SSTab1->currentIndex() == 1;
        },
        [] {
            // Into an earlier credit, as a click there: the typing is the user's.
            cajas(activa<frmIBG001>()).txtdato(13)->setFocus(Qt::MouseFocusReason);
            teclasX({"type", "100"});
            teclaX("Tab");
        });
    guion.paso(
        "la edición tomada",
        [&mirar] {
            mirar();
            auto* f = activa<frmIBG001>();
            return f && f->modelo().huboCambios() && cajas(f).SSTab1->currentIndex() == 1 &&
                   nombreFoco() != "txtdato_13";
        },
        [conRetenciones] { teclaX(conRetenciones ? "alt+r" : "alt+s"); });
    if (conRetenciones) {
        guion.paso(
            "las retenciones", [] { return activa<frmRetenciones>() != nullptr; },
            [] { teclaX("alt+s"); });  // its "&Salir"
        guion.paso(
            "de vuelta en el formulario", [] { return activa<frmIBG001>() != nullptr; },
            [] { teclaX("alt+s"); });  // the form's "&Salir"
    }
    guion.paso(
        "la pregunta de salir sin grabar",
        [] {
            auto* caja = activa<QMessageBox>();
            return caja && caja->text() == "Los datos han cambiado... Desea salir sin grabar?";
        },
        [] { teclaX("alt+s"); });  // "&Sí"
    guion.paso(
        "de vuelta en la lista",
        [&] {
            mirar();
            return lista.isActiveWindow();
        },
        [&] {
            focoAlVolver = nombreFoco();
            filaAlVolver = lista.Lvlist->filaActual();
            teclaX("Escape");  // the next key acts: the list closes
        });
    guion.iniciar();
    lista.exec();
    ASSERT_TRUE(guion.esperar()) << guion.pendiente().toStdString() << visto;
    EXPECT_EQ(focoAlVolver, "Lvlist");
    EXPECT_EQ(filaAlVolver, 1);
    EXPECT_FALSE(lista.isVisible());
}

INSTANTIATE_TEST_SUITE_P(EnX, FocoTrasCerrar, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "ConRetenciones" : "SinRetenciones");
});

}  // namespace
}  // namespace orve
