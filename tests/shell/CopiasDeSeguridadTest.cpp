// The main window's "&Archivo" menu: copies of the open database and their restore, and the
// start's automatic copy.
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "db/BloqueoBase.h"
#include "db/Copias.h"
#include "db/Semilla.h"
#include "shell/CopiasDeSeguridad.h"
#include "shell/Frm_Principal.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "support/VentanaPrincipal.h"

using namespace orve;
using namespace orve::test;

namespace {

const QString kClave = QString::fromUtf8(kClavePrueba);

class MenuArchivo : public BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        ASSERT_TRUE(otra.isValid());
        regional = std::make_unique<RegionalFijo>();
    }
    void TearDown() override {
        if (ventana) ventana->close();
        ventana.reset();
        regional.reset();
        BaseTemporal::TearDown();
    }
    void abrir() { ventana = abrirPrincipal(); }
    QStringList nombres() { return nombresDe(*ventana); }
    static void agregar(Database& db, const QString& nombre, const QString& cuit) {
        db.prepare("INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES (?1, ?2)")
            .bindAll(nombre, cuit)
            .run();
    }
    // A copy, under `clave`, holding two taxpayers and one filed return.
    QString copia(const QString& clave = kClave) {
        const QString r = otra.filePath(QStringLiteral("impuest-20240501-0800.db"));
        CrearBaseNueva(r, clave);
        auto db = Database::open(r, clave);
        agregar(*db, QStringLiteral("PEREZ ANA"), QStringLiteral("27-11111111-1"));
        agregar(*db, QStringLiteral("GOMEZ SA"), QStringLiteral("30-22222222-2"));
        db->exec(
            "INSERT INTO Form_Zup3 (Zup_CUIT, \"Zup_Año\", Zup_Mes) VALUES ('30-22222222-2', "
            "'2024', '04')");
        return r;
    }
    QTemporaryDir otra;
    std::unique_ptr<RegionalFijo> regional;
    std::unique_ptr<Frm_Principal> ventana;
};

TEST_F(MenuArchivo, ArchivoTieneSusComandosSobreLosPaneles) {
    abrir();
    const QList<QAction*> menus = ventana->mnuPrincipal->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&Archivo"));
    QStringList textos;
    for (QAction* a : menus[0]->menu()->actions())
        if (!a->isSeparator()) textos << a->text();
    EXPECT_EQ(textos,
              (QStringList{
                  QStringLiteral("&Copia de seguridad..."), QStringLiteral("&Restaurar copia..."),
                  QStringLiteral("Situación del &período..."),
                  QStringLiteral("Clave de la base de datos..."), QStringLiteral("&Salir")}));
    EXPECT_TRUE(ventana->mnuCopia->isEnabled());
    EXPECT_TRUE(ventana->mnuRestaurar->isEnabled());
    EXPECT_FALSE(ventana->mnuSituacion->isEnabled());
    EXPECT_LE(ventana->mnuPrincipal->geometry().bottom(),
              hijo(ventana.get(), QStringLiteral("Lab_Contribuyente_Selecc"))->geometry().top());
}

TEST_F(MenuArchivo, CopiaDeSeguridadEscribeLaCopiaYLoDice) {
    agregar(db(), QStringLiteral("ACTUAL"), QStringLiteral("20-33333333-3"));
    abrir();
    const QString destino = otra.filePath(QStringLiteral("mi-copia.db"));
    dialogs().responderArchivo(destino);
    ventana->mnuCopia->trigger();
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("La copia de seguridad se guardó en %1.").arg(destino));
    auto copia = Database::open(destino, kClave);
    EXPECT_NO_THROW(copias::ComprobarCopia(*copia));

    dialogs().responderArchivo(rutaBase());
    ventana->mnuCopia->trigger();
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("La base de datos abierta no puede ser el destino de la copia. "
                             "Elija otro archivo."));
}

