#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>

#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "printing/CodigoPago.h"
#include "printing/DatosPDF417.h"
#include "printing/IBG001.h"
#include "printing/ImprimirDeclaracion.h"
#include "printing/LoteImpresion.h"
#include "return_core/AlmacenDeclaracion.h"
#include "support/DeclaracionDePrueba.h"
#include "support/Harness.h"
#include "support/PaginaPdf.h"

namespace orve {
namespace {

// Three returns of 05/2024: TAMBRILO SA's advance and its first correction, and BRUMA SA's
// advance; each has its own voucher number, so each page's PDF417 tells which return it is.
class LoteImpresionTest : public test::BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        const test::ContribuyenteGuardado tambrilo = test::guardarContribuyenteConCP01(db());
        tambriloCP01_ = tambrilo.idCP01;
        test::ContribuyenteDePrueba b;
        b.nombre = QStringLiteral("BRUMA SA");
        b.cuit = QStringLiteral("33-33333333-3");
        const test::ContribuyenteGuardado bruma = test::guardarContribuyenteConCP01(db(), b);
        tambrilo0_ =
            test::guardarDeclaracion(db(), tambrilo.idCP01, kCuit, 0, QStringLiteral("5000001"));
        tambrilo1_ =
            test::guardarDeclaracion(db(), tambrilo.idCP01, kCuit, 1, QStringLiteral("5000002"));
        bruma0_ = test::guardarDeclaracion(db(), bruma.idCP01, b.cuit, 0, QStringLiteral("5000003"),
                                           test::Operacion::Pago);
        EstablecerSeleccion(std::int32_t(tambrilo.idCmd), 30, 0);
        QDir(CarpetaTrabajoImpresion()).removeRecursively();
    }

