/*
 * Tests of the main taxpayer window and of the startup splash. The fixture `Principal` adds
 * taxpayers to the test's database through `alta` and `registrar`, opens the window with `abrir`,
 * and drives it with Qt test clicks, keys and emitted list signals. Forms the window would open go
 * through hooks set in `comandos()`, and questions and messages go to the scripted `dialogs()`,
 * which records them and gives preset answers. Each test's setup clears the hooks and installs a
 * fixed regional setup. Teardown closes the window before it clears them.
 */
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTimer>

#include "datos/Seleccion.h"
#include "db/Columnas.h"
#include "platform/Configuracion.h"
#include "shell/Comandos.h"
#include "shell/Contribuyentes.h"
#include "shell/Frm_Id_Contrib.h"
#include "shell/Frm_Principal.h"
#include "shell/Inicia.h"
#include "shell/frmlogin.h"
#include "support/AbridorDeAyuda.h"
#include "support/Harness.h"
#include "support/VentanaPrincipal.h"

using namespace orve;
using namespace orve::test;

namespace {

// Each test starts with no command hooks and the same regional setup, so results do not depend on
// an earlier test or on the machine's locale.
class Principal : public BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        // A hook left by an earlier test (`abrirCP01`, `abrirDeclaraciones`) would otherwise run
        // here in place of the form.
        comandos() = {};
        // The "-" is the date separator that CerrarDevuelveElSeparadorDeFechaDelUsuario expects
        // back once the window has closed.
        regional = std::make_unique<RegionalFijo>(QChar(','), QChar('.'), QStringLiteral("-"));
    }
    void TearDown() override {
        // The window is closed first, while the hooks and the regional setup still exist, so its
        // close handling runs against them. Only after that are they cleared.
        if (ventana) ventana->close();
        ventana.reset();
        comandos() = {};
        regional.reset();
        BaseTemporal::TearDown();
    }
    // Adds a taxpayer with only a name and a CUIT and returns the id that `AgregarContribuyente`
    // assigns. Tests compare that id with `IdContribuyente()`.
    std::int64_t alta(const QString& nombre, const QString& cuit) {
        Contribuyente c;
        c.nombre = nombre;
        c.cuit = cuit;
        return AgregarContribuyente(db(), c, QString());
    }
    // Inserts a bare `Form_Cp01` row holding only the taxpayer's id and IVA condition. With "REG.
    // GRAL." the window enables `Cmd_Zup3`, while "REG. SIMP." leaves it disabled.
    void registrar(std::int64_t id, const QString& condIva) {
        db().prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?1, ?2)")
                         .arg(tabla::Form_Cp01, col::Cmd_ID, col::CP01_RegPubCom_CondIVA))
            .bindAll(id, condIva)
            .run();
    }
    // Assigning to the `unique_ptr` destroys any window still held.
    // CerrarDevuelveElSeparadorDeFechaDelUsuario resets first, so the old window is gone before
    // the new one loads.
    void abrir() { ventana = abrirPrincipal(); }
    QStringList nombres() { return nombresDe(*ventana); }
    // The text is set directly, so no key events reach the box. Only the button click runs the
    // search.
    void buscar(const QString& texto) {
        ventana->Txt_Buscar->setText(texto);
        QTest::mouseClick(ventana->Cmd_BuscarGrilla, Qt::LeftButton);
    }
    std::unique_ptr<RegionalFijo> regional;
    std::unique_ptr<Frm_Principal> ventana;
};

