#include <gtest/gtest.h>

#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "support/Drivers.h"
#include "support/Harness.h"
#include "widgets/FiltroNumerico.h"
#include "widgets/FormatoNumero.h"
#include "widgets/Grilla.h"

namespace orve {
namespace {

using test::irACelda;
using test::tecla;
using test::tipear;

enum Col { kCodigo, kNombre, kAlic, kBase, kFecha, kExento, kOculta };

// A window with a grid shaped like the program's: locked texts, amount columns, a masked date,
// a check box and a hidden column; and a box to take the focus away.
class GrillaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&ventana);
        grilla = new Grilla(&ventana);
        grilla->setObjectName(QStringLiteral("SSDBGrid1"));
        otra = new QLineEdit(&ventana);
        layout->addWidget(grilla);
        layout->addWidget(otra);
        ColumnaGrilla codigo{.titulo = QStringLiteral("CodActividad"), .bloqueada = true};
        ColumnaGrilla nombre{.titulo = QStringLiteral("Actividad"), .bloqueada = true};
        ColumnaGrilla alic{.titulo = QStringLiteral("Alic."),
                           .tipo = TipoDato::Numero,
                           .formato = QStringLiteral("##,##0.00"),
                           .largoMaximo = 5};
        ColumnaGrilla base{.titulo = QStringLiteral("Base Imp."),
                           .tipo = TipoDato::Numero,
                           .formato = QStringLiteral("##,##0.00")};
        ColumnaGrilla fecha{.titulo = QStringLiteral("Fecha Inicio"),
                            .mascara = QStringLiteral("99/99/9999")};
        ColumnaGrilla exento{
            .titulo = QStringLiteral("Exento"), .tipo = TipoDato::Booleano, .casilla = true};
        ColumnaGrilla oculta{.titulo = QStringLiteral("Id"), .visible = false};
        grilla->setColumnas({codigo, nombre, alic, base, fecha, exento, oculta});
        ventana.resize(900, 400);
        ventana.show();
        orve::test::activar(&ventana);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    }

    void llenar() {
        grilla->agregarFila({"11", "Cultivo", "3,5", "1000", "", "0", "7"});
        grilla->agregarFila({"22", "Comercio", "", "", "01/02/2024", "1", "8"});
        grilla->agregarFila({"33", "Servicios"});
    }

    test::RegionalFijo regional{QLatin1Char(','), QLatin1Char('.')};
    QWidget ventana;
    Grilla* grilla = nullptr;
    QLineEdit* otra = nullptr;
};

TEST_F(GrillaTest, RowsOperations) {
    QSignalSpy movidas(grilla, &Grilla::filaColumnaCambiada);
    EXPECT_EQ(grilla->filaActual(), -1);
    EXPECT_FALSE(grilla->quitarFilaActual());

    llenar();
    EXPECT_EQ(grilla->cantidadFilas(), 3);
    EXPECT_EQ(grilla->filaActual(), 0);  // the first row is current after a fill
    EXPECT_EQ(grilla->valor(kOculta), QStringLiteral("7"));
    EXPECT_EQ(grilla->valor(2, kNombre), QStringLiteral("Servicios"));
    EXPECT_EQ(grilla->valor(2, kOculta), QString());  // missing values are empty cells

    // Each cell as given: a text holding a tab or a line break stays in its own cell.
    grilla->agregarFilas({{"44", "Uno\tDos", "1,5", "\t", "", "0", "9\r\n"}});
    EXPECT_EQ(grilla->cantidadFilas(), 4);
    EXPECT_EQ(grilla->valor(3, kNombre), QStringLiteral("Uno\tDos"));
    EXPECT_EQ(grilla->valor(3, kAlic), QStringLiteral("1,5"));
    EXPECT_EQ(grilla->valor(3, kBase), QStringLiteral("\t"));
    EXPECT_EQ(grilla->valor(3, kOculta), QStringLiteral("9\r\n"));
    EXPECT_TRUE(grilla->quitarFila(3));

    // Walking all rows.
    QStringList codigos;
    grilla->primeraFila();
    for (int i = 0; i < grilla->cantidadFilas(); ++i) {
        codigos << grilla->valor(kCodigo);
        grilla->siguienteFila();
    }
    EXPECT_EQ(codigos, QStringList({"11", "22", "33"}));
    EXPECT_EQ(grilla->filaActual(), 2);
    EXPECT_FALSE(grilla->siguienteFila());

    // Removing the current row makes the one that follows current; the last row, the new last.
    grilla->setFilaActual(1);
    grilla->setColumnaActual(kBase);
    EXPECT_TRUE(grilla->quitarFilaActual());
    EXPECT_EQ(grilla->filaActual(), 1);
    EXPECT_EQ(grilla->columnaActual(), kBase);
    EXPECT_EQ(grilla->valor(kCodigo), QStringLiteral("33"));
    EXPECT_TRUE(grilla->quitarFila(1));
    EXPECT_EQ(grilla->filaActual(), 0);
    EXPECT_FALSE(grilla->quitarFila(5));

    grilla->quitarTodas();
    EXPECT_EQ(grilla->cantidadFilas(), 0);
    EXPECT_EQ(grilla->filaActual(), -1);
    EXPECT_EQ(grilla->valor(kCodigo), QString());
    EXPECT_EQ(movidas.count(), 0);  // moves made by code are not the user's
}

