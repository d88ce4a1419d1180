/*
 * Drives a new advance through the return form's widgets as a user would, then saves and prints it
 * and checks that every output agrees with the screen. Confirming the typed header opens the form
 * for entry. Grid cells and boxes on three tabs then produce the totals. Clicking cmdAceptar
 * answers queued questions and opens a print preview, whose page is exported to a PDF in a
 * temporary directory. It also saves the return. The PDF text, its PDF417 and ITF barcodes, and
 * the payment code are then compared with the boxes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QTabBar>
#include <QToolBar>

#include "monthly_return/ExportarVistaPrevia.h"
#include "monthly_return/FormularioAbierto.h"
#include "printing/IBG001.h"
#include "printing/VistaPrevia.h"
#include "support/PaginaPdf.h"

namespace orve {
namespace {

class DeclaracionCompletaTest : public test::FormularioAbierto {
  protected:
    void elegirSolapa(frmIBG001& f, int i) {
        QTest::mouseClick(cajas(f).SSTab1->tabBar(), Qt::LeftButton, {},
                          cajas(f).SSTab1->tabBar()->tabRect(i).center());
        // Lets the click's tab change take effect before the index is checked.
        procesar();
        // A failing ASSERT here returns only from this helper, so the test goes on after a wrong
        // tab.
        ASSERT_EQ(cajas(f).SSTab1->currentIndex(), i);
    }
    // Holds the exported PDF and is removed with the fixture.
    QTemporaryDir salida_;
};

// What a box shows, as the amount a barcode field carries (an empty box is zero).
Importe enPantalla(const QLineEdit* caja) {
    // Text that does not parse also compares as the default amount.
    return Importe::leer(caja->text()).value_or(Importe());
}
// A barcode amount field: digits with two implied decimals.
Importe enCodigo(const QString& campo) {
    // A field that is not a number gives 0 from toLongLong, which becomes a zero amount.
    return Importe::desdeUnidades(campo.toLongLong() * 100);
}

// A new advance typed through the widgets, saved, printed and exported: the printed amounts,
// the PDF417 data and the payment code say what the screen showed.
TEST_F(DeclaracionCompletaTest, UnAnticipoTipeadoSeGrabaSeImprimeYSusCodigosDicenLoMismo) {
    test::RegionalFijo regional;
    auto& f = abrir(0);
    tipear(cajas(f).txtPeriodo, "202402");
    QTest::keyClick(cajas(f).txtPeriodo, Qt::Key_Return);
    procesar();
    // Return in the period box moves the focus to the due date, and Return there moves it to
    // cmdConfirmar.
    ASSERT_EQ(QApplication::focusWidget(), cajas(f).txtFechaVto);
    QTest::keyClicks(cajas(f).txtFechaVto, "11032024");
    QTest::keyClick(cajas(f).txtFechaVto, Qt::Key_Return);
    procesar();
    ASSERT_EQ(QApplication::focusWidget(), cajas(f).cmdConfirmar);
    QTest::keyClick(cajas(f).cmdConfirmar, Qt::Key_Return);
    ASSERT_TRUE(f.Confirmado);

    // Two activity lines: 3,5 % of 100.000 with a bonus of 700, and 1 % of 20.000.
    celda(0, 4, "100000");
    celda(0, 6, "700");
    celda(1, 4, "20000");
    elegirSolapa(f, 1);
    escribirYSalir(cajas(f).txtdato(13), "100");
    elegirSolapa(f, 2);
    tipear(cajas(f).txtfecha1, "15032024");
    salir(cajas(f).txtfecha1);

    // The arithmetic: 3,5 % of 100.000 is 3.500 and 1 % of 20.000 is 200, so the tax is 3.700. The
    // bonus of 700 plus the 100 typed in txtdato(13) gives 800. That leaves 3.700 − 800 = 2.900 to
    // pay.
    EXPECT_EQ(cajas(f).txtTotalImp->text(), "3.700,00");
    EXPECT_EQ(cajas(f).txtdato(0)->text(), "800,00");
    EXPECT_EQ(cajas(f).txtdato(18)->text(), "3.700,00");
    EXPECT_EQ(cajas(f).txtdato(19)->text(), "2.900,00");
    EXPECT_EQ(cajas(f).txtDato1(0)->text(), "2.900,00");
    // Due 11/03 and paid 15/03: 2.900 × 0,00066 × 4 = 7,656, rounded to 7,66.
    EXPECT_EQ(cajas(f).txtDato1(1)->text(), "7,66");  // 4 days at 0,066 %
    EXPECT_EQ(cajas(f).txtDato1(2)->text(), "2.907,66");
    EXPECT_EQ(cajas(f).txtImpDep->text(), "2.907,66");
    ASSERT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();

    const QString pdf = salida_.filePath(QStringLiteral("ibg001.pdf"));
    // Answers are used in queue order: two Si, then the file name the PDF export asks for.
    dialogs().responder(Respuesta::Si);  // "Desea Imprimir el Formulario?"
    dialogs().responder(Respuesta::Si);  // the printer warning
    dialogs().responderArchivo(pdf);
    bool vista = false;
    // Registered before the click, because the preview opens modally during it.
    test::exportarVistaPreviaAlAbrir(vista);
    QTest::mouseClick(cajas(f).cmdAceptar, Qt::LeftButton);
    procesar();
    ASSERT_TRUE(vista);
    ASSERT_GE(dialogs().preguntas().size(), 2u);
    EXPECT_EQ(dialogs().preguntas()[0].texto, "Desea Imprimir el Formulario?");
    EXPECT_EQ(dialogs().preguntas()[0].titulo, Titulo(QStringLiteral("Formulario")));
    EXPECT_TRUE(dialogs().preguntas()[1].texto.startsWith(
        QStringLiteral("Este reporte ha sido diseñado para ser impreso")));
    EXPECT_TRUE(f.Grabado);
    EXPECT_FALSE(f.HuboCambios());
    EXPECT_EQ(f.ModoDeclaracion(), 2);

    // The printed page.
    ASSERT_TRUE(QFile::exists(pdf));
    // Amounts are searched with their "$" prefix, and the total also as words.
    const QString texto = test::textoPdf(pdf);
    for (const QString& s : {QStringLiteral("02/2024"), QStringLiteral("11/03/2024"),
                             QStringLiteral("15/03/2024"), "$" + cajas(f).txtTotIngeGrav->text(),
                             "$" + cajas(f).txtTotalImp->text(), "$" + cajas(f).txtDato1(0)->text(),
                             "$" + cajas(f).txtDato1(1)->text(), "$" + cajas(f).txtDato1(2)->text(),
                             QStringLiteral("dos mil novecientos siete con 66/100")})
        EXPECT_TRUE(texto.contains(s)) << s.toStdString();

    QString pdf417, itf;
    for (const test::CodigoLeido& c : test::leerCodigos(pdf)) {
        if (c.formato == QLatin1String("PDF417")) pdf417 = c.texto;
        if (c.formato == QLatin1String("ITF")) itf = c.texto;
    }

    // The PDF417 data ends with the return's 22 amounts, then a block of zeros.
    const QStringList items = pdf417.split(QLatin1Char('|'));
    // 22 amounts plus the trailing zero block need at least 23 items.
    ASSERT_GE(items.size(), 23) << pdf417.toStdString();
    // Skips the last item, the zero block. With 30 items this takes indices 7 to 28.
    const QStringList importes = items.mid(items.size() - 23, 22);
    // Item 7 repeats txtTotalImp. Items 9 and 11 are counts, not amounts, and are compared as
    // integers below.
    const struct {
        int item;
        const QLineEdit* caja;
    } montos[] = {
        {0, cajas(f).txtTotIngeGrav}, {1, cajas(f).txtTotalIngrNGrav}, {2, cajas(f).txtTotalExt},
        {3, cajas(f).txtTotalImp},    {4, cajas(f).txtMinComp},        {5, cajas(f).txtBoniImpCalc},
        {6, cajas(f).txtBonMin},      {7, cajas(f).txtTotalImp},       {8, cajas(f).txtdato(4)},
        {10, cajas(f).txtdato(7)},    {12, cajas(f).txtdato(10)},      {13, cajas(f).txtdato(13)},
        {14, cajas(f).txtdato(16)},   {15, cajas(f).txtdato(0)},       {16, cajas(f).txtdato(18)},
        {17, cajas(f).txtdato(12)},   {18, cajas(f).txtdato(19)},      {19, cajas(f).txtDato1(0)},
        {20, cajas(f).txtDato1(1)},   {21, cajas(f).txtDato1(2)},
    };
    for (const auto& m : montos)
        EXPECT_EQ(enCodigo(importes[m.item]), enPantalla(m.caja))
            << m.item << " " << m.caja->objectName().toStdString();
    EXPECT_EQ(importes[9].toInt(), cajas(f).txtdato(6)->text().toInt());  // the two counts
    EXPECT_EQ(importes[11].toInt(), cajas(f).txtdato(9)->text().toInt());

    // The payment code: period, payment date, total to deposit and interest, as shown.
    const std::optional<QString> codigo = IBG001::instance().codigoPago();
    ASSERT_TRUE(codigo.has_value());
    EXPECT_EQ(itf, *codigo);
    // Fixed positions: 13–16 hold the period as yymm, 24–29 the payment date as yymmdd, 30–38 the
    // total and 41–47 the interest.
    ASSERT_EQ(itf.size(), 54);
    EXPECT_EQ(itf.mid(13, 4), "2402");
    EXPECT_EQ(itf.mid(24, 6), "240315");
    EXPECT_EQ(enCodigo(itf.mid(30, 9)), enPantalla(cajas(f).txtDato1(2)));
    EXPECT_EQ(enCodigo(itf.mid(41, 7)), enPantalla(cajas(f).txtDato1(1)));
}

}  // namespace
}  // namespace orve