// Rows come sorted by name, so ALVAREZ, added second, is row 0 and is the selection on load. Its
// "30-" prefix gives `TipoCuit()` 30.
TEST_F(Principal, ListaPorNombreConSoloNombreYCuitVisibles) {
    alta("ZAPATA JUAN", "20-12345678-6");
    const auto id = alta("ALVAREZ SA", "30-71234567-1");
    abrir();
    EXPECT_EQ(nombres(), (QStringList{"ALVAREZ SA", "ZAPATA JUAN"}));
    // Of columns 0 to 4, only 1 (name) and 2 (CUIT) are visible. For example, c = 3 expects
    // hidden.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(!ventana->Lvlist->isColumnHidden(c), c == 1 || c == 2) << c;
    EXPECT_EQ(IdContribuyente(), id);
    EXPECT_EQ(TipoCuit(), 30);
    EXPECT_EQ(ventana->lblIdentificacion->text(), "ALVAREZ SA");
    EXPECT_EQ(ventana->windowTitle(),
              QStringLiteral("ORVE-Tambrilo - Versión %1 -").arg(ORVE_VERSION));
    EXPECT_FALSE(ventana->Cmd_Cp02->isEnabled());
    EXPECT_FALSE(ventana->Com_Help->isEnabled());
    EXPECT_TRUE(ventana->Pict_Ojos[0]->isVisible());
    EXPECT_FALSE(ventana->Pict_Ojos[1]->isVisible());
    EXPECT_EQ(ventana->Timer1->interval(), 350);
}

// As the cases expect, surrounding blanks and case are ignored and a CUIT fragment matches. "?"
// and "#" each stand for one character: "G?MEZ" finds GOMEZ, and "30-#####" finds both "30-"
// CUITs. "%" matches only itself, and empty text lists everyone.
TEST_F(Principal, BuscaPorNombreOCuitSinMayusculasNiBlancos) {
    alta("PÉREZ SA", "30-71234567-1");
    alta("GOMEZ ANA", "27-22333444-5");
    alta("50% DESCUENTO SRL", "30-55555555-0");
    abrir();
    struct Caso {
        const char* texto;
        QStringList esperados;
    } casos[] = {
        {"  pérez ", {"PÉREZ SA"}},     {"22333", {"GOMEZ ANA"}},
        {"G?MEZ", {"GOMEZ ANA"}},       {"30-#####", {"50% DESCUENTO SRL", "PÉREZ SA"}},
        {"50%", {"50% DESCUENTO SRL"}}, {"", {"50% DESCUENTO SRL", "GOMEZ ANA", "PÉREZ SA"}},
    };
    for (const auto& c : casos) {
        buscar(QString::fromUtf8(c.texto));
        EXPECT_EQ(nombres(), c.esperados) << c.texto;
    }
}

// Return both runs the search and moves focus out of the box. The typed text stays.
TEST_F(Principal, EnterEnLaBusquedaPasaDeCajaYBusca) {
    alta("PÉREZ SA", "30-71234567-1");
    alta("GOMEZ ANA", "27-22333444-5");
    abrir();
    ventana->Txt_Buscar->setFocus();
    QTest::keyClicks(ventana->Txt_Buscar, "gomez");
    QTest::keyClick(ventana->Txt_Buscar, Qt::Key_Return);
    // The focus change and the search it causes are queued, so they run only once events are
    // processed.
    procesarEventos();
    EXPECT_EQ(nombres(), QStringList{"GOMEZ ANA"});
    EXPECT_EQ(ventana->Txt_Buscar->text(), "gomez");
    EXPECT_NE(QApplication::focusWidget(), ventana->Txt_Buscar);
}

// With no rows there is no selection: id 0, empty label, and both registration buttons disabled.
TEST_F(Principal, UnaBusquedaSinResultadosQuitaLaSeleccion) {
    alta("PÉREZ SA", "30-71234567-1");
    abrir();
    buscar("nadie");
    EXPECT_EQ(ventana->Lvlist->cantidadFilas(), 0);
    EXPECT_EQ(IdContribuyente(), 0);
    EXPECT_TRUE(ventana->lblIdentificacion->text().isEmpty());
    EXPECT_FALSE(ventana->Cmd_Cp01->isEnabled());
    EXPECT_FALSE(ventana->Cmd_Zup3->isEnabled());
}

// A search that finds rows again re-enables `Cmd_Cp01` and puts the name back in the label.
TEST_F(Principal, UnaRecargaConFilasHabilitaDatosDeLaInscripcion) {
    alta("PÉREZ SA", "30-71234567-1");
    abrir();
    buscar("nadie");
    EXPECT_FALSE(ventana->Cmd_Cp01->isEnabled());
    buscar("pérez");
    EXPECT_TRUE(ventana->Cmd_Cp01->isEnabled());
    EXPECT_EQ(ventana->lblIdentificacion->text(), "PÉREZ SA");
}

