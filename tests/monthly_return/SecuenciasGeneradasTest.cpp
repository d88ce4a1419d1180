// Generated key sequences on the return form, each from a seed of a fixed list: cells typed and
// taken or dropped, the grid left, lines deleted, tabs switched, "Recalcular" and the
// withholdings dialog. After every step the figures are checked with this file's own
// arithmetic (integers, not the program's amounts): each line's tax and net, the declared
// totals, the balance table, and that every figure shown is the model's; after "&Grabar" the
// stored row and lines are the model's.
#include <gtest/gtest.h>

#include <QTabBar>
#include <cstdint>
#include <random>

#include "monthly_return/FormularioAbierto.h"
#include "return_core/AlmacenDeclaracion.h"
#include "support/Drivers.h"
#include "support/Harness.h"
#include "withholdings/frmRetenciones.h"

namespace orve {
namespace {

using ibg001::Caja;
using test::FormularioAbierto;

constexpr int kPasos = 40;
constexpr int kSemillas = 200;

enum Col { kAlic = 3, kBase = 4, kImpuesto = 5, kBonif = 6, kNeto = 7 };

// A decimal text under "," as the decimal mark and "." as grouping, scaled by 10^escala; false
// when it is not one or has more decimals than the scale holds. "" is 0.
bool leer(const QString& texto, int escala, std::int64_t& valor) {
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo) t.remove(0, 1);
    const qsizetype coma = t.indexOf(QLatin1Char(','));
    const QString entera = coma < 0 ? t : t.left(coma);
    QString decimales = coma < 0 ? QString() : t.mid(coma + 1);
    if (decimales.size() > escala) return false;
    while (decimales.size() < escala) decimales += QLatin1Char('0');
    std::int64_t v = 0;
    for (QChar c : entera + decimales) {
        if (!c.isDigit()) return false;
        v = v * 10 + c.digitValue();
    }
    valor = negativo ? -v : v;
    return true;
}

std::int64_t leido(const QString& texto, int escala) {
    std::int64_t v = 0;
    EXPECT_TRUE(leer(texto, escala, v)) << texto.toStdString();
    return v;
}

// A value scaled by 10^escala rounded half away from zero to cents and written "##,##0.00".
QString formato(std::int64_t valor, int escala) {
    std::int64_t divisor = 1;
    for (int i = 2; i < escala; ++i) divisor *= 10;
    const bool negativo = valor < 0;
    std::int64_t a = negativo ? -valor : valor;
    a = (a + divisor / 2) / divisor;
    const auto centavos = std::int64_t(a % 100);
    QString entero = QString::number(std::int64_t(a / 100));
    for (qsizetype p = entero.size() - 3; p > 0; p -= 3) entero.insert(p, QLatin1Char('.'));
    const QString texto =
        QStringLiteral("%1,%2").arg(entero).arg(centavos, 2, 10, QLatin1Char('0'));
    return negativo && a != 0 ? QLatin1Char('-') + texto : texto;
}

class SecuenciasGeneradasTest : public FormularioAbierto,
                                public ::testing::WithParamInterface<int> {
  protected:
    template <typename T = QLineEdit>
    T* control(const char* nombre) {
        T* w = form_->findChild<T*>(QString::fromLatin1(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    Grilla* grilla() { return control<Grilla>("SSDBGrid1"); }
    QTabWidget* solapas() { return control<QTabWidget>("SSTab1"); }
    QString texto(const char* nombre) { return control(nombre)->text(); }
    QString saldo(int i) {
        return texto(QStringLiteral("txtdato_%1").arg(i).toLatin1().constData());
    }

    // A tab clicked; false when it did not become current (a refused cell kept the click).
    bool elegirSolapa(int solapa) {
        QTabBar* barra = solapas()->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(solapa).center());
        procesar();
        return solapas()->currentIndex() == solapa;
    }

    // One generated step; true when the declared totals were just summed (the grid left, a line
    // deleted, a tab chosen), and in `saldoDelPeriodo` whether the tab's balance was computed.
    bool paso(std::mt19937& azar, bool& saldoDelPeriodo) {
        const auto elegir = [&azar](int n) { return int(azar() % std::uint32_t(n)); };
        Grilla* g = grilla();
        const int filas = int(form_->modelo().lineas().size());
        saldoDelPeriodo = false;
        dialogs().limpiar();
        switch (elegir(10)) {
            case 0:
            case 1: {  // a cell chosen and typed into: digits, at most one mark and two decimals
                if (solapas()->currentIndex() != 0 || filas == 0) {
                    saldoDelPeriodo = elegirSolapa(0);
                    return saldoDelPeriodo;
                }
                if (!g->editando()) {
                    const int cols[] = {kAlic, kBase, kBase, kBonif};
                    g->setFilaActual(elegir(filas));
                    g->setColumnaActual(cols[elegir(4)]);
                    g->setFocus(Qt::MouseFocusReason);
                    procesar();
                }
                // Keys into an open cell add to its text: a second mark is not typed.
                auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                const bool conMarca = g->editando() && editor && editor->text().contains(',');
                QString tecleo = QString::number(elegir(g->columnaActual() == kAlic ? 25 : 20000));
                if (!g->editando() && elegir(3) == 0)
                    tecleo += QStringLiteral(".") + QString::number(elegir(100));
                if (conMarca) tecleo.clear();
                for (QChar c : tecleo) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
                return false;
            }
            case 2:
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                break;
            case 3:  // Esc drops an open cell; anywhere else it would leave the form
                if (!g->editando()) return false;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                break;
            case 4:  // Enter, in a cell or a box (on a button it would press it)
                if (qobject_cast<QPushButton*>(QApplication::focusWidget())) return false;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                break;
            case 5: {  // Ctrl+Tab: the grid left when the focus was in it
                const bool enGrilla = g->hasFocus() || g->isAncestorOf(QApplication::focusWidget());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
                procesar();
                return enGrilla && !g->isAncestorOf(QApplication::focusWidget()) && !g->hasFocus();
            }
            case 6: {  // "&Borrar Acitvidad" on the current line
                if (solapas()->currentIndex() != 0 || filas <= 1) return false;
                dialogs().responder(Respuesta::Si);
                const int antes = filas;
                test::mnemonico(QApplication::focusWidget(), Qt::Key_B);
                procesar();
                return int(form_->modelo().lineas().size()) == antes - 1;
            }
            case 7:  // "Recalcular"
                if (solapas()->currentIndex() != 2) {
                    saldoDelPeriodo = elegirSolapa(2);
                    return saldoDelPeriodo;
                }
                QTest::mouseClick(control<QPushButton>("cmdRecalcular"), Qt::LeftButton);
                break;
            case 8: {  // the withholdings dialog, one more withholding stored
                if (solapas()->currentIndex() != 1) {
                    saldoDelPeriodo = elegirSolapa(1);
                    return saldoDelPeriodo;
                }
                guardarRetencion(tabla::Retenciones, form_->IdDeclaracion,
                                 QString::number(1 + elegir(900)).toLatin1().constData());
                test::alAbrirModal<frmRetenciones>(
                    [](frmRetenciones* d) { QTest::mouseClick(d->cmdSalir, Qt::LeftButton); });
                QTest::mouseClick(control<QPushButton>("cmdRetenciones"), Qt::LeftButton);
                orve::test::activar(form_.get());
                break;
            }
            default: {  // another tab chosen
                const int solapa = elegir(3);
                if (solapa == solapas()->currentIndex()) return false;
                saldoDelPeriodo = elegirSolapa(solapa);
                return saldoDelPeriodo;
            }
        }
        procesar();
        return false;
    }

    // Every figure against this file's arithmetic and the screen against the model.
    void comprobar(bool totales, bool saldoDelPeriodo) {
        const ibg001::EdicionDeclaracion& m = form_->modelo();
        Grilla* g = grilla();
        ASSERT_EQ(g->cantidadFilas(), int(m.lineas().size()));
        const bool editando = g->editando();
        const int filaAbierta = editando ? g->filaActual() : -1;
        std::int64_t impuesto = 0, bonificacion = 0, gravados = 0, exentos = 0;
        for (int f = 0; f < int(m.lineas().size()); ++f) {
            SCOPED_TRACE(f);
            const ibg001::LineaEdicion& l = m.lineas()[std::size_t(f)];
            // rate × base ÷ 100 at 10^6: (rate at 10^2) × (base at 10^2) × 10^4 ÷ 10^2 ÷ 10^2
            const std::int64_t alic = leido(l.alicuota.texto(), 2);
            const std::int64_t base = leido(l.base.texto(), 2);
            const std::int64_t bonif = leido(l.bonificacion.texto(), 2);
            const std::int64_t tasa = alic * base;
            EXPECT_EQ(leido(l.celda(kImpuesto), 6), tasa) << l.celda(kImpuesto).toStdString();
            EXPECT_EQ(leido(l.celda(kNeto), 6), tasa - bonif * 10000)
                << l.celda(kNeto).toStdString();
            impuesto += tasa;
            bonificacion += bonif;
            (alic > 0 ? gravados : exentos) += base;
            for (int c = 0; c <= kNeto; ++c) {
                if (editando && f == filaAbierta && c == g->columnaActual()) continue;
                EXPECT_EQ(g->valor(f, c), l.celda(c)) << c;
            }
            // A line not computed yet shows its tax and net empty.
            if (f != filaAbierta) {
                const bool vacia = l.celda(kImpuesto).isEmpty();
                EXPECT_EQ(g->texto(f, kImpuesto), vacia ? QString() : formato(tasa, 6));
                EXPECT_EQ(g->texto(f, kNeto), vacia ? QString() : formato(tasa - bonif * 10000, 6));
            }
        }
        const std::pair<Caja, const char*> cajas[] = {{Caja::TotIngeGrav, "txtTotIngeGrav"},
                                                      {Caja::TotalIngrNGrav, "txtTotalIngrNGrav"},
                                                      {Caja::TotalExt, "txtTotalExt"},
                                                      {Caja::TotalImp, "txtTotalImp"},
                                                      {Caja::BoniImpCalc, "txtBoniImpCalc"},
                                                      {Caja::MinComp, "txtMinComp"},
                                                      {Caja::BonMin, "txtBonMin"},
                                                      {Caja::Capital, "txtDato1_0"},
                                                      {Caja::Interes, "txtDato1_1"},
                                                      {Caja::Total, "txtDato1_2"},
                                                      {Caja::ImpDep, "txtImpDep"}};
        for (const auto& [caja, nombre] : cajas)
            EXPECT_EQ(texto(nombre), m.caja(caja).texto()) << nombre;
        for (int i = 0; i < 20; ++i) {
            if (i == 15) continue;
            EXPECT_EQ(saldo(i), m.saldo(i).texto()) << i;
        }

        if (totales) {
            EXPECT_EQ(texto("txtTotalImp"), formato(impuesto, 6));
            EXPECT_EQ(texto("txtBoniImpCalc"), formato(bonificacion, 2));
            EXPECT_EQ(texto("txtTotIngeGrav"), formato(gravados, 2));
            EXPECT_EQ(texto("txtTotalExt"), formato(exentos, 2));
        }
        if (saldoDelPeriodo) {
            // The minimum and its bonus stay empty: the period tax is the total tax when above 0.
            const std::int64_t total = leido(texto("txtTotalImp"), 2);
            EXPECT_EQ(saldo(2), formato(total > 0 ? total : 0, 2));
            EXPECT_EQ(saldo(4), total > 0 ? texto("txtBoniImpCalc") : formato(0, 2));
        }
        if (!saldo(0).isEmpty() || !saldo(18).isEmpty()) {
            std::int64_t contrib = 0, fisco = 0;
            for (int i : {1, 4, 7, 10, 13, 16}) contrib += leido(saldo(i), 2);
            for (int i : {2, 5, 8, 11, 14, 17}) fisco += leido(saldo(i), 2);
            EXPECT_EQ(saldo(0), formato(contrib, 2));
            EXPECT_EQ(saldo(18), formato(fisco, 2));
            const std::int64_t d = leido(saldo(18), 2) - leido(saldo(0), 2);
            EXPECT_EQ(saldo(19), formato(d > 0 ? d : 0, 2));
            EXPECT_EQ(saldo(12), formato(d > 0 ? 0 : -d, 2));
            EXPECT_EQ(texto("txtDato1_0"), saldo(19));  // a new advance: the capital follows
        }
    }

    // "&Grabar" with a payment date; when it stores, the row and its lines are the model's.
    void grabarYComparar() {
        form_->modelo().tomarFechaPago(QStringLiteral("15/03/2024"));
        elegirSolapa(2);
        dialogs().limpiar();
        dialogs().responder(Respuesta::No);  // no printing
        QTest::mouseClick(control<QPushButton>("cmdAceptar"), Qt::LeftButton);
        procesar();
        if (!form_->Grabado) return;
        const ibg001::Declaracion esperada = form_->modelo().declaracion();
        const auto guardada = ibg001::LeerDeclaracion(db(), form_->IdDeclaracion);
        ASSERT_TRUE(guardada.has_value());
        // An empty box or cell and a stored Null are the figure 0.
        const auto centavos = [](const std::optional<Importe>& v) {
            return formato(v ? v->unidades() : 0, 4);
        };
        const auto exacto = [](const std::optional<ImporteExacto>& v) {
            return formato(v ? leido(v->texto(QLatin1Char(',')), 6) : 0, 6);
        };
        EXPECT_EQ(centavos(guardada->totalImpuesto), centavos(esperada.totalImpuesto));
        EXPECT_EQ(centavos(guardada->totalGravado), centavos(esperada.totalGravado));
        EXPECT_EQ(centavos(guardada->totalExento), centavos(esperada.totalExento));
        EXPECT_EQ(centavos(guardada->bonifImpuesto), centavos(esperada.bonifImpuesto));
        EXPECT_EQ(centavos(guardada->capital), centavos(esperada.capital));
        for (int i : {2, 4, 7, 10, 18})
            EXPECT_EQ(centavos(guardada->txtdato[std::size_t(i)]),
                      centavos(esperada.txtdato[std::size_t(i)]))
                << i;
        ASSERT_GE(guardada->actividades.size(), esperada.actividades.size());
        for (std::size_t i = 0; i < esperada.actividades.size(); ++i) {
            SCOPED_TRACE(i);
            const ibg001::FilaActividad& a = guardada->actividades[i];
            const ibg001::FilaActividad& b = esperada.actividades[i];
            EXPECT_EQ(a.codigo.trimmed(), b.codigo.trimmed());
            EXPECT_EQ(centavos(a.alicuota), centavos(b.alicuota));
            EXPECT_EQ(centavos(a.baseImponible), centavos(b.baseImponible));
            EXPECT_EQ(centavos(a.bonificacion), centavos(b.bonificacion));
            EXPECT_EQ(exacto(a.impuesto), exacto(b.impuesto));
            EXPECT_EQ(exacto(a.impuestoNeto), exacto(b.impuestoNeto));
        }
    }
};

// One sequence per seed, 1 to 200, each on a new advance of its own database.
TEST_P(SecuenciasGeneradasTest, LasCifrasSiguenSuAritmetica) {
    test::RegionalFijo regional;
    dialogs().setEstricto(false);
    std::mt19937 azar{std::uint32_t(GetParam())};
    confirmado();
    for (int i = 0; i < kPasos; ++i) {
        SCOPED_TRACE(i);
        bool saldoDelPeriodo = false;
        const bool totales = paso(azar, saldoDelPeriodo);
        comprobar(totales, saldoDelPeriodo);
        if (HasFailure()) return;
    }
    grabarYComparar();
    form_->modelo().setHuboCambios(false);
}

INSTANTIATE_TEST_SUITE_P(Semillas, SecuenciasGeneradasTest, ::testing::Range(1, kSemillas + 1));

}  // namespace
}  // namespace orve
