// The generated barcode font: its glyphs, their sizing, and that a text drawn with it is an
// Interleaved 2 of 5 symbol that a reader decodes back to the same digits.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include "support/OpcionesLectura.h"

namespace {

const QString kFamilia = QStringLiteral("I2OF5TXT");

QString cargarFuente() {
    static const QString familia = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(ORVE_TEST_BIN_DIR "/i2of5txt.ttf"));
        const QStringList familias = QFontDatabase::applicationFontFamilies(id);
        return familias.isEmpty() ? QString() : familias.first();
    }();
    return familia;
}

QChar caracterPar(int par) {
    return QChar(par <= 49 ? par + 48 : par + 142);
}

// "(" + one character per digit pair + ")": how the printed return writes a payment code.
QString textoBarras(const QString& digitos) {
    QString texto = QStringLiteral("(");
    for (int i = 0; i + 1 < digitos.size(); i += 2) texto += caracterPar(digitos.mid(i, 2).toInt());
    return texto + QLatin1Char(')');
}

QFont fuenteBarras(qreal pixeles) {
    QFont fuente(kFamilia);
    fuente.setPixelSize(qRound(pixeles));
    fuente.setHintingPreference(QFont::PreferNoHinting);
    fuente.setKerning(false);
    return fuente;
}

// Draws the text on white with a quiet zone of 20 narrow modules on each side.
QImage dibujar(const QString& texto, int pixelesPorEm) {
    const QFont fuente = fuenteBarras(pixelesPorEm);
    const QFontMetricsF metricas(fuente);
    const int margen = qCeil(20 * 36.0 * pixelesPorEm / 1000.0);
    QImage imagen(qCeil(metricas.horizontalAdvance(texto)) + 2 * margen,
                  qCeil(metricas.height()) + 2 * margen, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintor.setFont(fuente);
    pintor.setPen(Qt::black);
    pintor.drawText(QPointF(margen, margen + metricas.ascent()), texto);
    pintor.end();
    return imagen;
}

std::string decodificar(const QImage& imagen) {
    const QImage gris = imagen.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView vista(gris.constBits(), gris.width(), gris.height(), ZXing::ImageFormat::Lum,
                           gris.bytesPerLine());
    orve::test::OpcionesLectura pistas;
    pistas.setFormats(ZXing::BarcodeFormat::ITF).setTryHarder(true);
    const ZXing::Result resultado = ZXing::ReadBarcode(vista, pistas);
    return resultado.isValid() ? resultado.text() : std::string("<nada>");
}

TEST(Fuente, SeRegistraConSuFamiliaYTieneUnGlifoPorPar) {
    ASSERT_EQ(cargarFuente(), kFamilia);
    QRawFont crudo = QRawFont::fromFont(fuenteBarras(100));
    ASSERT_TRUE(crudo.isValid());
    for (int par = 0; par <= 99; ++par)
        EXPECT_TRUE(crudo.supportsCharacter(caracterPar(par))) << par;
    EXPECT_TRUE(crudo.supportsCharacter(QLatin1Char('(')));
    EXPECT_TRUE(crudo.supportsCharacter(QLatin1Char(')')));
}

// A pair advances 648 units of a 1000-unit em; start and stop add 4 and 5 narrow modules.
// At 12 pt the 54-digit code is then about 4,280 twips, inside its 4,929-twip label.
TEST(Fuente, CadaParAvanzaLoMismoYElCodigoCabeEnSuEtiqueta) {
    ASSERT_EQ(cargarFuente(), kFamilia);
    const QFontMetricsF metricas(fuenteBarras(1000));
    EXPECT_DOUBLE_EQ(metricas.horizontalAdvance(caracterPar(0)), 648);
    EXPECT_DOUBLE_EQ(metricas.horizontalAdvance(caracterPar(99)), 648);
    EXPECT_DOUBLE_EQ(metricas.horizontalAdvance(QStringLiteral("(")), 144);
    EXPECT_DOUBLE_EQ(metricas.horizontalAdvance(QStringLiteral(")")), 180);
    const QString codigo(QStringLiteral("140401234567824052718281240612000123450000001234000004"));
    const double twipsA12pt = metricas.horizontalAdvance(textoBarras(codigo)) * 240 / 1000;
    EXPECT_NEAR(twipsA12pt, 4277, 5);
    EXPECT_LT(twipsA12pt, 4929);
}

TEST(Fuente, UnTextoDibujadoSeLeeComoElMismoCodigoITF) {
    ASSERT_EQ(cargarFuente(), kFamilia);
    const struct {
        const char* digitos;
        int pixelesPorEm;  // 56 px: a narrow module of 2 px
    } casos[] = {
        {"140401234567824052718281240612000123450000001234000004", 84},
        {"140401234567824052718281240612000123450000001234000004", 56},
        {"140401234567824052718281240612000123450000001234000004", 33},  // 12 pt at 200 dpi
        {"00112233445566778899", 84},
        {"0123456789", 56},
        {"5099494850", 84},
        {"90807060504030201000", 84},
    };
    for (const auto& caso : casos) {
        const QImage imagen =
            dibujar(textoBarras(QString::fromLatin1(caso.digitos)), caso.pixelesPorEm);
        EXPECT_EQ(decodificar(imagen), caso.digitos) << caso.pixelesPorEm << " px";
    }
}

}  // namespace
