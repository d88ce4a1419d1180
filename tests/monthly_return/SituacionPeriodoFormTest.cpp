#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <clocale>

#include "datos/Seleccion.h"
#include "monthly_return/frmSituacionPeriodo.h"
#include "shell/Comandos.h"
#include "shell/Frm_Principal.h"
#include "support/ContribuyenteDePrueba.h"
#include "support/FixedClock.h"
#include "support/Harness.h"

namespace orve {
namespace {

using test::imp;
using test::txt;

constexpr int kContribuyente = 0, kCuit = 1, kEstado = 2, kImpuesto = 4, kDepositar = 5,
              kVencida = 6;

// Three taxpayers who must file May 2024 (the month before the clock's today): TAMBRILO SA paid
// its advance, BRUMA SA owes a correction past due, ANCLA SRL filed nothing. BRUMA's smaller tax
// (99,00) sorts after TAMBRILO's (1.000,50) as a text would and before it as a number.
class SituacionPeriodoForm : public test::BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        const test::OficinaDePrueba oficina = test::guardarOficinaDePrueba(db());
        tambrilo_ = oficina.tambrilo;
        ancla_ = oficina.ancla;
        bruma_ = oficina.bruma;
        declaracion(tambrilo_.idCP01, test::kCuitDePrueba, 0,
                    {{col::Zup_TotalImpuesto, imp("1000.50")},
                     {col::Zup_Total_Depositar, imp("1000.50")},
                     {col::Zup_Interes, imp("0")},
                     {col::Zup_Fecha_Pago, txt("2024-06-10")}});
        declaracion(bruma_.idCP01, "33-33333333-3", 1, {{col::Zup_TotalImpuesto, imp("99")}});
        EstablecerSeleccion(std::int32_t(tambrilo_.idCmd), 30, 0);
    }
    void TearDown() override {
        form_.reset();
        comandos() = {};
        BaseTemporal::TearDown();
    }
    // A filed return of the period "aaaamm".
    void declaracion(std::int64_t idCP01, const char* cuit, std::int64_t orden, test::Columnas mas,
                     const QString& periodo = QStringLiteral("202405")) {
        test::Columnas c = {{col::CP01_ID, Valor(idCP01)},
                            {col::Zup_CUIT, txt(cuit)},
                            {col::Zup_Anio, Valor(periodo.left(4))},
                            {col::Zup_Mes, Valor(periodo.mid(4))},
                            {col::Zup_Orden, Valor(orden)},
                            {col::Zup_Tramite, Valor(std::int64_t(orden ? 1 : 0))},
                            {col::Zup_operacion, Valor(std::int64_t(0))},
                            {col::Zup_Fh_Vto, txt("2024-06-11")}};
        c.insert(c.end(), mas.begin(), mas.end());
        test::insertarFila(db(), tabla::Form_Zup3, c);
    }
    frmSituacionPeriodo& abrir(std::function<void(QWidget*)> abrirDeclaraciones = {}) {
        form_ = std::make_unique<frmSituacionPeriodo>(std::move(abrirDeclaraciones));
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        return *form_;
    }
    static QString celda(QTableView* t, int fila, int columna) {
        return t->model()->index(fila, columna).data().toString();
    }
    static QStringList columna(QTableView* t, int c) {
        QStringList l;
        for (int i = 0; i < t->model()->rowCount(); ++i) l << celda(t, i, c);
        return l;
    }
    static void clicEnTitulo(QTableView* t, int c) {
        QHeaderView* h = t->horizontalHeader();
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    }
    static void clicEnFila(QTableView* t, int fila) {
        const QRect r = t->visualRect(t->model()->index(fila, kContribuyente));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    }