// The copy of a small database gets the integrity check: a damaged database is told as such,
// and no file is left under the name chosen.
TEST_F(MenuArchivo, UnaBaseDanadaNoSeCopiaYSeDice) {
    abrir();
    {
        QFile f(rutaBase());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(64, '\x5a'));
    }
    const QString destino = otra.filePath(QStringLiteral("mi-copia.db"));
    dialogs().responderArchivo(destino);
    ventana->mnuCopia->trigger();
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("No se pudo hacer la copia de seguridad.\r\nLa base de datos está "
                             "dañada: no pasó el control de integridad."));
    EXPECT_TRUE(QDir(otra.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(MenuArchivo, RestaurarMuestraLaCopiaYLaPoneEnLugarDeLaBase) {
    FixedClock reloj(QDate(2024, 6, 12));
    agregar(db(), QStringLiteral("ACTUAL"), QStringLiteral("20-33333333-3"));
    const QString c = copia();
    {
        QFile f(c);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 5, 1), QTime(8, 0)),
                                  QFileDevice::FileModificationTime));
    }
    abrir();
    dialogs().responderArchivo(c);
    dialogs().responder(Respuesta::Si);
    ventana->mnuRestaurar->trigger();
    const std::vector<Pregunta>& p = dialogs().preguntas();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].botones, Botones::SiNoPorDefectoNo);
    EXPECT_EQ(p[1].texto,
              QStringLiteral(
                  "Copia del 01/05/2024 08:00.\r\n"
                  "Contribuyentes (2): GOMEZ SA, PEREZ ANA.\r\n"
                  "Declaraciones: 1.\r\n"
                  "Último período: 04/2024.\r\n"
                  "\r\nLa copia reemplazará a la base de datos actual, que se guarda con la fecha "
                  "de hoy junto a ella. El usuario del programa y su contraseña pasan a ser los de "
                  "la copia.\r\n\r\n¿Desea restaurar la copia?"));
    const QString guardada =
        QFileInfo(rutaBase()).dir().filePath(QStringLiteral("impuest-20240612-120000.antes.db"));
    EXPECT_EQ(p[2].texto,
              QStringLiteral("La copia se restauró. La base de datos anterior se guardó como %1.")
                  .arg(guardada));
    EXPECT_EQ(nombres(), (QStringList{QStringLiteral("GOMEZ SA"), QStringLiteral("PEREZ ANA")}));
    EXPECT_EQ(BaseAbierta().path(), rutaBase());
    EXPECT_THROW(BloqueoBase{rutaBase()}, BaseEnUso) << "the lock stayed with the program";
    auto anterior = Database::open(guardada, kClave);
    Statement st = anterior->prepare("SELECT CMD_Contribuyente FROM CMD");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), QStringLiteral("ACTUAL"));
}

TEST_F(MenuArchivo, UnaCopiaConOtraClavePideLaClaveDeLaCopia) {
    const QString c = copia(QStringLiteral("clave-vieja"));
    abrir();
    const QByteArray antes = contenidoArchivo(rutaBase());
    // A wrong key, then nothing typed: refused and nothing changes.
    dialogs().responderArchivo(c);
    dialogs().responderEntrada(QStringLiteral("no-es"));
    dialogs().responderEntrada(QString());
    ventana->mnuRestaurar->trigger();
    ASSERT_EQ(dialogs().preguntas().size(), 3u);
    EXPECT_EQ(dialogs().preguntas()[1].texto,
              QStringLiteral("La copia no se abre con la clave de la base de datos. Escriba la "
                             "clave de esa copia:"));
    EXPECT_TRUE(dialogs().preguntas()[1].oculta);
    EXPECT_EQ(dialogs().preguntas()[2].texto,
              QStringLiteral("La copia no se abre con esa clave. Escriba la clave de esa copia:"));
    EXPECT_EQ(contenidoArchivo(rutaBase()), antes);

    dialogs().limpiar();
    dialogs().responderArchivo(c);
    dialogs().responderEntrada(QStringLiteral("clave-vieja"));
    dialogs().responder(Respuesta::Si);
    ventana->mnuRestaurar->trigger();
    EXPECT_EQ(nombres(), (QStringList{QStringLiteral("GOMEZ SA"), QStringLiteral("PEREZ ANA")}));
}

TEST_F(MenuArchivo, UnaCopiaRechazadaOUnNoDejanLaBaseComoEstaba) {
    const QString c = copia();
    abrir();
    const QByteArray antes = contenidoArchivo(rutaBase());
    const QStringList archivos = QFileInfo(rutaBase()).dir().entryList(QDir::Files | QDir::Hidden);

    dialogs().responderArchivo(c);
    dialogs().responder(Respuesta::No);
    ventana->mnuRestaurar->trigger();

    QFile f(c);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    f.write(QByteArray(64, '\x5a'));
    f.close();
    dialogs().responderArchivo(c);
    ventana->mnuRestaurar->trigger();
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("La copia está dañada: no pasó el control de integridad.\r\n"
                             "No se restauró la copia; la base de datos no cambió."));
    EXPECT_EQ(contenidoArchivo(rutaBase()), antes);
    EXPECT_EQ(QFileInfo(rutaBase()).dir().entryList(QDir::Files | QDir::Hidden), archivos);
    EXPECT_TRUE(nombres().isEmpty());
}

TEST_F(MenuArchivo, LaCopiaAutomaticaSeHaceUnaVezPorDiaYSuFallaSoloSeAvisa) {
    FixedClock reloj(QDate(2024, 6, 12));
    const QString carpeta = copias::CarpetaCopiasAutomaticas();
    QDir(carpeta).removeRecursively();
    CopiaAutomaticaAlIniciar(db());
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files),
              QStringList{QStringLiteral("impuest-20240612-1200.db")});
    reloj.setHora(QTime(18, 0));
    CopiaAutomaticaAlIniciar(db());
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).size(), 1) << "one a day";
    EXPECT_TRUE(dialogs().preguntas().empty());

    // The folder cannot be made: told, and nothing else happens.
    QDir(carpeta).removeRecursively();
    {
        QFile estorbo(carpeta);
        ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    }
    CopiaAutomaticaAlIniciar(db());
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("No se pudo hacer la copia automática de la base de datos. El "
                             "programa sigue sin ella."));
    QFile::remove(carpeta);
}

}  // namespace
