/*
 * Tests the activity picker ModifAct and the nomenclature queries behind it. CargarNomenclaFilas
 * and BuscarNomenclaFilas return rows of code, description and rate text. The search matches a
 * code prefix or a description substring, depending on what is typed, and LeeComoNumero is tested
 * alongside it. Dialog tests open the shared ModifAct instance over a destination grid through a
 * modal hook, act on it while it is open, and then check what was appended. Because that instance
 * persists between tests, some tests put its size and search box back before ending.
 */
#include <QLineEdit>
#include <QPushButton>

#include "registration/ModifAct.h"
#include "support/AbridorDeAyuda.h"
#include "support/Harness.h"
#include "widgets/Grilla.h"

namespace orve {
namespace {

using test::hijo;
using test::procesarEventos;

using Filas = QList<QStringList>;

// Column 0 of a nomenclature row is the code and column 1 the description; value() yields an empty
// string when the column is missing.
QString codigoDe(const QStringList& fila) {
    return fila.value(0);
}
QString actividadDe(const QStringList& fila) {
    return fila.value(1);
}

class ModifActBase : public test::BaseTemporal {
  protected:
    // Pins the regional settings so rates are formatted with a decimal comma, e.g. "1,50".
    test::RegionalFijo regional;  // decimal ','
};

// The full list has 949 rows in strictly increasing code order, and the rate column uses the
// regional comma.
TEST_F(ModifActBase, ListaCompletaPorCodigo) {
    const Filas todas = CargarNomenclaFilas(db());
    ASSERT_EQ(todas.size(), 949);
    EXPECT_EQ(todas.first(), QStringList({"011111", "Cultivo de arroz", "1,50"}));
    for (int i = 1; i < todas.size(); ++i) ASSERT_LT(codigoDe(todas[i - 1]), codigoDe(todas[i]));
}

// Digits search by code prefix: every result starts with "62", results come in code order, and the
// count equals the prefix matches in the full list. A complete code yields exactly its own row.
TEST_F(ModifActBase, NumeroBuscaPorPrincipioDelCodigo) {
    const Filas filas = BuscarNomenclaFilas(db(), QStringLiteral("62"));
    ASSERT_FALSE(filas.isEmpty());
    for (int i = 0; i < filas.size(); ++i) {
        EXPECT_TRUE(codigoDe(filas[i]).startsWith(QStringLiteral("62")))
            << filas[i].join(QLatin1Char(' ')).toStdString();
        if (i > 0) {
            EXPECT_LT(codigoDe(filas[i - 1]), codigoDe(filas[i]));
        }
    }
    int esperadas = 0;
    for (const QStringList& f : CargarNomenclaFilas(db()))
        esperadas += codigoDe(f).startsWith(QStringLiteral("62"));
    EXPECT_EQ(filas.size(), esperadas);
    EXPECT_EQ(BuscarNomenclaFilas(db(), QStringLiteral("011121")),
              (Filas{{"011121", "Cultivo de maíz", "1,50"}}));
}

// Non-numeric text matches a description substring regardless of case, and results are sorted by
// description without regard to case, so all three spellings give the same count. An empty search
// returns all 949 rows, but in description order, which is why it differs from the code-ordered
// list.
TEST_F(ModifActBase, TextoBuscaEnLaDescripcionSinMirarMayusculas) {
    const Filas todas = CargarNomenclaFilas(db());
    for (const char* buscado : {"comercio", "COMERCIO", "Comercio"}) {
        const Filas filas = BuscarNomenclaFilas(db(), QString::fromUtf8(buscado));
        int esperadas = 0;
        for (const QStringList& f : todas)
            esperadas += actividadDe(f).contains(QStringLiteral("comercio"), Qt::CaseInsensitive);
        ASSERT_GT(esperadas, 0);
        EXPECT_EQ(filas.size(), esperadas) << buscado;
        for (int i = 1; i < filas.size(); ++i)
            EXPECT_LE(actividadDe(filas[i - 1]).compare(actividadDe(filas[i]), Qt::CaseInsensitive),
                      0);
    }
    // Accented capitals fold like any other letter.
    const Filas maiz = BuscarNomenclaFilas(db(), QStringLiteral("CULTIVO DE MAÍZ"));
    ASSERT_EQ(maiz.size(), 1);
    EXPECT_EQ(codigoDe(maiz[0]), QStringLiteral("011121"));
    // An empty text is a description search: everything, by description.
    const Filas vacia = BuscarNomenclaFilas(db(), QString());
    EXPECT_EQ(vacia.size(), todas.size());
    EXPECT_NE(vacia, todas);
}

// Characters that are wildcards in SQL LIKE or similar patterns match only themselves, so none of
// these finds a row, while the literal "n.c.p." still does.
TEST_F(ModifActBase, ComodinesTecleadosSonLiterales) {
    for (const char* comodin : {"%", "_", "*", "?", "#", "[", "cultivo%", "cultivo_de", "c*o"})
        EXPECT_TRUE(BuscarNomenclaFilas(db(), QString::fromUtf8(comodin)).isEmpty()) << comodin;
    // A literal character that does occur is still found.
    EXPECT_FALSE(BuscarNomenclaFilas(db(), QStringLiteral("n.c.p.")).isEmpty());
}

// Surrounding spaces, a sign, a point or a comma as decimal separator, and an exponent are
// accepted. Empty text, inner spaces, trailing letters, a lone sign or exponent, and two points
// are rejected.
TEST(ModifActNumero, LeeComoNumero) {
    for (const char* si : {"62", " 011 ", "-5", "+1", "1.5", "1,5", "1e3", ".5"})
        EXPECT_TRUE(LeeComoNumero(QString::fromUtf8(si))) << si;
    for (const char* no : {"", " ", "6 2", "62a", "e3", "-", "1.2.3", "%"})
        EXPECT_FALSE(LeeComoNumero(QString::fromUtf8(no))) << no;
}

// ---- the dialog ------------------------------------------------------------------------------

class ModifActDialogo : public ModifActBase {
  protected:
    // destino gets three columns and already holds 011111, which the duplicate-code test relies
    // on.
    void SetUp() override {
        ModifActBase::SetUp();
        destino.setColumnas({ColumnaGrilla{}, ColumnaGrilla{}, ColumnaGrilla{}});
        destino.agregarFila({"011111", "Cultivo de arroz"});
    }
    // Opens the picker over `destino` and runs `accion` on it while it is open.
    int abrir(std::function<void(ModifAct&)> accion) {
        // Handles the next modal window. If the action left the picker open, reject() closes it so
        // that mostrar() can return.
        test::alAbrirModal([accion](QWidget* w) {
            auto* picker = qobject_cast<ModifAct*>(w);
            ASSERT_TRUE(picker);
            accion(*picker);
            if (picker->isVisible()) picker->reject();
        });
        // Set before every opening because the single instance keeps FormOrigen between tests.
        ModifAct::instancia().FormOrigen = 1;
        // Returns the dialog result once the picker closes.
        return ModifAct::instancia().mostrar(&destino);
    }
    Grilla destino;
};

// The picker opens with an empty search and the whole list by code, and each keystroke, Backspace
// included, reruns the search. Clearing the box gives the whole list by description. Command9
// reloads the full list in code order while leaving the search text untouched.
TEST_F(ModifActDialogo, AbreConTodaLaListaYBuscaACadaCambio) {
    abrir([](ModifAct& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Actividades"));
        auto* lista = hijo<Grilla>(&p, QStringLiteral("Lvlist"));
        auto* busqueda = hijo<QLineEdit>(&p, QStringLiteral("MiActividad"));
        EXPECT_TRUE(busqueda->text().isEmpty());
        EXPECT_EQ(lista->cantidadFilas(), 949);
        EXPECT_EQ(lista->valor(0, 0), QStringLiteral("011111"));

        QTest::keyClicks(busqueda, QStringLiteral("0111"));
        EXPECT_EQ(lista->cantidadFilas(),
                  int(BuscarNomenclaFilas(*BaseDatos(), QStringLiteral("0111")).size()));
        QTest::keyClick(busqueda, Qt::Key_Backspace);
        EXPECT_EQ(lista->cantidadFilas(),
                  int(BuscarNomenclaFilas(*BaseDatos(), QStringLiteral("011")).size()));

        busqueda->clear();  // the whole list, by description
        EXPECT_EQ(lista->cantidadFilas(), 949);
        EXPECT_NE(lista->valor(0, 0), QStringLiteral("011111"));
        busqueda->setText(QStringLiteral("zzz"));
        QTest::mouseClick(hijo<QPushButton>(&p, QStringLiteral("Command9")), Qt::LeftButton);
        EXPECT_EQ(lista->valor(0, 0), QStringLiteral("011111"));
        EXPECT_EQ(busqueda->text(), QStringLiteral("zzz"));
    });
    EXPECT_EQ(destino.cantidadFilas(), 1);
}

// Command1 appends the current list row's code and description to destino, leaves the rate column
// empty, closes the picker and returns Accepted, showing no message.
TEST_F(ModifActDialogo, AceptarAgregaLaFilaElegidaYCierra) {
    const int r = abrir([this](ModifAct& p) {
        auto* lista = hijo<Grilla>(&p, QStringLiteral("Lvlist"));
        QTest::keyClicks(hijo<QLineEdit>(&p, QStringLiteral("MiActividad")),
                         QStringLiteral("cultivo de"));
        procesarEventos();
        lista->setFilaActual(lista->cantidadFilas() - 1);
        QTest::mouseClick(hijo<QPushButton>(&p, QStringLiteral("Command1")), Qt::LeftButton);
        EXPECT_FALSE(p.isVisible());
    });
    EXPECT_EQ(r, QDialog::Accepted);
    ASSERT_EQ(destino.cantidadFilas(), 2);
    const Filas filas = BuscarNomenclaFilas(*BaseDatos(), QStringLiteral("cultivo de"));
    EXPECT_EQ(destino.valor(1, 0), codigoDe(filas.last()));
    EXPECT_EQ(destino.valor(1, 1), actividadDe(filas.last()));
    EXPECT_EQ(destino.valor(1, 2), QString());  // the rate is not copied
    EXPECT_TRUE(dialogs().preguntas().empty());
}

// Choosing a code already in destino shows a critical, untitled message (its text ends in a space)
// and keeps the picker open. Command2 then closes it without adding anything.
TEST_F(ModifActDialogo, CodigoExistenteSeRechazaYQuedaAbierto) {
    abrir([this](ModifAct& p) {
        auto* busqueda = hijo<QLineEdit>(&p, QStringLiteral("MiActividad"));
        QTest::keyClicks(busqueda, QStringLiteral("011111"));
        QTest::keyClick(busqueda, Qt::Key_Return);
        EXPECT_TRUE(p.isVisible());
        ASSERT_EQ(dialogs().preguntas().size(), 1u);
        EXPECT_EQ(dialogs().preguntas()[0].texto, QStringLiteral("La actividad ya existe "));
        EXPECT_EQ(dialogs().preguntas()[0].icono, Icono::Critico);
        EXPECT_FALSE(dialogs().preguntas()[0].titulo.has_value());
        EXPECT_EQ(destino.cantidadFilas(), 1);
        QTest::mouseClick(hijo<QPushButton>(&p, QStringLiteral("Command2")), Qt::LeftButton);
        EXPECT_FALSE(p.isVisible());
    });
    EXPECT_EQ(destino.cantidadFilas(), 1);
}

// "%" matches nothing, and Enter on the empty list neither closes the picker nor shows a message.
// A double-click on a row accepts it the same way Command1 does.
TEST_F(ModifActDialogo, DobleClicAceptaYListaVaciaNoHaceNada) {
    abrir([this](ModifAct& p) {
        auto* lista = hijo<Grilla>(&p, QStringLiteral("Lvlist"));
        auto* busqueda = hijo<QLineEdit>(&p, QStringLiteral("MiActividad"));
        QTest::keyClicks(busqueda, QStringLiteral("%"));
        EXPECT_EQ(lista->cantidadFilas(), 0);
        QTest::keyClick(busqueda, Qt::Key_Return);
        EXPECT_TRUE(p.isVisible());
        EXPECT_TRUE(dialogs().preguntas().empty());

        busqueda->setText(QStringLiteral("trigo"));
        procesarEventos();
        ASSERT_GT(lista->cantidadFilas(), 0);
        emit lista->dobleClic();
        EXPECT_FALSE(p.isVisible());
    });
    ASSERT_EQ(destino.cantidadFilas(), 2);
    EXPECT_TRUE(destino.valor(1, 1).contains(QStringLiteral("trigo"), Qt::CaseInsensitive));
}

// The list is read, never typed into: the arrows move its row, Tab leaves it. From the search box
// Tab reaches every button, "Aceptar" and "Ayuda" among them, and Shift+Tab comes back the same
// way; the list's row stays where the arrows left it.
TEST_F(ModifActDialogo, TabPasaPorLaListaHastaLosBotones) {
    abrir([](ModifAct& p) {
        auto* lista = hijo<Grilla>(&p, QStringLiteral("Lvlist"));
        auto* busqueda = hijo<QLineEdit>(&p, QStringLiteral("MiActividad"));
        // The search box's initial focus is polled for rather than checked once.
        ASSERT_TRUE(test::esperarHasta([&] { return busqueda->hasFocus(); }));
        // Sends the key to whichever widget has focus, runs events, and returns the focused
        // widget's object name, or an empty string if none has focus.
        const auto pulsar = [](Qt::Key tecla) {
            QTest::keyClick(QApplication::focusWidget(), tecla);
            procesarEventos();
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                               : QString();
        };
        EXPECT_EQ(pulsar(Qt::Key_Tab), QStringLiteral("Lvlist"));
        EXPECT_EQ(pulsar(Qt::Key_Down), QStringLiteral("Lvlist"));
        EXPECT_EQ(pulsar(Qt::Key_Down), QStringLiteral("Lvlist"));
        // The list starts at row 0, so two Down presses leave row 2 current.
        EXPECT_EQ(lista->filaActual(), 2);
        QStringList adelante;
        for (int i = 0; i < 4; ++i) adelante << pulsar(Qt::Key_Tab);
        EXPECT_EQ(adelante, (QStringList{"Command1", "Command2", "Command9", "Com_Help_0"}));
        QStringList atras;
        for (int i = 0; i < 5; ++i) atras << pulsar(Qt::Key_Backtab);
        EXPECT_EQ(atras,
                  (QStringList{"Command9", "Command2", "Command1", "Lvlist", "MiActividad"}));
        EXPECT_EQ(lista->filaActual(), 2);
    });
}

// The Com_Help(0) button opens exactly one local guide page through the recording opener, leaving
// the picker open and showing no message.
TEST_F(ModifActDialogo, AyudaAbreLaGuiaEnLaEleccionDeActividades) {
    test::AbridorDeAyuda abridor;
    abrir([](ModifAct& p) {
        QPushButton* ayuda = p.Com_Help(0);
        ASSERT_TRUE(ayuda);
        EXPECT_EQ(ayuda->objectName(), QStringLiteral("Com_Help_0"));
        EXPECT_EQ(ayuda->text(), QStringLiteral("Ayuda"));
        QTest::mouseClick(ayuda, Qt::LeftButton);
        EXPECT_TRUE(p.isVisible());
    });
    EXPECT_TRUE(dialogs().preguntas().empty());
    ASSERT_EQ(abridor.abiertas.size(), 1);
    EXPECT_EQ(abridor.abiertas.front().toLocalFile(),
              QStringLiteral(ORVE_TEST_BIN_DIR "/guia/seccion-elegir-actividad.html"));
}

// With the lock on, growing snaps back to the initial size, shrinking is allowed, and maximizing
// is undone back to the initial size. With the lock off, the dialog can grow. The last two lines
// hide it and restore its size because the instance outlives this test.
TEST(ModifActTamano, ConLineaDeComandosNoCreceMasQueAlCrearse) {
    ModifAct& p = ModifAct::instancia();
    const QSize inicial = p.tamanoInicial();
    p.setBloquearTamano(true);
    p.show();
    procesarEventos();
    p.resize(inicial.width() + 200, inicial.height() + 100);
    procesarEventos();
    EXPECT_EQ(p.size(), inicial);
    p.resize(inicial.width() - 100, inicial.height() - 50);
    procesarEventos();
    EXPECT_EQ(p.size(), QSize(inicial.width() - 100, inicial.height() - 50));
    p.showMaximized();
    procesarEventos();
    EXPECT_FALSE(p.isMaximized());
    EXPECT_EQ(p.size(), inicial);

    p.setBloquearTamano(false);
    p.resize(inicial.width() + 200, inicial.height());
    procesarEventos();
    EXPECT_EQ(p.width(), inicial.width() + 200);
    p.hide();
    p.resize(inicial);
}

// Renaming Nomencla makes both the keystroke search and the Command9 reload fail. Each failure
// shows the same critical message, the engine's text goes to standard error, and the list ends
// empty. The table is renamed back right after the failing calls, and the search box is cleared at
// the end because the singleton keeps it.
TEST_F(ModifActBase, UnaFallaDeLaBaseSeInformaSinCerrarElPrograma) {
    ModifAct& picker = ModifAct::instancia();
    // Loads the list while the table still exists, before it is renamed away.
    picker.CargarNomencla();
    db().exec("ALTER TABLE Nomencla RENAME TO Nomencla_fuera;");
    testing::internal::CaptureStderr();
    QTest::keyClicks(hijo<QLineEdit>(&picker, QStringLiteral("MiActividad")), QStringLiteral("6"));
    picker.Command9_Click();
    const std::string errores = testing::internal::GetCapturedStderr();
    db().exec("ALTER TABLE Nomencla_fuera RENAME TO Nomencla;");
    // The user reads Spanish; the engine's own text goes to standard error.
    const QString texto = QStringLiteral("No se pudo leer el nomenclador de actividades.");
    EXPECT_EQ(dialogs().mensajes(), QStringList({texto, texto}));
    EXPECT_EQ(dialogs().preguntas()[0].icono, Icono::Critico);
    EXPECT_NE(errores.find("no such table: Nomencla"), std::string::npos) << errores;
    EXPECT_EQ(hijo<Grilla>(&picker, QStringLiteral("Lvlist"))->cantidadFilas(), 0);
    hijo<QLineEdit>(&picker, QStringLiteral("MiActividad"))->clear();
}

}  // namespace
}  // namespace orve
