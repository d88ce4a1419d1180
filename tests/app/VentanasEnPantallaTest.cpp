// Every window of the program, opened as the user meets it, on the smallest screen served
// (1024 x 768) and in the program's font: each window stands inside the screen's available
// area, every box shows its longest value whole, every grid column its caption and its longest
// value, and no caption, label or button is cut. With ORVE_CAPTURAS naming a folder, each
// window is also saved there as a picture.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QWheelEvent>

#include "db/BaseDatos.h"
#include "monthly_return/FormularioAbierto.h"
#include "monthly_return/frmImprimirLote.h"
#include "monthly_return/frmSituacionPeriodo.h"
#include "monthly_return/frm_IBG001_Elegir.h"
#include "printing/ImprimirDeclaracion.h"
#include "printing/SimboloPDF417.h"
#include "printing/VistaPrevia.h"
#include "registration/BaseCP01.h"
#include "registration/Frm_CP01_Fisica.h"
#include "registration/Frm_CP01_Juridica.h"
#include "registration/ModifAct.h"
#include "shell/Contribuyentes.h"
#include "shell/Frm_Id_Contrib.h"
#include "shell/Frm_Principal.h"
#include "shell/Inicia.h"
#include "shell/frmContrasena.h"
#include "shell/frmlogin.h"
#include "support/ContribuyenteDePrueba.h"
#include "support/DeclaracionDePrueba.h"
#include "support/Encuadre.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "support/PantallaDePrueba.h"
#include "withholdings/AlmacenRetenciones.h"
#include "withholdings/frmRetenciones.h"

namespace orve {
namespace {

using Textos = QList<std::pair<QString, QString>>;
using test::procesarEventos;

const QString kImporte = QStringLiteral("999.999.999,99");
const QString kFecha = QStringLiteral("31/12/2027");
const QString kClave = QString(25, QLatin1Char('*'));

// A stored text at its full width, in capitals.
QString capitales(int n) {
    return QString(n, QLatin1Char('N'));
}

// Shows the window as the program does and waits until it is on the screen.
void mostrar(QWidget* ventana) {
    ventana->show();
    orve::test::activar(ventana);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(ventana));
    procesarEventos();
}

// The checks every window passes, with the longest texts of its named boxes.
void revisar(QWidget* ventana, const QString& captura, const Textos& cajas = {}) {
    procesarEventos();
    EXPECT_TRUE(test::esperarMarco(ventana)) << captura.toStdString();
    test::capturar(ventana, captura);
    EXPECT_EQ(test::fueraDePantalla(ventana), QString()) << captura.toStdString();
    EXPECT_EQ(test::textosCortados(ventana), QStringList()) << captura.toStdString();
    EXPECT_EQ(test::cajasCortas(ventana, cajas), QStringList()) << captura.toStdString();
}

// Each tab of the tab widget shown in turn and checked with the boxes it holds.
void revisarSolapas(QWidget* ventana, QTabWidget* solapas, const QString& captura,
                    const QList<Textos>& cajasPorSolapa, const Textos& comunes = {}) {
    for (int i = 0; i < solapas->count(); ++i) {
        solapas->setCurrentIndex(i);
        procesarEventos();
        revisar(ventana, captura + QStringLiteral("_%1").arg(i), comunes + cajasPorSolapa.value(i));
    }
}

TEST(Pantalla, LasPruebasVenLaPantallaMasChicaYLaFuenteDelPrograma) {
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    ASSERT_NE(pantalla, nullptr);
    EXPECT_LE(pantalla->availableGeometry().width(), test::kPantallaMinima.width());
    EXPECT_LE(pantalla->availableGeometry().height(), test::kPantallaMinima.height());
    const QFontInfo fuente(QApplication::font());
    EXPECT_EQ(fuente.family(), "Liberation Sans");
    EXPECT_EQ(fuente.pointSizeF(), 9.0);
}

// ---- the shell ------------------------------------------------------------------------------

class VentanasDelInicio : public test::BaseTemporal {
  protected:
    test::RegionalFijo regional;
};

TEST_F(VentanasDelInicio, PresentacionIngresoYVentanaPrincipal) {
    {
        Inicia splash;
        splash.Timer1()->stop();
        mostrar(&splash);
        revisar(&splash, QStringLiteral("inicia"));
        EXPECT_TRUE(splash.rect().contains(splash.Picture1()->geometry()));
        QTest::keyClick(&splash, Qt::Key_A);
    }
    {
        frmlogin login;
        mostrar(&login);
        revisar(&login, QStringLiteral("frmlogin"), {{"txtContraseña", kClave}});
    }
    Contribuyente largo;
    largo.nombre = capitales(50);
    largo.cuit = QStringLiteral("30-71234567-1");
    AgregarContribuyente(db(), largo, QString());
    Frm_Principal principal;
    principal.Form_Load();
    principal.showMaximized();
    orve::test::activar(&principal);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    revisar(&principal, QStringLiteral("frm_principal"));
    EXPECT_EQ(test::columnasAngostas(principal.Lvlist, {{2, "99-99999999-9"}}), QStringList());
    principal.close();
}

TEST_F(VentanasDelInicio, IdentificacionYContrasena) {
    {
        Frm_Id_Contrib identificacion;
        mostrar(&identificacion);
        revisar(&identificacion, QStringLiteral("frm_id_contrib"),
                {{"Text1_0", capitales(50)},
                 {"Text1_1", capitales(50)},
                 {"Text1_2", capitales(15)},
                 {"txtCuit", "__-________-_"},
                 {"txtCuit", "30-71234567-1"},
                 {"Text1_4", kClave}});
    }
    frmContraseña contrasena;
    mostrar(&contrasena);
    revisar(&contrasena, QStringLiteral("frmcontrasena"),
            {{"txtContAnt", kClave}, {"txtContNueva", kClave}, {"txtContConf", kClave}});
}

// ---- the CP01 forms -------------------------------------------------------------------------

class VentanasCP01 : public test::BaseCP01 {
  protected:
    void seleccionar(const QString& cuit) {
        Contribuyente c;
        c.nombre = capitales(50);
        c.cuit = cuit;
        EstablecerSeleccion(std::int32_t(AgregarContribuyente(db(), c, QString())),
                            std::int16_t(cuit.left(2).toInt()), 1);
    }