// Names start with A, B and C, so rows 0 to 2 are `sin`, `simp` and `gral` in that order. Only the
// "REG. GRAL." registration enables `Cmd_Zup3`.
TEST_F(Principal, IBG001SigueLaInscripcionDelSeleccionado) {
    const auto sin = alta("A SIN INSCRIPCION", "20-12345678-6");
    const auto simp = alta("B SIMPLIFICADO", "27-22333444-5");
    const auto gral = alta("C GENERAL", "30-71234567-1");
    registrar(simp, "REG. SIMP.");
    registrar(gral, "REG. GRAL.");
    abrir();
    const std::pair<std::int64_t, bool> esperado[] = {{sin, false}, {simp, false}, {gral, true}};
    for (int fila = 0; fila < 3; ++fila) {
        ventana->Lvlist->setFilaActual(fila);
        // Emitting `clic` directly runs the window's selection handling without a real mouse
        // event.
        emit ventana->Lvlist->clic();
        EXPECT_EQ(IdContribuyente(), esperado[fila].first);
        EXPECT_EQ(ventana->Cmd_Zup3->isEnabled(), esperado[fila].second) << fila;
    }
}

// The hook records whether the legal-entity form was asked for, plus `AltaCP01()`, then stores a
// registration as the form would. Trace: the first click on the 27 CUIT, unregistered, gives
// {false, 1}. The second click, now registered, gives {false, 0}. The 30 CUIT gives {true, 1}.
TEST_F(Principal, DatosDeLaInscripcionEligeElFormularioYAltaCP01) {
    const auto persona = alta("A PERSONA", "27-22333444-5");
    alta("B EMPRESA", "30-71234567-1");
    std::vector<std::pair<bool, int>> abiertos;
    comandos().abrirCP01 = [&](QWidget*, bool juridica) {
        abiertos.push_back({juridica, AltaCP01()});
        registrar(IdContribuyente(), "REG. GRAL.");  // the form stores a registration
    };
    abrir();
    EXPECT_EQ(IdContribuyente(), persona);
    QTest::mouseClick(ventana->Cmd_Cp01, Qt::LeftButton);
    EXPECT_TRUE(ventana->Cmd_Zup3->isEnabled());
    QTest::mouseClick(ventana->Cmd_Cp01, Qt::LeftButton);
    ventana->Lvlist->setFilaActual(1);
    emit ventana->Lvlist->clic();
    EXPECT_EQ(TipoCuit(), 30);
    QTest::mouseClick(ventana->Cmd_Cp01, Qt::LeftButton);
    const std::vector<std::pair<bool, int>> esperados{{false, 1}, {false, 0}, {true, 1}};
    EXPECT_EQ(abiertos, esperados);
}

// The button is forced on so its handler runs with no registration. It warns and never calls the
// hook.
TEST_F(Principal, IBG001SinInscripcionAvisa) {
    alta("A PERSONA", "27-22333444-5");
    bool abierta = false;
    comandos().abrirDeclaraciones = [&](QWidget*) { abierta = true; };
    abrir();
    ventana->Cmd_Zup3->setEnabled(true);
    QTest::mouseClick(ventana->Cmd_Zup3, Qt::LeftButton);
    EXPECT_FALSE(abierta);
    EXPECT_EQ(dialogs().mensajes(), QStringList{"Debe cargar un registro"});
}

