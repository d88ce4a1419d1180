// The return's calculations after one edit of a 10-line activity grid: typed into the return
// form's grid (the cell's keys, its rules and the line's tax, then the grid left and the balance
// tab chosen: the four declared totals, the balance table and the recalculation of the payment
// with its interest), and the same chain on the return being edited alone (EdicionDeclaracion),
// on the same data.
// Beside them, the same sums and products done on amounts already in hand (no reading or writing
// of texts), as the raw cost of the arithmetic. The goal for the whole edit, form included, is
// a median under 150 µs.
// Last, the same keys, Tab and tab switch on a copy of the form made of the toolkit's plain
// widgets (BM_EdicionEnQtLlano): what the toolkit spends on them whatever the program does, its
// Tab making the next cell current without opening it as the form's grid does. The form's figure
// less that one is the program's own share.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <vector>

#include "datos/Seleccion.h"
#include "monthly_return/frmIBG001.h"
#include "platform/RegionalSettings.h"
#include "return_core/CodigosFormulario.h"
#include "return_core/EdicionDeclaracion.h"
#include "return_core/LineaActividad.h"
#include "return_core/LlenadoActividades.h"
#include "return_core/Pago.h"
#include "return_core/SaldoPantalla.h"
#include "return_core/TotalesDeclarados.h"
#include "support/CarpetasPrivadas.h"
#include "support/ContribuyenteDeBanco.h"
#include "support/Corrida.h"
#include "support/Harness.h"
#include "support/Principal.h"
#include "widgets/Grilla.h"

namespace {

using namespace orve;
using namespace orve::ibg001;

constexpr int kLineas = 10;

struct Grilla10 {
    std::vector<FilaActividad> lineas;
    Grilla10() {
        for (int i = 0; i < kLineas; ++i) {
            FilaActividad l;
            l.codigo = QStringLiteral("%1").arg(11111 + i);
            l.actividad = QStringLiteral("ACTIVIDAD %1").arg(i);
            l.alicuota = Importe::de("0.5") + Importe::entero(i % 4);
            l.baseImponible = Importe::entero(10000 + 1234 * i) + Importe::de("0.33");
            if (i % 3) l.bonificacion = Importe::de("12.5");
            const ImpuestoLinea t = CalcularImpuestoLinea(
                Campo::importe(*l.alicuota, 4), Campo::importe(*l.baseImponible, 4),
                l.bonificacion ? Campo::importe(*l.bonificacion) : Campo());
            l.impuesto = t.impuesto;
            l.impuestoNeto = t.neto;
            lineas.push_back(l);
        }
    }
};

// The balance boxes the dialogs and the user filled.
const std::pair<int, const char*> kSaldoInicial[] = {
    {6, "2"}, {7, "1.250,00"}, {9, "1"}, {10, "300,00"}, {13, "100,00"}, {16, "50,00"}};

// One edit: a new base typed into line 4, then the chain the form runs when the grid loses the
// focus and the tab changes, on the return being edited.
void BM_CadenaDelNucleo(benchmark::State& state) {
    EdicionDeclaracion e;
    e.cargarLineas(Grilla10().lineas);
    for (const auto& [i, texto] : kSaldoInicial) e.tomarSaldo(i, QString::fromUtf8(texto));
    e.tomarFechaVto(QStringLiteral("11/03/2024"));
    e.tomarFechaPago(QStringLiteral("21/03/2024"));
    int n = 0;
    for (auto _ : state) {
        const QString base = QString::number(5000 + (n++ % 100));  // four digits
        ResultadoEdicionCelda r =  // not const: Google Benchmark 1.9 deprecates keeping one
            e.editarCelda(4, kColBaseImp, base, e.lineas()[4].base.texto(), false);
        e.dejarGrilla();
        e.cambiarSolapa();
        orve::bench::conservar(r.veredicto.volver);
        orve::bench::conservar(e.caja(Caja::Total).texto());
    }
}
BENCHMARK(BM_CadenaDelNucleo)->Unit(benchmark::kMicrosecond);

// The same figures as amounts in hand: ten products, four sums, the balance and the interest.
void BM_AritmeticaCruda(benchmark::State& state) {
    std::vector<Importe> alicuotas, bases, bonifs;
    for (int i = 0; i < kLineas; ++i) {
        alicuotas.push_back(Importe::de("0.5") + Importe::entero(i % 4));
        bases.push_back(Importe::entero(10000 + 1234 * i) + Importe::de("0.33"));
        bonifs.push_back(i % 3 ? Importe::de("12.5") : Importe());
    }
    const Importe otros = Importe::de("1700");
    int n = 0;
    for (auto _ : state) {
        bases[4] = Importe::entero(20000 + (n++ % 100)) + Importe::de("0.25");
        ImporteExacto impuesto;
        Importe bonif, gravados;
        for (int i = 0; i < kLineas; ++i) {
            impuesto += ImporteExacto::producto(alicuotas[i], bases[i])
                            .divididoRedondeando(100, Redondeo::MitadLejosDeCero);
            bonif += bonifs[i];
            gravados += bases[i];
        }
        const Importe capital = impuesto.redondear(2) - bonif - otros;
        const Importe interes = InteresMora(capital, 10);
        orve::bench::conservar(capital + interes + gravados);
    }
}
BENCHMARK(BM_AritmeticaCruda)->Unit(benchmark::kMicrosecond);

// ---- The same edit typed into the return form ------------------------------------------------

// A new advance of 02/2024 due 11/03/2024, confirmed, its ten lines holding the values of
// Grilla10, the balance boxes of tablaInicial and the payment date 21/03/2024; shown and active.
struct FormularioConGrilla {
    QTemporaryDir dir;
    std::unique_ptr<frmIBG001> form;
    // The widgets the edit goes through, found by name as a user's script would.
    Grilla* grilla = nullptr;
    QPushButton* borrar = nullptr;
    QTabWidget* solapas = nullptr;