    // What the chart holds, read from its series and axes.
    struct Grafico {
        QString titulo;
        QStringList series;           // the bar sets' names
        QList<QList<qreal>> valores;  // each set's bars, oldest period first
        QStringList periodos;         // the periods' axis
        QStringList montos;           // the money axis's marks, lowest first
        QStringList ejes;             // the axes' titles, periods first
    };
    static Grafico grafico(const frmSituacionPeriodo& f) {
        Grafico g;
        const QChart* c = f.chtPeriodos->chart();
        g.titulo = c->title();
        for (QAbstractSeries* serie : c->series()) {
            auto* barras = qobject_cast<QBarSeries*>(serie);
            if (!barras) {
                g.series << QStringLiteral("(no son barras)");
                continue;
            }
            for (const QBarSet* conjunto : barras->barSets()) {
                g.series << conjunto->label();
                QList<qreal> v;
                for (int i = 0; i < conjunto->count(); ++i) v << conjunto->at(i);
                g.valores << v;
            }
        }
        for (QAbstractAxis* eje : c->axes(Qt::Horizontal) + c->axes(Qt::Vertical))
            g.ejes << eje->titleText();
        for (QAbstractAxis* eje : c->axes(Qt::Horizontal))
            if (auto* periodos = qobject_cast<QBarCategoryAxis*>(eje))
                g.periodos = periodos->categories();
        for (QAbstractAxis* eje : c->axes(Qt::Vertical))
            if (auto* montos = qobject_cast<QCategoryAxis*>(eje))
                g.montos = montos->categoriesLabels();
        return g;
    }
    // 24 bars, zero but where given (index, value).
    static QList<qreal> barras(std::initializer_list<std::pair<int, qreal>> dados) {
        QList<qreal> l(24, 0.0);
        for (const auto& [i, v] : dados) l[i] = v;
        return l;
    }

    test::FixedClock reloj_{QDate(2024, 6, 12)};
    test::RegionalFijo regional_;
    test::ContribuyenteGuardado tambrilo_, ancla_, bruma_;
    std::unique_ptr<frmSituacionPeriodo> form_;
};

TEST_F(SituacionPeriodoForm, MuestraElMesAnteriorConEstadosYTotales) {
    frmSituacionPeriodo& f = abrir();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Situación del período"));
    EXPECT_EQ(f.txtPeriodo->text(), QStringLiteral("202405"));
    EXPECT_EQ(f.cmdAbrir->text(), QStringLiteral("&Abrir declaraciones"));
    EXPECT_EQ(f.cmdExportar->text(), QStringLiteral("&Exportar CSV..."));
    EXPECT_EQ(f.cmdCerrar->text(), QStringLiteral("&Cerrar"));
    EXPECT_EQ(columna(f.grdSituacion, kContribuyente),
              (QStringList{"ANCLA SRL", "BRUMA SA", "TAMBRILO SA"}));
    EXPECT_EQ(columna(f.grdSituacion, kCuit),
              (QStringList{"30-22222222-2", "33-33333333-3", "30-71234567-1"}));
    EXPECT_EQ(columna(f.grdSituacion, kEstado),
              (QStringList{"No presentada", "Rectificativa 1", "Anticipo"}));
    EXPECT_EQ(columna(f.grdSituacion, kImpuesto), (QStringList{"", "99,00", "1.000,50"}));
    EXPECT_EQ(columna(f.grdSituacion, kVencida), (QStringList{"", "Sí", ""}));

    ASSERT_EQ(f.grdTotales->model()->rowCount(), 1);
    EXPECT_EQ(celda(f.grdTotales, 0, kContribuyente), QStringLiteral("Totales"));
    EXPECT_EQ(celda(f.grdTotales, 0, kEstado), QStringLiteral("No presentadas: 1"));
    EXPECT_EQ(celda(f.grdTotales, 0, kImpuesto), QStringLiteral("1.099,50"));
    EXPECT_EQ(celda(f.grdTotales, 0, kVencida), QStringLiteral("1"));
    // The totals' columns stand under the table's, and each total is read whole.
    EXPECT_EQ(f.grdTotales->columnWidth(kImpuesto), f.grdSituacion->columnWidth(kImpuesto));
    EXPECT_EQ(f.grdTotales->columnWidth(kEstado), f.grdSituacion->columnWidth(kEstado));
    EXPECT_GE(f.grdTotales->columnWidth(kEstado),
              static_cast<QAbstractItemView*>(f.grdTotales)->sizeHintForColumn(kEstado));

    // Another period: nobody filed April... and a month that does not exist shows nothing.
    f.txtPeriodo->clear();
    QTest::keyClicks(f.txtPeriodo, QStringLiteral("202404"));
    EXPECT_EQ(columna(f.grdSituacion, kEstado),
              (QStringList{"No presentada", "No presentada", "No presentada"}));
    EXPECT_EQ(celda(f.grdTotales, 0, kImpuesto), QStringLiteral("0,00"));
    EXPECT_TRUE(dialogs().preguntas().empty());
}