TEST_F(GrillaTest, ValueIsStoredTextAndTextIsWhatTheCellShows) {
    llenar();
    EXPECT_EQ(grilla->valor(kAlic), QStringLiteral("3,5"));
    EXPECT_EQ(grilla->texto(kAlic), QStringLiteral("3,50"));
    EXPECT_EQ(grilla->texto(kBase), QStringLiteral("1.000,00"));
    EXPECT_EQ(grilla->texto(kExento), QStringLiteral("0"));
    EXPECT_EQ(grilla->texto(1, kExento), QStringLiteral("1"));
    EXPECT_EQ(grilla->texto(1, kAlic), QString());  // an empty amount shows empty

    QSignalSpy cambios(grilla, &Grilla::celdaCambiada);
    grilla->setValor(kBase, QStringLiteral("9,9999"));
    EXPECT_EQ(grilla->texto(kBase), QStringLiteral("10,00"));
    grilla->setTexto(kNombre, QStringLiteral("Otra"));  // locked cells are writable by code
    EXPECT_EQ(grilla->valor(kNombre), QStringLiteral("Otra"));
    grilla->setValor(kNombre, QStringLiteral("Otra"));  // same value: no change
    EXPECT_EQ(cambios.count(), 2);
}

TEST_F(GrillaTest, NumberDisplayFormat) {
    struct Caso {
        const char* valor;
        const char* texto;
    };
    for (const Caso& c :
         {Caso{"1234,5", "1.234,50"}, Caso{"9,9999", "10,00"}, Caso{"-0,004", "0,00"},
          Caso{"-1234567,125", "-1.234.567,13"}, Caso{"0,005", "0,01"}, Caso{",5", "0,50"},
          Caso{"12", "12,00"}, Caso{"abc", "abc"}, Caso{"1.5", "1.5"}, Caso{"", ""}}) {
        EXPECT_EQ(formatearNumero(QString::fromLatin1(c.valor), QStringLiteral("##,##0.00"),
                                  QLatin1Char(','), QLatin1Char('.')),
                  QString::fromLatin1(c.texto))
            << c.valor;
    }
    EXPECT_EQ(formatearNumero(QStringLiteral("1234.5"), QStringLiteral("##,##0.00"),
                              QLatin1Char('.'), QLatin1Char(',')),
              QStringLiteral("1,234.50"));
}

TEST_F(GrillaTest, TypedValueIsReadWhileEditingAndTakenOnLeavingTheCell) {
    llenar();
    irACelda(grilla, 0, kBase);
    QStringList vistos;
    QObject::connect(grilla, &Grilla::celdaCambiada, [&](int fila, int col) {
        EXPECT_EQ(fila, 0);
        EXPECT_EQ(col, kBase);
        vistos << grilla->valor(kBase);
    });
    QString anterior, nuevo;
    QObject::connect(grilla, &Grilla::antesDeActualizarColumna,
                     [&](int col, const QString& viejo, bool&) {
                         EXPECT_EQ(col, kBase);
                         anterior = viejo;
                         nuevo = grilla->valor(col);
                     });
    QSignalSpy despues(grilla, &Grilla::despuesDeActualizarColumna);

    tipear(QStringLiteral("25"));
    EXPECT_TRUE(grilla->editando());
    EXPECT_EQ(vistos, QStringList({"2", "25"}));
    EXPECT_EQ(grilla->texto(kBase), QStringLiteral("25"));  // the editor's text, unformatted

    tecla(Qt::Key_Tab);
    EXPECT_FALSE(grilla->editando());  // the next cell is current, not opened
    EXPECT_EQ(anterior, QStringLiteral("1000"));
    EXPECT_EQ(nuevo, QStringLiteral("25"));
    EXPECT_EQ(grilla->valor(kBase), QStringLiteral("25"));
    EXPECT_EQ(despues.count(), 1);
    EXPECT_EQ(grilla->columnaActual(), kFecha);  // Tab moved on
}