// Answering No keeps both rows. The question names the taxpayer, defaults to No and shows no icon.
TEST_F(Principal, BorrarPreguntaYBorraTodoLoDelContribuyente) {
    const auto a = alta("ANA", "27-22333444-5");
    const auto b = alta("BETO", "20-12345678-6");
    registrar(a, "REG. GRAL.");
    abrir();
    // The answer is set before the click because the question is asked during it.
    dialogs().responder(Respuesta::No);
    QTest::mouseClick(ventana->Cmd_BajaContrib, Qt::LeftButton);
    EXPECT_EQ(nombres(), (QStringList{"ANA", "BETO"}));
    const Pregunta p = dialogs().preguntas().back();
    EXPECT_EQ(p.texto,
              "Está seguro que desea borrar a ANA\r\nEsta operación destruirá toda la información "
              "relacionada con el contribuyente y no podrá ser recuperada.\r\nDesea continuar de "
              "igual modo ...");
    EXPECT_EQ(p.botones, Botones::SiNoPorDefectoNo);
    EXPECT_EQ(p.icono, Icono::Ninguno);

    // Yes deletes ANA and her `Form_Cp01` row, and the selection moves to BETO, the only row left.
    dialogs().responder(Respuesta::Si);
    QTest::mouseClick(ventana->Cmd_BajaContrib, Qt::LeftButton);
    EXPECT_EQ(nombres(), QStringList{"BETO"});
    EXPECT_EQ(IdContribuyente(), b);
    EXPECT_EQ(ventana->lblIdentificacion->text(), "BETO");
    EXPECT_FALSE(TieneCP01(db(), a));

    // Deleting the last taxpayer leaves no row, so both registration buttons turn off.
    dialogs().responder(Respuesta::Si);
    QTest::mouseClick(ventana->Cmd_BajaContrib, Qt::LeftButton);
    EXPECT_EQ(ventana->Lvlist->cantidadFilas(), 0);
    EXPECT_FALSE(ventana->Cmd_Cp01->isEnabled());
    EXPECT_FALSE(ventana->Cmd_Zup3->isEnabled());

    // With the record cleared, an empty list proves that a click with no row asks nothing.
    dialogs().limpiar();
    QTest::mouseClick(ventana->Cmd_BajaContrib, Qt::LeftButton);
    EXPECT_TRUE(dialogs().preguntas().empty());
}

// The delete question's "Ayuda" (the real box) opens the guide at the deletion's section and
// leaves the question open: its "No" then keeps the taxpayer.
TEST_F(Principal, LaAyudaDeLaPreguntaDeBorrarAbreSuSeccionYLaPreguntaSigue) {
    alta("ANA", "27-22333444-5");
    abrir();
    QtDialogs qt;
    Dialogs* guion = Dialogs::instalar(&qt);
    AbridorDeAyuda abridor;
    QStringList botones;
    bool ayudaPulsada = false, preguntaDeNuevo = false;
    // `mouseClick` does not return while the modal box runs, so a 10 ms timer inspects the box
    // from inside its event loop.
    auto* sondeo = new QTimer;
    QObject::connect(sondeo, &QTimer::timeout, [&, sondeo] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // On the first tick with the box up, the test records the button texts without "&" and
        // clicks "Ayuda". Returning there leaves the question open.
        if (!ayudaPulsada) {
            ayudaPulsada = true;
            for (QAbstractButton* b : box->buttons()) botones << b->text().remove(QLatin1Char('&'));
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Ayuda")) return b->click();
            // No help button: the question is answered, the checks below fail.
            sondeo->stop();
            // The timer is deleted later because it is still inside its own timeout handler.
            sondeo->deleteLater();
            box->button(QMessageBox::No)->click();
            return;
        }
        // Later ticks wait until `abridor` has recorded an opened page, then answer No to the
        // question still shown.
        if (abridor.abiertas.isEmpty()) return;
        // The help is open and the question is asked again.
        sondeo->stop();
        sondeo->deleteLater();
        preguntaDeNuevo = true;
        box->button(QMessageBox::No)->click();
    });
    // The timer starts before the click, so it is already running when the question's modal loop
    // begins.
    sondeo->start(10);
    QTest::mouseClick(ventana->Cmd_BajaContrib, Qt::LeftButton);
    Dialogs::instalar(guion);
    // Yes and No are Qt's own (in Spanish once its translation is loaded), beside "Ayuda".
    EXPECT_EQ(botones.size(), 3);
    EXPECT_TRUE(botones.contains(QStringLiteral("Ayuda")));
    EXPECT_TRUE(preguntaDeNuevo);
    EXPECT_EQ(abridor.abiertas, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral(
                                    ORVE_TEST_BIN_DIR "/guia/seccion-borrar-contribuyente.html"))});
    EXPECT_EQ(nombres(), QStringList{"ANA"});
}