    FormularioConGrilla() {
        test::instalarCopiaSembrada(dir);
        Database& db = *BaseDatos();
        const QString cuit = QStringLiteral("30-71234567-1");
        const auto [cmd, cp01] = bench::guardarTambrilo(db, cuit);
        EstablecerSeleccion(cmd, 30, 0);

        form = std::make_unique<frmIBG001>();
        if (!form->Form_Load({.modo = kNuevoAnticipo, .idCP01 = cp01, .ids = {}, .fila = {}}))
            throw std::runtime_error("the form did not open");
        // The values are set on the model, which the form redraws.
        EdicionDeclaracion& m = form->modelo();
        m.setPeriodo(QStringLiteral("202402"));
        m.tomarFechaVto(QStringLiteral("11/03/2024"));
        if (!form->cmdConfirmar_Click()) throw std::runtime_error("the return was not confirmed");
        const Grilla10 datos;
        if (int(m.lineas().size()) != kLineas) throw std::runtime_error("the grid has other lines");
        const QChar decimal = RegionalSettings::instance().decimalSeparator();
        for (int i = 0; i < kLineas; ++i) {
            const QStringList celdas = TextosFila(datos.lineas[std::size_t(i)], decimal);
            for (int c : {kColAlicuota, kColBaseImp, kColBonificacion}) {
                const QString anterior = m.lineas()[std::size_t(i)].celda(c);
                if (!m.editarCelda(i, c, celdas[c], anterior, false).veredicto.ok())
                    throw std::runtime_error("a cell refused its value");
            }
        }
        for (const auto& [i, texto] : kSaldoInicial) m.tomarSaldo(i, QString::fromUtf8(texto));
        m.tomarFechaPago(QStringLiteral("21/03/2024"));
        grilla = form->findChild<Grilla*>(QStringLiteral("SSDBGrid1"));
        borrar = form->findChild<QPushButton*>(QStringLiteral("cmdBorrar"));
        solapas = form->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        if (!grilla || !borrar || !solapas)
            throw std::runtime_error("a widget of the form is missing");
        form->show();
        orve::test::activar(form.get());
        if (!QTest::qWaitForWindowActive(form.get()))
            throw std::runtime_error("the form did not become the active window");
    }
    ~FormularioConGrilla() {
        form.reset();
        EstablecerBaseDatos(nullptr);
    }
};

// One edit as the user makes it: the keys of a new base typed into line 4's cell and taken
// with Tab (the cell's rules, the line's tax), the grid left (the four totals, the
// recalculation with the interest) and the balance tab chosen (the totals, the balance, the
// recalculation). Kept out of line, as the return to the grid's tab, so a profiler can tell
// the part measured from the part that is not.
[[gnu::noinline]] void TeclearEdicion(const FormularioConGrilla& f, const QString& base) {
    Grilla* g = f.grilla;
    g->setFilaActual(4);
    g->setColumnaActual(kColBaseImp);
    g->setFocus(Qt::TabFocusReason);
    for (const QChar c : base) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    f.borrar->setFocus(Qt::TabFocusReason);
    f.solapas->setCurrentIndex(kSaldo);
}

// Back to the grid's tab, with the repaint the edit left pending. Not counted.
[[gnu::noinline]] void VolverALaGrilla(const FormularioConGrilla& f) {
    f.solapas->setCurrentIndex(kLiquidacion);
    QApplication::processEvents();
}

void BM_EdicionEnElFormulario(benchmark::State& state) {
    FormularioConGrilla e;
    frmIBG001& f = *e.form;
    int n = 0;
    for (auto _ : state) {
        const QString base = QString::number(5000 + (n++ % 100));  // four digits
        TeclearEdicion(e, base);
        state.PauseTiming();
        if (f.modelo().caja(Caja::Total).vacio() || f.modelo().lineas()[4].base.texto() != base) {
            state.SkipWithError("the chain did not run");
            break;
        }
        VolverALaGrilla(e);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EdicionEnElFormulario)->Unit(benchmark::kMicrosecond);
// A fixed number of edits, for counting instructions under callgrind (bench/callgrind-edicion).
BENCHMARK(BM_EdicionEnElFormulario)->Iterations(20)->Unit(benchmark::kMicrosecond);

// ---- The same keys on plain Qt widgets -----------------------------------------------------

// A plain table whose Tab takes the edit and makes the next cell current without opening it, as
// the form's grid does (QTableView's own Tab would open an editor there too).
class TablaLlana : public QTableView {
  public:
    using QTableView::QTableView;

  protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        const bool siguiente = hint == QAbstractItemDelegate::EditNextItem;
        const bool anterior = hint == QAbstractItemDelegate::EditPreviousItem;
        QTableView::closeEditor(editor,
                                siguiente || anterior ? QAbstractItemDelegate::NoHint : hint);
        if (!siguiente && !anterior) return;
        const QModelIndex i = moveCursor(siguiente ? MoveNext : MovePrevious, Qt::NoModifier);
        if (i.isValid()) selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    }
};

// The form's widgets copied as the toolkit's own classes (a QTableView over a QStandardItemModel
// of the grid's size and texts for the grid, QLineEdit for every box, the same tabs, group boxes,
// labels and buttons at the same places), with none of the program's code behind them: no rules,
// no event filters, no recalculation. What the toolkit itself spends on the same keys, Tab and
// tab switch.
class FormularioLlano {
  public:
    explicit FormularioLlano(const FormularioConGrilla& f) {
        ventana_.resize(f.form->size());
        copiarHijos(f.form.get(), &ventana_);
        solapas = qobject_cast<QTabWidget*>(copias_.value(f.solapas));
        tabla = qobject_cast<QTableView*>(copias_.value(f.grilla));
        boton = qobject_cast<QPushButton*>(copias_.value(f.borrar));
        if (!solapas || !tabla || !boton) throw std::runtime_error("a copied widget is missing");
        solapas->setCurrentIndex(kLiquidacion);
        ventana_.show();
        orve::test::activar(&ventana_);
        if (!QTest::qWaitForWindowActive(&ventana_))
            throw std::runtime_error("the plain window did not become the active window");
    }

