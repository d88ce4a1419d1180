#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QToolBar>

#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "db/Columnas.h"
#include "printing/CodigoPago.h"
#include "printing/DatosPDF417.h"
#include "printing/IBG001.h"
#include "printing/ImprimirDeclaracion.h"
#include "printing/ReportRenderer.h"
#include "printing/SimboloPDF417.h"
#include "printing/VistaPrevia.h"
#include "return_core/AlmacenDeclaracion.h"
#include "support/DeclaracionDePrueba.h"
#include "support/Harness.h"
#include "support/PaginaPdf.h"

namespace orve {
namespace {

using test::Operacion;
using test::txt;

// A seeded database holding one taxpayer with its registration; each test stores the return it
// prints by inserting its rows directly, as the return form would have saved them.
class ImpresionTest : public test::BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        std::tie(idCmd_, idCP01_) = test::guardarContribuyente(db());
        EstablecerSeleccion(std::int32_t(idCmd_), 30, 0);
        carpeta_ = CarpetaTrabajoImpresion();
        QDir(carpeta_).removeRecursively();
    }

    std::int64_t insertar(const char* tablaNombre, const test::Columnas& columnas) {
        return test::insertarFila(db(), tablaNombre, columnas);
    }
    std::int64_t guardarDeclaracion(Operacion op) {
        return test::guardarDeclaracion(db(), idCP01_, op);
    }

    // The PDF417 data the routine must build for a stored return.
    QString datosEsperados(std::int64_t zup) {
        return DatosPDF417(*ibg001::LeerDeclaracion(db(), zup));
    }