    // The boxes of tabs 1 to 3, common to both forms, at the lengths of their columns.
    static QList<Textos> cajasComunes(const QString& cuit, int nombreFantasia) {
        return {
            {},
            {{"txtCuit", cuit},
             {"txtIngBrut", capitales(8)},
             {"txtFechaIni", kFecha},
             {"txtNumero", capitales(10)},
             {"txtAnio", capitales(4)},
             {"txtFecha", kFecha},
             {"txtTomo", capitales(10)},
             {"txtFolio", capitales(10)},
             {"txtDiaMes", "31/12"},
             {"txtNumEmp", capitales(10)}},
            {{"txtDomFisc1", capitales(50)},
             {"txtNumDomFisc", capitales(6)},
             {"txtMonoBlock1", capitales(6)},
             {"txtPTA1", capitales(2)},
             {"txtPiso", capitales(2)},
             {"txtDto1", capitales(4)},
             {"txtOficina1", capitales(4)},
             {"txtCaracTel1", capitales(6)},
             {"txtNumTel1", capitales(9)},
             {"txtCodPost1", capitales(6)},
             {"txtLocalidad1", capitales(25)},
             {"TxtCorreoElect1", capitales(50)}},
            {{"txtNomFant", capitales(nombreFantasia)},
             {"txtComN", capitales(6)},
             {"txtDomFisc2", capitales(50)},
             {"txtNumDomCom", capitales(6)},
             {"txtMonoBlock2", capitales(6)},
             {"txtPTA2", capitales(2)},
             {"txtPiso2", capitales(2)},
             {"txtDto2", capitales(4)},
             {"txtOficina2", capitales(4)},
             {"txtCaracTel2", capitales(6)},
             {"txtNumTel2", capitales(6)},
             {"txtCodPost2", capitales(6)},
             {"txtLocalidad2", capitales(25)}},
        };
    }