    // What the single print puts in the PDF417 and the payment code of a return.
    std::pair<QString, QString> codigos(std::int64_t zup) {
        const std::optional<ibg001::Declaracion> d = ibg001::LeerDeclaracion(db(), zup);
        EXPECT_TRUE(d.has_value());
        if (!d) return {};
        return {DatosPDF417(*d), CodigoPago(*d).value_or(QString())};
    }
    // Every barcode of the page belongs to the return: its PDF417 and its payment code.
    void paginaDe(const QString& pdf, int pagina, std::int64_t zup) {
        SCOPED_TRACE(
            QStringLiteral("%1 page %2").arg(QFileInfo(pdf).fileName()).arg(pagina).toStdString());
        const auto [datos, pago] = codigos(zup);
        int pdf417 = 0, itf = 0;
        for (const test::CodigoLeido& c : test::leerCodigos(pdf, 300, pagina)) {
            if (c.formato == QLatin1String("PDF417")) {
                ++pdf417;
                EXPECT_EQ(c.texto, datos);
            } else if (c.formato == QLatin1String("ITF")) {
                ++itf;
                EXPECT_EQ(c.texto, pago);
            }
        }
        EXPECT_EQ(pdf417, 1);
        EXPECT_EQ(itf, 1);
    }
    QStringList archivos() const {
        return QDir(salida_.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    bool hayImagenTrabajo() const {
        const QDir c(CarpetaTrabajoImpresion());
        return QFile::exists(c.filePath(QStringLiteral("mancha.man"))) ||
               QFile::exists(c.filePath(QStringLiteral("mancha.bmp")));
    }

    const QString kCuit = QString::fromLatin1(test::kCuitDePrueba);
    test::RegionalFijo regional_;
    std::int64_t tambriloCP01_ = 0;
    std::int64_t tambrilo0_ = 0, tambrilo1_ = 0, bruma0_ = 0;
    QTemporaryDir salida_;
};

// One file per return, named after its CUIT, period and order, each page the return's own.
// The progress is asked with each count done, in order (again while one is awaited); no
// working picture is written.
TEST_F(LoteImpresionTest, UnArchivoPorDeclaracionConSusCodigos) {
    LoteImpresion lote(db(), {bruma0_, tambrilo0_, tambrilo1_});
    const QStringList nombres = {"33-33333333-3-202405-0.pdf", "30-71234567-1-202405-0.pdf",
                                 "30-71234567-1-202405-1.pdf"};
    EXPECT_EQ(lote.nombresArchivo(), nombres);

    std::vector<int> pedidos;
    bool huboImagen = false;
    lote.setAvance([&](int hechas) {
        if (pedidos.empty() || pedidos.back() != hechas) pedidos.push_back(hechas);
        huboImagen = huboImagen || hayImagenTrabajo();
        return true;
    });
    const ResultadoLote r = lote.aCarpeta(salida_.path());
    EXPECT_EQ(r.fin, FinLote::Completo);
    EXPECT_EQ(r.hechas, 3);
    EXPECT_EQ(r.error, QString());
    EXPECT_EQ(pedidos, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(huboImagen);
    EXPECT_FALSE(hayImagenTrabajo());

    QStringList ordenados = nombres;
    ordenados.sort();
    EXPECT_EQ(archivos(), ordenados);  // and no temporary file beside them
    const std::int64_t zups[] = {bruma0_, tambrilo0_, tambrilo1_};
    for (int i = 0; i < 3; ++i) {
        const QString pdf = salida_.filePath(nombres[i]);
        ASSERT_EQ(test::paginasPdf(pdf), 1) << nombres[i].toStdString();
        paginaDe(pdf, 1, zups[i]);
    }
}

// A batch's page is the single print's page: same text, same picture, so the same PDF417
// symbol, columns and rows, though the batch fits its symbols on other threads, several at once.
TEST_F(LoteImpresionTest, LaPaginaEsLaDeLaImpresionSola) {
    const std::vector<std::int64_t> zups = {tambrilo1_, bruma0_, tambrilo0_};
    LoteImpresion lote(db(), zups);
    const QStringList nombres = lote.nombresArchivo();
    ASSERT_EQ(lote.aCarpeta(salida_.path()).fin, FinLote::Completo);

    QTemporaryDir otra;
    for (std::size_t i = 0; i < zups.size(); ++i) {
        SCOPED_TRACE(nombres[int(i)].toStdString());
        const QString delLote = salida_.filePath(nombres[int(i)]);
        const QString sola = otra.filePath(QStringLiteral("sola%1.pdf").arg(i));
        ControlPDF417 control;
        ASSERT_EQ(PrepararImpresion(BaseAbierta(), std::int32_t(zups[i]), control), QString());
        ASSERT_TRUE(IBG001::instance().exportarPDF(sola));
        BorrarImagenTrabajo();

        EXPECT_EQ(test::textoPdf(delLote), test::textoPdf(sola));
        const QImage a = test::imagenPagina(delLote, 1, 100), b = test::imagenPagina(sola, 1, 100);
        ASSERT_FALSE(a.isNull());
        EXPECT_TRUE(a == b);
    }
}

// One PDF, and one print job, holding every return's pages in the batch's order.
TEST_F(LoteImpresionTest, UnSoloDocumentoConTodasLasPaginasEnOrden) {
    const std::vector<std::int64_t> orden = {tambrilo1_, bruma0_, tambrilo0_};
    const QString pdf = salida_.filePath(QStringLiteral("todas.pdf"));
    {
        LoteImpresion lote(db(), orden);
        const ResultadoLote r = lote.aArchivo(pdf);
        EXPECT_EQ(r.fin, FinLote::Completo);
        EXPECT_EQ(r.hechas, 3);
    }
    QTemporaryDir otra;
    const QString impreso = otra.filePath(QStringLiteral("impresora.pdf"));
    {
        QPrinter impresora(QPrinter::HighResolution);
        LoteImpresion::PrepararImpresora(impresora);
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(impreso);
        LoteImpresion lote(db(), orden);
        const ResultadoLote r = lote.aImpresora(impresora);
        EXPECT_EQ(r.fin, FinLote::Completo);
        EXPECT_EQ(r.hechas, 3);
    }
    EXPECT_EQ(archivos(), QStringList{"todas.pdf"});
    EXPECT_FALSE(hayImagenTrabajo());
    for (const QString& documento : {pdf, impreso}) {
        ASSERT_EQ(test::paginasPdf(documento), 3);
        for (int i = 0; i < 3; ++i) paginaDe(documento, i + 1, orden[std::size_t(i)]);
    }
}

// A stop after the first return keeps its finished file and nothing else; in the one-document
// modes it leaves no file, and a file of that name as it was.
TEST_F(LoteImpresionTest, CancelarTrasLaPrimeraConservaLoTerminado) {
    const auto detenerEnLaSegunda = [](int hechas) { return hechas < 1; };
    {
        LoteImpresion lote(db(), {tambrilo0_, tambrilo1_, bruma0_});
        lote.setAvance(detenerEnLaSegunda);
        const ResultadoLote r = lote.aCarpeta(salida_.path());
        EXPECT_EQ(r.fin, FinLote::Cancelado);
        EXPECT_EQ(r.hechas, 1);
        EXPECT_EQ(archivos(), QStringList{"30-71234567-1-202405-0.pdf"});
        EXPECT_EQ(test::paginasPdf(salida_.filePath(archivos().value(0))), 1);
        EXPECT_FALSE(hayImagenTrabajo());
    }
    QDir(salida_.path()).removeRecursively();
    QDir().mkpath(salida_.path());
    const QString pdf = salida_.filePath(QStringLiteral("todas.pdf"));
    {
        LoteImpresion lote(db(), {tambrilo0_, tambrilo1_, bruma0_});
        lote.setAvance(detenerEnLaSegunda);
        const ResultadoLote r = lote.aArchivo(pdf);
        EXPECT_EQ(r.fin, FinLote::Cancelado);
        EXPECT_TRUE(archivos().isEmpty());
        EXPECT_FALSE(hayImagenTrabajo());
    }
    {
        QFile previo(pdf);
        ASSERT_TRUE(previo.open(QIODevice::WriteOnly));
        previo.write("anterior");
    }
    LoteImpresion lote(db(), {tambrilo0_, tambrilo1_, bruma0_});
    lote.setAvance(detenerEnLaSegunda);
    EXPECT_EQ(lote.aArchivo(pdf).fin, FinLote::Cancelado);
    EXPECT_EQ(archivos(), QStringList{"todas.pdf"});
    EXPECT_EQ(test::contenidoArchivo(pdf), QByteArray("anterior"));
}

// Files the folder holds already are named before anything is written; the batch replaces them.
TEST_F(LoteImpresionTest, ArchivosExistentesSeNombranYSeReemplazan) {
    LoteImpresion lote(db(), {tambrilo0_, tambrilo1_, bruma0_});
    EXPECT_TRUE(lote.existentes(salida_.path()).isEmpty());
    for (const char* nombre :
         {"33-33333333-3-202405-0.pdf", "30-71234567-1-202405-0.pdf", "otro.pdf"}) {
        QFile f(salida_.filePath(QString::fromLatin1(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    EXPECT_EQ(lote.existentes(salida_.path()),
              (QStringList{"30-71234567-1-202405-0.pdf", "33-33333333-3-202405-0.pdf"}));
    ASSERT_EQ(lote.aCarpeta(salida_.path()).fin, FinLote::Completo);
    EXPECT_EQ(archivos(), (QStringList{"30-71234567-1-202405-0.pdf", "30-71234567-1-202405-1.pdf",
                                       "33-33333333-3-202405-0.pdf", "otro.pdf"}));
    paginaDe(salida_.filePath(QStringLiteral("33-33333333-3-202405-0.pdf")), 1, bruma0_);
    EXPECT_EQ(test::contenidoArchivo(salida_.filePath(QStringLiteral("otro.pdf"))),
              QByteArray("anterior"));
}

// A failure stops the batch with the text to tell: a return gone after the batch was made up,
// a folder that cannot be written. Finished files stay, no partial file, no working picture.
TEST_F(LoteImpresionTest, UnaFallaDetieneElLoteYConservaLoTerminado) {
    {
        LoteImpresion lote(db(), {tambrilo0_, tambrilo1_, bruma0_});
        db().prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                         .arg(nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_ID)))
            .bind(1, tambrilo1_)
            .run();
        const ResultadoLote r = lote.aCarpeta(salida_.path());
        EXPECT_EQ(r.fin, FinLote::Fallido);
        EXPECT_EQ(r.hechas, 1);
        EXPECT_EQ(r.error, QStringLiteral("No se pudo leer la declaración para imprimirla."));
        EXPECT_EQ(archivos(), QStringList{"30-71234567-1-202405-0.pdf"});
        EXPECT_FALSE(hayImagenTrabajo());

        const QString pdf = salida_.filePath(QStringLiteral("todas.pdf"));
        const ResultadoLote r2 = lote.aArchivo(pdf);
        EXPECT_EQ(r2.fin, FinLote::Fallido);
        EXPECT_EQ(r2.error, QStringLiteral("No se pudo leer la declaración para imprimirla."));
        EXPECT_FALSE(QFile::exists(pdf));
    }
    const QString sinCarpeta = salida_.filePath(QStringLiteral("no-existe"));
    LoteImpresion lote(db(), {bruma0_});
    for (bool unSolo : {false, true}) {
        const ResultadoLote r = unSolo ? lote.aArchivo(sinCarpeta + QStringLiteral("/todas.pdf"))
                                       : lote.aCarpeta(sinCarpeta);
        EXPECT_EQ(r.fin, FinLote::Fallido);
        EXPECT_EQ(r.hechas, 0);
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("No se pudo grabar el archivo PDF \"")))
            << r.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(sinCarpeta));
        EXPECT_FALSE(hayImagenTrabajo());
    }
}

// Which returns a period's batch holds: every filed return of every order, by taxpayer; never
// a provisional row, another period's return, an id that is gone or one given twice.
TEST_F(LoteImpresionTest, DeclaracionesDelPeriodoYDelLote) {
    const std::int64_t provisional =
        test::guardarDeclaracion(db(), tambriloCP01_, kCuit, 2, QStringLiteral("5000004"));
    db().prepare(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 = ?1")
                     .arg(nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_Provisional),
                          nombreSql(col::Zup_ID)))
        .bind(1, provisional)
        .run();
    const std::int64_t abril =
        test::guardarDeclaracion(db(), tambriloCP01_, kCuit, 5, QStringLiteral("5000005"));
    db().prepare(
            QStringLiteral("UPDATE %1 SET %2 = '04' WHERE %3 = ?1")
                .arg(nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_Mes), nombreSql(col::Zup_ID)))
        .bind(1, abril)
        .run();