    QTabWidget* solapas = nullptr;
    QTableView* tabla = nullptr;
    QPushButton* boton = nullptr;

  private:
    void copiarHijos(const QWidget* de, QWidget* a) {
        for (QObject* o : de->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow()) continue;
            QWidget* c = copiar(w, a);
            c->setGeometry(w->geometry());
            c->setVisible(!w->isHidden());
        }
    }

    QWidget* copiar(const QWidget* w, QWidget* padre) {
        QWidget* c = nullptr;
        if (auto* t = qobject_cast<const QTabWidget*>(w)) {
            auto* s = new QTabWidget(padre);
            for (int i = 0; i < t->count(); ++i) {
                auto* pagina = new QWidget;
                pagina->resize(t->widget(i)->size());
                copiarHijos(t->widget(i), pagina);
                s->addTab(pagina, t->tabText(i));
                s->setTabEnabled(i, t->isTabEnabled(i));
            }
            c = s;
        } else if (auto* a = qobject_cast<const QScrollArea*>(w)) {
            auto* s = new QScrollArea(padre);
            s->setWidgetResizable(a->widgetResizable());
            if (a->widget()) {
                auto* contenido = new QWidget;
                contenido->resize(a->widget()->size());
                copiarHijos(a->widget(), contenido);
                s->setWidget(contenido);
            }
            c = s;
        } else if (auto* v = qobject_cast<const QTableView*>(w)) {
            c = copiarTabla(*v, padre);
        } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
            c = new QLineEdit(e->text(), padre);
        } else if (auto* l = qobject_cast<const QLabel*>(w)) {
            c = new QLabel(l->text(), padre);
        } else if (auto* b = qobject_cast<const QCheckBox*>(w)) {
            auto* x = new QCheckBox(b->text(), padre);
            x->setChecked(b->isChecked());
            c = x;
        } else if (auto* r = qobject_cast<const QRadioButton*>(w)) {
            auto* x = new QRadioButton(r->text(), padre);
            x->setChecked(r->isChecked());
            c = x;
        } else if (auto* p = qobject_cast<const QAbstractButton*>(w)) {
            auto* x = new QPushButton(p->text(), padre);
            // A dialog's default button follows the focus among its auto-default buttons.
            if (auto* q = qobject_cast<const QPushButton*>(w)) {
                x->setAutoDefault(q->autoDefault());
                x->setDefault(q->isDefault());
            }
            c = x;
        } else if (auto* cb = qobject_cast<const QComboBox*>(w)) {
            auto* x = new QComboBox(padre);
            for (int i = 0; i < cb->count(); ++i) x->addItem(cb->itemText(i));
            x->setCurrentIndex(cb->currentIndex());
            c = x;
        } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
            c = new QGroupBox(g->title(), padre);
            copiarHijos(w, c);
        } else {
            c = new QWidget(padre);
            copiarHijos(w, c);
        }
        c->setEnabled(w->isEnabled());
        copias_.insert(w, c);
        return c;
    }

    QTableView* copiarTabla(const QTableView& v, QWidget* padre) {
        const QAbstractItemModel& m = *v.model();
        auto* modelo = new QStandardItemModel(m.rowCount(), m.columnCount(), &ventana_);
        for (int c = 0; c < m.columnCount(); ++c) {
            modelo->setHorizontalHeaderItem(
                c, new QStandardItem(m.headerData(c, Qt::Horizontal).toString()));
            for (int f = 0; f < m.rowCount(); ++f)
                modelo->setItem(f, c, new QStandardItem(m.index(f, c).data().toString()));
        }
        auto* t = new TablaLlana(padre);
        t->setModel(modelo);
        t->setEditTriggers(v.editTriggers());
        t->setSelectionMode(v.selectionMode());
        t->setWordWrap(false);
        t->verticalHeader()->setHidden(v.verticalHeader()->isHidden());
        for (int c = 0; c < m.columnCount(); ++c) {
            t->setColumnWidth(c, v.columnWidth(c));
            t->setColumnHidden(c, v.isColumnHidden(c));
        }
        return t;
    }

    QDialog ventana_;
    QHash<const QWidget*, QWidget*> copias_;
};