TEST_F(Principal, UnBorradoFallidoAvisaYNoBorraNada) {
    alta("ANA", "27-22333444-5");
    abrir();
    // The trigger aborts every delete on CMD, so the confirmed deletion fails.
    db().exec("CREATE TRIGGER no_borrar BEFORE DELETE ON CMD BEGIN SELECT RAISE(ABORT, 'x'); END");
    dialogs().responder(Respuesta::Si);
    QTest::mouseClick(ventana->Cmd_BajaContrib, Qt::LeftButton);
    EXPECT_EQ(nombres(), QStringList{"ANA"});
    // Two texts are recorded, the question and then the failure notice, and the last one uses the
    // critical icon.
    ASSERT_EQ(dialogs().mensajes().size(), 2);
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Critico);
}

TEST_F(Principal, CerrarDevuelveElSeparadorDeFechaDelUsuario) {
    abrir();
    // While the window is open, the separator is "/". Leaving through `Salir` gives back the
    // user's "-".
    EXPECT_EQ(RegionalSettings::instance().dateSeparator(), "/");
    QTest::mouseClick(ventana->Salir, Qt::LeftButton);
    EXPECT_EQ(RegionalSettings::instance().dateSeparator(), "-");
    ventana.reset();

    abrir();
    // Closing the window any other way also gives the separator back.
    ventana->close();
    EXPECT_EQ(RegionalSettings::instance().dateSeparator(), "-");
}

// Alt+A belongs to the "&Archivo" menu: the window's "&Ayuda" button stays disabled even with a
// help file configured, so the key never has two places to go.
TEST_F(Principal, AltAAbreArchivoAunqueHayaArchivoDeAyuda) {
    {
        // The block destroys the `QSettings` object so the help-file entry is written before the
        // window reads it.
        QSettings settings(Configuracion::archivo(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("ayuda/archivo"),
                          QDir::temp().filePath(QStringLiteral("ayuda.html")));
    }
    abrir();
    procesarEventos();
    auto* archivo = hijo<QMenu>(ventana.get(), "mnuArchivo");
    EXPECT_FALSE(ventana->Com_Help->isEnabled());
    // Alt+A is pressed twice to show that the menu opens again after it is hidden and the window
    // is reactivated.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        ASSERT_TRUE(esperarHasta([&] { return archivo->isVisible(); }));
        archivo->hide();
        // Reactivation puts focus back in the window, so the second Alt+A has a widget to reach.
        orve::test::activar(ventana.get());
        ASSERT_TRUE(esperarHasta([&] { return !archivo->isVisible(); }));
    }
    // The key is removed so later tests see no help file configured.
    QSettings(Configuracion::archivo(), QSettings::IniFormat)
        .remove(QStringLiteral("ayuda/archivo"));
}

TEST_F(Principal, SinFuenteLaVentanaCargaIgual) {
    // The test binary's folder holds no font to install: the load must still finish.
    alta("ANA", "27-22333444-5");
    // The load must finish without throwing and without showing any message.
    EXPECT_NO_THROW(abrir());
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
}

TEST_F(Principal, LaActivacionDaElFocoASalirYLosOjosSeTurnanMientrasSeVe) {
    abrir();
    procesarEventos();
    // Activation puts focus on `Salir`.
    EXPECT_EQ(QApplication::focusWidget(), ventana->Salir);
    // Its focus frame shows before any key: the style draws it for a focused control only in a
    // window marked as moved by the keyboard.
    QStyleOptionButton opcion;
    opcion.initFrom(ventana->Salir);
    EXPECT_TRUE(opcion.state & QStyle::State_HasFocus);
    EXPECT_TRUE(opcion.state & QStyle::State_KeyboardFocusChange);
    EXPECT_TRUE(ventana->Timer1->isActive());
    EXPECT_EQ(hijo<QLabel>(ventana.get(), "Lvlist_Caption")->text(), "Nick de Contribuyentes");
    // Invoking `timeout` directly takes one tick without waiting the 350 ms interval.
    const auto tic = [&] { QMetaObject::invokeMethod(ventana->Timer1, "timeout"); };
    // The running timer itself may have ticked by now on a busy machine: each tick turns the
    // eyes from wherever they are.
    const bool primero = ventana->Pict_Ojos[0]->isVisible();
    // Exactly one of the two eyes is visible at any time.
    ASSERT_NE(ventana->Pict_Ojos[1]->isVisible(), primero);
    tic();
    EXPECT_EQ(ventana->Pict_Ojos[0]->isVisible(), !primero);
    EXPECT_EQ(ventana->Pict_Ojos[1]->isVisible(), primero);
    tic();
    EXPECT_EQ(ventana->Pict_Ojos[0]->isVisible(), primero);
    EXPECT_EQ(ventana->Pict_Ojos[1]->isVisible(), !primero);
    // A tick while the window is hidden stops the timer rather than turning the eyes.
    ventana->hide();
    tic();
    EXPECT_FALSE(ventana->Timer1->isActive());
}

