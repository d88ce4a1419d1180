// The program as a newcomer meets it, with everyday data: the main window with a roster of
// taxpayers, then a taxpayer's monthly return typed in tab by tab, with two withholdings typed
// in their dialog. Each window stands inside the smallest screen, cuts no text and raises no
// message. On the X display of tests/support/en-xvfb, with ORVE_CAPTURAS naming a folder, the
// pictures saved (muestra_*.png) are the README's screenshots.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include "datos/Seleccion.h"
#include "monthly_return/frmIBG001.h"
#include "monthly_return/frmSituacionPeriodo.h"
#include "shell/Contribuyentes.h"
#include "shell/Frm_Principal.h"
#include "support/CajasIBG001.h"
#include "support/ContribuyenteDePrueba.h"
#include "support/Drivers.h"
#include "support/Encuadre.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "widgets/Grilla.h"
#include "withholdings/frmRetenciones.h"

namespace orve {
namespace {

using test::procesarEventos;

// The window once the window manager has framed it: its picture saved, then checked as the user
// sees it.
void verVentana(QWidget* ventana, const QString& captura) {
    procesarEventos();
    EXPECT_TRUE(test::esperarMarco(ventana)) << captura.toStdString();
    test::capturar(ventana, captura);
    EXPECT_EQ(test::fueraDePantalla(ventana), QString()) << captura.toStdString();
    EXPECT_EQ(test::textosCortados(ventana), QStringList()) << captura.toStdString();
}

void clic(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    procesarEventos();
}

void enter() {
    test::tecla(Qt::Key_Return);
}

class PantallasDeMuestra : public test::BaseTemporal {
  protected:
    test::RegionalFijo regional;
    test::FixedClock reloj{QDate(2024, 6, 12)};

    // TAMBRILO SA, registered with a supermarket, a restaurant and an exempt rice crop, among
    // four other taxpayers.
    void SetUp() override {
        BaseTemporal::SetUp();
        test::ContribuyenteDePrueba tambrilo;
        tambrilo.actividades = {
            {QStringLiteral("471110"), QStringLiteral("2019-03-01"), std::nullopt, false, 2},
            {QStringLiteral("561011"), QStringLiteral("2019-03-01"), std::nullopt, false, 1},
            {QStringLiteral("011111"), QStringLiteral("2021-07-15"), std::nullopt, true,
             std::nullopt},
        };
        idCmd_ = test::guardarContribuyenteConCP01(db(), tambrilo).idCmd;
        const struct {
            const char *nombre, *cuit, *domicilio, *telefono;
        } otros[] = {
            {"ALVAREZ MARIA LUISA", "27-28456193-2", "CORDOBA 1250", "0381-4211234"},
            {"EL ALGARROBO SRL", "30-70815432-2", "AV. MITRE 455", "0381-4305566"},
            {"GOMEZ HNOS. S.H.", "33-69874125-8", "LAPRIDA 87", "0381-4227890"},
            {"PEREZ JUAN CARLOS", "20-17456982-8", "SAN JUAN 932", "0381-4331122"},
        };
        for (const auto& o : otros)
            AgregarContribuyente(db(),
                                 {0, QString::fromUtf8(o.nombre), QString::fromUtf8(o.domicilio),
                                  QString::fromUtf8(o.telefono), QString::fromUtf8(o.cuit)},
                                 QString());
    }