TEST_F(GrillaTest, CancelledUpdateGivesTheOldValueBackOrWhatTheHandlerWrote) {
    llenar();
    bool escribir = false;
    QObject::connect(grilla, &Grilla::antesDeActualizarColumna,
                     [&](int col, const QString&, bool& cancelar) {
                         if (col == kAlic && escribir) grilla->setValor(kAlic, QString());
                         if (col == kBase)
                             grilla->setValor(kAlic, QStringLiteral("0"));  // another cell
                         cancelar = true;
                     });
    QSignalSpy despues(grilla, &Grilla::despuesDeActualizarColumna);
    QList<int> cambiadas;
    QObject::connect(grilla, &Grilla::celdaCambiada, [&](int, int col) { cambiadas << col; });

    irACelda(grilla, 0, kBase);
    tipear(QStringLiteral("500"));
    cambiadas.clear();
    tecla(Qt::Key_Return);
    EXPECT_EQ(grilla->valor(kBase), QStringLiteral("1000"));
    EXPECT_EQ(grilla->valor(kAlic), QStringLiteral("0"));
    EXPECT_EQ(cambiadas, QList<int>({kAlic, kBase}));  // the base shows 1000 again: a change
    EXPECT_EQ(grilla->columnaActual(), kBase);
    EXPECT_EQ(despues.count(), 0);

    // A refused Tab stays on the refused cell, opened again; the handler's own write stands.
    escribir = true;
    irACelda(grilla, 0, kAlic);
    tipear(QStringLiteral("25"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(grilla->valor(kAlic), QString());
    EXPECT_EQ(grilla->columnaActual(), kAlic);
    EXPECT_TRUE(grilla->editando());  // back in the refused cell, typing
    EXPECT_EQ(test::celda(grilla, 0, kAlic), QString());
}

TEST_F(GrillaTest, RefusedValueSendsTheUserBackIntoItsCell) {
    llenar();
    bool aOtra = false;
    QObject::connect(grilla, &Grilla::antesDeActualizarColumna,
                     [&](int, const QString&, bool& cancelar) {
                         cancelar = grilla->valor(kBase) == QStringLiteral("9");
                         if (cancelar && aOtra) otra->setFocus();
                     });
    // Enter, Tab and a click on another cell: back into the refused cell, opened.
    for (const auto sale : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_unknown}) {
        irACelda(grilla, 0, kBase);
        tipear(QStringLiteral("9"));
        if (sale == Qt::Key_unknown) {
            test::procesarEventos();
            const QModelIndex i = grilla->model()->index(2, kCodigo);
            QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {},
                              grilla->visualRect(i).center());
        } else {
            tecla(sale);
        }
        test::procesarEventos();
        EXPECT_TRUE(grilla->editando()) << sale;
        EXPECT_EQ(grilla->filaActual(), 0) << sale;
        EXPECT_EQ(grilla->columnaActual(), kBase) << sale;
        EXPECT_TRUE(grilla->isAncestorOf(QApplication::focusWidget())) << sale;
        EXPECT_EQ(grilla->valor(kBase), QStringLiteral("1000")) << sale;  // the old value
        tecla(Qt::Key_Escape);
    }
    // Not when the focus left the grid, nor when the handler sent it elsewhere.
    irACelda(grilla, 0, kBase);
    tipear(QStringLiteral("9"));
    otra->setFocus();
    test::procesarEventos();
    EXPECT_FALSE(grilla->editando());
    EXPECT_TRUE(otra->hasFocus());
    aOtra = true;
    irACelda(grilla, 0, kBase);
    tipear(QStringLiteral("9"));
    tecla(Qt::Key_Return);
    test::procesarEventos();
    EXPECT_FALSE(grilla->editando());
    EXPECT_TRUE(otra->hasFocus());
}