// A period that names no month, typed and confirmed (Enter) or left (Tab), is refused as the
// return's period box refuses one; the table keeps the period it showed, and the box the focus.
TEST_F(SituacionPeriodoForm, UnPeriodoImposibleSeRechazaYLaTablaQueda) {
    frmSituacionPeriodo& f = abrir();
    const QStringList mayo = columna(f.grdSituacion, kEstado);
    ASSERT_EQ(mayo.size(), 3);
    const struct {
        const char* periodo;
        Qt::Key tecla;
    } casos[] = {{"202613", Qt::Key_Return},
                 {"20261", Qt::Key_Return},
                 {"202400", Qt::Key_Tab},
                 {"2024", Qt::Key_Tab},
                 {"", Qt::Key_Return}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.periodo);
        f.txtPeriodo->setFocus();
        f.txtPeriodo->selectAll();
        QTest::keyClick(f.txtPeriodo, Qt::Key_Delete);
        QTest::keyClicks(f.txtPeriodo, QString::fromLatin1(c.periodo));
        // Half typed, nothing is said and the table stays.
        EXPECT_TRUE(dialogs().preguntas().empty());
        EXPECT_EQ(columna(f.grdSituacion, kEstado), mayo);
        QTest::keyClick(f.txtPeriodo, c.tecla);
        ASSERT_EQ(dialogs().preguntas().size(), 1u);
        EXPECT_EQ(dialogs().preguntas()[0].texto, QStringLiteral("Período Erroneo"));
        EXPECT_EQ(dialogs().preguntas()[0].icono, Icono::Critico);
        dialogs().limpiar();
        EXPECT_EQ(columna(f.grdSituacion, kEstado), mayo);
        EXPECT_EQ(celda(f.grdTotales, 0, kImpuesto), QStringLiteral("1.099,50"));
        EXPECT_TRUE(f.cmdExportar->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), f.txtPeriodo);
    }
    // A month again: its rows, and the box is left freely.
    f.txtPeriodo->selectAll();
    QTest::keyClicks(f.txtPeriodo, QStringLiteral("202404"));
    EXPECT_EQ(columna(f.grdSituacion, kEstado),
              (QStringList{"No presentada", "No presentada", "No presentada"}));
    QTest::keyClick(f.txtPeriodo, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f.txtPeriodo);
    EXPECT_TRUE(dialogs().preguntas().empty());
}