    // The activities tab's grid: dates and every caption whole.
    static void revisarActividades(FormCP01Base& f) {
        auto* grilla = f.findChild<Grilla*>(QStringLiteral("SSDBGrid1"));
        ASSERT_NE(grilla, nullptr);
        EXPECT_EQ(test::columnasAngostas(grilla, {{3, kFecha}, {4, kFecha}}), QStringList());
    }
};

TEST_F(VentanasCP01, PersonaFisica) {
    seleccionar(QStringLiteral("20-12345678-6"));
    Frm_CP01_Fisica f;
    mostrar(&f);
    QList<Textos> cajas = cajasComunes(QStringLiteral("20-12345678-6"), 50);
    cajas[0] = {
        {"txtApelNombre", capitales(80)}, {"txtDNI", capitales(10)}, {"txtFechaNac", kFecha}};
    revisarSolapas(&f, f.SSTab1, QStringLiteral("frm_cp01_fisica"), cajas);
    revisarActividades(f);
}

TEST_F(VentanasCP01, PersonaJuridicaYSelectorDeActividades) {
    seleccionar(QStringLiteral("30-71234567-1"));
    Frm_CP01_Juridica f;
    mostrar(&f);
    QList<Textos> cajas = cajasComunes(QStringLiteral("30-71234567-1"), 30);
    cajas[0] = {{"txtFecCre", kFecha}};
    revisarSolapas(&f, f.SSTab1, QStringLiteral("frm_cp01_juridica"), cajas);
    revisarActividades(f);

    // The picker, over the form, with its help button and close box on the screen.
    bool visto = false;
    test::alAbrirModal<ModifAct>([&](ModifAct* p) {
        visto = true;
        revisar(p, QStringLiteral("modifact"));
        auto* lista = p->findChild<Grilla*>(QStringLiteral("Lvlist"));
        EXPECT_EQ(test::columnasAngostas(lista, {{0, "999999"}, {2, "99,99"}}, false),
                  QStringList());
        p->reject();
    });
    ModifAct::instancia().FormOrigen = 1;
    ModifAct::instancia().mostrar(f.SSDBGrid1);
    EXPECT_TRUE(visto);
}

// ---- the return -----------------------------------------------------------------------------

class VentanasDeclaracion : public test::FormularioAbierto {
  protected:
    test::RegionalFijo regional;

    static Textos cabecera() {
        return {{"txtApelNom", capitales(50)}, {"txtCuit", "30-71234567-1"},
                {"txtNroInsc", "12345679"},    {"txtNumEmp", "9999999999"},
                {"txtPeriodo", "202612"},      {"txtFechaVto", "__/__/____"},
                {"txtFechaVto", "11/01/2027"}};
    }
    static QList<Textos> solapas() {
        Textos liquidacion, saldo, importe;
        for (const char* c : {"txtTotIngeGrav", "txtTotalImp", "txtBoniImpCalc",
                              "txtTotalIngrNGrav", "txtMinComp", "txtBonMin", "txtTotalExt"})
            liquidacion << std::pair<QString, QString>{c, kImporte};
        for (int i : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 16, 17, 0, 18, 12, 19})
            saldo << std::pair<QString, QString>{QStringLiteral("txtdato_%1").arg(i), kImporte};
        importe = {{"txtfecha1", "__/__/____"},   {"txtfecha1", kFecha},
                   {"txtDato1_0", kImporte},      {"txtDato1_1", kImporte},
                   {"txtDato1_2", kImporte},      {"txtImpDep", kImporte},
                   {"txtDato1_3", capitales(20)}, {"txtDato1_4", capitales(30)},
                   {"txtDato1_5", capitales(30)}};
        return {liquidacion, saldo, importe};
    }

