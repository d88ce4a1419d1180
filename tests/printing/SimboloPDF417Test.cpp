#include <gtest/gtest.h>

#include <QSizeF>

#include "printing/ReportTemplate.h"
#include "printing/SimboloPDF417.h"
#include "support/PaginaPdf.h"

namespace orve {
namespace {

// Payment data of the full length, cut to `largo` characters.
QString datosDePago(int largo) {
    QString datos = QStringLiteral("21|0005012345|001234567|2405|240620|3|30712345671|00|240618|");
    for (int i = 0; i < 10; ++i)
        datos += QStringLiteral("0011%1|0350|0001000000|0000035000|0000000000|0000035000|")
                     .arg(i * 37, 3, 10, QLatin1Char('0'));
    for (int i = 0; i < 22; ++i) datos += QStringLiteral("00000%1|").arg(12345 + i * 911);
    return datos.left(largo);
}

// The fit that works the column count out from the codeword count chooses what encoding every
// column count chooses: same columns, same rows, whatever the last fit was and whatever the
// area's shape (the report's, a square, a low strip where rows are what counts).
TEST(SimboloPDF417Test, ElAjusteEsElDeProbarTodasLasColumnas) {
    const ReportItem* item = ReportTemplate::IBG001().item(QStringLiteral("Anx4171"));
    ASSERT_NE(item, nullptr);
    const QSizeF areas[] = {QSizeF(item->rect.size()), QSizeF(3000, 3000), QSizeF(9000, 700),
                            QSizeF(1500, 6000)};
    const int largos[] = {1, 12, 60, 61, 150, 333, 500, 640, 777, 850, 900};
    for (const QSizeF& area : areas) {
        for (int largo : largos) {
            const QString datos = datosDePago(largo);
            SCOPED_TRACE(QStringLiteral("%1 characters in %2 x %3")
                             .arg(largo)
                             .arg(area.width())
                             .arg(area.height())
                             .toStdString());
            const auto todas = SimboloPDF417::ajustadoProbandoTodas(datos, area);
            const auto ajustado = SimboloPDF417::ajustado(datos, area);
            ASSERT_TRUE(todas);
            ASSERT_TRUE(ajustado);
            EXPECT_EQ(ajustado->columnas(), todas->columnas());
            EXPECT_EQ(ajustado->filas(), todas->filas());
            EXPECT_EQ(ajustado->modulo(area), todas->modulo(area));
        }
    }
}

// Columns and rows as zint made them: the width is 17 modules a column and 69 more.
TEST(SimboloPDF417Test, ColumnasYFilasDelSimbolo) {
    const auto s = SimboloPDF417::codificar(datosDePago(300), 9);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->columnas(), 9);
    EXPECT_GE(s->filas(), 3);
    EXPECT_EQ(s->imagen(1).width(), 17 * 9 + 69 + 4);
}

// The symbol's bars, read from zint's module matrix, are its data: every column count from one to
// the widest, short data and long, each row three modules high, the start and stop patterns
// whole from top to bottom.
TEST(SimboloPDF417Test, LasBarrasDicenLosDatos) {
    const int largos[] = {1, 40, 333, 900};
    const int columnas[] = {1, 2, 5, 9, 16, 30};
    for (int largo : largos) {
        for (int c : columnas) {
            const QString datos = datosDePago(largo);
            SCOPED_TRACE(
                QStringLiteral("%1 characters, %2 columns").arg(largo).arg(c).toStdString());
            const auto s = SimboloPDF417::codificar(datos, c);
            ASSERT_TRUE(s);
            // Data that would take more than 90 rows gets more columns.
            EXPECT_GE(s->columnas(), c);
            const QImage img = s->imagen(3);
            EXPECT_EQ(img.width(), (17 * s->columnas() + 69 + 4) * 3);
            EXPECT_EQ(img.height(), (3 * s->filas() + 4) * 3);
            const std::vector<test::CodigoLeido> codigos = test::leerCodigos(img);
            ASSERT_EQ(codigos.size(), 1u);
            EXPECT_EQ(codigos.front().formato, QStringLiteral("PDF417"));
            EXPECT_EQ(codigos.front().texto, datos);
        }
    }
}

}  // namespace
}  // namespace orve