    // Runs the print routine answering the warning Yes and, inside the modal preview, runs
    // `enVista`, clicks "&PDF" to export into `archivo`, then closes the preview.
    void imprimirYExportar(std::int64_t zup, const QString& archivo,
                           const std::function<void()>& enVista = {}) {
        dialogs().responder(Respuesta::Si);
        dialogs().responderArchivo(archivo);
        bool vista = false;
        test::alAbrirModal([&](QWidget* w) {
            auto* preview = qobject_cast<VistaPrevia*>(w);
            ASSERT_NE(preview, nullptr);
            vista = true;
            if (enVista) enVista();
            QAction* pdf = preview->toolbar()->actions().value(2);
            ASSERT_NE(pdf, nullptr);
            EXPECT_EQ(pdf->text(), QStringLiteral("&PDF"));
            pdf->trigger();
            preview->reject();
        });
        ImprimirDeclaracion(BaseAbierta(), std::int32_t(zup), control_);
        EXPECT_TRUE(vista);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    static constexpr const char* kCuit = test::kCuitDePrueba;
    test::RegionalFijo regional_;
    std::int64_t idCmd_ = 0, idCP01_ = 0;
    QString carpeta_;
    ControlPDF417 control_;
    QTemporaryDir salida_;
};

TEST_F(ImpresionTest, DeclaracionYPagoSeExportaYSusCodigosSeLeen) {
    const std::int64_t zup = guardarDeclaracion(Operacion::DeclaracionYPago);
    const QString pdf = salida_.filePath(QStringLiteral("ibg001.pdf"));
    // A working picture left by an earlier run.
    const QString mancha = QDir(carpeta_).filePath(QStringLiteral("mancha.man"));
    QDir().mkpath(carpeta_);
    QFile viejo(mancha);
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("anterior");
    viejo.close();
    // While the preview shows, the working picture is there for its owner alone.
    std::vector<test::CodigoLeido> enImagen;
    QFile::Permissions permisosImagen, permisosCarpeta;
    imprimirYExportar(zup, pdf, [&] {
        enImagen = test::leerCodigos(QImage(mancha, "BMP"));
        permisosImagen = QFile::permissions(mancha);
        permisosCarpeta = QFile::permissions(carpeta_);
    });

    // The warning, exactly, as a Yes/No question with no title of its own.
    ASSERT_FALSE(dialogs().preguntas().empty());
    const test::Pregunta& aviso = dialogs().preguntas().front();
    EXPECT_EQ(aviso.texto,
              QStringLiteral(
                  "Este reporte ha sido diseñado para ser impreso en impresoras LASER o de CHORRO "
                  "DE TINTA. Si su impresora no es de este tipo, utilice la opción grabar el "
                  "archivo en formato PDF para luego ser impreso por alguna de las impresoras "
                  "mencionadas.\r\nDesea continuar ?"));
    EXPECT_EQ(aviso.botones, Botones::SiNo);
    EXPECT_EQ(aviso.icono, Icono::Pregunta);
    EXPECT_FALSE(aviso.titulo.has_value());
    EXPECT_EQ(dialogs().preguntas().back().filtro,
              QStringLiteral("Portable Document Format (*.pdf)|*.pdf"));

    // The working picture lay in the cache folder, renamed and replaced, readable by the user
    // alone; it is gone once the preview has closed, and nothing was written in the current
    // folder.
    constexpr auto kDelUsuario =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    EXPECT_EQ(permisosImagen, kDelUsuario);
    EXPECT_EQ(permisosCarpeta, kDelUsuario | QFile::ExeOwner | QFile::ExeUser);
    for (const char* nombre : {"mancha.bmp", "mancha.man"}) {
        EXPECT_FALSE(QFile::exists(QDir(carpeta_).filePath(QString::fromLatin1(nombre))));
        EXPECT_FALSE(QFile::exists(QString::fromLatin1(nombre)));
    }
    const QString datos = datosEsperados(zup);
    EXPECT_EQ(control_.datos(), datos);
    ASSERT_EQ(enImagen.size(), 1u);
    EXPECT_EQ(enImagen[0].texto, datos);

    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(test::paginasPdf(pdf), 1);
    EXPECT_LT(QFileInfo(pdf).size(), 150 * 1024);

    const QString texto = test::textoPdf(pdf);
    for (const char* esperado : {"TAMBRILO SA",
                                 "30-71234567-1",
                                 "1234567",
                                 "05/2024",
                                 "20/06/2024",
                                 "DDJJ/Pago",
                                 "5012345",
                                 "CULTIVO DE CEREALES",
                                 "$10.000,00",
                                 "3,50",
                                 "$15.200,40",
                                 "$453,51",
                                 "$150,00",
                                 "$303,51",
                                 "$1,20",
                                 "$304,71",
                                 "18/06/2024",
                                 "trescientos cuatro con 71/100",
                                 "IMP. SOBRE LOS INGRESOS BRUTOS",
                                 "SALDO RESULTANTE",
                                 "XARVENTIA",
                                 "PROVINCIA DE VALDORA",
                                 "Son pesos:",
                                 "Declaro que los datos"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // The three lines print first, in the text order of their codes.
    EXPECT_LT(texto.indexOf(QStringLiteral("11111")), texto.indexOf(QStringLiteral("30000")));
    EXPECT_LT(texto.indexOf(QStringLiteral("30000")), texto.indexOf(QStringLiteral("52100")));

    const std::optional<QString> codigo = IBG001::instance().codigoPago();
    ASSERT_TRUE(codigo.has_value());
    EXPECT_EQ(codigo->size(), 54);
    EXPECT_TRUE(texto.contains(*codigo));

    bool pdf417 = false, itf = false;
    for (const test::CodigoLeido& c : test::leerCodigos(pdf)) {
        if (c.formato == QLatin1String("PDF417")) {
            pdf417 = true;
            EXPECT_EQ(c.texto, datos);
        }
        if (c.formato == QLatin1String("ITF")) {
            itf = true;
            EXPECT_EQ(c.texto, *codigo);
        }
    }
    EXPECT_TRUE(pdf417);
    EXPECT_TRUE(itf);
}

// A return that carries only one of its two halves still prints on one page with readable
// symbols; the empty half prints empty.
TEST_F(ImpresionTest, SoloPagoYSoloDeclaracionSeImprimen) {
    struct Caso {
        Operacion op;
        std::vector<const char*> presentes, ausentes;
    } casos[] = {
        // Payment only: no balance to show, but the stored capital prints on its line.
        {Operacion::Pago,
         {"$500,00", "$501,20", "quinientos uno con 20/100", "18/06/2024"},
         {"DDJJ", "$453,51", "CULTIVO"}},
        {Operacion::Declaracion,
         {"DDJJ", "$453,51", "$303,51", "CULTIVO DE CEREALES"},
         {"DDJJ/Pago", "/100", "18/06/2024", "$304,71"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(int(caso.op));
        dialogs().limpiar();
        const std::int64_t zup = guardarDeclaracion(caso.op);
        const QString pdf = salida_.filePath(QStringLiteral("caso%1.pdf").arg(int(caso.op)));
        imprimirYExportar(zup, pdf);
        ASSERT_TRUE(QFile::exists(pdf));
        EXPECT_EQ(test::paginasPdf(pdf), 1);
        const QString texto = test::textoPdf(pdf);
        for (const char* s : caso.presentes) EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s;
        for (const char* s : caso.ausentes) EXPECT_FALSE(texto.contains(QString::fromUtf8(s))) << s;

        const QString datos = datosEsperados(zup);
        const std::optional<QString> codigo = IBG001::instance().codigoPago();
        ASSERT_TRUE(codigo.has_value());
        int leidos = 0;
        for (const test::CodigoLeido& c : test::leerCodigos(pdf)) {
            if (c.formato == QLatin1String("PDF417")) {
                EXPECT_EQ(c.texto, datos);
                ++leidos;
            }
            if (c.formato == QLatin1String("ITF")) {
                EXPECT_EQ(c.texto, *codigo);
                ++leidos;
            }
        }
        EXPECT_EQ(leidos, 2);
        // The next case stores the same taxpayer, period and order.
        db().prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                         .arg(nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_ID)))
            .bind(1, zup)
            .run();
    }
}

// Without the barcode font the payment code is drawn bar by bar: it still scans to the same
// digits, and the user is told the font was missing before the preview shows.
TEST_F(ImpresionTest, SinLaFuenteElCodigoSeDibujaIgualYSeAvisa) {
    QTemporaryDir sinFuente;
    ReportRenderer::setFontFolder(sinFuente.path());
    QFontDatabase::removeAllApplicationFonts();
    const auto restaurar = qScopeGuard([] {
        ReportRenderer::setFontFolder(QString());
        ReportRenderer::prepareFonts();
    });
    if (QFontDatabase::families().contains(QStringLiteral("I2OF5TXT")))
        GTEST_SKIP() << "the barcode font is installed on this system";

    const std::int64_t zup = guardarDeclaracion(Operacion::DeclaracionYPago);
    const QString pdf = salida_.filePath(QStringLiteral("sin-fuente.pdf"));
    imprimirYExportar(zup, pdf);
    ASSERT_GE(dialogs().preguntas().size(), 3u);
    const test::Pregunta& aviso = dialogs().preguntas()[1];
    EXPECT_EQ(aviso.texto,
              QStringLiteral("No se encontró la fuente del código de barras (I2OF5TXT). El código "
                             "de barras se imprimirá dibujado por el programa."));
    EXPECT_EQ(aviso.icono, Icono::Exclamacion);
    EXPECT_EQ(dialogs().preguntas()[2].tipo, test::Pregunta::Tipo::GuardarArchivo);

    const std::optional<QString> codigo = IBG001::instance().codigoPago();
    ASSERT_TRUE(codigo.has_value());
    bool itf = false;
    for (const test::CodigoLeido& c : test::leerCodigos(pdf)) {
        if (c.formato != QLatin1String("ITF")) continue;
        itf = true;
        EXPECT_EQ(c.texto, *codigo);
    }
    EXPECT_TRUE(itf);
    // No digit-like glyphs of an ordinary font stand in for the bars.
    EXPECT_FALSE(test::textoPdf(pdf).contains(CodificarI2of5(*codigo)));
}

TEST_F(ImpresionTest, ConLaFuenteNoHayAviso) {
    const std::int64_t zup = guardarDeclaracion(Operacion::DeclaracionYPago);
    ASSERT_TRUE(ReportRenderer::prepareFonts());
    imprimirYExportar(zup, salida_.filePath(QStringLiteral("con-fuente.pdf")));
    for (const test::Pregunta& p : dialogs().preguntas()) EXPECT_NE(p.icono, Icono::Exclamacion);
}

TEST_F(ImpresionTest, RespuestaNoNoHaceNada) {
    const std::int64_t zup = guardarDeclaracion(Operacion::DeclaracionYPago);
    dialogs().responder(Respuesta::No);
    ImprimirDeclaracion(BaseAbierta(), std::int32_t(zup), control_);
    EXPECT_EQ(dialogs().preguntas().size(), 1u);
    EXPECT_TRUE(control_.datos().isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(carpeta_).filePath(QStringLiteral("mancha.man"))));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A return that is not the selected taxpayer's, or does not exist, is told and nothing shows.
// A return that does not exist is refused, whichever taxpayer is selected.
TEST_F(ImpresionTest, DeclaracionIlegibleAvisaSinVistaPrevia) {
    const std::int64_t zup = guardarDeclaracion(Operacion::DeclaracionYPago);
    const std::int64_t otro = insertar(tabla::CMD, {{col::CMD_Contribuyente, txt("OTRO SRL")},
                                                    {col::CMD_NumRef, txt("20-12345678-6")}});
    for (std::int32_t seleccionado : {std::int32_t(otro), std::int32_t(idCmd_)}) {
        const std::int32_t id = std::int32_t(zup + 99);
        EstablecerSeleccion(seleccionado, 20, 0);
        dialogs().limpiar();
        dialogs().responder(Respuesta::Si);
        bool relojAlAvisar = false;
        dialogs().alPreguntar([&](const test::Pregunta& p) {
            if (p.icono == Icono::Critico) relojAlAvisar = QGuiApplication::overrideCursor();
        });
        ImprimirDeclaracion(BaseAbierta(), id, control_);  // a preview would block here
        dialogs().alPreguntar({});
        EXPECT_FALSE(relojAlAvisar);  // the message is read with the normal cursor
        ASSERT_EQ(dialogs().preguntas().size(), 2u);
        EXPECT_EQ(dialogs().preguntas()[1].texto,
                  QStringLiteral("No se pudo leer la declaración para imprimirla."));
        EXPECT_EQ(dialogs().preguntas()[1].icono, Icono::Critico);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// The return prints with its own taxpayer and registration, not the selected one's.
TEST_F(ImpresionTest, OtroContribuyenteElegidoImprimeLaDeclaracionConLosSuyos) {
    const std::int64_t zup = guardarDeclaracion(Operacion::DeclaracionYPago);
    const std::int64_t otro = insertar(tabla::CMD, {{col::CMD_Contribuyente, txt("OTRO SRL")},
                                                    {col::CMD_NumRef, txt("20-12345678-6")}});
    insertar(tabla::Form_Cp01, {{col::Cmd_ID, Valor(otro)}, {col::CP01_IngBrut, txt("7654321")}});
    EstablecerSeleccion(std::int32_t(otro), 20, 0);
    const QString pdf = salida_.filePath(QStringLiteral("ibg001.pdf"));
    imprimirYExportar(zup, pdf);

    EXPECT_EQ(control_.datos(), datosEsperados(zup));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString texto = test::textoPdf(pdf);
    for (const char* esperado : {"TAMBRILO SA", "30-71234567-1", "1234567", "DDJJ/Pago"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    for (const char* ajeno : {"OTRO SRL", "20-12345678-6", "7654321"})
        EXPECT_FALSE(texto.contains(QString::fromUtf8(ajeno))) << ajeno;
}

TEST_F(ImpresionTest, ExportacionFallidaAvisaYNoDejaArchivo) {
    const std::int64_t zup = guardarDeclaracion(Operacion::DeclaracionYPago);
    const QString sinCarpeta = salida_.filePath(QStringLiteral("no-existe/ibg001.pdf"));
    imprimirYExportar(zup, sinCarpeta);
    EXPECT_FALSE(QFile::exists(sinCarpeta));
    EXPECT_TRUE(QDir(salida_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(
        dialogs().ultimoMensaje().startsWith(QStringLiteral("No se pudo grabar el archivo PDF")));
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Critico);
}

TEST_F(ImpresionTest, ExportacionAgregaExtensionPdf) {
    const std::int64_t zup = guardarDeclaracion(Operacion::DeclaracionYPago);
    imprimirYExportar(zup, salida_.filePath(QStringLiteral("declaracion")));
    EXPECT_TRUE(QFile::exists(salida_.filePath(QStringLiteral("declaracion.pdf"))));
    EXPECT_FALSE(QFile::exists(salida_.filePath(QStringLiteral("declaracion"))));
}

// The preview's other tools never ask for a file; a cancelled save dialog writes nothing.
TEST_F(ImpresionTest, SoloLaHerramientaPdfExporta) {
    const std::int64_t zup = guardarDeclaracion(Operacion::DeclaracionYPago);
    dialogs().responder(Respuesta::Si);
    dialogs().responderArchivo(std::nullopt);
    test::alAbrirModal([](QWidget* w) {
        auto* preview = qobject_cast<VistaPrevia*>(w);
        ASSERT_NE(preview, nullptr);
        const QList<QAction*> tools = preview->toolbar()->actions();
        ASSERT_GE(tools.size(), 3);
        IBG001::instance().ActiveReport_ToolbarClick(tools[1]);
        tools[2]->trigger();  // "&PDF", answered with cancel
        preview->reject();
    });
    ImprimirDeclaracion(BaseAbierta(), std::int32_t(zup), control_);
    int archivos = 0;
    for (const test::Pregunta& p : dialogs().preguntas())
        if (p.tipo == test::Pregunta::Tipo::GuardarArchivo) ++archivos;
    EXPECT_EQ(archivos, 1);
    EXPECT_TRUE(QDir(salida_.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace orve
