// The grid's columns as the user sees them: widths from the font for the caption, the longest
// value and the rows' texts; stored blanks not shown; first columns kept in view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "support/Encuadre.h"
#include "support/Harness.h"
#include "widgets/Grilla.h"

namespace orve {
namespace {

enum Col { kCodigo, kNombre, kMonto, kAgente, kFecha, kNotas };

class GrillaColumnasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&ventana);
        grilla = new Grilla(&ventana);
        layout->addWidget(grilla);
        grilla->setColumnas({
            {.titulo = QStringLiteral("Código"), .ancho = 300},
            {.titulo = QStringLiteral("Denominación de la actividad"), .ancho = 300},
            {.titulo = QStringLiteral("Monto"),
             .tipo = TipoDato::Numero,
             .formato = QStringLiteral("##,##0.00"),
             .ancho = 300,
             .muestra = QStringLiteral("999.999.999,99")},
            {.titulo = QStringLiteral("Agente"), .ancho = 300, .alContenido = true},
            {.titulo = QStringLiteral("Fecha"), .ancho = 300},
            {.titulo = QStringLiteral("Notas"), .ancho = 3000},
        });
        ventana.resize(500, 300);
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    }

    test::RegionalFijo regional{QLatin1Char(','), QLatin1Char('.')};
    QWidget ventana;
    Grilla* grilla = nullptr;
};

TEST_F(GrillaColumnasTest, CadaColumnaMuestraSuTituloSuMuestraYSusFilas) {
    grilla->agregarFila({"1", "A", "999999999.99", "AGENTE DE RETENCION DEL NORTE S.A.   "});
    test::procesarEventos();
    EXPECT_EQ(test::columnasAngostas(grilla, {{kMonto, QStringLiteral("999.999.999,99")}}),
              QStringList());
    // Designed widths stay the least: 300 twips are 20 pixels at 96 dpi.
    EXPECT_GE(grilla->columnWidth(kFecha), 300 * grilla->logicalDpiX() / 1440);
    // A longer name given later widens its column too.
    const int antes = grilla->columnWidth(kAgente);
    grilla->setValor(0, kAgente, QStringLiteral("AGENTE DE RETENCION DEL NORTE Y DEL SUR S.A."));
    EXPECT_GT(grilla->columnWidth(kAgente), antes);
    EXPECT_EQ(test::columnasAngostas(grilla, {}), QStringList());
}

// Many rows given at once: the column is as wide as its widest text, wherever that row is,
// though only the longest texts are measured; a wide text among many of nearly its length.
TEST_F(GrillaColumnasTest, MuchasFilasLaColumnaMuestraLaMasAncha) {
    QList<QStringList> filas;
    for (int i = 0; i < 600; ++i) {
        QString agente = QStringLiteral("agente %1").arg(i);
        if (i % 20 == 0) agente = QString(34, QLatin1Char('i')) + QString::number(i);
        if (i == 417) agente = QStringLiteral("AGENTE DE RETENCIÓN DEL NORTE Y SUR 417");
        filas.append({QString::number(i), "A", "", agente});
    }
    grilla->agregarFilas(filas);
    test::procesarEventos();
    EXPECT_EQ(test::columnasAngostas(grilla, {}), QStringList());
    const QFontMetricsF medidas(grilla->font());
    EXPECT_GE(grilla->columnWidth(kAgente),
              medidas.horizontalAdvance(QStringLiteral("AGENTE DE RETENCIÓN DEL NORTE Y SUR 417")));
}

TEST_F(GrillaColumnasTest, LosBlancosFinalesSeGuardanPeroNoSeVen) {
    grilla->agregarFila({"1", "A", "", "AGENTE UNO S.A.   "});
    test::procesarEventos();
    EXPECT_EQ(grilla->valor(0, kAgente), "AGENTE UNO S.A.   ");
    EXPECT_EQ(grilla->texto(0, kAgente), "AGENTE UNO S.A.");
    EXPECT_EQ(grilla->model()->index(0, kAgente).data().toString(), "AGENTE UNO S.A.");
}