TEST_F(SituacionPeriodoForm, OrdenaLosImportesComoNumerosYFiltraPorEstado) {
    frmSituacionPeriodo& f = abrir();
    clicEnTitulo(f.grdSituacion, kImpuesto);
    if (f.grdSituacion->horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
        clicEnTitulo(f.grdSituacion, kImpuesto);
    EXPECT_EQ(columna(f.grdSituacion, kContribuyente),
              (QStringList{"ANCLA SRL", "BRUMA SA", "TAMBRILO SA"}));
    clicEnTitulo(f.grdSituacion, kImpuesto);
    EXPECT_EQ(columna(f.grdSituacion, kImpuesto), (QStringList{"1.000,50", "99,00", ""}));

    // Each filter, with the totals of the rows it leaves.
    const struct {
        int indice;
        const char* texto;
        QStringList nombres;
        const char* impuesto;
    } casos[] = {
        {1, "No presentadas", {"ANCLA SRL"}, "0,00"},
        {2, "Anticipos", {"TAMBRILO SA"}, "1.000,50"},
        {3, "Rectificativas", {"BRUMA SA"}, "99,00"},
        {4, "Presentadas", {"TAMBRILO SA", "BRUMA SA"}, "1.099,50"},
        {5, "Vencidas", {"BRUMA SA"}, "99,00"},
        {0, "Todos", {"TAMBRILO SA", "BRUMA SA", "ANCLA SRL"}, "1.099,50"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        f.cboEstado->setCurrentIndex(c.indice);
        EXPECT_EQ(f.cboEstado->currentText(), QString::fromUtf8(c.texto));
        EXPECT_EQ(columna(f.grdSituacion, kContribuyente), c.nombres);
        EXPECT_EQ(celda(f.grdTotales, 0, kImpuesto), QString::fromUtf8(c.impuesto));
    }
}

TEST_F(SituacionPeriodoForm, ExportaLaVistaConLosSeparadoresDelUsuario) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("situacion.csv"));
    frmSituacionPeriodo& f = abrir();
    f.cboEstado->setCurrentIndex(4);  // Presentadas
    clicEnTitulo(f.grdSituacion, kImpuesto);
    if (f.grdSituacion->horizontalHeader()->sortIndicatorOrder() != Qt::DescendingOrder)
        clicEnTitulo(f.grdSituacion, kImpuesto);
    dialogs().responderArchivo(ruta);
    QTest::mouseClick(f.cmdExportar, Qt::LeftButton);
    ASSERT_GE(dialogs().preguntas().size(), 1u);
    EXPECT_EQ(dialogs().preguntas()[0].tipo, test::Pregunta::Tipo::GuardarArchivo);
    EXPECT_EQ(dialogs().preguntas()[0].filtro, QStringLiteral("Archivos CSV (*.csv)|*.csv"));
    EXPECT_EQ(test::contenidoArchivo(ruta),
              QByteArray("\xEF\xBB\xBF"
                         "Contribuyente;CUIT;Estado;Vencimiento;Total impuesto;Total a depositar;"
                         "Vencida;Saldo a favor Contrib.;Saldo a favor XAR;Interés;"
                         "Fecha de pago\r\n"
                         "TAMBRILO SA;30-71234567-1;Anticipo;11/06/2024;1000,50;1000,50;;0,00;;"
                         "0,00;10/06/2024\r\n"
                         "BRUMA SA;33-33333333-3;Rectificativa 1;11/06/2024;99,00;;Sí;0,00;;;\r\n"
                         "Totales;;;;1099,50;1000,50;1;0,00;0,00;0,00;\r\n"));
    // Where, and how many taxpayers' rows (the titles and the totals are not counted).
    ASSERT_EQ(dialogs().preguntas().size(), 2u);
    EXPECT_EQ(dialogs().preguntas()[1].texto,
              QStringLiteral("Se exportaron 2 filas a %1.").arg(QDir::toNativeSeparators(ruta)));
    EXPECT_EQ(dialogs().preguntas()[1].icono, Icono::Informacion);
    f.cboEstado->setCurrentIndex(1);  // No presentadas: one row
    dialogs().responderArchivo(ruta);
    QTest::mouseClick(f.cmdExportar, Qt::LeftButton);
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("Se exportó 1 fila a %1.").arg(QDir::toNativeSeparators(ruta)));

    // A cancelled dialog writes nothing.
    QFile::remove(ruta);
    dialogs().responderArchivo(std::nullopt);
    QTest::mouseClick(f.cmdExportar, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(ruta));

    // A file that cannot be written is told, and nothing is left behind.
    const QString sinCarpeta = dir.filePath(QStringLiteral("no-existe/situacion.csv"));
    dialogs().responderArchivo(sinCarpeta);
    QTest::mouseClick(f.cmdExportar, Qt::LeftButton);
    EXPECT_EQ(dialogs().ultimoMensaje(), QStringLiteral("No se pudo guardar el archivo."));
    EXPECT_FALSE(QFile::exists(sinCarpeta));
}

TEST_F(SituacionPeriodoForm, ElMenuAbreLaVistaYDesdeUnaFilaLaListaDeSuContribuyente) {
    QList<std::pair<std::int32_t, std::int16_t>> abiertas;
    QWidget* padreDeLaLista = nullptr;
    comandos().abrirDeclaraciones = [&](QWidget* padre) {
        padreDeLaLista = padre;
        abiertas.append({IdContribuyente(), TipoCuit()});
    };
    // As the program wires it.
    comandos().abrirSituacion = [](QWidget* padre) {
        AbrirSituacionPeriodo(padre, comandos().abrirDeclaraciones);
    };
    Frm_Principal principal;
    principal.Form_Load();
    principal.show();
    principal.Form_Activate();
    ASSERT_TRUE(principal.mnuSituacion->isEnabled());
    const std::int32_t seleccionada = IdContribuyente();

    bool abierta = false;
    test::alAbrirModal<frmSituacionPeriodo>([&](frmSituacionPeriodo* f) {
        abierta = true;
        EXPECT_EQ(f->parentWidget(), &principal);
        EXPECT_EQ(f->grdSituacion->model()->rowCount(), 3);
        EXPECT_FALSE(f->cmdAbrir->isEnabled());  // no row chosen yet
        clicEnFila(f->grdSituacion, 1);
        ASSERT_TRUE(f->cmdAbrir->isEnabled());
        QTest::mouseClick(f->cmdAbrir, Qt::LeftButton);
        EXPECT_EQ(padreDeLaLista, f);
        // The main window's own selection is back once the list has closed.
        EXPECT_EQ(IdContribuyente(), seleccionada);
        QTest::mouseClick(f->cmdCerrar, Qt::LeftButton);
    });
    principal.mnuSituacion->trigger();
    EXPECT_TRUE(abierta);
    EXPECT_EQ(abiertas, (QList<std::pair<std::int32_t, std::int16_t>>{
                            {std::int32_t(bruma_.idCmd), std::int16_t(33)}}));
    principal.close();
}