    EXPECT_EQ(DeclaracionesDelPeriodo(db(), Periodo{2024, 5}),
              (std::vector<std::int64_t>{bruma0_, tambrilo0_, tambrilo1_}));
    EXPECT_EQ(DeclaracionesDelPeriodo(db(), Periodo{2024, 4}), (std::vector<std::int64_t>{abril}));
    EXPECT_TRUE(DeclaracionesDelPeriodo(db(), Periodo{2024, 6}).empty());

    LoteImpresion lote(db(), {tambrilo1_, provisional, 99999, bruma0_, tambrilo1_});
    ASSERT_EQ(lote.cantidad(), 2);
    EXPECT_EQ(lote.declaraciones()[0].id, tambrilo1_);
    EXPECT_EQ(lote.declaraciones()[0].orden, 1);
    EXPECT_EQ(lote.declaraciones()[1].id, bruma0_);
    EXPECT_EQ(lote.declaraciones()[1].cuit, QStringLiteral("33-33333333-3"));
}

TEST(NombreArchivoLote, CuitPeriodoYOrdenComoEstanGuardados) {
    struct Caso {
        DeclaracionDelLote d;
        const char* nombre;
    } casos[] = {
        {{1, "30-71234567-1", "2024", "05", 0}, "30-71234567-1-202405-0.pdf"},
        {{2, "20123456786", "2023", "12", 12}, "20123456786-202312-12.pdf"},
        // A stored value never leads out of the folder.
        {{3, "../30/7", "2024", "0.", 1}, "___30_7-20240_-1.pdf"},
        {{4, "", "2024", "05", 0}, "-202405-0.pdf"},
    };
    for (const Caso& c : casos) EXPECT_EQ(NombreArchivoLote(c.d), QString::fromUtf8(c.nombre));
}

// Two returns whose stored CUITs differ only in characters a file name cannot hold get a file
// each.
TEST_F(LoteImpresionTest, NombresRepetidosEnElLoteNoSePisan) {
    const std::int64_t barra = test::guardarDeclaracion(
        db(), tambriloCP01_, QStringLiteral("30/71234567-1"), 0, QStringLiteral("5000006"));
    const std::int64_t punto = test::guardarDeclaracion(
        db(), tambriloCP01_, QStringLiteral("30.71234567-1"), 0, QStringLiteral("5000007"));
    LoteImpresion lote(db(), {barra, punto, bruma0_, barra});
    EXPECT_EQ(lote.nombresArchivo(),
              (QStringList{"30_71234567-1-202405-0.pdf", "30_71234567-1-202405-0 (2).pdf",
                           "33-33333333-3-202405-0.pdf"}));
}

}  // namespace
}  // namespace orve
