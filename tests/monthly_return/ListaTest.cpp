/*
 * Exercises the list of stored returns that frm_IBG001_Elegir shows for the selected taxpayer: how
 * rows are ordered and labelled, which buttons it enables, how deleting and printing behave, and
 * how each command opens frmIBG001 with its mode and ids. Returns are written straight into the
 * test database, the list is driven with real clicks and keys, and canned answers in the shared
 * dialog harness stand in for the user. Because the list opens the form modally, checks inside the
 * form run in a handler set up before the click. Checks on the list after the click see it
 * refilled once the form has closed. Failures are forced with temporary SQL views and triggers
 * that shadow or block the real tables, then dropped.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QToolBar>

#include "datos/Seleccion.h"
#include "db/ServerDatabase.h"
#include "db/SesionServidor.h"
#include "monthly_return/AbrirDeclaraciones.h"
#include "monthly_return/DeclaracionesDePrueba.h"
#include "monthly_return/ExportarVistaPrevia.h"
#include "monthly_return/frmIBG001.h"
#include "monthly_return/frm_IBG001_Elegir.h"
#include "printing/DatosPDF417.h"
#include "printing/VistaPrevia.h"
#include "return_core/AlmacenDeclaracion.h"
#include "shell/Comandos.h"
#include "shell/Frm_Principal.h"
#include "support/CajasIBG001.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "support/PaginaPdf.h"
#include "widgets/Grilla.h"

namespace orve {
namespace {

using test::Retorno;

// Notes whether a return form showed while it lives, and closes it at once. The list opens the
// form with exec(), so a click that opened one returns only once it has closed.
class VigiaDeFormulario : public QObject {
  public:
    // Filters events of every object in the application, so a frmIBG001 shown by any path is seen.
    VigiaDeFormulario() { QApplication::instance()->installEventFilter(this); }
    bool abierto = false;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // Only the Show event of a frmIBG001 counts; other objects and events pass through
        // untouched.
        if (auto* f = qobject_cast<frmIBG001*>(objeto); f && evento->type() == QEvent::Show) {
            abierto = true;
            // The close is queued instead of called here, so it runs from the event loop the
            // form's exec() is running, which then returns to the click.
            QMetaObject::invokeMethod(f, &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }
};

// Fixture that stores one taxpayer and selects it, so each list opened shows that taxpayer's
// returns; tests add the returns they need.
class ListaTest : public test::BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        std::tie(idCmd_, idCP01_) = test::guardarContribuyente(db());
        EstablecerSeleccion(std::int32_t(idCmd_), 30, 0);
    }
    void TearDown() override {
        // The list is destroyed before the base class tears down the database it reads.
        lista_.reset();
        BaseTemporal::TearDown();
    }
    std::int32_t guardar(const Retorno& r) { return test::guardarRetorno(db(), idCP01_, r); }
    // 200404 advance; 200405 advance with corrections 1 and 2, stored out of order.
    void guardarCuatro() {
        // Stored out of order, so any order the list shows comes from its own sorting, not from
        // insertion.
        guardar({.mes = "05", .orden = 1, .operacion = 1});
        guardar({.mes = "04", .orden = 0});
        guardar({.mes = "05", .orden = 2, .operacion = 2});
        guardar({.mes = "05", .orden = 0});
    }
    frm_IBG001_Elegir& abrir() {
        // Replacing lista_ destroys any earlier list.
        lista_ = std::make_unique<frm_IBG001_Elegir>();
        lista_->show();
        // The list is activated and the test waits until it is the active window, so key clicks
        // reach it.
        orve::test::activar(lista_.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(lista_.get()));
        return *lista_;
    }
    // Columns 2, 3 and 4 are period, sequence and procedure; columns 0 and 1 hold hidden ids.
    QStringList fila(int i, std::initializer_list<int> columnas = {2, 3, 4}) {
        QStringList out;
        for (int c : columnas) out << lista_->Lvlist->valor(i, c);
        return out;
    }
    // Runs `comando` and, inside the return form it opens modally, `enFormulario`; then closes
    // the form.
    void conFormulario(const std::function<void()>& comando,
                       const std::function<void(frmIBG001&)>& enFormulario) {
        // abierto records that the handler ran; if the command never opened a modal form, the
        // check after comando() fails.
        bool abierto = false;
        test::alAbrirModal([&](QWidget* w) {
            auto* f = qobject_cast<frmIBG001*>(w);
            ASSERT_NE(f, nullptr);
            abierto = true;
            enFormulario(*f);
            // Closing ends the form's modal loop so comando() can return.
            f->close();
        });
        comando();
        EXPECT_TRUE(abierto);
    }

    std::int64_t idCmd_ = 0, idCP01_ = 0;
    std::unique_ptr<frm_IBG001_Elegir> lista_;
};

TEST_F(ListaTest, ElPeriodoMasNuevoPrimeroConSuSecuenciaYTramite) {
    guardarCuatro();
    auto& l = abrir();
    EXPECT_EQ(l.windowTitle(), "IBG001");
    ASSERT_EQ(l.Lvlist->cantidadFilas(), 4);
    // Newest period first and, within it, highest sequence first: 200405 orders 2, 1 and 0, then
    // 200404. Operation 2 reads "Pago", 1 "DDJJ", and 0 "DDJJ/Pago".
    EXPECT_EQ(fila(0), (QStringList{"200405", "2", "Pago"}));
    EXPECT_EQ(fila(1), (QStringList{"200405", "1", "DDJJ"}));
    EXPECT_EQ(fila(2), (QStringList{"200405", "0", "DDJJ/Pago"}));
    EXPECT_EQ(fila(3), (QStringList{"200404", "0", "DDJJ/Pago"}));
    const QStringList titulos{"zup_ID", "CP01_ID", "Período", "Sec.", "Trámite"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(l.Lvlist->columna(c).titulo, titulos[c]);
        EXPECT_EQ(l.Lvlist->isColumnHidden(c), c < 2) << c;
    }
    // Hidden column 1 carries the taxpayer's CP01 id.
    EXPECT_EQ(l.Lvlist->valor(0, 1), QString::number(idCP01_));
    EXPECT_EQ(l.Lvlist->filaActual(), 0);
    EXPECT_EQ(l.filaActual()->periodo, "200405");
}

TEST_F(ListaTest, BotonesSegunLasFilasYElAnticipo) {
    struct Caso {
        const char* nombre;
        std::vector<Retorno> retornos;
        bool conFilas;
        bool nuevaRectTrasMoverse;
    } casos[] = {
        {"sin declaraciones", {}, false, false},
        {"con anticipo", {{.mes = "05", .orden = 0}, {.mes = "05", .orden = 1}}, true, true},
        {"sin anticipo", {{.mes = "05", .orden = 1}, {.mes = "05", .orden = 2}}, true, false},
    };
    for (const Caso& c : casos) {
        // Both return tables are emptied so each case starts only with its own returns.
        db().exec("DELETE FROM Form_Zup3; DELETE FROM Form_Zup3_Act;");
        for (const Retorno& r : c.retornos) guardar(r);
        auto& l = abrir();
        // Print and new period stay enabled even when there are no rows.
        EXPECT_TRUE(l.cmdImprimir->isEnabled()) << c.nombre;
        EXPECT_TRUE(l.CmdNuevoPeri->isEnabled()) << c.nombre;
        for (QPushButton* b : {l.cmdModificar, l.cmdNuevaRet, l.cmdConsultar, l.cmbBorrar})
            EXPECT_EQ(b->isEnabled(), c.conFilas)
                << c.nombre << " " << b->objectName().toStdString();
        // Row 1 is order 0 in "con anticipo" and order 1 in "sin anticipo", where no order 0
        // exists. Only the first leaves N&ueva Rect. enabled after the move.
        if (c.conFilas) {
            // Moving to another row asks again whether there is an advance.
            l.Lvlist->setFocus();
            QTest::keyClick(l.Lvlist, Qt::Key_Down);
            EXPECT_EQ(l.Lvlist->filaActual(), 1) << c.nombre;
            EXPECT_EQ(l.cmdNuevaRet->isEnabled(), c.nuevaRectTrasMoverse) << c.nombre;
            EXPECT_TRUE(l.cmdModificar->isEnabled()) << c.nombre;
        }
    }
}

// The advance check failing disables "&Modificar" and "N&ueva Rect." without a message of its
// own; the engine's words go to standard error.
TEST_F(ListaTest, UnaFallaDelChequeoDeAnticipoDeshabilitaSinMensaje) {
    guardarCuatro();
    auto& l = abrir();
    ASSERT_TRUE(l.cmdModificar->isEnabled());
    dialogs().limpiar();
    // In SQLite a temp view named Form_Zup3 shadows the real table for unqualified names, so the
    // advance check's query fails with "no such column" while the data stays intact.
    db().exec("CREATE TEMP VIEW Form_Zup3 AS SELECT 1 AS x");
    testing::internal::CaptureStderr();
    // Called directly so the failure path runs without moving to another row.
    l.HabilitarNuevaRect();
    const std::string errores = testing::internal::GetCapturedStderr();
    // Dropping the view by its temp-qualified name restores the real table for the rest of the
    // test.
    db().exec("DROP VIEW temp.Form_Zup3");
    EXPECT_FALSE(l.cmdModificar->isEnabled());
    EXPECT_FALSE(l.cmdNuevaRet->isEnabled());
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    EXPECT_NE(errores.find("no such column"), std::string::npos) << errores;
}

TEST_F(ListaTest, EliminarPreguntaPorElTramiteYElPeriodo) {
    guardarCuatro();
    auto& l = abrir();
    struct Caso {
        int fila;
        const char* pregunta;
    } casos[] = {{1, "Está seguro de eliminar la Rectificativa 2004/05"},
                 {2, "Está seguro de eliminar el Anticipo 2004/05"},
                 {3, "Está seguro de eliminar el Anticipo 2004/04"}};
    for (const Caso& c : casos) {
        dialogs().limpiar();
        l.Lvlist->setFilaActual(c.fila);
        const std::int32_t id = l.filaActual()->idDeclaracion;
        // Retentions and perceptions are added so that a partial delete would show in any of the
        // four tables.
        test::guardarRetencionYPercepcion(db(), id);
        dialogs().responder(Respuesta::No);
        QTest::mouseClick(l.cmbBorrar, Qt::LeftButton);
        ASSERT_EQ(dialogs().preguntas().size(), 1u);
        const test::Pregunta& p = dialogs().preguntas().front();
        EXPECT_EQ(p.texto, QString::fromUtf8(c.pregunta));
        EXPECT_EQ(p.botones, Botones::SiNo);
        EXPECT_EQ(p.icono, Icono::Pregunta);
        EXPECT_FALSE(p.titulo.has_value());
        // No deletes nothing; the grid is filled again from its first row.
        EXPECT_EQ(l.Lvlist->cantidadFilas(), 4);
        EXPECT_EQ(l.Lvlist->filaActual(), 0);
        for (const char* t :
             {tabla::Form_Zup3, tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones})
            EXPECT_GT(test::filasDe(db(), t, id), 0) << t;
    }
}

TEST_F(ListaTest, EliminarConSiBorraLaDeclaracionConTodoLoSuyo) {
    guardarCuatro();
    auto& l = abrir();
    // Row 1 is the order-1 correction of 200405. After Yes, the list keeps the other three rows,
    // with the order-2 row still first.
    l.Lvlist->setFilaActual(1);
    const std::int32_t id = l.filaActual()->idDeclaracion;
    test::guardarRetencionYPercepcion(db(), id);
    dialogs().responder(Respuesta::Si);
    QTest::mouseClick(l.cmbBorrar, Qt::LeftButton);
    EXPECT_EQ(l.Lvlist->cantidadFilas(), 3);
    EXPECT_EQ(fila(0), (QStringList{"200405", "2", "Pago"}));
    EXPECT_EQ(fila(1), (QStringList{"200405", "0", "DDJJ/Pago"}));
    // The deleted id has no rows left in any of the four tables.
    for (const char* t :
         {tabla::Form_Zup3, tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones})
        EXPECT_EQ(test::filasDe(db(), t, id), 0) << t;
}

TEST_F(ListaTest, SinFilasImprimirYEliminarNoHacenNada) {
    auto& l = abrir();
    // cmdImprimir stays enabled without rows, so it is clicked. Delete and consult are disabled
    // then, so their handlers are called directly to reach their own empty-list guards.
    QTest::mouseClick(l.cmdImprimir, Qt::LeftButton);
    l.cmbBorrar_Click();
    l.cmdConsultar_Click();
    EXPECT_TRUE(dialogs().preguntas().empty());
    EXPECT_TRUE(l.isVisible());
}

// The print command prints the return of the list's current line: the page exported from its
// preview carries that return's period and, in its PDF417 symbol, that return's payment data.
TEST_F(ListaTest, ImprimirLlevaLaDeclaracionElegidaALaRutinaDeImpresion) {
    test::RegionalFijo regional;
    guardar({.mes = "04", .orden = 0});
    guardar({.mes = "05", .orden = 0});
    guardar({.mes = "05", .orden = 1, .operacion = 1});
    auto& l = abrir();
    ASSERT_EQ(l.Lvlist->cantidadFilas(), 3);
    QTemporaryDir salida;
    QStringList impresos;
    // The list shows 200405 order 1, 200405 order 0 and 200404 order 0. Rows 2 and 0 belong to
    // different periods, so each print must pick up its own return.
    for (int elegida : {2, 0}) {
        SCOPED_TRACE(elegida);
        l.Lvlist->setFilaActual(elegida);
        // Hidden column 0 is the return id, used to read the same return back for the expected
        // symbol.
        const auto id = l.Lvlist->valor(elegida, 0).toLongLong();
        const QString periodo = l.Lvlist->valor(elegida, 2);
        const QString pdf = salida.filePath(QStringLiteral("fila%1.pdf").arg(elegida));
        dialogs().limpiar();
        dialogs().responder(Respuesta::Si);  // the printer warning
        // The preview's export is written to this path.
        dialogs().responderArchivo(pdf);
        bool vista = false;
        // Arranges for the preview to be exported when it opens; vista is set once it does.
        test::exportarVistaPreviaAlAbrir(vista);
        QTest::mouseClick(l.cmdImprimir, Qt::LeftButton);
        ASSERT_TRUE(vista);
        ASSERT_FALSE(dialogs().preguntas().empty());
        EXPECT_TRUE(dialogs().preguntas().front().texto.startsWith(
            QStringLiteral("Este reporte ha sido diseñado para ser impreso en impresoras LASER")));

        ASSERT_TRUE(QFile::exists(pdf));
        // For row 2, "200404" must appear on the page as "04/2004": month from right(2), year from
        // left(4).
        EXPECT_TRUE(test::textoPdf(pdf).contains(periodo.right(2) + "/" + periodo.left(4)))
            << periodo.toStdString();
        const std::optional<ibg001::Declaracion> elegidaGuardada =
            ibg001::LeerDeclaracion(db(), id);
        ASSERT_TRUE(elegidaGuardada.has_value());
        QStringList simbolos;
        for (const test::CodigoLeido& c : test::leerCodigos(pdf))
            if (c.formato == QLatin1String("PDF417")) simbolos << c.texto;
        // Exactly one PDF417 symbol, equal to the data of the stored return for that row.
        EXPECT_EQ(simbolos, QStringList{DatosPDF417(*elegidaGuardada)});
        impresos << simbolos.value(0);
    }
    EXPECT_NE(impresos[0], impresos[1]);  // the two returns print apart
}

// The list has no "&Salir": Esc in it, from its grid or a button, leaves as its close box does.
TEST_F(ListaTest, EscCierraLaListaComoSuCasilla) {
    // One stored return gives the grid a row to hold focus.
    guardar({.orden = 0, .id = 10});
    // The list is reopened for each widget, since Esc closes it.
    for (const char* foco : {"Lvlist", "cmdImprimir"}) {
        auto& l = abrir();
        auto* w = l.findChild<QWidget*>(QString::fromLatin1(foco));
        ASSERT_NE(w, nullptr) << foco;
        w->setFocus();
        // Pending events are processed so focus has moved before Esc is sent.
        test::procesarEventos();
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(l.isVisible()) << foco;
        EXPECT_EQ(l.result(), QDialog::Rejected) << foco;
        EXPECT_TRUE(dialogs().preguntas().empty()) << foco;
    }
}

TEST_F(ListaTest, CadaComandoAbreElFormularioConSusValores) {
    // One period: 10 the advance, 12 a payment-only correction, 15 a declaration-only one.
    guardar({.orden = 0, .operacion = 0, .id = 10});
    guardar({.orden = 1, .operacion = 2, .id = 12});
    guardar({.orden = 2, .operacion = 1, .id = 15});
    auto& l = abrir();
    // The list shows 15 in row 0, 12 in row 1 and 10 in row 2, highest sequence first. A new
    // period expects every id to be 0. A new correction from row 2 expects base 15, data 15 and
    // amounts 12; modifying 12 and consulting 15 both expect base 15. Only a new period starts at
    // procedure index 0.
    struct Caso {
        const char* nombre;
        QPushButton* boton;
        int fila;
        std::int16_t modo;
        std::int32_t id, base, datos, importes;
        int tramite;
        bool tramiteHabilitado;
    } casos[] = {
        {"nuevo período", l.CmdNuevoPeri, 0, 0, 0, 0, 0, 0, 0, false},
        {"nueva rectificativa", l.cmdNuevaRet, 2, 1, 10, 15, 15, 12, 1, false},
        {"modificar el pago", l.cmdModificar, 1, 2, 12, 15, 0, 0, 1, false},
        {"consultar", l.cmdConsultar, 0, 3, 15, 15, 0, 0, 1, false},
    };
    for (const Caso& c : casos) {
        l.Lvlist->setFilaActual(c.fila);
        conFormulario([&] { QTest::mouseClick(c.boton, Qt::LeftButton); },
                      [&](frmIBG001& f) {
                          EXPECT_EQ(f.ModoDeclaracion(), c.modo) << c.nombre;
                          EXPECT_EQ(l.ModoDeclaracion, c.modo) << c.nombre;
                          EXPECT_EQ(f.IdCP01, idCP01_) << c.nombre;
                          // A new correction's own id is not checked, since its value is not among
                          // the case's fields.
                          if (c.modo != 1) {
                              EXPECT_EQ(f.IdDeclaracion, c.id) << c.nombre;
                          }
                          EXPECT_EQ(f.IdDeclaracionBase, c.base) << c.nombre;
                          EXPECT_EQ(f.IdDeclaracionDatos, c.datos) << c.nombre;
                          EXPECT_EQ(f.IdDeclaracionImportes, c.importes) << c.nombre;
                          EXPECT_EQ(cajas(f).cbTipoTram->currentIndex(), c.tramite) << c.nombre;
                          EXPECT_EQ(cajas(f).cbTipoTram->isEnabled(), c.tramiteHabilitado)
                              << c.nombre;
                          // The form is modal and parented to the list.
                          EXPECT_EQ(f.parentWidget(), &l) << c.nombre;
                          EXPECT_TRUE(f.isModal()) << c.nombre;
                      });
        // The list is filled again once the form has closed; a new correction's provisional
        // row is gone with it, and the return the user was on is current again.
        EXPECT_EQ(l.Lvlist->cantidadFilas(), 3) << c.nombre;
        EXPECT_EQ(l.Lvlist->filaActual(), c.fila) << c.nombre;
    }
    EXPECT_TRUE(dialogs().preguntas().empty());
}

// On a server, a return another desk has open for modification is named with who and since
// when and may be consulted but not deleted, and a correction it is building of the same period
// is refused until it lets go. A file is one program's: nothing is held there and every command
// opens its form.
TEST_F(ListaTest, LoQueOtraMesaTieneSeNombraYSePuedeConsultar) {
    // The fixed clock supplies the time shown in the other desk's messages.
    test::FixedClock reloj(QDate(2026, 12, 15));
    reloj.setHora(QTime(10, 42));
    guardar({.orden = 0, .operacion = 0, .id = 10});
    // A second connection to the same database plays the other desk; on a server it opens a
    // session of its own.
    auto otra = test::otraMesa(rutaBase());
    if (auto* s = dynamic_cast<ServerDatabase*>(otra.get())) AbrirSesion(*s);
    const QString declaracion = ClaveDeclaracion(10);
    // Keys for return 10 and for a new correction of 2004/05 of this taxpayer. Both go through
    // Tener on the other connection before the list opens, and Soltar releases them further down.
    const QString rectificativa =
        ClaveNueva(QString::number(idCP01_), QStringLiteral("2004"), QStringLiteral("05"));
    ASSERT_FALSE(Tener(*otra, declaracion));
    ASSERT_FALSE(Tener(*otra, rectificativa));
    const bool servidor = test::pruebaEnServidor();
    auto& l = abrir();
    l.Lvlist->setFilaActual(0);

    if (servidor) {
        // The first click is answered No to the offer to consult, so no form may show. The Yes
        // queued afterwards serves the click below.
        dialogs().responder(Respuesta::No);
        VigiaDeFormulario vigia;
        QTest::mouseClick(l.cmdModificar, Qt::LeftButton);
        EXPECT_FALSE(vigia.abierto);
        dialogs().responder(Respuesta::Si);
    }
    conFormulario([&] { QTest::mouseClick(l.cmdModificar, Qt::LeftButton); },
                  [&](frmIBG001& f) {
                      // On a server the held return opens in mode 3 to consult; on a file it opens
                      // in mode 2 to modify.
                      EXPECT_EQ(f.ModoDeclaracion(), servidor ? 3 : 2);
                      EXPECT_EQ(f.IdDeclaracion, 10);
                  });
    if (servidor) {
        // Both clicks on "&Modificar" showed the same offer, so the message appears twice.
        EXPECT_EQ(dialogs().mensajes(),
                  QStringList(2, QStringLiteral("Esta declaración está abierta para modificar "
                                                "por postgres (otra-mesa) desde el 15/12/2026 a "
                                                "las 10:42.\r\n¿Desea consultarla?")));
        dialogs().limpiar();
        VigiaDeFormulario vigia;
        QTest::mouseClick(l.cmdNuevaRet, Qt::LeftButton);
        EXPECT_FALSE(vigia.abierto);
        EXPECT_EQ(dialogs().mensajes(),
                  QStringList{QStringLiteral(
                      "postgres (otra-mesa) está armando una rectificativa de este período desde "
                      "el 15/12/2026 a las 10:42: espere a que la grabe o la abandone.")});
        dialogs().limpiar();
        QTest::mouseClick(l.cmbBorrar, Qt::LeftButton);
        EXPECT_EQ(dialogs().mensajes(),
                  QStringList{QStringLiteral("Esta declaración está abierta para modificar por "
                                             "postgres (otra-mesa) desde el 15/12/2026 a las "
                                             "10:42.\r\nNo se puede eliminar hasta que se "
                                             "cierre.")});
        // The held return is still stored after the refused delete.
        Statement sigue = db().prepare("SELECT count(*) FROM Form_Zup3 WHERE Zup_ID = 10");
        ASSERT_TRUE(sigue.step());
        EXPECT_EQ(sigue.integer(0), 1);
        dialogs().limpiar();
    }

    Soltar(*otra, declaracion);
    Soltar(*otra, rectificativa);
    // With both keys let go, modify and new correction open their forms in modes 2 and 1, with no
    // message.
    conFormulario([&] { QTest::mouseClick(l.cmdModificar, Qt::LeftButton); },
                  [&](frmIBG001& f) { EXPECT_EQ(f.ModoDeclaracion(), 2); });
    conFormulario([&] { QTest::mouseClick(l.cmdNuevaRet, Qt::LeftButton); },
                  [&](frmIBG001& f) { EXPECT_EQ(f.ModoDeclaracion(), 1); });
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
}

TEST_F(ListaTest, UnPasoQueFallaNoAbreElFormulario) {
    guardar({.orden = 0, .operacion = 0, .id = 10});
    guardar({.orden = 1, .operacion = 2, .id = 12});
    auto& l = abrir();
    struct Caso {
        const char* nombre;
        const char* falla;
        QPushButton* boton;
        const char* mensaje;
    } casos[] = {
        // The base of a payment-only return cannot be found.
        {"modificar", "CREATE TEMP VIEW Form_Zup3_Act AS SELECT 1 AS x", l.cmdModificar,
         "No se pudo leer la base de datos."},
        // A new correction whose provisional row cannot be stored.
        {"nueva rectificativa",
         "CREATE TEMP TRIGGER falla BEFORE INSERT ON Form_Zup3 BEGIN SELECT RAISE(ABORT, "
         "'disco lleno'); END",
         l.cmdNuevaRet, "No se pudo grabar la declaración; la cabecera no quedó confirmada."},
    };
    // The view shadows Form_Zup3_Act and the trigger aborts every insert into Form_Zup3. Each
    // breaks one step before the form would open.
    for (const Caso& c : casos) {
        dialogs().limpiar();
        db().exec(c.falla);
        l.Lvlist->setFilaActual(0);  // the payment-only return 12
        // The watcher would close any form that showed; abierto must stay false.
        VigiaDeFormulario vigia;
        QTest::mouseClick(c.boton, Qt::LeftButton);
        EXPECT_FALSE(vigia.abierto) << c.nombre;
        ASSERT_FALSE(dialogs().mensajes().isEmpty()) << c.nombre;
        EXPECT_EQ(dialogs().mensajes().front(), QString::fromUtf8(c.mensaje)) << c.nombre;
        // Both objects are dropped each round with IF EXISTS, whichever one the case created.
        db().exec("DROP VIEW IF EXISTS temp.Form_Zup3_Act; DROP TRIGGER IF EXISTS falla;");
        // Still two rows, so the failed correction left no provisional row behind.
        EXPECT_EQ(l.Lvlist->cantidadFilas(), 2) << c.nombre;
    }
}

TEST_F(ListaTest, LaListaSeRellenaAlCerrarseElFormulario) {
    guardar({.mes = "04", .orden = 0});
    auto& l = abrir();
    ASSERT_EQ(l.Lvlist->cantidadFilas(), 1);
    conFormulario([&] { QTest::mouseClick(l.CmdNuevoPeri, Qt::LeftButton); },
                  [&](frmIBG001&) { guardar({.mes = "05", .orden = 0}); });
    EXPECT_EQ(l.Lvlist->cantidadFilas(), 2);
    EXPECT_EQ(fila(0), (QStringList{"200405", "0", "DDJJ/Pago"}));
}

TEST_F(ListaTest, ElBotonIBG001DeLaVentanaPrincipalAbreLaLista) {
    guardarCuatro();
    test::RegionalFijo regional;
    // Points the main window's command at the real list opener; it is reset below so later tests
    // do not inherit it.
    comandos().abrirDeclaraciones = AbrirDeclaraciones;
    Frm_Principal principal;
    principal.Form_Load();
    principal.show();
    // The window is loaded, shown and activated as at start-up, after which Cmd_Zup3 is expected
    // to be enabled.
    principal.Form_Activate();
    ASSERT_TRUE(principal.Cmd_Zup3->isEnabled());
    bool abierta = false;
    test::alAbrirModal([&](QWidget* w) {
        auto* l = qobject_cast<frm_IBG001_Elegir*>(w);
        ASSERT_NE(l, nullptr);
        abierta = true;
        // The list opens as a modal child of the main window, with all four stored returns.
        EXPECT_EQ(l->parentWidget(), &principal);
        EXPECT_EQ(l->Lvlist->cantidadFilas(), 4);
        l->close();
    });
    QTest::mouseClick(principal.Cmd_Zup3, Qt::LeftButton);
    EXPECT_TRUE(abierta);
    // Clears the command table so no later test keeps this opener.
    comandos() = {};
    principal.close();
}

}  // namespace
}  // namespace orve