TEST_F(GrillaColumnasTest, LasColumnasFijasQuedanALaVistaAlDesplazarse) {
    grilla->setColumnasFijas(2);
    QSignalSpy clics(grilla, &Grilla::clic);
    for (int i = 0; i < 3; ++i)
        grilla->agregarFila({QString::number(i), QStringLiteral("Nombre %1").arg(i), "1", "Agente",
                             "01/01/2024", "x"});
    test::procesarEventos();
    const int fijas = grilla->columnWidth(kCodigo) + grilla->columnWidth(kNombre);
    auto* vista = grilla->findChild<QTableView*>(QStringLiteral("ColumnasFijas"));
    ASSERT_NE(vista, nullptr);
    EXPECT_TRUE(vista->isVisible());
    EXPECT_EQ(vista->viewport()->width(), fijas);

    // Going to the last column scrolls the others under the fixed ones, which stay.
    grilla->setFilaActual(1);
    grilla->setColumnaActual(kNotas);
    grilla->scrollTo(grilla->model()->index(1, kNotas));
    test::procesarEventos();
    ASSERT_GT(grilla->horizontalScrollBar()->value(), 0);
    EXPECT_GE(grilla->visualRect(grilla->model()->index(1, kNotas)).left(), fijas);
    EXPECT_EQ(vista->visualRect(vista->model()->index(1, kCodigo)).left(), 0);
    EXPECT_TRUE(vista->isColumnHidden(kMonto));

    // A cell brought back into view is not left under the fixed columns.
    grilla->scrollTo(grilla->model()->index(1, kMonto));
    EXPECT_GE(grilla->visualRect(grilla->model()->index(1, kMonto)).left(), fijas);

    // A click on a fixed cell is a click on the grid: its row becomes current, the grid takes
    // the focus, and the sideways scroll stays where it was.
    grilla->setColumnaActual(kNotas);
    const int lateral = grilla->horizontalScrollBar()->value();
    const QRect celda = vista->visualRect(vista->model()->index(2, kNombre));
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, celda.center());
    EXPECT_EQ(grilla->filaActual(), 2);
    EXPECT_EQ(grilla->columnaActual(), kNombre);
    EXPECT_EQ(clics.count(), 1);
    EXPECT_TRUE(grilla->hasFocus());
    EXPECT_EQ(grilla->horizontalScrollBar()->value(), lateral);
}

// A header that counts how often it measures its titles.
class EncabezadoQueMide : public QHeaderView {
  public:
    EncabezadoQueMide() : QHeaderView(Qt::Horizontal) {}
    mutable int medidas = 0;

  protected:
    QSize sectionSizeFromContents(int seccion) const override {
        ++medidas;
        return QHeaderView::sectionSizeFromContents(seccion);
    }
};

// A grid on a tab page put away does no layout work (a form switching tabs would measure every
// title each time); what changed in the meantime is laid out when the page comes back.
TEST(GrillaEnSolapa, OcultaConSuPaginaNoSeReacomodaYAlVolverQuedaAcomodada) {
    QTabWidget solapas;
    auto* pagina = new QWidget;
    auto* grilla = new Grilla(pagina);
    (new QVBoxLayout(pagina))->addWidget(grilla);
    solapas.addTab(pagina, QStringLiteral("Grilla"));
    solapas.addTab(new QWidget, QStringLiteral("Otra"));
    auto* encabezado = new EncabezadoQueMide;
    grilla->setHorizontalHeader(encabezado);
    grilla->setColumnas({{.titulo = QStringLiteral("Código"), .ancho = 600},
                         {.titulo = QStringLiteral("Nombre"), .ancho = 1200},
                         {.titulo = QStringLiteral("Monto"), .ancho = 3000}});
    grilla->setColumnasFijas(1);
    grilla->agregarFila({"1", "A", "10"});
    solapas.resize(400, 300);
    solapas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&solapas));
    test::procesarEventos();

    // An edit first, as the user makes it before leaving the tab.
    grilla->setFilaActual(0);
    grilla->setColumnaActual(2);
    grilla->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(grilla, QStringLiteral("25"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    test::procesarEventos();

    encabezado->medidas = 0;
    solapas.setCurrentIndex(1);
    test::procesarEventos();
    EXPECT_EQ(encabezado->medidas, 0);

    // Changed while away: a title of two lines, more rows, a wider fixed column.
    grilla->setTituloColumna(1, QStringLiteral("Nombre\nde la actividad"));
    for (int i = 2; i < 40; ++i) grilla->agregarFila({QString::number(i), "B", "20"});
    grilla->setAnchoColumna(0, 1500);
    test::procesarEventos();
    solapas.setCurrentIndex(0);
    test::procesarEventos();

    const int alto = encabezado->sizeHint().height();
    EXPECT_GT(alto, QFontMetrics(encabezado->font()).height() * 2 - 1);
    EXPECT_EQ(encabezado->height(), alto);
    EXPECT_EQ(grilla->viewport()->y(), encabezado->y() + alto);
    EXPECT_GT(grilla->verticalScrollBar()->maximum(), 0);
    auto* vista = grilla->findChild<QTableView*>(QStringLiteral("ColumnasFijas"));
    ASSERT_NE(vista, nullptr);
    EXPECT_EQ(vista->width(), grilla->columnWidth(0));
    EXPECT_EQ(vista->height(), alto + grilla->viewport()->height());
    EXPECT_EQ(vista->horizontalHeader()->height(), alto);
}

}  // namespace
}  // namespace orve