    // The activity grid: every column in view at once, without scrolling sideways, each as wide
    // as the widest value its cells hold (ten digits typed in the base and the bonus, the tax and
    // the net of the highest rate), its caption whole; the description takes what is left, its
    // text elided and whole in its tool tip. The code and the description stay in view beside
    // each column typed into.
    static void revisarGrilla(frmIBG001& f) {
        cajas(f).SSTab1->setCurrentIndex(0);
        procesarEventos();
        Grilla* g = cajas(f).SSDBGrid1;
        EXPECT_EQ(test::columnasAngostas(g,
                                         {{3, "999,99"},
                                          {4, "9.999.999.999,00"},
                                          {5, "1.999.999.999,80"},
                                          {6, "9.999.999.999,00"},
                                          {7, "1.999.999.999,80"}},
                                         false),
                  QStringList());
        ASSERT_GT(g->cantidadFilas(), 0);
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
        const QHeaderView* titulos = g->horizontalHeader();
        const int anchoFijas = g->columnWidth(0) + g->columnWidth(1);
        for (int col = 0; col < g->cantidadColumnas(); ++col) {
            EXPECT_GE(titulos->sectionViewportPosition(col), col < 2 ? 0 : anchoFijas) << col;
            EXPECT_LE(titulos->sectionViewportPosition(col) + titulos->sectionSize(col),
                      g->viewport()->width())
                << col;
            EXPECT_GE(titulos->sectionSize(col), titulos->sectionSizeHint(col)) << col;
        }
        const QString largo = QStringLiteral("Reparación y mantenimiento de instrumentos médico");
        g->setValor(0, 1, largo);
        EXPECT_EQ(g->model()->index(0, 1).data(Qt::ToolTipRole).toString(), largo);
        test::capturar(&f, QStringLiteral("ibg001_grilla_entera"));
        const int fijas = g->columnWidth(0) + g->columnWidth(1);
        for (int col : {3, 4, 6, 8}) {
            g->scrollTo(g->model()->index(0, col));
            procesarEventos();
            const QRect celda = g->visualRect(g->model()->index(0, col));
            EXPECT_GE(celda.left(), fijas) << col;
            EXPECT_LE(celda.right(), g->viewport()->width()) << col;
            // What the user sees at the left of the grid is still the code and the description.
            const QPoint codigo(g->columnWidth(0) / 2, celda.center().y());
            const QPoint descripcion(g->columnWidth(0) + g->columnWidth(1) / 2, codigo.y());
            for (const auto& [punto, columna] : {std::pair{codigo, 0}, {descripcion, 1}}) {
                const QPoint enGrilla = g->viewport()->mapTo(g, punto);
                QWidget* arriba = g->childAt(enGrilla);
                ASSERT_NE(arriba, nullptr) << col;
                auto* vista = qobject_cast<QTableView*>(arriba->parentWidget());
                ASSERT_NE(vista, nullptr) << col;
                EXPECT_EQ(vista->indexAt(arriba->mapFrom(g, enGrilla)).column(), columna) << col;
            }
        }
        test::capturar(&f, QStringLiteral("ibg001_grilla_desplazada"));
        g->horizontalScrollBar()->setValue(0);
    }
};

TEST_F(VentanasDeclaracion, ListaYFormularioNuevoAntesYDespuesDeConfirmar) {
    test::guardarDeclaracion(db(), idCP01_, test::Operacion::DeclaracionYPago);
    {
        frm_IBG001_Elegir lista;
        lista.CargarGrilla(QString::fromLatin1(test::kCuitDePrueba));
        mostrar(&lista);
        revisar(&lista, QStringLiteral("frm_ibg001_elegir"));
        EXPECT_EQ(test::columnasAngostas(lista.Lvlist, {{2, "202612"}}), QStringList());
    }
    auto& f = abrir(0);
    revisar(&f, QStringLiteral("ibg001_cabecera"), cabecera());
    tipear(cajas(f).txtPeriodo, "202402");
    tipear(cajas(f).txtFechaVto, "11032024");
    QTest::keyClick(cajas(f).txtFechaVto, Qt::Key_Return);
    procesar();
    QTest::keyClick(cajas(f).cmdConfirmar, Qt::Key_Return);
    ASSERT_TRUE(f.Confirmado);
    procesar();
    revisarSolapas(&f, cajas(f).SSTab1, QStringLiteral("ibg001_nuevo"), solapas(), cabecera());
    revisarGrilla(f);
}