// TAMBRILO SA's returns over the 24 periods ending May 2024 (06/2022 to 05/2024), besides its
// May advance of the fixture: a correction whose latest return counts, a provisional row that
// is no return, a period with none, and returns just outside the span.
TEST_F(SituacionPeriodoForm, ElGraficoMuestraLosUltimos24PeriodosDelContribuyenteElegido) {
    const char* cuit = test::kCuitDePrueba;
    auto periodo = [this, cuit](const char* aaaamm, std::int64_t orden, const char* impuesto,
                                const char* depositar, bool provisional = false) {
        test::Columnas c = {{col::Zup_TotalImpuesto, imp(impuesto)},
                            {col::Zup_Total_Depositar, imp(depositar)}};
        if (provisional) c.push_back({col::Zup_Provisional, Valor(std::int64_t(1))});
        declaracion(tambrilo_.idCP01, cuit, orden, c, QString::fromLatin1(aaaamm));
    };
    periodo("202205", 0, "777", "777");  // one period too far back
    periodo("202206", 0, "10", "10");
    periodo("202312", 0, "200", "180");
    periodo("202312", 1, "999", "999", true);  // an unfinished correction
    periodo("202401", 1, "350", "50");
    periodo("202401", 0, "300", "300");  // stored after its correction, which still counts
    periodo("202406", 0, "888", "888");  // after the period shown
    const auto cambiosAntes = sqlite3_total_changes(archivo(db()).handle());

    frmSituacionPeriodo& f = abrir();
    EXPECT_EQ(f.chtPeriodos->objectName(), QStringLiteral("chtPeriodos"));
    // Nobody chosen yet: an empty chart that says what to do.
    Grafico g = grafico(f);
    EXPECT_EQ(g.titulo, QStringLiteral("Elija un contribuyente en la tabla"));
    EXPECT_TRUE(g.series.isEmpty());
    EXPECT_TRUE(g.periodos.isEmpty());

    clicEnFila(f.grdSituacion, 2);  // TAMBRILO SA
    g = grafico(f);
    EXPECT_EQ(g.titulo, QStringLiteral("TAMBRILO SA"));
    EXPECT_EQ(g.series, (QStringList{"Impuesto", "Total a depositar"}));
    EXPECT_EQ(g.ejes, (QStringList{"Período", "Importe"}));
    EXPECT_EQ(f.lblGrafico->text(), QStringLiteral("24 períodos hasta 05/2024"));
    ASSERT_EQ(g.periodos.size(), 24);
    EXPECT_EQ(g.periodos.front(), QStringLiteral("06/2022"));
    EXPECT_EQ(g.periodos[18], QStringLiteral("12/2023"));
    EXPECT_EQ(g.periodos[19], QStringLiteral("01/2024"));
    EXPECT_EQ(g.periodos.back(), QStringLiteral("05/2024"));
    ASSERT_EQ(g.valores.size(), 2);
    EXPECT_EQ(g.valores[0], barras({{0, 10}, {18, 200}, {19, 350}, {23, 1000.5}}));
    EXPECT_EQ(g.valores[1], barras({{0, 10}, {18, 180}, {19, 50}, {23, 1000.5}}));
    // Round amounts with the user's separators.
    EXPECT_EQ(g.montos, (QStringList{"0", "500", "1.000", "1.500"}));
    {
        test::RegionalFijo punto(QLatin1Char('.'), QLatin1Char(','));
        clicEnFila(f.grdSituacion, 1);
        clicEnFila(f.grdSituacion, 2);
        EXPECT_EQ(grafico(f).montos, (QStringList{"0", "500", "1,000", "1,500"}));
    }

    // Another taxpayer: its own returns (a correction with no payment figures).
    clicEnFila(f.grdSituacion, 1);
    g = grafico(f);
    EXPECT_EQ(g.titulo, QStringLiteral("BRUMA SA"));
    EXPECT_EQ(g.valores, (QList<QList<qreal>>{barras({{23, 99}}), barras({})}));
    EXPECT_EQ(g.montos, (QStringList{"0", "20", "40", "60", "80", "100"}));
    // One who never filed: no bars, marks of a peso.
    clicEnFila(f.grdSituacion, 0);
    g = grafico(f);
    EXPECT_EQ(g.titulo, QStringLiteral("ANCLA SRL"));
    EXPECT_EQ(g.valores, (QList<QList<qreal>>{barras({}), barras({})}));
    EXPECT_EQ(g.montos, (QStringList{"0", "1", "2", "3", "4", "5"}));

    // The chart follows the period typed, keeping the taxpayer chosen; a half-typed period
    // leaves table and chart as they were.
    clicEnFila(f.grdSituacion, 2);
    f.txtPeriodo->clear();
    EXPECT_EQ(grafico(f).titulo, QStringLiteral("TAMBRILO SA"));
    EXPECT_EQ(grafico(f).periodos.back(), QStringLiteral("05/2024"));
    QTest::keyClicks(f.txtPeriodo, QStringLiteral("202406"));
    g = grafico(f);
    EXPECT_EQ(g.titulo, QStringLiteral("TAMBRILO SA"));
    EXPECT_EQ(f.lblGrafico->text(), QStringLiteral("24 períodos hasta 06/2024"));
    ASSERT_EQ(g.periodos.size(), 24);
    EXPECT_EQ(g.periodos.front(), QStringLiteral("07/2022"));
    EXPECT_EQ(g.periodos.back(), QStringLiteral("06/2024"));
    EXPECT_EQ(g.valores[0], barras({{17, 200}, {18, 350}, {22, 1000.5}, {23, 888}}));
    const QModelIndex actual = f.grdSituacion->currentIndex();
    EXPECT_EQ(actual.sibling(actual.row(), kContribuyente).data().toString(),
              QStringLiteral("TAMBRILO SA"));
    EXPECT_TRUE(f.grdSituacion->selectionModel()->isRowSelected(actual.row()));

    EXPECT_EQ(sqlite3_total_changes(archivo(db()).handle()), cambiosAntes);
    EXPECT_TRUE(dialogs().preguntas().empty());
}

