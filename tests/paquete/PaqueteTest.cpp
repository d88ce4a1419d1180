// The unpacked package's program in process (run by tests/paquete/probar-paquete, which names
// the unpacked root in ORVE_RAIZ_PAQUETE): the first start makes the user's key and database,
// the login proposes it and opens it with the user and password told, and a return printed to
// PDF with the package's barcode font reads back.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QToolBar>

#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "platform/Configuracion.h"
#include "platform/Instalacion.h"
#include "printing/CodigoPago.h"
#include "printing/DatosPDF417.h"
#include "printing/IBG001.h"
#include "printing/ImprimirDeclaracion.h"
#include "printing/SimboloPDF417.h"
#include "printing/VistaPrevia.h"
#include "return_core/AlmacenDeclaracion.h"
#include "shell/Arranque.h"
#include "shell/Frm_Principal.h"
#include "shell/Inicia.h"
#include "shell/frmlogin.h"
#include "support/DeclaracionDePrueba.h"
#include "support/Harness.h"
#include "support/Instalado.h"
#include "support/PaginaPdf.h"
#include "support/PrimerArranque.h"

namespace orve {
namespace {

// Gives a path's mode as Unix-style text. Masking with 0x0777 keeps Qt's user, group and other
// bits and drops the owner nibble, so read, write and execute for the user alone (0x0700) prints
// as "700".
QString modo(const QString& ruta) {
    return QString::number(int(QFile::permissions(ruta) & QFileDevice::Permissions(0x0777)), 16);
}

TEST(PaqueteDesempacado, PrimerInicioIngresoEImpresion) {
    const QString raiz = qEnvironmentVariable("ORVE_RAIZ_PAQUETE");
    // Skipped unless the package root is given, so the ordinary test run passes without a package.
    if (raiz.isEmpty()) GTEST_SKIP() << "run by tests/paquete/probar-paquete";
    // Points Instalacion at the package's bin folder so it works out paths as installed; set back
    // to empty at the end.
    Instalacion::setCarpetaEjecutable(raiz + QStringLiteral("/usr/bin"));
    // With ORVE_DB_KEY removed for this scope, the first start has to make the user's own key,
    // checked below as 64 characters.
    test::SinVariable sinClave("ORVE_DB_KEY");
    ASSERT_TRUE(Instalacion::instalado());
    ASSERT_EQ(Instalacion::carpetaRecursos(), raiz + QStringLiteral("/usr/share/orve-tambrilo"));

    QString propuesta;
    // Fills propuesta with the database path the login proposed.
    std::unique_ptr<Frm_Principal> principal = test::arrancarComoUsuarioNuevo(propuesta);
    const QString datos = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/orve-tambrilo");
    const QString base = datos + QStringLiteral("/impuest.db");
    EXPECT_EQ(propuesta, base);
    ASSERT_TRUE(principal);
    // Exactly one message, the notice that the database was created.
    ASSERT_EQ(test::dialogos().mensajes().size(), 1);
    EXPECT_TRUE(test::dialogos().mensajes().front().startsWith(
        QStringLiteral("Se creó la base de datos %1.").arg(base)));
    // The folder is for the user alone; the database and the settings file are readable and
    // writable by the user only.
    EXPECT_EQ(modo(datos), QStringLiteral("700"));
    EXPECT_EQ(modo(base), QStringLiteral("600"));
    EXPECT_EQ(modo(Configuracion::archivo()), QStringLiteral("600"));
    EXPECT_EQ(Configuracion::claveBase().size(), 64);

    // A return of the new database, printed to PDF: its barcodes read back.
    Database& db = *BaseDatos();
    const auto [idCmd, idCP01] = test::guardarContribuyente(db);
    const std::int64_t zup =
        test::guardarDeclaracion(db, idCP01, test::Operacion::DeclaracionYPago);
    EstablecerSeleccion(std::int32_t(idCmd), 30, 0);
    test::RegionalFijo regional;
    QTemporaryDir salida;
    const QString pdf = salida.filePath(QStringLiteral("ibg001.pdf"));
    test::dialogos().limpiar();
    // Dialogs are answered in advance: Yes, then the PDF path for the file chooser.
    test::dialogos().responder(Respuesta::Si);
    test::dialogos().responderArchivo(pdf);
    // Runs when the preview opens as a modal: the third toolbar action must be the PDF export.
    // Rejecting the preview afterwards lets ImprimirDeclaracion return. An ASSERT here leaves only
    // the lambda.
    test::alAbrirModal([](QWidget* w) {
        auto* preview = qobject_cast<VistaPrevia*>(w);
        ASSERT_NE(preview, nullptr);
        QAction* accion = preview->toolbar()->actions().value(2);
        ASSERT_NE(accion, nullptr);
        EXPECT_EQ(accion->text(), QStringLiteral("&PDF"));
        accion->trigger();
        preview->reject();
    });
    ControlPDF417 control;
    ImprimirDeclaracion(BaseAbierta(), std::int32_t(zup), control);
    ASSERT_TRUE(QFile::exists(pdf));
    // The expected texts come from the stored return and the printer's payment code, not from the
    // PDF.
    const QString datosPdf417 = DatosPDF417(*ibg001::LeerDeclaracion(db, zup));
    const std::optional<QString> codigo = IBG001::instance().codigoPago();
    ASSERT_TRUE(codigo.has_value());
    bool pdf417 = false, itf = false;
    // A later code of the same format overwrites its flag, so the result is that of the last code
    // read.
    for (const test::CodigoLeido& c : test::leerCodigos(pdf)) {
        if (c.formato == QLatin1String("PDF417")) pdf417 = c.texto == datosPdf417;
        if (c.formato == QLatin1String("ITF")) itf = c.texto == *codigo;
    }
    EXPECT_TRUE(pdf417);
    EXPECT_TRUE(itf);
    principal->close();

    // Nothing beside the executable but the programs.
    EXPECT_EQ(QDir(raiz + QStringLiteral("/usr/bin"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("orve-crear-base"), QStringLiteral("orve-tambrilo")}));
    Instalacion::setCarpetaEjecutable({});
}

}  // namespace
}  // namespace orve