[[gnu::noinline]] void TeclearEnLlano(FormularioLlano& f, const QString& base) {
    f.tabla->setCurrentIndex(f.tabla->model()->index(4, kColBaseImp));
    f.tabla->setFocus(Qt::TabFocusReason);
    for (const QChar c : base) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    f.boton->setFocus(Qt::TabFocusReason);
    f.solapas->setCurrentIndex(kSaldo);
}

// The edit of BM_EdicionEnElFormulario on FormularioLlano: the same keys into the same cell, Tab,
// the grid left for a button, the balance tab chosen. Its figure is the toolkit's share of the
// edit; BM_EdicionEnElFormulario less this one is the program's own.
void BM_EdicionEnQtLlano(benchmark::State& state) {
    FormularioConGrilla e;
    e.form->hide();
    FormularioLlano f(e);
    int n = 0;
    for (auto _ : state) {
        const QString base = QString::number(5000 + (n++ % 100));  // four digits
        TeclearEnLlano(f, base);
        state.PauseTiming();
        if (f.tabla->model()->index(4, kColBaseImp).data().toString() != base) {
            state.SkipWithError("the cell did not take the keys");
            break;
        }
        f.solapas->setCurrentIndex(kLiquidacion);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EdicionEnQtLlano)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdicionEnQtLlano)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    qputenv("ORVE_DB_KEY", orve::test::kClavePrueba);
    QApplication app(argc, argv);
    orve::Dialogs::instalar(&orve::test::dialogos());
    orve::bench::usarSeparadoresDelFormulario();
    return orve::bench::correrBenchmarks(argc, argv);
}
