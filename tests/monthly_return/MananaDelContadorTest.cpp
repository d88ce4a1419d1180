// The overview as an accountant uses it every morning, by keys alone: from the main window's
// menu to the period's table, its filter and sort, a taxpayer's returns, the CSV and the batch
// print, and out again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <functional>

#include "datos/Seleccion.h"
#include "monthly_return/frmImprimirLote.h"
#include "monthly_return/frmSituacionPeriodo.h"
#include "printing/ImprimirDeclaracion.h"
#include "shell/Comandos.h"
#include "shell/Frm_Principal.h"
#include "support/ContribuyenteDePrueba.h"
#include "support/DeclaracionDePrueba.h"
#include "support/Drivers.h"
#include "support/FixedClock.h"
#include "support/Harness.h"

namespace orve {
namespace {

using test::esperarHasta;
using test::procesarEventos;

// Presses the key on whatever holds the focus, as the user's keyboard does.
void pulsar(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* foco = QApplication::focusWidget();
    if (!foco) foco = QApplication::activeModalWidget();
    if (!foco) foco = QApplication::activeWindow();
    ASSERT_NE(foco, nullptr);
    QTest::keyClick(foco, k, m);
    procesarEventos();
}

// Tab until the focus reaches `destino` (at most a few stops on the way).
void tabHasta(QWidget* destino) {
    for (int i = 0; i < 6 && QApplication::focusWidget() != destino; ++i) pulsar(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), destino);
}

// Back in `ventana` once the dialog over it has closed. The window manager gives it the
// activation back, and with it its focus; the offscreen platform has none, so the test does.
void volverA(QWidget* ventana) {
    if (!QApplication::activeWindow()) ventana->activateWindow();
    ASSERT_TRUE(esperarHasta([ventana] { return ventana->isActiveWindow(); }));
}

// Drives a modal dialog with `pasos`, which should close it. One that stopped halfway (a failed
// assertion returns at once) leaves it open: it is closed so the code waiting on it returns and
// the test ends instead of hanging.
template <typename T>
void recorrer(T* dialogo, const std::function<void(T*)>& pasos) {
    pasos(dialogo);
    if (dialogo->isVisible()) {
        ADD_FAILURE() << dialogo->objectName().toStdString() << " was left open";
        dialogo->reject();
    }
}

QStringList columna(QTableView* t, int c) {
    QStringList l;
    for (int i = 0; i < t->model()->rowCount(); ++i) l << t->model()->index(i, c).data().toString();
    return l;
}

class MananaDelContador : public test::BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        const test::OficinaDePrueba oficina = test::guardarOficinaDePrueba(db());
        tambrilo_ = oficina.tambrilo.idCmd;
        test::guardarDeclaracion(db(), oficina.tambrilo.idCP01,
                                 QString::fromLatin1(test::kCuitDePrueba), 0,
                                 QStringLiteral("5000001"));
        const auto zup = test::guardarDeclaracion(db(), oficina.bruma.idCP01, oficina.cuitBruma, 0,
                                                  QStringLiteral("5000003"));
        // BRUMA deposits more than TAMBRILO.
        db().prepare(QStringLiteral("UPDATE %1 SET %2 = %2 * 3 WHERE %3 = ?1")
                         .arg(nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_Total_Depositar),
                              nombreSql(col::Zup_ID)))
            .bindAll(zup)
            .run();
        QDir(CarpetaTrabajoImpresion()).removeRecursively();
    }
    void TearDown() override {
        comandos() = {};
        BaseTemporal::TearDown();
    }

    test::FixedClock reloj_{QDate(2024, 6, 12)};
    test::RegionalFijo regional_;
    std::int64_t tambrilo_ = 0;
};