TEST_F(GrillaTest, ConfirmarEdicionTakesTheOpenCellThroughItsRules) {
    llenar();
    QObject::connect(grilla, &Grilla::antesDeActualizarColumna,
                     [&](int, const QString&, bool& cancelar) {
                         cancelar = grilla->valor(kBase) == QStringLiteral("9");
                     });
    EXPECT_TRUE(grilla->confirmarEdicion());  // no open cell
    irACelda(grilla, 0, kBase);
    tipear(QStringLiteral("9"));
    EXPECT_FALSE(grilla->confirmarEdicion());
    EXPECT_EQ(grilla->valor(0, kBase), QStringLiteral("1000"));
    test::procesarEventos();
    tipear(QStringLiteral("7"));
    EXPECT_TRUE(grilla->confirmarEdicion());
    EXPECT_EQ(grilla->valor(0, kBase), QStringLiteral("7"));
    EXPECT_FALSE(grilla->editando());
    EXPECT_EQ(grilla->columnaActual(), kBase);
}

TEST_F(GrillaTest, KeyEventsChangeOrDropKeys) {
    llenar();
    // The return form's filter: '.' becomes the decimal separator, only digits pass.
    int marcadas = 0;
    QObject::connect(grilla, &Grilla::teclaPresionada, [&](int& c) {
        ++marcadas;
        if (c == '.') c = ',';
        if (c != 8 && c != 13 && c != ',' && (c < '0' || c > '9')) c = 0;
    });
    QObject::connect(grilla, &Grilla::teclaAbajo, [](int& k, Qt::KeyboardModifiers) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) k = Qt::Key_Tab;
    });
    irACelda(grilla, 0, kAlic);
    tipear(QStringLiteral("x3.-5"));
    EXPECT_EQ(grilla->valor(kAlic), QStringLiteral("3,5"));
    EXPECT_EQ(marcadas, 5);  // every typed key is seen, the dropped ones too
    tecla(Qt::Key_Backspace);
    EXPECT_EQ(grilla->valor(kAlic), QStringLiteral("3,"));
    tecla(Qt::Key_Return);  // Enter turned into Tab: taken, next cell
    EXPECT_EQ(grilla->valor(0, kAlic), QStringLiteral("3,"));
    EXPECT_EQ(grilla->columnaActual(), kBase);

    // Enter without editing, turned into Tab, moves on as well.
    tecla(Qt::Key_Return);
    EXPECT_EQ(grilla->columnaActual(), kFecha);
}

// A form's own rules on the cell editor (the numeric filter, for pastes too); the row of a value
// taken after an arrow key already moved the current row.
TEST_F(GrillaTest, EditorHookAndThePendingRow) {
    llenar();
    QList<int> editores;
    QObject::connect(grilla, &Grilla::editorCreado, [&](int col, QLineEdit* editor) {
        editores << col;
        filtrarNumerico(editor, {.decimales = true});
    });
    int tecleadas = 0;
    QObject::connect(grilla, &Grilla::teclaPresionada, [&](int&) { ++tecleadas; });
    QList<int> filas;
    QObject::connect(grilla, &Grilla::antesDeActualizarColumna,
                     [&](int, const QString&, bool&) { filas << grilla->filaPendiente(); });

    irACelda(grilla, 0, kBase);
    tipear(QStringLiteral("12"));
    EXPECT_EQ(editores, QList<int>{kBase});
    QApplication::clipboard()->setText(QStringLiteral("3a"));
    tecleadas = 0;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(tecleadas, 0);  // a shortcut types nothing
    EXPECT_EQ(grilla->valor(kBase), QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grilla->valor(kBase), QStringLiteral("123"));
    tecla(Qt::Key_Down);
    EXPECT_EQ(filas, QList<int>{0});
    EXPECT_EQ(grilla->valor(0, kBase), QStringLiteral("123"));
    EXPECT_EQ(grilla->valor(1, kBase), QString());
}