// The overview of an office of 40 and of 1,000 taxpayers, a 70-character name among them: a
// row shows the name, CUIT, state, due date, tax, deposit and overdue mark without scrolling,
// each total stays under its column however the keys scroll the table, and a filter that
// leaves no row changes no width.
TEST_F(VentanasDeclaracion, SituacionDelPeriodo) {
    test::guardarDeclaracion(db(), idCP01_, test::Operacion::DeclaracionYPago);
    const QString largo = QStringLiteral(
        "COOPERATIVA DE TRABAJO Y CONSUMO DE LOS PRODUCTORES "
        "DEL VALLE INFERIOR");
    ASSERT_EQ(largo.size(), 70);
    int agregados = 1;  // the fixture's
    const auto agregarHasta = [&](int cantidad) {
        Transaction tx(db());
        for (; agregados < cantidad; ++agregados) {
            test::ContribuyenteDePrueba c;
            c.nombre = agregados == 7 ? largo : QStringLiteral("CONTRIBUYENTE %1").arg(agregados);
            c.cuit = QStringLiteral("20-%1-3").arg(10000000 + agregados);
            c.actividades = {};
            test::guardarContribuyenteConCP01(db(), c);
        }
        tx.commit();
    };
    constexpr ColumnaSituacion kVisibles[] = {
        ColumnaSituacion::Contribuyente, ColumnaSituacion::Cuit,     ColumnaSituacion::Estado,
        ColumnaSituacion::Vencimiento,   ColumnaSituacion::Impuesto, ColumnaSituacion::Depositar,
        ColumnaSituacion::Vencida};
    for (int cantidad : {40, 1000}) {
        SCOPED_TRACE(cantidad);
        agregarHasta(cantidad);
        frmSituacionPeriodo situacion;
        mostrar(&situacion);
        // The return's period, its taxpayer chosen.
        situacion.txtPeriodo->setText(QStringLiteral("202405"));
        QTableView* t = situacion.grdSituacion;
        QTableView* totales = situacion.grdTotales;
        ASSERT_EQ(t->model()->rowCount(), cantidad);
        t->selectRow(0);
        procesarEventos();
        revisar(&situacion, QStringLiteral("frmsituacionperiodo_%1").arg(cantidad),
                {{"txtPeriodo", "202612"}});

        // The first columns inside the table's visible part, the name no narrower than 30
        // characters; the long name elided, whole in its tool tip.
        const QFontMetrics fm(t->font());
        const int ancho = t->viewport()->width();
        for (ColumnaSituacion c : kVisibles) {
            const QRect r = t->visualRect(t->model()->index(0, int(c)));
            EXPECT_GE(r.left(), 0) << int(c);
            EXPECT_LE(r.right(), ancho) << int(c);
        }
        EXPECT_GE(t->columnWidth(0), 30 * fm.averageCharWidth());
        QModelIndex fila;
        for (int i = 0; i < t->model()->rowCount() && !fila.isValid(); ++i)
            if (t->model()->index(i, 0).data().toString() == largo) fila = t->model()->index(i, 0);
        ASSERT_TRUE(fila.isValid());
        EXPECT_TRUE(fila.data(Qt::ToolTipRole).toString().startsWith(largo));
        // Every other column takes its longest value, its title and its total whole.
        for (int c = 1; c < t->model()->columnCount(); ++c) {
            int mas = fm.horizontalAdvance(t->model()->headerData(c, Qt::Horizontal).toString());
            for (int i = 0; i < t->model()->rowCount(); ++i)
                mas =
                    std::max(mas, fm.horizontalAdvance(t->model()->index(i, c).data().toString()));
            mas = std::max(mas,
                           QFontMetrics(totales->font())
                               .horizontalAdvance(totales->model()->index(0, c).data().toString()));
            EXPECT_GT(t->columnWidth(c), mas) << c;
        }

        // Sideways by keys: each total stays under its column, at its width.
        const auto alineados = [&] {
            for (int c = 0; c < t->model()->columnCount(); ++c) {
                const QRect arriba = t->visualRect(t->model()->index(0, c));
                const QRect abajo = totales->visualRect(totales->model()->index(0, c));
                EXPECT_EQ(t->viewport()->mapToGlobal(arriba.topLeft()).x(),
                          totales->viewport()->mapToGlobal(abajo.topLeft()).x())
                    << c;
                EXPECT_EQ(arriba.width(), abajo.width()) << c;
            }
        };
        t->setFocus();
        QTest::keyClick(t, Qt::Key_End);
        procesarEventos();
        ASSERT_GT(t->horizontalScrollBar()->value(), 0);
        alineados();
        test::capturar(&situacion,
                       QStringLiteral("frmsituacionperiodo_%1_desplazada").arg(cantidad));
        QTest::keyClick(t, Qt::Key_Home);
        procesarEventos();
        EXPECT_EQ(t->horizontalScrollBar()->value(), 0);
        alineados();

        // A filter that leaves no row, and back.
        QList<int> anchos;
        for (int c = 0; c < t->model()->columnCount(); ++c) anchos << t->columnWidth(c);
        situacion.cboEstado->setCurrentIndex(3);  // Rectificativas: none
        ASSERT_EQ(t->model()->rowCount(), 0);
        situacion.cboEstado->setCurrentIndex(0);
        procesarEventos();
        QList<int> despues;
        for (int c = 0; c < t->model()->columnCount(); ++c) despues << t->columnWidth(c);
        EXPECT_EQ(despues, anchos);

        // The chart's page, with the chosen taxpayer's bars.
        situacion.tabSituacion->setCurrentIndex(1);
        revisar(&situacion, QStringLiteral("frmsituacionperiodo_%1_grafico").arg(cantidad));
    }
}

