/*
 * Drives the period-situation form's batch print from start to finish. The fixture stores three
 * returns for two of the three taxpayers in the May 2024 period. Each test then opens the form,
 * picks rows with real mouse clicks, and answers the destination dialog, the folder or file
 * chooser and the questions through the shared dialog harness. Results are read back from disk:
 * the names of the files written, their page counts and the PDF417 symbol on each page, compared
 * with data built from the same stored return. Every handler and canned answer is set before
 * imprimir(), since the checks run right after that click returns.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "monthly_return/frmImprimirLote.h"
#include "monthly_return/frmSituacionPeriodo.h"
#include "printing/DatosPDF417.h"
#include "printing/ImprimirDeclaracion.h"
#include "return_core/AlmacenDeclaracion.h"
#include "support/DeclaracionDePrueba.h"
#include "support/Drivers.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "support/PaginaPdf.h"

namespace orve {
namespace {

// May 2024 in the overview, by name: ANCLA SRL filed nothing, BRUMA SA its advance, TAMBRILO SA
// its advance and then a correction (the row's return). Each return has its own voucher
// number, so its PDF417 tells which it is.
class ImprimirLoteForm : public test::BaseTemporal {
  protected:
    // Row indexes in the grid, which abrir() expects to hold exactly three rows, filed or not.
    static constexpr int kAncla = 0, kBruma = 1, kTambrilo = 2;

    void SetUp() override {
        BaseTemporal::SetUp();
        const test::OficinaDePrueba oficina = test::guardarOficinaDePrueba(db());
        tambriloCP01_ = oficina.tambrilo.idCP01;
        const QString cuit = QString::fromLatin1(test::kCuitDePrueba);
        // Tambrilo gets two returns, orders 0 and 1, and Bruma one of order 0; Ancla gets none.
        // The distinct last arguments give each return a different voucher, so their PDF417
        // payloads differ and a file's content shows which return it holds.
        tambrilo0_ = test::guardarDeclaracion(db(), oficina.tambrilo.idCP01, cuit, 0,
                                              QStringLiteral("5000001"));
        tambrilo1_ = test::guardarDeclaracion(db(), oficina.tambrilo.idCP01, cuit, 1,
                                              QStringLiteral("5000002"));
        bruma0_ = test::guardarDeclaracion(db(), oficina.bruma.idCP01, oficina.cuitBruma, 0,
                                           QStringLiteral("5000003"));
        // Empties the print working folder so the later checks for a leftover mancha.man see only
        // what this test's batch left there.
        QDir(CarpetaTrabajoImpresion()).removeRecursively();
    }
    void TearDown() override {
        // The form is destroyed before the base class tears down the database it reads.
        form_.reset();
        BaseTemporal::TearDown();
    }

    frmSituacionPeriodo& abrir() {
        // A fresh form each call; replacing form_ destroys any earlier one.
        form_ = std::make_unique<frmSituacionPeriodo>();
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        EXPECT_EQ(form_->grdSituacion->model()->rowCount(), 3);
        return *form_;
    }
    // Chooses the rows as the user does: a click on the first, Ctrl and a click on the rest.
    void elegir(std::initializer_list<int> filas) {
        // The first click carries no modifier, so it starts a new selection, and the later ones
        // add to it with Ctrl. A later elegir({kBruma}) therefore leaves only Bruma chosen.
        Qt::KeyboardModifiers mod = Qt::NoModifier;
        for (int fila : filas) {
            QTableView* t = form_->grdSituacion;
            // Clicks the centre of the row's first cell, so the row must be visible in the
            // viewport.
            const QRect r = t->visualRect(t->model()->index(fila, 0));
            QTest::mouseClick(t->viewport(), Qt::LeftButton, mod, r.center());
            mod = Qt::ControlModifier;
        }
    }
    // On the destination dialog: notes what it tells, picks the option by its mnemonic and
    // accepts (or cancels).
    void alElegirDestino(Qt::Key opcion, bool aceptar = true) {
        // The handler runs inside the modal frmImprimirLote, so it is registered before the click
        // that opens it. It copies the scope label, presses the option's mnemonic as a keyboard
        // user would, checks that the matching radio button took it, and closes the dialog.
        test::alAbrirModal<frmImprimirLote>([this, opcion, aceptar](frmImprimirLote* d) {
            alcance_ = d->lblAlcance->text();
            test::mnemonico(d, opcion);
            // Key_P must select the folder option and Key_U the single-file option; any other key
            // is checked against the printer option.
            QRadioButton* elegida = opcion == Qt::Key_P   ? d->optCarpeta
                                    : opcion == Qt::Key_U ? d->optArchivo
                                                          : d->optImpresora;
            EXPECT_TRUE(elegida->isChecked());
            QTest::mouseClick(aceptar ? d->cmdAceptar : d->cmdCancelar, Qt::LeftButton);
        });
    }
    void imprimir() { QTest::mouseClick(form_->cmdImprimirLote, Qt::LeftButton); }

    // Hidden and system files are listed too, so nothing the batch writes escapes the check. Names
    // come sorted, which fixes the order the expected lists use.
    QStringList archivos() const {
        return QDir(salida_.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // The expected symbol text is built by the same routine from the return as stored, read by its
    // id.
    QString datos(std::int64_t zup) { return DatosPDF417(*ibg001::LeerDeclaracion(db(), zup)); }
    // The PDF417 of each page of the file, in order.
    static QStringList pdf417(const QString& pdf) {
        // A page with no PDF417 adds an empty string, so a missing symbol shows as a mismatch
        // instead of a shorter list. If a page held two, the last one read wins.
        QStringList leidos;
        for (int p = 1; p <= test::paginasPdf(pdf); ++p) {
            QString texto;
            for (const test::CodigoLeido& c : test::leerCodigos(pdf, 300, p))
                if (c.formato == QLatin1String("PDF417")) texto = c.texto;
            leidos << texto;
        }
        return leidos;
    }

    // Fixes the date the code under test reads from the test clock.
    test::FixedClock reloj_{QDate(2024, 6, 12)};
    test::RegionalFijo regional_;
    std::int64_t tambriloCP01_ = 0;
    std::int64_t tambrilo0_ = 0, tambrilo1_ = 0, bruma0_ = 0;
    std::unique_ptr<frmSituacionPeriodo> form_;
    // Each test writes into its own temporary folder, removed with the fixture.
    QTemporaryDir salida_;
    // The last scope text the destination dialog showed, filled in by alElegirDestino.
    QString alcance_;
};

// The chosen rows' returns, one file each; the row not filed has none.
TEST_F(ImprimirLoteForm, FilasElegidasUnArchivoPorDeclaracion) {
    frmSituacionPeriodo& f = abrir();
    EXPECT_EQ(f.cmdImprimirLote->text(), QStringLiteral("&Imprimir..."));
    // Ancla is chosen too but has filed nothing, so the scope counts 2 returns and only two files
    // appear.
    elegir({kTambrilo, kAncla, kBruma});
    alElegirDestino(Qt::Key_P);
    dialogs().responderCarpeta(salida_.path());
    imprimir();

    EXPECT_EQ(alcance_,
              QString::fromUtf8(
                  "Se imprimirán las declaraciones de las filas elegidas (2 declaraciones)."));
    // Exactly two questions: the folder chooser and the final report. There is no overwrite
    // question because the folder starts empty.
    ASSERT_EQ(dialogs().preguntas().size(), 2u);
    EXPECT_EQ(dialogs().preguntas()[0].tipo, test::Pregunta::Tipo::ElegirCarpeta);
    EXPECT_EQ(dialogs().preguntas()[1].texto,
              QStringLiteral("Archivos PDF grabados en la carpeta %1: 2.")
                  .arg(QDir::toNativeSeparators(salida_.path())));
    EXPECT_EQ(dialogs().preguntas()[1].icono, Icono::Informacion);
    // Files are named by taxpayer, period and order. Tambrilo's row holds its correction, so its
    // file ends in -1 and carries tambrilo1_'s symbol, not the advance's.
    EXPECT_EQ(archivos(),
              (QStringList{"30-71234567-1-202405-1.pdf", "33-33333333-3-202405-0.pdf"}));
    EXPECT_EQ(pdf417(salida_.filePath(QStringLiteral("30-71234567-1-202405-1.pdf"))),
              QStringList{datos(tambrilo1_)});
    EXPECT_EQ(pdf417(salida_.filePath(QStringLiteral("33-33333333-3-202405-0.pdf"))),
              QStringList{datos(bruma0_)});
    EXPECT_FALSE(QFile::exists(QDir(CarpetaTrabajoImpresion()).filePath("mancha.man")));
    // No progress dialog remains once the batch has finished.
    EXPECT_EQ(f.findChild<QProgressDialog*>(), nullptr);
}

// No row chosen: every return of the period, of every order, in one PDF, by taxpayer.
TEST_F(ImprimirLoteForm, SinFilasElegidasTodasLasDelPeriodoEnUnSoloPdf) {
    abrir();
    const QString pdf = salida_.filePath(QStringLiteral("mayo.pdf"));
    // Key_U picks one output file; with no row chosen, the scope becomes the whole period.
    alElegirDestino(Qt::Key_U);
    dialogs().responderArchivo(pdf);
    imprimir();

    EXPECT_EQ(alcance_, QString::fromUtf8("No hay filas elegidas: se imprimirán todas las "
                                          "declaraciones guardadas del período 05/2024 (3 "
                                          "declaraciones)."));
    ASSERT_EQ(dialogs().preguntas().size(), 2u);
    EXPECT_EQ(dialogs().preguntas()[0].tipo, test::Pregunta::Tipo::GuardarArchivo);
    EXPECT_EQ(dialogs().preguntas()[0].filtro,
              QStringLiteral("Portable Document Format (*.pdf)|*.pdf"));
    EXPECT_EQ(dialogs().preguntas()[1].texto,
              QString::fromUtf8("Se grabó el archivo %1 con 3 declaraciones.")
                  .arg(QDir::toNativeSeparators(pdf)));
    EXPECT_EQ(archivos(), QStringList{"mayo.pdf"});
    // One page per return: Bruma's first, then Tambrilo's advance and correction. Every order of a
    // taxpayer is printed, not just the row's latest return.
    EXPECT_EQ(pdf417(pdf), (QStringList{datos(bruma0_), datos(tambrilo0_), datos(tambrilo1_)}));
}

// Files of the folder the batch would write over are named in one question: No writes nothing
// at all, Yes replaces them.
TEST_F(ImprimirLoteForm, ArchivosExistentesUnaPreguntaNoNoGrabaSiReemplaza) {
    // Two files the no-selection batch would produce are created beforehand with known content.
    for (const char* nombre : {"30-71234567-1-202405-0.pdf", "33-33333333-3-202405-0.pdf"}) {
        QFile previo(salida_.filePath(QString::fromLatin1(nombre)));
        ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
        previo.write("anterior");
    }
    // Names appear in the order the batch writes them, Bruma's before Tambrilo's, not sorted by
    // name.
    const QString pregunta = QString::fromUtf8(
        "Ya existen en la carpeta los archivos:\n\n33-33333333-3-202405-0.pdf\n"
        "30-71234567-1-202405-0.pdf\n\n¿Desea reemplazarlos? Si responde No, no se graba ningún "
        "archivo.");
    abrir();
    // The same form serves both answers; limpiar() drops the previous round's recorded questions.
    for (Respuesta respuesta : {Respuesta::No, Respuesta::Si}) {
        SCOPED_TRACE(int(respuesta));
        dialogs().limpiar();
        alElegirDestino(Qt::Key_P);
        dialogs().responderCarpeta(salida_.path());
        dialogs().responder(respuesta);
        imprimir();
        // Both rounds start with the folder chooser and the overwrite question; only Yes goes on
        // to further dialogs.
        ASSERT_GE(dialogs().preguntas().size(), 2u);
        const test::Pregunta& p = dialogs().preguntas()[1];
        EXPECT_EQ(p.texto, pregunta);
        EXPECT_EQ(p.botones, Botones::SiNoPorDefectoNo);
        if (respuesta == Respuesta::No) {
            EXPECT_EQ(dialogs().preguntas().size(), 2u);
            EXPECT_EQ(archivos(),
                      (QStringList{"30-71234567-1-202405-0.pdf", "33-33333333-3-202405-0.pdf"}));
            EXPECT_EQ(test::contenidoArchivo(salida_.filePath("33-33333333-3-202405-0.pdf")),
                      QByteArray("anterior"));
        } else {
            // Yes writes all three files and replaces the two old ones, so the advance's file now
            // holds tambrilo0_'s symbol instead of "anterior".
            EXPECT_EQ(archivos(),
                      (QStringList{"30-71234567-1-202405-0.pdf", "30-71234567-1-202405-1.pdf",
                                   "33-33333333-3-202405-0.pdf"}));
            EXPECT_EQ(pdf417(salida_.filePath(QStringLiteral("30-71234567-1-202405-0.pdf"))),
                      QStringList{datos(tambrilo0_)});
        }
    }
}

// A long list names the first twenty and counts the rest; one file is asked about as one.
TEST_F(ImprimirLoteForm, LaPreguntaNombraVeinteArchivosYCuentaElResto) {
    const QString cuit = QString::fromLatin1(test::kCuitDePrueba);
    QStringList nombres = {"33-33333333-3-202405-0.pdf", "30-71234567-1-202405-0.pdf",
                           "30-71234567-1-202405-1.pdf"};
    // Orders 2 to 21 add twenty more Tambrilo returns, for 23 in the period, each with its own
    // voucher.
    for (int orden = 2; orden < 22; ++orden) {
        test::guardarDeclaracion(db(), tambriloCP01_, cuit, orden,
                                 QString::number(5000000 + orden));
        // nombres follows the batch's write order (Bruma, then Tambrilo by order), which is the
        // order the question lists them in.
        nombres << QStringLiteral("30-71234567-1-202405-%1.pdf").arg(orden);
    }
    // Every file the batch would write already exists, empty.
    for (const QString& nombre : nombres) {
        QFile previo(salida_.filePath(nombre));
        ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
    }
    abrir();
    alElegirDestino(Qt::Key_P);
    dialogs().responderCarpeta(salida_.path());
    dialogs().responder(Respuesta::No);
    imprimir();
    ASSERT_EQ(dialogs().preguntas().size(), 2u);
    // Of 23 names, the first 20 are listed and the remaining 23 - 20 = 3 are counted.
    EXPECT_EQ(dialogs().preguntas()[1].texto,
              QString::fromUtf8("Ya existen en la carpeta los archivos:\n\n") +
                  nombres.mid(0, 20).join(QLatin1Char('\n')) +
                  QString::fromUtf8("\ny otros 3\n\n¿Desea reemplazarlos? Si responde No, no se "
                                    "graba ningún archivo."));

    dialogs().limpiar();
    // With only Bruma chosen, the single clash is asked about in singular wording.
    elegir({kBruma});
    alElegirDestino(Qt::Key_P);
    dialogs().responderCarpeta(salida_.path());
    dialogs().responder(Respuesta::No);
    imprimir();
    ASSERT_EQ(dialogs().preguntas().size(), 2u);
    EXPECT_EQ(
        dialogs().preguntas()[1].texto,
        QString::fromUtf8("Ya existe en la carpeta el archivo:\n\n33-33333333-3-202405-0.pdf\n\n"
                          "¿Desea reemplazarlo? Si responde No, no se graba ningún archivo."));
    // Both rounds were answered No, so every file is still the empty one created above.
    for (const QString& nombre : nombres)
        EXPECT_EQ(QFileInfo(salida_.filePath(nombre)).size(), 0) << nombre.toStdString();
}

// "Cancelar" on the progress after the first return: its file stays, finished, and nothing
// else; the user is told so.
TEST_F(ImprimirLoteForm, CancelarElProgresoConservaLosArchivosTerminados) {
    frmSituacionPeriodo& f = abrir();
    // Cancels the progress after one return and records the dialog's button text, title and
    // modality for the checks below.
    test::CancelarProgreso cancelar(&f, 1);
    alElegirDestino(Qt::Key_P);
    dialogs().responderCarpeta(salida_.path());
    imprimir();
    // Stops watching for the progress dialog once the batch has returned.
    cancelar.detener();

    EXPECT_EQ(cancelar.boton, QStringLiteral("Cancelar"));
    EXPECT_EQ(cancelar.titulo, QStringLiteral("Imprimir declaraciones"));
    EXPECT_TRUE(cancelar.modal);
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QString::fromUtf8("Se canceló: quedaron grabados 1 de 3 archivos."));
    // Only Bruma's file, the first the batch writes, exists, and it is complete with its single
    // page.
    EXPECT_EQ(archivos(), QStringList{"33-33333333-3-202405-0.pdf"});
    EXPECT_EQ(test::paginasPdf(salida_.filePath(archivos().value(0))), 1);
    EXPECT_FALSE(QFile::exists(QDir(CarpetaTrabajoImpresion()).filePath("mancha.man")));
}

// Print: the printer warning, one print dialog, then every return's pages in one job (here the
// dialog's own print to a PDF file).
TEST_F(ImprimirLoteForm, ImpresoraUnSoloDialogoYTodasLasPaginas) {
    abrir();
    const QString pdf = salida_.filePath(QStringLiteral("impresora.pdf"));
    int dialogosDeImpresion = 0;
    // Counting the print dialogs checks that three returns still open only one.
    test::alAbrirModal<QPrintDialog>([&](QPrintDialog* d) {
        ++dialogosDeImpresion;
        // The printer this machine has: the dialog's own print to a file, named in its box.
        auto* archivo = test::hijo<QLineEdit>(d, QStringLiteral("filename"));
        ASSERT_TRUE(archivo);
        // The box is cleared first so the typed path replaces whatever name the dialog proposed.
        archivo->clear();
        QTest::keyClicks(archivo, pdf);
        auto* botones = d->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(botones);
        QTest::mouseClick(botones->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    alElegirDestino(Qt::Key_I);
    // Yes answers the printer warning, which comes as the first question.
    dialogs().responder(Respuesta::Si);
    imprimir();

    EXPECT_EQ(dialogosDeImpresion, 1);
    ASSERT_EQ(dialogs().preguntas().size(), 2u);
    EXPECT_EQ(dialogs().preguntas()[0].texto, kAvisoImpresora);
    EXPECT_EQ(dialogs().preguntas()[1].texto,
              QStringLiteral("Declaraciones enviadas a la impresora: 3."));
    // The single job holds each return's page in the same order as the one-file batch.
    EXPECT_EQ(pdf417(pdf), (QStringList{datos(bruma0_), datos(tambrilo0_), datos(tambrilo1_)}));
}

// Nothing to do: the destination is not asked. A cancelled choice asks nothing more.
TEST_F(ImprimirLoteForm, SinDeclaracionesOCanceladoNoSeGrabaNada) {
    abrir();
    // Ancla alone has nothing to print, so only a message is shown; no destination handler is
    // registered, because the dialog must not open.
    elegir({kAncla});
    imprimir();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{"Las filas elegidas no tienen declaraciones presentadas."});

    dialogs().limpiar();
    elegir({kBruma});
    // The destination dialog is cancelled, after which no chooser or question may follow.
    alElegirDestino(Qt::Key_U, false);
    imprimir();
    EXPECT_EQ(alcance_,
              QString::fromUtf8(
                  "Se imprimirán las declaraciones de las filas elegidas (1 declaración)."));
    EXPECT_TRUE(dialogs().preguntas().empty());

    // An empty selection over a period with no stored returns reports that period and writes
    // nothing.
    form_->txtPeriodo->setText(QStringLiteral("202404"));
    form_->grdSituacion->clearSelection();
    imprimir();
    EXPECT_EQ(
        dialogs().mensajes(),
        QStringList{QString::fromUtf8("No hay declaraciones guardadas del período 04/2024.")});
    EXPECT_TRUE(archivos().isEmpty());
}

}  // namespace
}  // namespace orve