// The sort from the keyboard: "Ordenar por" names the column (its title's click chooses the
// same), "Descendente" the direction; amounts by value.
TEST_F(SituacionPeriodoForm, OrdenaDesdeElTecladoComoConUnClicEnElTitulo) {
    declaracion(ancla_.idCP01, "30-22222222-2", 0,
                {{col::Zup_TotalImpuesto, imp("5")}, {col::Zup_Total_Depositar, imp("20")}});
    frmSituacionPeriodo& f = abrir();
    EXPECT_EQ(f.cboOrden->currentText(), QStringLiteral("Contribuyente"));
    f.cboOrden->setFocus();
    // Down from "Contribuyente": CUIT, Estado, Vencimiento, Total impuesto, Total a depositar.
    for (int i = 0; i < 5; ++i) QTest::keyClick(f.cboOrden, Qt::Key_Down);
    EXPECT_EQ(f.cboOrden->currentText(), QStringLiteral("Total a depositar"));
    EXPECT_EQ(columna(f.grdSituacion, kDepositar), (QStringList{"", "20,00", "1.000,50"}));
    QTest::keyClick(f.cboOrden, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.chkDescendente);
    QTest::keyClick(f.chkDescendente, Qt::Key_Space);
    EXPECT_EQ(columna(f.grdSituacion, kDepositar), (QStringList{"1.000,50", "20,00", ""}));
    EXPECT_EQ(f.grdSituacion->horizontalHeader()->sortIndicatorSection(), kDepositar);
    EXPECT_EQ(f.grdSituacion->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // A title's click shows in both.
    clicEnTitulo(f.grdSituacion, kCuit);
    EXPECT_EQ(f.cboOrden->currentText(), QStringLiteral("CUIT"));
    EXPECT_EQ(f.chkDescendente->isChecked(),
              f.grdSituacion->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder);
}

// A table to read: arrows move the current row, Tab leaves for the next control, Enter opens the
// row's returns; each row one line high, as the main window's.
TEST_F(SituacionPeriodoForm, LaTablaSeRecorreConFlechasTabLaDejaYEnterAbreLaFila) {
    QList<std::int32_t> abiertas;
    frmSituacionPeriodo& f = abrir([&](QWidget*) { abiertas << IdContribuyente(); });
    f.grdSituacion->setFocus();
    f.grdSituacion->setCurrentIndex(f.grdSituacion->model()->index(0, kContribuyente));
    QTest::keyClick(f.grdSituacion, Qt::Key_Down);
    EXPECT_EQ(f.grdSituacion->currentIndex().row(), 1);
    QTest::keyClick(f.grdSituacion, Qt::Key_Return);
    EXPECT_EQ(abiertas, QList<std::int32_t>{std::int32_t(bruma_.idCmd)});
    EXPECT_EQ(QApplication::focusWidget(), f.grdSituacion);
    const int columnaAntes = f.grdSituacion->currentIndex().column();
    QTest::keyClick(f.grdSituacion, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f.grdSituacion);
    EXPECT_EQ(f.grdSituacion->currentIndex().column(), columnaAntes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.grdSituacion);

    const int alto = f.grdSituacion->rowHeight(0);
    EXPECT_EQ(alto, f.grdTotales->rowHeight(0));
    EXPECT_GE(alto, f.grdSituacion->fontMetrics().height() + 2);
    EXPECT_LE(alto, f.grdSituacion->fontMetrics().height() + 10);
    Frm_Principal principal;
    principal.Form_Load();
    EXPECT_EQ(principal.Lvlist->rowHeight(0), alto);
    EXPECT_FALSE(principal.Lvlist->tabKeyNavigation());
}

// Columns are sized for the period's rows, not for those a filter leaves: an empty filter, a
// period with no returns and back leave every width as it was.
TEST_F(SituacionPeriodoForm, LosAnchosNoCambianConElFiltroNiConElPeriodo) {
    frmSituacionPeriodo& f = abrir();
    const auto anchos = [&f] {
        QList<int> a;
        for (int c = 0; c < f.grdSituacion->model()->columnCount(); ++c)
            a << f.grdSituacion->columnWidth(c);
        return a;
    };
    const QList<int> antes = anchos();
    f.cboEstado->setCurrentIndex(5);  // Vencidas: BRUMA SA
    f.cboEstado->setCurrentIndex(1);  // No presentadas: ANCLA SRL
    f.txtPeriodo->selectAll();
    QTest::keyClicks(f.txtPeriodo, QStringLiteral("202406"));
    f.cboEstado->setCurrentIndex(2);  // Anticipos: none
    ASSERT_EQ(f.grdSituacion->model()->rowCount(), 0);
    f.txtPeriodo->selectAll();
    QTest::keyClicks(f.txtPeriodo, QStringLiteral("202405"));
    f.cboEstado->setCurrentIndex(0);
    EXPECT_EQ(anchos(), antes);
    const QFontMetrics fm(f.grdSituacion->font());
    EXPECT_GE(f.grdSituacion->columnWidth(kCuit), fm.horizontalAdvance("30-71234567-1"));
    EXPECT_GE(f.grdSituacion->columnWidth(kEstado), fm.horizontalAdvance("Rectificativa 1"));
    // The name: the width left, whole here, with its tool tip.
    EXPECT_GE(f.grdSituacion->columnWidth(kContribuyente), 30 * fm.averageCharWidth());
    EXPECT_TRUE(f.grdSituacion->model()
                    ->index(0, kContribuyente)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("ANCLA SRL")));
}