TEST_F(GrillaTest, EnterHandlerMovingTheCurrentColumnTakesTheEdit) {
    llenar();
    // The activities grid's Enter rule: one column to the right, the key itself kept.
    QObject::connect(grilla, &Grilla::teclaPresionada, [&](int& c) {
        if (c == 13) grilla->setColumnaActual(grilla->columnaActual() + 1);
    });
    irACelda(grilla, 0, kAlic);
    tipear(QStringLiteral("7"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(grilla->valor(0, kAlic), QStringLiteral("7"));
    EXPECT_EQ(grilla->columnaActual(), kBase);
    EXPECT_FALSE(grilla->editando());
    tecla(Qt::Key_Return);  // not editing: the handler moves on all the same
    EXPECT_EQ(grilla->columnaActual(), kFecha);
}

TEST_F(GrillaTest, GridDeletedWhileEditingWithTheFocus) {
    llenar();
    irACelda(grilla, 0, kBase);
    tipear(QStringLiteral("5"));
    delete grilla;
    grilla = nullptr;
    test::procesarEventos();
    SUCCEED();
}

TEST_F(GrillaTest, TypedLettersCanBeUpperCased) {
    grilla->setColumna(kNombre, ColumnaGrilla{.titulo = QStringLiteral("Actividad")});
    llenar();
    QObject::connect(grilla, &Grilla::teclaPresionada,
                     [](int& c) { c = QChar(c).toUpper().unicode(); });
    irACelda(grilla, 2, kNombre);
    tipear(QStringLiteral("ab"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(grilla->valor(2, kNombre), QStringLiteral("AB"));
}

TEST_F(GrillaTest, CheckBoxColumnTogglesThroughBeforeUpdate) {
    llenar();
    bool rechazar = false;
    QString anterior, nuevo;
    QObject::connect(grilla, &Grilla::antesDeActualizarColumna,
                     [&](int col, const QString& v, bool& c) {
                         EXPECT_EQ(col, kExento);
                         anterior = v;
                         nuevo = grilla->valor(col);
                         c = rechazar;
                     });
    auto clicCasilla = [&](int fila) {
        const QRect r = grilla->visualRect(grilla->model()->index(fila, kExento));
        QStyleOptionViewItem op;
        op.rect = r;
        op.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect marca =
            grilla->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &op, grilla);
        QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, marca.center());
    };
    test::procesarEventos();  // the appended rows reach the view's own geometry

    clicCasilla(0);
    EXPECT_EQ(anterior, QStringLiteral("0"));
    EXPECT_EQ(nuevo, QStringLiteral("1"));
    EXPECT_EQ(grilla->valor(0, kExento), QStringLiteral("1"));

    rechazar = true;
    clicCasilla(0);
    EXPECT_EQ(grilla->valor(0, kExento), QStringLiteral("1"));

    rechazar = false;
    irACelda(grilla, 1, kExento);
    tecla(Qt::Key_Space);  // the keyboard toggles too
    EXPECT_EQ(grilla->valor(1, kExento), QStringLiteral("0"));

    grilla->setColumnaBloqueada(kExento, true);
    clicCasilla(1);
    EXPECT_EQ(grilla->valor(1, kExento), QStringLiteral("0"));
}

TEST_F(GrillaTest, MaskedDateCell) {
    llenar();
    irACelda(grilla, 0, kFecha);
    tipear(QStringLiteral("1203"));
    EXPECT_EQ(grilla->valor(kFecha), QStringLiteral("12/03/____"));
    tipear(QStringLiteral("2024"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(grilla->valor(0, kFecha), QStringLiteral("12/03/2024"));

    // An emptied date is an empty value, not its prompts.
    int antes = 0;
    QObject::connect(grilla, &Grilla::antesDeActualizarColumna, [&] { ++antes; });
    irACelda(grilla, 1, kFecha);
    tecla(Qt::Key_F2);
    ASSERT_TRUE(grilla->editando());
    QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    tecla(Qt::Key_Delete);
    EXPECT_EQ(grilla->valor(kFecha), QString());
    tecla(Qt::Key_Return);
    EXPECT_EQ(grilla->valor(1, kFecha), QString());
    EXPECT_EQ(antes, 1);

    // Opened on a partly typed date, the cursor is where typing goes on; a click into the
    // cell before typing does not move it.
    grilla->setValor(2, kFecha, QStringLiteral("15/0_/____"));
    irACelda(grilla, 2, kFecha);
    tecla(Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->cursorPosition(), 4);
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 2, 4));
    EXPECT_EQ(editor->cursorPosition(), 4);
    tipear(QStringLiteral("42024"));
    EXPECT_EQ(grilla->valor(kFecha), QStringLiteral("15/04/2024"));
}

TEST_F(GrillaTest, LockedCellsAndLockedGridTakeNoTyping) {
    llenar();
    irACelda(grilla, 0, kNombre);
    tipear(QStringLiteral("x"));
    EXPECT_FALSE(grilla->editando());
    EXPECT_EQ(grilla->valor(kNombre), QStringLiteral("Cultivo"));

    grilla->setBloqueada(true);
    irACelda(grilla, 0, kBase);
    tipear(QStringLiteral("7"));
    EXPECT_FALSE(grilla->editando());
    EXPECT_EQ(grilla->valor(kBase), QStringLiteral("1000"));
    grilla->setBloqueada(false);
    tipear(QStringLiteral("7"));
    EXPECT_TRUE(grilla->editando());
}

// The limit is on typing only: a longer value the program put into the cell is shown whole
// when the cell is opened, and left untouched it is not taken again, cut or otherwise.
TEST_F(GrillaTest, LengthLimitOfACell) {
    llenar();
    irACelda(grilla, 1, kAlic);
    tipear(QStringLiteral("1234567"));
    EXPECT_EQ(grilla->valor(kAlic), QStringLiteral("12345"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(grilla->valor(1, kAlic), QStringLiteral("12345"));

    const QString largo = QStringLiteral("12,34567");
    grilla->setValor(0, kAlic, largo);
    QSignalSpy tomados(grilla, &Grilla::antesDeActualizarColumna);
    irACelda(grilla, 0, kAlic);
    tecla(Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), largo);
    EXPECT_EQ(grilla->valor(kAlic), largo);
    tecla(Qt::Key_End);
    tipear(QStringLiteral("8"));  // no room for more
    EXPECT_EQ(editor->text(), largo);
    tecla(Qt::Key_Return);
    EXPECT_EQ(grilla->valor(0, kAlic), largo);
    EXPECT_EQ(tomados.count(), 0);

    // Written by code into the open cell: kept whole as well.
    tecla(Qt::Key_F2);
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    grilla->setValor(0, kAlic, QStringLiteral("7,654321"));
    EXPECT_EQ(editor->text(), QStringLiteral("7,654321"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(grilla->valor(0, kAlic), QStringLiteral("7,654321"));
    EXPECT_EQ(tomados.count(), 0);
}

TEST_F(GrillaTest, UserMovesClicksAndLosingTheFocus) {
    llenar();
    QSignalSpy movidas(grilla, &Grilla::filaColumnaCambiada);
    QSignalSpy clics(grilla, &Grilla::clic);
    QSignalSpy dobles(grilla, &Grilla::dobleClic);
    QSignalSpy perdido(grilla, &Grilla::focoPerdido);
    irACelda(grilla, 0, kNombre);

    const QPoint celda = grilla->visualRect(grilla->model()->index(2, kCodigo)).center();
    QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, celda);
    ASSERT_EQ(movidas.count(), 1);
    EXPECT_EQ(movidas[0][0].toInt(), 0);
    EXPECT_EQ(movidas[0][1].toInt(), kNombre);
    EXPECT_EQ(grilla->filaActual(), 2);
    EXPECT_EQ(clics.count(), 1);
    QTest::mouseDClick(grilla->viewport(), Qt::LeftButton, {}, celda);
    EXPECT_EQ(dobles.count(), 1);

    tecla(Qt::Key_Up);
    EXPECT_EQ(movidas.count(), 2);
    EXPECT_EQ(grilla->filaActual(), 1);

    // Opening a cell editor keeps the focus inside the grid; leaving to a box loses it.
    irACelda(grilla, 0, kBase);
    tipear(QStringLiteral("5"));
    EXPECT_EQ(perdido.count(), 0);
    otra->setFocus();
    EXPECT_EQ(perdido.count(), 1);
    EXPECT_EQ(grilla->valor(0, kBase), QStringLiteral("5"));  // the edit was taken
}

// The grid never traps the keyboard: Tab walks the cells and, past the last one (Shift+Tab
// before the first), moves on to the next (previous) control; Ctrl+Tab and Ctrl+Shift+Tab leave
// it from any cell, an open one included once its edit is taken.
TEST_F(GrillaTest, TabPastTheEndsAndCtrlTabLeaveTheGrid) {
    llenar();
    auto* antes = new QLineEdit(&ventana);
    antes->setObjectName(QStringLiteral("antes"));
    ventana.layout()->addWidget(antes);
    antes->show();
    otra->setObjectName(QStringLiteral("otra"));
    QWidget::setTabOrder(antes, grilla);  // antes, the grid, otra
    const struct {
        const char* nombre;
        int fila, col;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        const char* foco;  // where the focus ends
        int filaFinal, colFinal;
    } casos[] = {
        {"Tab, last cell", 2, kExento, Qt::Key_Tab, Qt::NoModifier, "otra", 2, kExento},
        {"Shift+Tab, first cell", 0, kCodigo, Qt::Key_Backtab, Qt::ShiftModifier, "antes", 0,
         kCodigo},
        {"Tab, a middle cell", 1, kExento, Qt::Key_Tab, Qt::NoModifier, "SSDBGrid1", 2, kCodigo},
        {"Shift+Tab, a middle cell", 1, kCodigo, Qt::Key_Backtab, Qt::ShiftModifier, "SSDBGrid1", 0,
         kExento},
        {"Ctrl+Tab", 1, kAlic, Qt::Key_Tab, Qt::ControlModifier, "otra", 1, kAlic},
        {"Ctrl+Shift+Tab", 1, kAlic, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
         "antes", 1, kAlic},
    };
    for (const auto& c : casos) {
        irACelda(grilla, c.fila, c.col);
        tecla(c.tecla, c.modificadores);
        EXPECT_EQ(test::nombreFoco(), QString::fromLatin1(c.foco)) << c.nombre;
        EXPECT_EQ(grilla->filaActual(), c.filaFinal) << c.nombre;
        EXPECT_EQ(grilla->columnaActual(), c.colFinal) << c.nombre;
    }

    // From an open cell: the edit is taken, then the grid is left; a refused one keeps the user
    // in the cell.
    bool rechazar = false;
    QObject::connect(grilla, &Grilla::antesDeActualizarColumna,
                     [&](int, const QString&, bool& cancelar) { cancelar = rechazar; });
    irACelda(grilla, 1, kBase);
    tipear(QStringLiteral("75"));
    tecla(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(test::nombreFoco(), QStringLiteral("otra"));
    EXPECT_EQ(grilla->valor(1, kBase), QStringLiteral("75"));
    // Tab in the last cell's editor (the check box hidden, the date is the last cell).
    grilla->setColumnaVisible(kExento, false);
    irACelda(grilla, 2, kFecha);
    tipear(QStringLiteral("01022024"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(test::nombreFoco(), QStringLiteral("otra"));
    EXPECT_EQ(grilla->valor(2, kFecha), QStringLiteral("01/02/2024"));
    rechazar = true;
    irACelda(grilla, 1, kBase);
    tipear(QStringLiteral("9"));
    tecla(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(grilla->isAncestorOf(test::foco()) || grilla->hasFocus());
    EXPECT_EQ(grilla->valor(1, kBase), QStringLiteral("75"));
}

TEST_F(GrillaTest, CaptionsVisibilityAndWidths) {
    EXPECT_TRUE(grilla->isColumnHidden(kOculta));
    grilla->setColumnaVisible(kOculta, true);
    EXPECT_FALSE(grilla->isColumnHidden(kOculta));
    grilla->setTituloColumna(kAlic, QStringLiteral("Retención"));
    EXPECT_EQ(grilla->model()->headerData(kAlic, Qt::Horizontal).toString(),
              QStringLiteral("Retención"));
    grilla->setAnchoColumna(kNombre, 1440);
    EXPECT_EQ(grilla->columnWidth(kNombre), grilla->logicalDpiX());
}

TEST_F(GrillaTest, ManyRowsFilledAtOnce) {
    QList<QStringList> filas;
    for (int i = 0; i < 10000; ++i)
        filas << QStringList{QString::number(i), "nombre", "1,5", "100", ""};
    grilla->agregarFilas(filas);
    for (int i = 0; i < 100; ++i) grilla->agregarFila({QStringLiteral("x%1").arg(i)});
    EXPECT_EQ(grilla->cantidadFilas(), 10100);
    EXPECT_EQ(grilla->filaActual(), 0);
    EXPECT_EQ(grilla->model()->rowCount(), 10100);
    grilla->setFilaActual(9999);
    EXPECT_EQ(grilla->valor(kCodigo), QStringLiteral("9999"));
    EXPECT_EQ(grilla->valor(10099, kCodigo), QStringLiteral("x99"));
}

}  // namespace
}  // namespace orve