TEST_F(VentanasDeclaracion, ImprimirDeclaracionesDelPeriodo) {
    frmImprimirLote lote(QString::fromUtf8(
        "No hay filas elegidas: se imprimirán todas las declaraciones guardadas del período "
        "12/2027 (9999 declaraciones)."));
    mostrar(&lote);
    revisar(&lote, QStringLiteral("frmimprimirlote"));
}

TEST_F(VentanasDeclaracion, FormularioGuardadoEnCadaModo) {
    const auto id =
        std::int32_t(test::guardarDeclaracion(db(), idCP01_, test::Operacion::DeclaracionYPago));
    for (std::int16_t modo : {1, 2, 3}) {
        auto& f = abrir(modo, id);
        revisarSolapas(&f, cajas(f).SSTab1, QStringLiteral("ibg001_modo%1").arg(modo), solapas(),
                       cabecera());
        revisarGrilla(f);
        form_->hide();
        form_.reset();
    }
}

// The activity grid on the smallest screen: each column as wide as its caption and the longest
// value it can hold need in the program's font, and no wider ("Exento", a check box, as its
// caption); the description ("Actividad") takes the rest, at least 30 characters.
TEST_F(VentanasDeclaracion, LaGrillaDaLoQueSobraALaDescripcion) {
    auto& f = confirmado();
    cajas(f).SSTab1->setCurrentIndex(0);
    procesarEventos();
    Grilla* g = cajas(f).SSDBGrid1;
    const QFontMetricsF fm(g->font());
    const auto ancho = [&fm](const QString& texto) {
        return int(std::ceil(fm.horizontalAdvance(texto)));
    };
    const int margenes =
        2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 1;
    const QHeaderView* titulos = g->horizontalHeader();
    const struct {
        int col;
        const char* largo;  // the longest value the column holds ("" a check box)
    } columnas[] = {{0, "999999"},           {2, "100000"},
                    {3, "999,99"},           {4, "9.999.999.999,99"},
                    {5, "9.999.999.999,99"}, {6, "9.999.999.999,99"},
                    {7, "9.999.999.999,99"}, {8, ""}};
    for (const auto& c : columnas) {
        const int necesario = std::max(titulos->sectionSizeHint(c.col),
                                       ancho(QString::fromLatin1(c.largo)) + margenes);
        EXPECT_LE(g->columnWidth(c.col), necesario) << c.col;
        EXPECT_GE(g->columnWidth(c.col), titulos->sectionSizeHint(c.col)) << c.col;
    }
    for (int col : {4, 5, 6, 7}) EXPECT_GE(g->columnWidth(col), ancho(kImporte) + margenes) << col;
    EXPECT_GE(g->columnWidth(1), 30 * QFontMetrics(g->font()).averageCharWidth());
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
}