// Names with accents, ñ and mixed case, in the dictionary's order in the main window and in the
// overview alike, whatever the locale the program runs in.
TEST_F(SituacionPeriodoForm, LosNombresEnElOrdenDelDiccionarioEnLaVentanaPrincipalYEnLaVista) {
    // The fixture's three, and these, in a code-point order.
    const QStringList nombres = {"AZUL",  "CANTO",  "CAÑADA",  "NUOVO",
                                 "nÚñez", "OCAMPO", "ÁLVAREZ", "ÑANDÚ"};
    int n = 0;
    for (const QString& nombre : nombres) {
        test::ContribuyenteDePrueba c;
        c.nombre = nombre;
        c.cuit = QStringLiteral("20-%1-0").arg(40000000 + ++n);
        test::guardarContribuyenteConCP01(db(), c);
    }
    const QStringList esperado = {"ÁLVAREZ", "ANCLA SRL", "AZUL",       "BRUMA SA",
                                  "CANTO",   "CAÑADA",    "nÚñez",      "NUOVO",
                                  "ÑANDÚ",   "OCAMPO",    "TAMBRILO SA"};
    const QByteArray langAntes = qgetenv("LANG");
    const std::string ctypeAntes = std::setlocale(LC_ALL, nullptr);
    const QLocale localeAntes;
    for (const char* lang : {"C", "es_AR.UTF-8", "es_ES.UTF-8"}) {
        SCOPED_TRACE(lang);
        qputenv("LANG", lang);
        std::setlocale(LC_ALL, lang);  // may be missing: the order must not depend on it anyway
        QLocale::setDefault(QLocale(QString::fromLatin1(lang).section(QLatin1Char('.'), 0, 0)));
        Frm_Principal principal;
        principal.Form_Load();
        QStringList enPrincipal;
        for (int i = 0; i < principal.Lvlist->cantidadFilas(); ++i)
            enPrincipal << principal.Lvlist->valor(i, 1);
        EXPECT_EQ(enPrincipal, esperado);
        frmSituacionPeriodo& f = abrir();
        EXPECT_EQ(columna(f.grdSituacion, kContribuyente), esperado);
        // Descending, the very reverse.
        f.chkDescendente->setChecked(true);
        QStringList alReves = esperado;
        std::reverse(alReves.begin(), alReves.end());
        EXPECT_EQ(columna(f.grdSituacion, kContribuyente), alReves);
    }
    qputenv("LANG", langAntes);
    std::setlocale(LC_ALL, ctypeAntes.c_str());
    QLocale::setDefault(localeAntes);
}