TEST_F(Principal, ElCambioDeFilaMuestraElNombreYElClicSoloSelecciona) {
    alta("ANA", "27-22333444-5");
    const auto beto = alta("BETO", "30-71234567-1");
    abrir();
    ventana->Lvlist->setFocus();
    // Only a real row change (here the Down key) updates the id, the CUIT type and the label.
    QTest::keyClick(ventana->Lvlist, Qt::Key_Down);
    EXPECT_EQ(IdContribuyente(), beto);
    EXPECT_EQ(TipoCuit(), 30);
    EXPECT_EQ(ventana->lblIdentificacion->text(), "BETO");
    ventana->Lvlist->setFilaActual(0);  // moved by code: no row change event
    // The click updates `TipoCuit()` to ANA's 27, yet the label still shows BETO.
    emit ventana->Lvlist->clic();
    EXPECT_EQ(TipoCuit(), 27);
    EXPECT_EQ(ventana->lblIdentificacion->text(), "BETO");
}

TEST_F(Principal, AltaYDobleClicAbrenLaIdentidadEnSuModo) {
    alta("ANA", "27-22333444-5");
    const auto beto = alta("BETO", "20-12345678-6");
    abrir();
    std::vector<std::pair<int, std::int64_t>> abiertos;
    // The callback runs once when the next modal opens. It records the dialog's mode and id, then
    // rejects the dialog. A failed ASSERT inside it only leaves the lambda.
    const auto registrarYCerrar = [&] {
        alAbrirModal([&](QWidget* w) {
            auto* d = qobject_cast<QDialog*>(w);
            ASSERT_NE(d, nullptr);
            auto* id = dynamic_cast<Frm_Id_Contrib*>(d);
            ASSERT_NE(id, nullptr);
            abiertos.push_back({id->Modo, id->IdCmd});
            d->reject();
        });
    };
    registrarYCerrar();
    QTest::mouseClick(ventana->Cmd_Alta, Qt::LeftButton);
    ventana->Lvlist->setFilaActual(1);
    registrarYCerrar();
    emit ventana->Lvlist->dobleClic();
    // Alta opens mode 0 with id 0, and a double-click opens mode 1 with the row's taxpayer, BETO.
    const std::vector<std::pair<int, std::int64_t>> esperados{{0, 0}, {1, beto}};
    EXPECT_EQ(abiertos, esperados);
}

TEST_F(Principal, ConectarBaseAbreElArchivoFijoOAvisaSinCrearlo) {
    // The window is built without `abrir`, so its load never runs. The default path is the program
    // folder plus impuest.db.
    Frm_Principal ventanaSinCargar;
    EXPECT_EQ(ventanaSinCargar.rutaBaseFija, CarpetaPrograma() + "impuest.db");

    Database* anterior = BaseDatos();
    ventanaSinCargar.rutaBaseFija = rutaBase() + ".falta";
    // A missing file fails without creating it and keeps the current database. It shows the
    // information notice titled "Atención".
    EXPECT_FALSE(ventanaSinCargar.Conectar_Base());
    EXPECT_EQ(BaseDatos(), anterior);
    EXPECT_FALSE(QFile::exists(ventanaSinCargar.rutaBaseFija));
    ASSERT_EQ(dialogs().mensajes(),
              QStringList{"No se ha podido realizar la conexión al servidor"});
    EXPECT_EQ(dialogs().preguntas()[0].icono, Icono::Informacion);
    EXPECT_EQ(dialogs().preguntas()[0].titulo, Titulo(QStringLiteral("Atención")));

    dialogs().limpiar();
    ventanaSinCargar.rutaBaseFija = rutaBase();
    // An existing file connects and replaces the database that `BaseDatos()` returns.
    EXPECT_TRUE(ventanaSinCargar.Conectar_Base());
    EXPECT_NE(BaseDatos(), anterior);
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    // A window whose load never ran has no separator of the user's to give back.
    ventanaSinCargar.close();
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
}