    std::int64_t idCmd_ = 0;
};

TEST_F(PantallasDeMuestra, VentanaPrincipalConElContribuyenteElegido) {
    Frm_Principal principal;
    principal.Form_Load();
    principal.showMaximized();
    orve::test::activar(&principal);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    // The roster by name: TAMBRILO SA is the fifth, reached with the arrow keys.
    principal.Lvlist->setFocus();
    for (int i = 0; i < 4; ++i) test::tecla(Qt::Key_Down);
    EXPECT_EQ(principal.Lvlist->valor(principal.Lvlist->filaActual(), 1), "TAMBRILO SA");
    EXPECT_EQ(IdContribuyente(), idCmd_);
    EXPECT_TRUE(principal.Cmd_Zup3->isEnabled());
    verVentana(&principal, QStringLiteral("muestra_principal"));
    principal.close();
}

TEST_F(PantallasDeMuestra, DeclaracionTipeadaConSusRetenciones) {
    EstablecerSeleccion(std::int32_t(idCmd_), 30, 0);
    frmIBG001 f;
    ASSERT_TRUE(f.Form_Load({}));  // a new advance
    f.show();
    orve::test::activar(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

    // The period of May 2024, due on 20/06/2024, confirmed.
    test::reemplazar(cajas(f).txtPeriodo, QStringLiteral("202405"));
    enter();
    test::teclear(cajas(f).txtFechaVto, QStringLiteral("20062024"));
    enter();
    ASSERT_EQ(test::foco(), cajas(f).cmdConfirmar);
    enter();
    ASSERT_TRUE(f.Confirmado);

    // The month's income of each activity, in code order: the exempt crop, the supermarket and
    // the restaurant.
    Grilla* g = cajas(f).SSDBGrid1;
    ASSERT_EQ(g->cantidadFilas(), 3);
    test::escribirCelda(g, 0, 4, QStringLiteral("240000"));
    test::escribirCelda(g, 1, 4, QStringLiteral("1850000"));
    test::escribirCelda(g, 2, 4, QStringLiteral("412500"));
    // The grid scrolled back to its start with its scroll bar, the focus left on the totals.
    g->horizontalScrollBar()->setValue(0);
    cajas(f).txtTotalIngrNGrav->setFocus();
    verVentana(&f, QStringLiteral("muestra_declaracion_1"));

    // Two withholdings of the month, typed in their dialog.
    QTest::mouseClick(cajas(f).SSTab1->tabBar(), Qt::LeftButton, {},
                      cajas(f).SSTab1->tabBar()->tabRect(1).center());
    procesarEventos();
    ASSERT_EQ(cajas(f).SSTab1->currentIndex(), 1);
    bool visto = false;
    test::alAbrirModal<frmRetenciones>([&](frmRetenciones* d) {
        visto = true;
        // Closed with "Salir" however the entries went, so the form gets its totals back.
        const auto salir = qScopeGuard([d] {
            if (d->isVisible()) clic(d->cmdSalir);
        });
        orve::test::activar(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        const QStringList filas[] = {
            {"10052024", "0001-00004512", "350000", "8750", "201000016",
             "SUPERMERCADOS DEL NORTE SA", "30708154322"},
            {"22052024", "0003-00012087", "127400", "3185", "203004523", "DISTRIBUIDORA ANDINA SRL",
             "30500010912"},
        };
        // Each entry from the date box, moving with Enter from box to box and saving with
        // Enter on "Guardar", which brings the focus back to the date box, its cursor at the
        // box's first free position.
        d->txtFecha->setFocus(Qt::TabFocusReason);
        for (const QStringList& fila : filas) {
            ASSERT_EQ(test::foco(), d->txtFecha);
            for (const QString& texto : fila) {
                test::tipear(texto);
                enter();
            }
            ASSERT_EQ(test::foco(), d->cmdGuardar);
            enter();
        }
        EXPECT_EQ(d->SSDBGrid1->cantidadFilas(), 2);
        verVentana(d, QStringLiteral("muestra_retenciones"));
    });
    clic(cajas(f).cmdRetenciones);
    ASSERT_TRUE(visto);
    // Offscreen, no window manager gives the form its activation back.
    orve::test::activar(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(cajas(f).txtdato(6)->text(), "2");
    EXPECT_EQ(cajas(f).txtdato(7)->text(), "11.935,00");
    verVentana(&f, QStringLiteral("muestra_declaracion_2"));

    // Paid on 18/06/2024, before it falls due.
    QTest::mouseClick(cajas(f).SSTab1->tabBar(), Qt::LeftButton, {},
                      cajas(f).SSTab1->tabBar()->tabRect(2).center());
    procesarEventos();
    ASSERT_EQ(cajas(f).SSTab1->currentIndex(), 2);
    test::reemplazar(cajas(f).txtfecha1, QStringLiteral("18062024"));
    test::tecla(Qt::Key_Tab);
    EXPECT_EQ(cajas(f).txtDato1(1)->text(), "0,00");  // no interest
    verVentana(&f, QStringLiteral("muestra_declaracion_3"));
    EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
    f.hide();
}

// The period's overview on the morning of 12 June 2024: May's state of five registered
// taxpayers, and TAMBRILO SA's two years of returns on the chart's page.
TEST_F(PantallasDeMuestra, SituacionDelPeriodoConSuGrafico) {
    const struct {
        const char *nombre, *cuit;
        int orden;         // -1: not filed
        const char* pago;  // nullptr: unpaid
    } otros[] = {
        {"BARRIOS ANA MARIA", "27-30111222-4", 0, "2024-06-10"},
        {"EL CEIBO SRL", "30-71112223-5", 1, "2024-06-11"},
        {"GOMEZ Y CIA", "30-71445566-7", -1, nullptr},
        {"ÑANDUBAY MADERAS SA", "30-71598246-3", 0, nullptr},
    };
    auto declarar = [this](std::int64_t idCP01, const QString& cuit, int anio, int mes, int orden,
                           std::int64_t impuesto, const char* pago) {
        const QDate vto = QDate(anio, mes, 1).addMonths(1).addDays(10);
        test::Columnas c = {
            {col::CP01_ID, Valor(idCP01)},
            {col::Zup_CUIT, Valor(cuit)},
            {col::Zup_Anio, Valor(QString::number(anio))},
            {col::Zup_Mes, Valor(QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')))},
            {col::Zup_Orden, Valor(std::int64_t(orden))},
            {col::Zup_Tramite, Valor(std::int64_t(orden ? 1 : 0))},
            {col::Zup_operacion, Valor(std::int64_t(0))},
            {col::Zup_Fh_Vto, Valor(vto.toString(Qt::ISODate))},
            {col::Zup_TotalImpuesto, Valor(impuesto * Importe::kEscala)},
            {col::Zup_Total_Depositar, Valor((impuesto - impuesto / 8) * Importe::kEscala)},
            {col::Zup_Interes, Valor(std::int64_t(0))}};
        if (pago) c.push_back({col::Zup_Fecha_Pago, test::txt(pago)});
        test::insertarFila(db(), tabla::Form_Zup3, c);
    };
    for (const auto& o : otros) {
        test::ContribuyenteDePrueba c;
        c.nombre = QString::fromUtf8(o.nombre);
        c.cuit = QString::fromUtf8(o.cuit);
        const auto g = test::guardarContribuyenteConCP01(db(), c);
        if (o.orden >= 0) declarar(g.idCP01, c.cuit, 2024, 5, o.orden, 64350, o.pago);
    }
    // TAMBRILO SA's (the fixture's registration): June 2022 to May 2024, rising with a summer
    // peak each year.
    Statement registro = db().prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
            .arg(nombreSql(col::CP01_ID), nombreSql(tabla::Form_Cp01), nombreSql(col::Cmd_ID)));
    registro.bind(1, idCmd_);
    ASSERT_TRUE(registro.step());
    const std::int64_t idCP01 = registro.integer(0);
    QDate mes(2022, 6, 1);
    for (int i = 0; i < 24; ++i, mes = mes.addMonths(1)) {
        const bool verano = mes.month() == 12 || mes.month() <= 2;
        declarar(idCP01, QString::fromLatin1(test::kCuitDePrueba), mes.year(), mes.month(), 0,
                 180000 + i * 6500 + (verano ? 95000 : 0), "2024-06-10");
    }

    frmSituacionPeriodo f;
    f.show();
    orve::test::activar(&f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_EQ(f.txtPeriodo->text(), QStringLiteral("202405"));
    ASSERT_EQ(f.grdSituacion->model()->rowCount(), 5);
    // Ñ after N, before O and T.
    EXPECT_EQ(f.grdSituacion->model()->index(3, 0).data().toString(),
              QString::fromUtf8("ÑANDUBAY MADERAS SA"));
    f.grdSituacion->setFocus();
    f.grdSituacion->setCurrentIndex(f.grdSituacion->model()->index(0, 0));
    for (int i = 0; i < 4; ++i) test::tecla(Qt::Key_Down);
    EXPECT_EQ(f.grdSituacion->currentIndex().data().toString(), QStringLiteral("TAMBRILO SA"));
    verVentana(&f, QStringLiteral("muestra_situacion_tabla"));
    test::tecla(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f.tabSituacion->currentIndex(), 1);
    verVentana(&f, QStringLiteral("muestra_situacion_grafico"));
}

}  // namespace
}  // namespace orve