// A payment made after the declaration keeps the declared tax in the row, its totals and its
// chart; its tool tip says which return each figure comes from.
TEST_F(SituacionPeriodoForm, UnPagoPosteriorNoBorraElImpuestoDeclarado) {
    declaracion(tambrilo_.idCP01, test::kCuitDePrueba, 1,
                {{col::Zup_TotalImpuesto, imp("7")}, {col::Zup_Total_Depositar, imp("300")}});
    db().prepare(QStringLiteral("UPDATE %1 SET %2 = 2 WHERE %3 = 1 AND %4 = ?1")
                     .arg(nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_operacion),
                          nombreSql(col::Zup_Orden), nombreSql(col::Zup_CUIT)))
        .bindAll(QString::fromLatin1(test::kCuitDePrueba))
        .run();
    frmSituacionPeriodo& f = abrir();
    EXPECT_EQ(celda(f.grdSituacion, 2, kContribuyente), QStringLiteral("TAMBRILO SA"));
    EXPECT_EQ(celda(f.grdSituacion, 2, kEstado), QStringLiteral("Rectificativa 1"));
    EXPECT_EQ(celda(f.grdSituacion, 2, kImpuesto), QStringLiteral("1.000,50"));
    EXPECT_EQ(celda(f.grdSituacion, 2, kDepositar), QStringLiteral("300,00"));
    EXPECT_EQ(celda(f.grdTotales, 0, kImpuesto), QStringLiteral("1.099,50"));
    EXPECT_EQ(f.grdSituacion->model()->index(2, kImpuesto).data(Qt::ToolTipRole).toString(),
              QStringLiteral("TAMBRILO SA\nTotal impuesto: Anticipo, DDJJ/Pago\n"
                             "Las demás cifras: Rectificativa 1, Pago"));
    clicEnFila(f.grdSituacion, 2);
    const Grafico g = grafico(f);
    ASSERT_EQ(g.valores.size(), 2);
    EXPECT_EQ(g.valores[0].back(), 1000.5);
    EXPECT_EQ(g.valores[1].back(), 300.0);
}

}  // namespace
}  // namespace orve