TEST_F(VentanasDeclaracion, RetencionesYPercepciones) {
    const auto id = test::guardarDeclaracion(db(), idCP01_, test::Operacion::DeclaracionYPago);
    // A row as the import stores it: its texts blank-filled to their fields' widths.
    retenciones::Registro r;
    r.concepto = QStringLiteral("2010000000000000000001   ");
    r.fecha = QDate(2024, 12, 3);
    r.mes = QStringLiteral("05");
    r.anio = QStringLiteral("2024");
    r.monto = Importe::de("999999999.99");
    r.monto1 = Importe::de("999999999.99");
    r.responsable = QStringLiteral("AGENTE UNO S.A.").leftJustified(50, QLatin1Char(' '));
    r.cuit = QStringLiteral("30-50001091-2");
    r.nroAgente = QStringLiteral("201000016");
    for (auto tipo : {retenciones::Tipo::Retencion, retenciones::Tipo::Percepcion}) {
        retenciones::GuardarRegistro(db(), tipo, id, r);
        frmRetenciones d(tipo, DeclaracionAbierta{id, QString::fromLatin1(test::kCuitDePrueba),
                                                  QStringLiteral("2024"), QStringLiteral("05")});
        mostrar(&d);
        revisar(&d, QStringLiteral("frmretenciones_%1").arg(tipo == retenciones::Tipo::Retencion),
                {{"txtFecha", kFecha},
                 {"txtCBU", capitales(22)},
                 {"txtMonto", kImporte},
                 {"txtmonto1", kImporte},
                 {"txtMes", "12"},
                 {"txtAño", "2024"},
                 {"txtNroAgente", "999999999"},
                 {"txtAgente", capitales(50)},
                 {"txtCuit", "30-50001091-2"}});
        EXPECT_EQ(test::columnasAngostas(d.SSDBGrid1, {{1, kFecha},
                                                       {3, kImporte},
                                                       {4, kImporte},
                                                       {7, "999999999"},
                                                       {9, "30-50001091-2"}}),
                  QStringList());
        // The stored name keeps its blanks; the grid shows it without them.
        EXPECT_EQ(d.SSDBGrid1->valor(0, 8), r.responsable);
        EXPECT_EQ(d.SSDBGrid1->model()->index(0, 8).data().toString(), "AGENTE UNO S.A.");
    }
}

TEST_F(VentanasDeclaracion, VistaPreviaMuestraUnaPaginaEntera) {
    const auto id = test::guardarDeclaracion(db(), idCP01_, test::Operacion::DeclaracionYPago);
    dialogs().responder(Respuesta::Si);  // the printer warning
    bool visto = false;
    test::alAbrirModal<VistaPrevia>([&](VistaPrevia* vista) {
        visto = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(vista));
        revisar(vista, QStringLiteral("vista_previa"));
        auto* pagina = vista->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pagina, nullptr);
        EXPECT_EQ(pagina->zoomMode(), QPrintPreviewWidget::FitInView);
        // At the page's width the page runs below the window: the wheel brings the rest.
        auto* zoom = vista->findChild<QComboBox*>(QStringLiteral("Zoom"));
        ASSERT_NE(zoom, nullptr);
        zoom->setCurrentIndex(1);
        procesarEventos();
        auto* paginas = pagina->findChild<QAbstractScrollArea*>();
        ASSERT_NE(paginas, nullptr);
        QScrollBar* barra = paginas->verticalScrollBar();
        ASSERT_GT(barra->maximum(), 0);
        const int antes = barra->value();
        const QPoint centro = paginas->viewport()->rect().center();
        QWheelEvent rueda(centro, paginas->viewport()->mapToGlobal(centro), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(paginas->viewport(), &rueda);
        EXPECT_GT(barra->value(), antes);
        vista->reject();
    });
    ControlPDF417 control;
    ImprimirDeclaracion(BaseAbierta(), std::int32_t(id), control);
    EXPECT_TRUE(visto);
}

}  // namespace
}  // namespace orve