TEST_F(MananaDelContador, LaSituacionDelPeriodoPorTecladoDeLaVentanaPrincipalYDeVuelta) {
    QTemporaryDir salida;
    const QString csv = salida.filePath(QStringLiteral("mayo.csv"));
    const QString pdfs = salida.filePath(QStringLiteral("pdf"));
    ASSERT_TRUE(QDir().mkpath(pdfs));

    // The return list, as the program opens it for the row's taxpayer; Esc leaves it.
    QList<std::int32_t> abiertas;
    comandos().abrirDeclaraciones = [&](QWidget* padre) {
        abiertas << IdContribuyente();
        QDialog lista(padre);
        lista.setObjectName(QStringLiteral("lista"));
        lista.exec();
    };
    comandos().abrirSituacion = [](QWidget* padre) {
        AbrirSituacionPeriodo(padre, comandos().abrirDeclaraciones);
    };
    Frm_Principal principal;
    principal.Form_Load();
    principal.show();
    orve::test::activar(&principal);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
    principal.Form_Activate();
    procesarEventos();

    bool visto = false;
    test::alAbrirModal<frmSituacionPeriodo>([&](frmSituacionPeriodo* situacion) {
        recorrer<frmSituacionPeriodo>(situacion, [&](frmSituacionPeriodo* f) {
            visto = true;
            ASSERT_TRUE(esperarHasta([f] { return QApplication::activeModalWidget() == f; }));
            // The period, typed over the one proposed.
            pulsar(Qt::Key_P, Qt::AltModifier);
            ASSERT_EQ(QApplication::focusWidget(), f->txtPeriodo);
            pulsar(Qt::Key_A, Qt::ControlModifier);
            test::tipear(QStringLiteral("202404"));
            EXPECT_EQ(columna(f->grdSituacion, 2),
                      (QStringList{"No presentada", "No presentada", "No presentada"}));
            pulsar(Qt::Key_A, Qt::ControlModifier);
            test::tipear(QStringLiteral("202405"));
            pulsar(Qt::Key_Return);

            // Only the filed ones.
            pulsar(Qt::Key_S, Qt::AltModifier);
            ASSERT_EQ(QApplication::focusWidget(), f->cboEstado);
            for (int i = 0; i < 4; ++i) pulsar(Qt::Key_Down);
            EXPECT_EQ(f->cboEstado->currentText(), QStringLiteral("Presentadas"));
            EXPECT_EQ(columna(f->grdSituacion, 0), (QStringList{"BRUMA SA", "TAMBRILO SA"}));

            // By "Total a depositar", highest first.
            pulsar(Qt::Key_O, Qt::AltModifier);
            ASSERT_EQ(QApplication::focusWidget(), f->cboOrden);
            for (int i = 0; i < 5; ++i) pulsar(Qt::Key_Down);
            EXPECT_EQ(f->cboOrden->currentText(), QStringLiteral("Total a depositar"));
            test::mnemonico(QApplication::focusWidget(), Qt::Key_D);
            EXPECT_TRUE(f->chkDescendente->isChecked());
            EXPECT_EQ(columna(f->grdSituacion, 0), (QStringList{"BRUMA SA", "TAMBRILO SA"}));

            // Into the table, down to TAMBRILO SA, and its returns with Enter; Esc comes back.
            tabHasta(f->grdSituacion);
            pulsar(Qt::Key_Down);
            if (f->grdSituacion->currentIndex().row() != 1) pulsar(Qt::Key_Down);
            ASSERT_EQ(f->grdSituacion->currentIndex().row(), 1);
            bool lista = false;
            test::alAbrirModal<QDialog>([&](QDialog* d) {
                recorrer<QDialog>(d, [&](QDialog* w) {
                    lista = true;
                    EXPECT_EQ(w->objectName(), QStringLiteral("lista"));
                    pulsar(Qt::Key_Escape);
                });
            });
            pulsar(Qt::Key_Return);
            EXPECT_TRUE(lista);
            volverA(f);
            // The table keeps the focus it had, on the row that was opened.
            ASSERT_EQ(QApplication::focusWidget(), f->grdSituacion);
            EXPECT_EQ(f->grdSituacion->currentIndex().row(), 1);
            EXPECT_EQ(abiertas.size(), 1);
            EXPECT_EQ(QApplication::activeModalWidget(), f);
            EXPECT_EQ(columna(f->grdSituacion, 0), (QStringList{"BRUMA SA", "TAMBRILO SA"}));

            // The CSV of the rows shown.
            dialogs().responderArchivo(csv);
            test::mnemonico(QApplication::focusWidget(), Qt::Key_E);
            EXPECT_EQ(
                dialogs().ultimoMensaje(),
                QStringLiteral("Se exportaron 2 filas a %1.").arg(QDir::toNativeSeparators(csv)));
            EXPECT_TRUE(QFile::exists(csv));

            // The chosen row's return, to a folder, with Enter on the destination dialog.
            bool destino = false;
            test::alAbrirModal<frmImprimirLote>([&](frmImprimirLote* lote) {
                recorrer<frmImprimirLote>(lote, [&](frmImprimirLote* d) {
                    destino = true;
                    EXPECT_TRUE(d->optCarpeta->isChecked());
                    EXPECT_TRUE(d->cmdAceptar->isDefault());
                    pulsar(Qt::Key_Return);
                });
            });
            dialogs().responderCarpeta(pdfs);
            test::mnemonico(QApplication::focusWidget(), Qt::Key_I);
            EXPECT_TRUE(destino);
            EXPECT_EQ(QDir(pdfs).entryList(QDir::Files), QStringList{"30-71234567-1-202405-0.pdf"});
            EXPECT_EQ(dialogs().ultimoMensaje(),
                      QStringLiteral("Archivos PDF grabados en la carpeta %1: 1.")
                          .arg(QDir::toNativeSeparators(pdfs)));

            // And out.
            volverA(f);
            pulsar(Qt::Key_Escape);
        });
    });
    pulsar(Qt::Key_A, Qt::AltModifier);
    auto* archivo = principal.findChild<QMenu*>(QStringLiteral("mnuArchivo"));
    ASSERT_NE(archivo, nullptr);
    ASSERT_TRUE(esperarHasta([&] { return archivo->isVisible(); }));
    QTest::keyClick(archivo, Qt::Key_P);
    ASSERT_TRUE(esperarHasta([&] { return visto; }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(abiertas, QList<std::int32_t>{std::int32_t(tambrilo_)});
    principal.close();
}

// The destination dialog: Enter on a button presses that button, anywhere else it accepts; Esc
// cancels.
TEST(ImprimirLoteDialogo, EnterAceptaOPulsaElBotonEnfocadoYEscCancela) {
    const struct {
        const char* foco;
        Qt::Key tecla;
        QDialog::DialogCode resultado;
    } casos[] = {
        {"optArchivo", Qt::Key_Return, QDialog::Accepted},
        {"optCarpeta", Qt::Key_Enter, QDialog::Accepted},
        {"cmdAceptar", Qt::Key_Return, QDialog::Accepted},
        {"cmdCancelar", Qt::Key_Return, QDialog::Rejected},
        {"optImpresora", Qt::Key_Escape, QDialog::Rejected},
        {"cmdAceptar", Qt::Key_Escape, QDialog::Rejected},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.foco) + " " + std::to_string(int(c.tecla)));
        frmImprimirLote d(
            QStringLiteral("Se imprimirán las declaraciones de las filas elegidas "
                           "(2 declaraciones)."));
        d.show();
        orve::test::activar(&d);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        auto* foco = d.findChild<QWidget*>(QString::fromLatin1(c.foco));
        ASSERT_NE(foco, nullptr);
        foco->setFocus();
        procesarEventos();
        ASSERT_EQ(QApplication::focusWidget(), foco);
        QTest::keyClick(foco, c.tecla);
        procesarEventos();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), c.resultado);
    }
}

}  // namespace
}  // namespace orve