// What a dialog stored shows in the list once it closes, and the window is activated again:
// the focus on "&Salir" and the eyes' timer running.
TEST_F(Principal, TrasCadaDialogoLaListaSeRecargaYLaVentanaSeActiva) {
    const auto ana = alta("ANA", "27-22333444-5");
    abrir();
    // Stopping the timer and moving focus to the search box first means both checks prove the
    // window was reactivated after the dialog.
    const auto tras = [&](QPushButton* boton, std::function<void()> enElDialogo) {
        ventana->Timer1->stop();
        ventana->Txt_Buscar->setFocus();
        // `enElDialogo` runs while the dialog is open, standing in for what the dialog stores, so
        // the reload that follows must show it.
        alAbrirModal([enElDialogo](QWidget* w) {
            enElDialogo();
            static_cast<QDialog*>(w)->reject();
        });
        QTest::mouseClick(boton, Qt::LeftButton);
        procesarEventos();
        EXPECT_EQ(ventana->focusWidget(), ventana->Salir) << boton->objectName().toStdString();
        EXPECT_TRUE(ventana->Timer1->isActive()) << boton->objectName().toStdString();
    };
    tras(ventana->Cmd_Alta, [&] { alta("BETO", "20-12345678-6"); });
    EXPECT_EQ(nombres(), (QStringList{"ANA", "BETO"}));
    tras(ventana->Cmd_ModifContrib, [&] {
        ModificarContribuyente(db(), ana, {0, "ANA MARIA", "", "", "27-22333444-5"}, QString());
    });
    EXPECT_EQ(nombres(), (QStringList{"ANA MARIA", "BETO"}));
    tras(ventana->cmdContrasena, [] {});

    // The no-op hooks return at once, and the registration enables `Cmd_Zup3` for ANA.
    comandos().abrirCP01 = [](QWidget*, bool) {};
    comandos().abrirDeclaraciones = [](QWidget*) {};
    registrar(ana, "REG. GRAL.");
    for (QPushButton* b : {ventana->Cmd_Cp01, ventana->Cmd_Zup3}) {
        // The row is reselected on each pass so both buttons act on ANA with her registration
        // loaded.
        ventana->Lvlist->setFilaActual(0);
        emit ventana->Lvlist->clic();
        ventana->Timer1->stop();
        ventana->Txt_Buscar->setFocus();
        QTest::mouseClick(b, Qt::LeftButton);
        procesarEventos();
        EXPECT_EQ(ventana->focusWidget(), ventana->Salir) << b->objectName().toStdString();
        EXPECT_TRUE(ventana->Timer1->isActive()) << b->objectName().toStdString();
    }
}

TEST_F(Principal, SalirDeLaCajaDeBusquedaBusca) {
    alta("PÉREZ SA", "30-71234567-1");
    alta("GOMEZ ANA", "27-22333444-5");
    abrir();
    ventana->Txt_Buscar->setFocus();
    QTest::keyClicks(ventana->Txt_Buscar, "gomez");
    // Typing alone does not filter the list.
    EXPECT_EQ(nombres().size(), 2);
    // Giving focus elsewhere by a mouse reason makes the search box lose focus, which runs the
    // search.
    ventana->Lvlist->setFocus(Qt::MouseFocusReason);
    procesarEventos();
    EXPECT_EQ(nombres(), QStringList{"GOMEZ ANA"});
}

// A name that came with a tab stays in its own cell: the CUIT, and so the form type, are right.
TEST_F(Principal, UnNombreConTabulacionNoCorreLasColumnas) {
    // The raw insert puts a tab, `char(9)`, inside the name. ACME sorts first, so it is row 0.
    db().exec(
        "INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef, CMD_Te, CMD_Domicilio) "
        "VALUES ('ACME' || char(9) || 'SA', '30-71234567-1', '111', 'CALLE 1')");
    alta("ZAPATA JUAN", "20-12345678-6");
    abrir();
    ASSERT_EQ(ventana->Lvlist->cantidadFilas(), 2);
    EXPECT_EQ(ventana->Lvlist->valor(0, 1), "ACME\tSA");
    EXPECT_EQ(ventana->Lvlist->valor(0, 2), "30-71234567-1");
    EXPECT_EQ(ventana->Lvlist->valor(0, 3), "111");
    EXPECT_EQ(ventana->Lvlist->valor(0, 4), "CALLE 1");
    EXPECT_EQ(TipoCuit(), 30);
    ventana->Lvlist->setFilaActual(1);
    emit ventana->Lvlist->clic();
    // Reselecting the row rereads its CUIT, which must still give type 30.
    ventana->Lvlist->setFilaActual(0);
    emit ventana->Lvlist->clic();
    EXPECT_EQ(TipoCuit(), 30);
}

// However long the selected name, the window keeps its size and every button stays in reach.
TEST_F(Principal, UnNombreLargoNoEnsanchaLaVentana) {
    alta("ANA", "27-22333444-5");
    abrir();
    procesarEventos();
    // Sizes are taken before the long name exists, to compare with the sizes after it is selected.
    const int minimo = ventana->minimumSizeHint().width();
    const int ancho = ventana->width();
    const QString largo = QString(300, QLatin1Char('W'));
    alta(largo, "20-12345678-6");
    // The first 10 W's match only the long name, so that row becomes the selection and its full
    // text goes into the label.
    buscar(largo.left(10));
    procesarEventos();
    ASSERT_EQ(ventana->lblIdentificacion->text(), largo);
    EXPECT_EQ(ventana->minimumSizeHint().width(), minimo);
    EXPECT_EQ(ventana->width(), ancho);
}

// The delete question names the taxpayer as far as a question shows a name: a name as long as
// its box lets anyone type is cut, the cut marked.
TEST_F(Principal, LaPreguntaDeBorrarCortaUnNombreLargo) {
    // The question's first line keeps "ZETA " and 54 W's of the 300, then a "…" (U+2026) marks the
    // cut.
    alta(QStringLiteral("ZETA ") + QString(300, QLatin1Char('W')), "20-12345678-6");
    abrir();
    dialogs().responder(Respuesta::No);
    QTest::mouseClick(ventana->Cmd_BajaContrib, Qt::LeftButton);
    EXPECT_EQ(dialogs().preguntas().back().texto.section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("Está seguro que desea borrar a ZETA ") +
                  QString(54, QLatin1Char('W')) + QChar(0x2026));
}

TEST(Splash, SeCierraSolaAlVencerSuTemporizador) {
    // `Inicia` is used directly, without the fixture.
    Inicia splash;
    splash.show();
    QSignalSpy terminado(&splash, &Inicia::terminado);
    EXPECT_TRUE(splash.Timer1()->isSingleShot());
    // Invoking `timeout` on the single-shot timer emits `terminado` once, hides the splash and
    // removes the override cursor.
    QMetaObject::invokeMethod(splash.Timer1(), "timeout");
    EXPECT_EQ(terminado.count(), 1);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Splash, UnClicJuntoALaImagenOUnaTeclaLoCierranYDevuelvenElCursor) {
    for (int forma = 0; forma < 2; ++forma) {
        Inicia splash;
        // At 800×600 the point (5, 5) lies on the splash itself, beside the picture.
        splash.resize(800, 600);
        splash.show();
        EXPECT_EQ(splash.Timer1()->interval(), 3000);
        EXPECT_TRUE(splash.Timer1()->isActive());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        QSignalSpy terminado(&splash, &Inicia::terminado);
        // A click on the picture emits nothing.
        QTest::mouseClick(splash.Picture1(), Qt::LeftButton);
        EXPECT_EQ(terminado.count(), 0);  // the picture itself ignores clicks
        // Pass 0 closes the splash with a click beside the picture and pass 1 with a key. Either
        // one emits `terminado` once and restores the cursor.
        if (forma == 0)
            QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::keyClick(&splash, Qt::Key_A);
        EXPECT_EQ(terminado.count(), 1);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(splash.isVisible());
    }
}

}  // namespace
