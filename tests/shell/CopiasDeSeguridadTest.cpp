// The main window's "&Archivo" menu: copies of the open database and their restore, and the
// start's automatic copy.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <functional>

#include "db/BloqueoBase.h"
#include "db/Copias.h"
#include "db/IdentidadBase.h"
#include "db/Semilla.h"
#include "shell/Arranque.h"
#include "shell/CopiasDeSeguridad.h"
#include "shell/Frm_Principal.h"
#include "shell/OtraCopia.h"
#include "shell/RegistryKey.h"
#include "shell/frmlogin.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "support/VentanaPrincipal.h"

using namespace orve;
using namespace orve::test;

namespace {

// The key every database in these tests is created and opened with, unless a test passes another
// one to `copia`.
const QString kClave = QString::fromUtf8(kClavePrueba);

// Fixture for the "&Archivo" menu tests. It uses `db()`, `rutaBase()` and `dialogs()` from
// `BaseTemporal`, and keeps copies in `otra`, a second temporary folder apart from the database's
// own folder.
class MenuArchivo : public BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        // A fatal assertion in `SetUp` stops the test before any copy is written into a folder
        // that does not exist.
        ASSERT_TRUE(otra.isValid());
        regional = std::make_unique<RegionalFijo>();
    }
    void TearDown() override {
        // The window is closed and destroyed first, then `regional`, and only then does
        // `BaseTemporal` tear down the database the window was using. This is the reverse of the
        // order in which they were set up.
        if (ventana) ventana->close();
        ventana.reset();
        regional.reset();
        BaseTemporal::TearDown();
    }
    void abrir() { ventana = abrirPrincipal(); }
    // The main window shown as the program shows it, its automatic copy started and waiting:
    // the connection returned holds a save open on the file until it is rolled back.
    std::unique_ptr<Database> mostrarConLaCopiaEsperando() {
        // `MostrarVentanaPrincipal` starts the automatic copy, as the failing-copy test below
        // shows without calling `IniciarCopiaAutomatica`.
        ventana = std::make_unique<Frm_Principal>();
        ventana->Form_Load();
        MostrarVentanaPrincipal(*ventana);
        // A second connection to the same file. Its `BEGIN EXCLUSIVE` holds the database so the
        // copy cannot read it and has to wait until the caller runs `ROLLBACK`.
        auto escritura = Database::open(rutaBase(), kClave);
        escritura->exec("BEGIN EXCLUSIVE");
        // `QTRY_VERIFY` spins the event loop until the copy reports itself running. It is wrapped
        // in a void lambda because its failure path is a bare `return`, which does not compile in
        // a function that returns a `unique_ptr`.
        [] { QTRY_VERIFY(CopiaAutomaticaEnCurso()); }();
        return escritura;
    }
    QStringList nombres() { return nombresDe(*ventana); }
    // Adds one taxpayer row to `CMD`. `bindAll` fills `?1` with the name and `?2` with the CUIT,
    // in that order.
    static void agregar(Database& db, const QString& nombre, const QString& cuit) {
        db.prepare("INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES (?1, ?2)")
            .bindAll(nombre, cuit)
            .run();
    }
    // A copy, under `clave`, holding two taxpayers and one filed return.
    QString copia(const QString& clave = kClave) {
        // The copy is placed in `otra`, so restoring it never confuses it with the database's own
        // folder.
        const QString r = otra.filePath(QStringLiteral("impuest-20240501-0800.db"));
        CrearBaseNueva(r, clave);
        auto db = Database::open(r, clave);
        agregar(*db, QStringLiteral("PEREZ ANA"), QStringLiteral("27-11111111-1"));
        agregar(*db, QStringLiteral("GOMEZ SA"), QStringLiteral("30-22222222-2"));
        // This single `Form_Zup3` row, for 2024 month 04, is what the restore question reports as
        // "Declaraciones: 1." and "Último período: 04/2024.". The column name is quoted because it
        // contains "ñ".
        db->exec(
            "INSERT INTO Form_Zup3 (Zup_CUIT, \"Zup_Año\", Zup_Mes) VALUES ('30-22222222-2', "
            "'2024', '04')");
        return r;
    }
    // The start's automatic copy, to its end; what the status bar was told meanwhile.
    static QStringList copiaAutomatica() {
        // The list is shared, so the callback's captured copy keeps it alive for as long as the
        // callback exists. It is read only after `EsperarCopiaAutomatica` returns.
        auto avisos = std::make_shared<QStringList>();
        IniciarCopiaAutomatica([avisos](const QString& texto) { *avisos << texto; });
        // Waits for the copy to end, so every status-bar message, including the final one, is in
        // the list before it is returned.
        EsperarCopiaAutomatica();
        return *avisos;
    }
    // `otra` is the folder for copies, restore sources, links and obstructions. `ventana` is
    // created by each test and cleared in `TearDown`.
    QTemporaryDir otra;
    std::unique_ptr<RegionalFijo> regional;
    std::unique_ptr<Frm_Principal> ventana;
};

TEST_F(MenuArchivo, ArchivoTieneSusComandosSobreLosPaneles) {
    abrir();
    // The menu bar must hold exactly one top-level menu, and its submenu's entries are compared in
    // order with separators skipped.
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
    // Copy and restore are available as soon as the window opens; "Situación del &período..."
    // starts out disabled.
    EXPECT_FALSE(ventana->mnuSituacion->isEnabled());
    // The bottom of the menu bar must not go below the top of the selected-taxpayer label, so the
    // menu never covers the panels.
    EXPECT_LE(ventana->mnuPrincipal->geometry().bottom(),
              hijo(ventana.get(), QStringLiteral("Lab_Contribuyente_Selecc"))->geometry().top());
}

TEST_F(MenuArchivo, CopiaDeSeguridadEscribeLaCopiaYLoDice) {
    agregar(db(), QStringLiteral("ACTUAL"), QStringLiteral("20-33333333-3"));
    abrir();
    const QString destino = otra.filePath(QStringLiteral("mi-copia.db"));
    // Queues the answer that the file dialog opened by the menu command will return.
    dialogs().responderArchivo(destino);
    ventana->mnuCopia->trigger();
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("La copia de seguridad se guardó en %1.").arg(destino));
    auto copia = Database::open(destino, kClave);
    // The written copy must open with the same key and pass `copias::ComprobarCopia` without
    // throwing.
    EXPECT_NO_THROW(copias::ComprobarCopia(*copia));

    // Choosing the open database itself as the destination is refused with a message instead of
    // overwriting it.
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
        // Overwrites 64 bytes in the middle of the live database file. The block closes the file
        // before the copy is tried.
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
    // `QDir::Hidden` is included so that a leftover hidden temporary file would also make the test
    // fail, not just a file under the chosen name.
    EXPECT_TRUE(QDir(otra.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(MenuArchivo, RestaurarMuestraLaCopiaYLaPoneEnLugarDeLaBase) {
    FixedClock reloj(QDate(2024, 6, 12));
    agregar(db(), QStringLiteral("ACTUAL"), QStringLiteral("20-33333333-3"));
    const QString c = copia();
    {
        QFile f(c);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The modification time set here, 2024-05-01 08:00, matches the "Copia del 01/05/2024
        // 08:00." line the question must show.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 5, 1), QTime(8, 0)),
                                  QFileDevice::FileModificationTime));
    }
    abrir();
    dialogs().responderArchivo(c);
    // Only one Yes is queued. It answers the confirmation question, which defaults to No.
    dialogs().responder(Respuesta::Si);
    ventana->mnuRestaurar->trigger();
    const std::vector<Pregunta>& p = dialogs().preguntas();
    // The three dialogs recorded are the file choice, the Yes/No question and the closing message.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].botones, Botones::SiNoPorDefectoNo);
    // Taxpayers are listed alphabetically (GOMEZ SA before PEREZ ANA), even though `copia` inserts
    // PEREZ ANA first.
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
    // After the restore the program has the copy's contents open under the original path, not
    // under the copy's path.
    EXPECT_EQ(BaseAbierta().path(), rutaBase());
    // Taking the lock on the path must throw `BaseEnUso`, so the program still holds the lock on
    // the restored file.
    EXPECT_THROW(BloqueoBase{rutaBase()}, BaseEnUso) << "the lock stayed with the program";
    // The replaced database is kept beside the original one, still under `kClave`, with its
    // "ACTUAL" row intact.
    auto anterior = Database::open(guardada, kClave);
    Statement st = anterior->prepare("SELECT CMD_Contribuyente FROM CMD");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), QStringLiteral("ACTUAL"));
}

TEST_F(MenuArchivo, UnaCopiaConOtraClavePideLaClaveDeLaCopia) {
    // The copy is made under a key that differs from the open database's key.
    const QString c = copia(QStringLiteral("clave-vieja"));
    abrir();
    // The raw bytes are kept so the test can prove the refused attempts leave the database file
    // unchanged.
    const QByteArray antes = contenidoArchivo(rutaBase());
    // A wrong key, then nothing typed: refused and nothing changes.
    dialogs().responderArchivo(c);
    // Two key entries are queued: a wrong one, then an empty one, after which the restore gives
    // up.
    dialogs().responderEntrada(QStringLiteral("no-es"));
    dialogs().responderEntrada(QString());
    ventana->mnuRestaurar->trigger();
    // Exactly three dialogs appear: the file choice and two hidden key prompts. No restore
    // question follows, and no wrong-key prompt is shown a third time.
    ASSERT_EQ(dialogs().preguntas().size(), 3u);
    EXPECT_EQ(dialogs().preguntas()[1].texto,
              QStringLiteral("La copia no se abre con la clave de la base de datos: puede tener "
                             "otra clave, estar dañada o haber sido hecha con otro formato de "
                             "cifrado. Escriba la clave de esa copia:"));
    EXPECT_TRUE(dialogs().preguntas()[1].oculta);
    EXPECT_EQ(dialogs().preguntas()[2].texto,
              QStringLiteral("La copia no se abre con esa clave: puede no ser la correcta, la "
                             "copia puede estar dañada o haber sido hecha con otro formato de "
                             "cifrado. Escriba la clave de esa copia:"));
    EXPECT_EQ(contenidoArchivo(rutaBase()), antes);

    // `limpiar` drops the first round's recorded questions and any unused answers, so the second
    // round is counted from zero.
    dialogs().limpiar();
    dialogs().responderArchivo(c);
    // The copy's own key opens it, and the following Yes restores it even though its key differs
    // from the database's.
    dialogs().responderEntrada(QStringLiteral("clave-vieja"));
    dialogs().responder(Respuesta::Si);
    ventana->mnuRestaurar->trigger();
    EXPECT_EQ(nombres(), (QStringList{QStringLiteral("GOMEZ SA"), QStringLiteral("PEREZ ANA")}));
}

TEST_F(MenuArchivo, UnaCopiaRechazadaOUnNoDejanLaBaseComoEstaba) {
    const QString c = copia();
    abrir();
    const QByteArray antes = contenidoArchivo(rutaBase());
    // The folder listing, hidden files included, shows that neither a kept "antes" file nor a
    // temporary file appears after a refused restore.
    const QStringList archivos = QFileInfo(rutaBase()).dir().entryList(QDir::Files | QDir::Hidden);

    dialogs().responderArchivo(c);
    // The first attempt is declined at the question, which must leave everything as it was.
    dialogs().responder(Respuesta::No);
    ventana->mnuRestaurar->trigger();

    QFile f(c);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    // The same 64-byte overwrite as above, now applied to the copy, so it fails the integrity
    // check.
    f.write(QByteArray(64, '\x5a'));
    f.close();
    dialogs().responderArchivo(c);
    // No Yes/No answer is queued here. The damaged copy is rejected before any question is asked.
    ventana->mnuRestaurar->trigger();
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("La copia está dañada: no pasó el control de integridad.\r\n"
                             "No se restauró la copia; la base de datos no cambió."));
    EXPECT_EQ(contenidoArchivo(rutaBase()), antes);
    EXPECT_EQ(QFileInfo(rutaBase()).dir().entryList(QDir::Files | QDir::Hidden), archivos);
    // The open database never received a taxpayer in this test, so an empty list shows it was not
    // replaced by either attempt.
    EXPECT_TRUE(nombres().isEmpty());
}

// A copy cut short (an interrupted copy to a USB stick) opens with the database's key but ends
// before its last page: it is said to be incomplete, and no other key is asked for.
TEST_F(MenuArchivo, UnaCopiaCortadaSeDiceIncompletaSinPedirOtraClave) {
    const QString c = copia();
    {
        QFile f(c);
        // Truncating the copy to half its size, for example 64 KiB down to 32 KiB, cuts off its
        // last pages while its first page still opens with `kClave`.
        ASSERT_TRUE(f.resize(f.size() / 2));
    }
    abrir();
    const QByteArray antes = contenidoArchivo(rutaBase());
    dialogs().responderArchivo(c);
    ventana->mnuRestaurar->trigger();
    // Only the file choice and the closing message appear, so the restore never asked for a
    // different key. The last message is printed if the count is wrong.
    ASSERT_EQ(dialogs().preguntas().size(), 2u) << dialogs().ultimoMensaje().toStdString();
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("La copia está incompleta: el archivo es más corto de lo que era la "
                             "base de datos, como queda una copia interrumpida.\r\n"
                             "No se restauró la copia; la base de datos no cambió."));
    EXPECT_EQ(contenidoArchivo(rutaBase()), antes);
}

TEST_F(MenuArchivo, LaCopiaAutomaticaSeHaceUnaVezPorDiaYSuFallaSoloSeAvisa) {
    FixedClock reloj(QDate(2024, 6, 12));
    // The folder is emptied first, so the listings below count only this test's copies.
    const QString carpeta = copias::CarpetaCopiasAutomaticas();
    QDir(carpeta).removeRecursively();
    // The expected file name is built from the fixed date, the time 1200 and the database's
    // identity, read from the database itself.
    const QString nombre = QStringLiteral("impuest-20240612-1200-%1.db").arg(LeerIdentidad(db()));
    EXPECT_EQ(copiaAutomatica(),
              (QStringList{QStringLiteral("Haciendo la copia automática de la base de datos..."),
                           QStringLiteral("La copia automática de la base de datos se guardó en "
                                          "%1.")
                               .arg(QDir(carpeta).filePath(nombre))}));
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{nombre});
    // A second start later on the same day finds today's copy already there. Its second status-bar
    // message is empty, which clears the bar.
    reloj.setHora(QTime(18, 0));
    EXPECT_EQ(copiaAutomatica(),
              (QStringList{QStringLiteral("Haciendo la copia automática de la base de datos..."),
                           QString()}))
        << "today's was there: the bar is cleared, nothing more is said";
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files).size(), 1) << "one a day";

    // The folder cannot be made: said in the status bar, and nothing else happens.
    QDir(carpeta).removeRecursively();
    {
        // A plain file is placed where the folder should go, so the folder cannot be created and
        // the copy cannot be written.
        QFile estorbo(carpeta);
        ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    }
    // `value(1)` returns an empty string rather than failing if only one message arrived, so a
    // missing message shows up as a mismatch.
    EXPECT_EQ(copiaAutomatica().value(1),
              QStringLiteral("No se pudo hacer la copia automática de la base de datos. No se "
                             "pudo escribir la copia."));
    // A failed automatic copy is reported only in the status bar, never through a dialog.
    EXPECT_TRUE(dialogs().preguntas().empty());
    // The blocking file is removed so later tests can create the folder again.
    QFile::remove(carpeta);
}

// The start's automatic copy runs behind the main window: the window shows and answers while a
// save holds the file and the copy waits for it; the status bar tells the copy's end.
TEST_F(MenuArchivo, LaVentanaSeMuestraAntesDeQueTermineLaCopiaAutomatica) {
    FixedClock reloj(QDate(2024, 6, 12));
    const QDir carpeta(copias::CarpetaCopiasAutomaticas());
    QDir(carpeta).removeRecursively();
    agregar(db(), QStringLiteral("ACTUAL"), QStringLiteral("20-33333333-3"));
    // Returns with the window shown, the copy running and the database file held by the exclusive
    // transaction.
    auto escritura = mostrarConLaCopiaEsperando();
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->barraEstado->currentMessage(),
              QStringLiteral("Haciendo la copia automática de la base de datos..."));
    // While the transaction is open the copy has written nothing, so the folder stays empty.
    EXPECT_TRUE(carpeta.entryList(QDir::Files).isEmpty());
    // Releasing the transaction lets the copy proceed. `QTRY_COMPARE` keeps the event loop running
    // until the bar shows where the copy was saved.
    escritura->exec("ROLLBACK");
    const QString nombre = QStringLiteral("impuest-20240612-1200-%1.db").arg(LeerIdentidad(db()));
    QTRY_COMPARE(ventana->barraEstado->currentMessage(),
                 QStringLiteral("La copia automática de la base de datos se guardó en %1.")
                     .arg(carpeta.filePath(nombre)));
    EXPECT_FALSE(CopiaAutomaticaEnCurso());
    // Exactly one file remains, and no hidden temporary file is left beside it.
    EXPECT_EQ(carpeta.entryList(QDir::Files | QDir::Hidden), QStringList{nombre});
    auto copia = Database::open(carpeta.filePath(nombre), kClave);
    EXPECT_NO_THROW(copias::ComprobarCopia(*copia));
    // The copy carries the same identity as its source and includes the row added before the
    // window opened.
    EXPECT_EQ(LeerIdentidad(*copia), LeerIdentidad(db()));
    Statement st = copia->prepare("SELECT count(*) FROM CMD WHERE CMD_Contribuyente = 'ACTUAL'");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), 1);
    EXPECT_TRUE(dialogs().preguntas().empty());
}

TEST_F(MenuArchivo, UnaCopiaAutomaticaQueFallaLoDiceLaBarraDeEstado) {
    const QString carpeta = copias::CarpetaCopiasAutomaticas();
    QDir(carpeta).removeRecursively();
    // Only the parent folder is created, so that the blocking file can be placed at the copy
    // folder's own path.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(carpeta).absolutePath()));
    {
        QFile estorbo(carpeta);
        ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    }
    ventana = std::make_unique<Frm_Principal>();
    ventana->Form_Load();
    MostrarVentanaPrincipal(*ventana);
    // This message appears without any call to `IniciarCopiaAutomatica`, so showing the main
    // window is enough to start the copy.
    QTRY_COMPARE(ventana->barraEstado->currentMessage(),
                 QStringLiteral("No se pudo hacer la copia automática de la base de datos. No se "
                                "pudo escribir la copia."));
    EXPECT_TRUE(dialogs().preguntas().empty());
    QFile::remove(carpeta);
}

// Closing the program while the copy is being written gives it up: nothing is left under a
// copy's name, nor its hidden temporary file.
TEST_F(MenuArchivo, CerrarElProgramaDuranteLaCopiaAutomaticaNoDejaCopiaAMedias) {
    const QDir carpeta(copias::CarpetaCopiasAutomaticas());
    QDir(carpeta).removeRecursively();
    auto escritura = mostrarConLaCopiaEsperando();
    // The window is closed while the copy is still blocked by the open transaction.
    ventana->close();
    // Right after `close` returns, the copy is no longer running, even though the transaction that
    // blocked it is still open.
    EXPECT_FALSE(CopiaAutomaticaEnCurso()) << "the copy ended with the window";
    escritura->exec("ROLLBACK");
    // The transaction is released only after the window is gone. `Hidden` and `System` also catch
    // dot-files and broken links left in the folder.
    EXPECT_TRUE(carpeta.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

// The lock moved with the file through the restore: a second copy of the program is refused by
// the same path, by a hard link and by a symbolic link to the restored file.
TEST_F(MenuArchivo, TrasRestaurarUnaSegundaCopiaNoEntraPorNingunCamino) {
    const QString c = copia();
    abrir();
    dialogs().responderArchivo(c);
    dialogs().responder(Respuesta::Si);
    ventana->mnuRestaurar->trigger();
    // The restore must have succeeded before the links are made; otherwise the lock checks below
    // would test the old file.
    ASSERT_EQ(nombres(), (QStringList{QStringLiteral("GOMEZ SA"), QStringLiteral("PEREZ ANA")}));
    const QString simbolico = otra.filePath(QStringLiteral("enlace.db"));
    const QString duro = QFileInfo(rutaBase()).dir().filePath(QStringLiteral("otro-nombre.db"));
    ASSERT_TRUE(QFile::link(rutaBase(), simbolico));
    // `QFile` has no call for hard links, so POSIX `link` adds a second name for the restored file
    // in the database's own folder.
    ASSERT_EQ(
        ::link(QFile::encodeName(rutaBase()).constData(), QFile::encodeName(duro).constData()), 0);
    // A login from a second copy of the program must be refused with the in-use message on each of
    // the three paths.
    for (const QString& camino : {rutaBase(), duro, simbolico})
        EXPECT_EQ(loginDeOtraCopia(camino),
                  QStringList{"La base de datos está en uso por otra copia del programa."})
            << camino.toStdString();
}

// A database opened through a symbolic link is restored in the file the link names: the link
// stays a link, and the previous file is kept beside the real one.
TEST_F(MenuArchivo, RestaurarUnaBaseAbiertaPorUnEnlaceDejaElEnlace) {
    FixedClock reloj(QDate(2024, 6, 12));
    const QString c = copia();
    // Drops the fixture's open database, so the login below decides which file is open.
    EstablecerBaseDatos(nullptr);
    ASSERT_TRUE(QDir(otra.path()).mkpath(QStringLiteral("real")));
    ASSERT_TRUE(QDir(otra.path()).mkpath(QStringLiteral("enlaces")));
    const QString real = otra.filePath(QStringLiteral("real/impuest.db"));
    const QString enlace = otra.filePath(QStringLiteral("enlaces/impuest.db"));
    ASSERT_TRUE(QFile::copy(plantillaSembrada(), real));
    // The copied database is made readable and writable by its owner only.
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::link(real, enlace));
    {
        // The login dialog opens the database through the link path. The main window it creates is
        // closed, and `RestaurarCopia` below still works on the database the login opened.
        frmlogin login;
        login.show();
        login.txtBase->setText(enlace);
        login.txtUsuario->setText(QStringLiteral("ADMIN"));
        login.txtContrasena->setText(QStringLiteral("admin"));
        QTest::mouseClick(login.cmdAceptar, Qt::LeftButton);
        ASSERT_EQ(login.result(), QDialog::Accepted) << dialogs().ultimoMensaje().toStdString();
        if (auto p = login.tomarVentanaPrincipal()) p->close();
    }
    dialogs().limpiar();
    dialogs().responderArchivo(c);
    dialogs().responder(Respuesta::Si);
    ASSERT_TRUE(RestaurarCopia());
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("La copia se restauró. La base de datos anterior se guardó como %1.")
                  .arg(otra.filePath(QStringLiteral("real/impuest-20240612-120000.antes.db"))));
    EXPECT_TRUE(QFileInfo(enlace).isSymLink());
    EXPECT_EQ(QFileInfo(enlace).symLinkTarget(), real);
    // The folder holding the link contains only the link itself, with nothing written beside it.
    EXPECT_EQ(QDir(otra.filePath(QStringLiteral("enlaces")))
                  .entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("impuest.db")});
    auto restaurada = Database::open(enlace, kClave);
    Statement st = restaurada->prepare("SELECT count(*) FROM CMD");
    ASSERT_TRUE(st.step());
    // Two rows read through the link show that the link's target now holds the copy's two
    // taxpayers.
    EXPECT_EQ(st.integer(0), 2);
}

// A restore replaces one name of the file: when the file has others, the question says so.
TEST_F(MenuArchivo, RestaurarUnArchivoConOtrosNombresLoDiceAntesDelSi) {
    FixedClock reloj(QDate(2024, 6, 12));
    const QString c = copia();
    {
        QFile f(c);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 5, 1), QTime(8, 0)),
                                  QFileDevice::FileModificationTime));
    }
    const QString duro = otra.filePath(QStringLiteral("otro-nombre.db"));
    // Gives the open database a second name in `otra` before the program opens it, so the file has
    // two names on disk.
    ASSERT_EQ(
        ::link(QFile::encodeName(rutaBase()).constData(), QFile::encodeName(duro).constData()), 0);
    abrir();
    dialogs().responderArchivo(c);
    // Answering No stops after the question, so only the file choice and the question are
    // recorded.
    dialogs().responder(Respuesta::No);
    ventana->mnuRestaurar->trigger();
    ASSERT_EQ(dialogs().preguntas().size(), 2u);
    EXPECT_EQ(
        dialogs().preguntas()[1].texto,
        QStringLiteral(
            "Copia del 01/05/2024 08:00.\r\n"
            "Contribuyentes (2): GOMEZ SA, PEREZ ANA.\r\n"
            "Declaraciones: 1.\r\n"
            "Último período: 04/2024.\r\n"
            "\r\nLa copia reemplazará a la base de datos actual, que se guarda con la fecha "
            "de hoy junto a ella. El usuario del programa y su contraseña pasan a ser los de "
            "la copia.\r\n"
            "\r\nEl archivo de la base de datos tiene 2 nombres en el disco (vínculos duros). La "
            "copia toma solo el nombre %1; por los otros se seguirá abriendo la base de datos "
            "actual.\r\n\r\n¿Desea restaurar la copia?")
            .arg(rutaBase()));
}

// Two databases with the same file name, in two folders: each makes its own copy of the day, and
// the starts of one never prune the other's.
TEST_F(MenuArchivo, DosBasesDelMismoNombreTienenCadaUnaSusCopias) {
    FixedClock reloj(QDate(2024, 6, 12));
    const QDir carpeta(copias::CarpetaCopiasAutomaticas());
    QDir(carpeta).removeRecursively();
    // The first database makes its copy for 2024-06-12.
    copiaAutomatica();
    const QStringList deLaPrimera = carpeta.entryList(QDir::Files);
    ASSERT_EQ(deLaPrimera.size(), 1);

    const QString segunda = otra.filePath(QStringLiteral("impuest.db"));
    // The second database has the same file name, "impuest.db", but lives in the `otra` folder.
    ASSERT_TRUE(QFile::copy(plantillaSembrada(), segunda));
    QFile::setPermissions(segunda, QFile::ReadOwner | QFile::WriteOwner);
    EstablecerBaseDatos(Database::open(segunda, kClave));
    // Forty consecutive starts of the second database, one per day beginning on 2024-06-12, each
    // run once that day.
    for (int d = 0; d < 40; ++d) {
        reloj.setToday(QDate(2024, 6, 12).addDays(d));
        copiaAutomatica();
        if (d == 0) {
            // On the first day, the second database's copy is a separate file next to the first
            // database's copy of the same date.
            EXPECT_EQ(carpeta.entryList(QDir::Files).size(), 2) << "its own copy of the day";
        }
    }
    EXPECT_TRUE(carpeta.exists(deLaPrimera[0])) << "the first one's only copy was pruned";
    // After the forty days, what remains is the first database's single copy plus 7 + 4 of the
    // second database's copies.
    EXPECT_EQ(carpeta.entryList(QDir::Files).size(), 1 + 7 + 4);
    EXPECT_TRUE(dialogs().preguntas().empty());
}

// What a backup killed midway left is noted in the user's registry; a start removes each noted
// file only while it is still a regular file of that name and nobody is writing it, and keeps the
// note until the file is gone.
TEST_F(MenuArchivo, LoQueDejoUnaCopiaCortadaSeQuitaSoloSiSigueSiendoSuyo) {
    // The registry key under which interrupted backups are noted, one value per temporary path,
    // holding the writing process's id.
    const QString clave = QStringLiteral("Software\\ORVE-TAMBRILO\\Copias sin terminar");
    const QString precioso = otra.filePath(QStringLiteral("precioso.db"));
    const QString muerto = QStringLiteral("2147483647");  // no process has that id
    const QString vivo = QStringLiteral("1");             // the system's first process
    // Each case lays out what sits at the noted path, the process id stored in the note, and what
    // must remain afterwards.
    const struct Caso {
        const char* caso;
        std::function<void(const QString& temporal)> preparar;
        QString pid;
        bool quitado;  // nothing left under the name
        bool notaQueda;
    } casos[] = {
        {"un archivo común, con el diario del motor",
         [](const QString& t) {
             QFile(t).open(QIODevice::WriteOnly);
             QFile(t + QStringLiteral("-journal")).open(QIODevice::WriteOnly);
         },
         muerto, true, false},
        {"un enlace simbólico", [&](const QString& t) { QFile::link(precioso, t); }, muerto, false,
         false},
        {"una carpeta", [](const QString& t) { QDir().mkpath(t); }, muerto, false, false},
        {"ya no está", [](const QString&) {}, muerto, true, false},
        {"lo escribe un programa que sigue corriendo",
         [](const QString& t) { QFile(t).open(QIODevice::WriteOnly); }, vivo, false, true},
    };
    QFile(precioso).open(QIODevice::WriteOnly);
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case gets its own folder, so one case's leftovers never meet another's.
        const QString carpeta = otra.filePath(QStringLiteral("usb%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        // A hidden temporary name next to an imagined "copia.db", in the form the interrupted
        // backup is assumed to have used.
        const QString temporal = carpeta + QStringLiteral("/.copia.db.k3j4h5.copia");
        c.preparar(temporal);
        {
            RegistryKey notas;
            notas.CreateKey(HKEY_CURRENT_USER, clave, QString(), REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS);
            // The note is written before `QuitarCopiasCortadas` runs; it names the path and the
            // process said to be writing it.
            notas.setValue(temporal, c.pid);
        }
        QuitarCopiasCortadas();
        struct stat st {};
        // `lstat` checks the name itself without following a link, so in the symbolic-link case it
        // sees the link, not "precioso.db".
        EXPECT_EQ(::lstat(QFile::encodeName(temporal).constData(), &st) != 0, c.quitado);
        // The "-journal" file exists only in the first case; that case shows it is removed
        // together with the noted file.
        EXPECT_FALSE(QFileInfo::exists(temporal + QStringLiteral("-journal")));
        RegistryKey notas;
        notas.OpenKey(HKEY_CURRENT_USER, clave, KEY_ALL_ACCESS);
        EXPECT_EQ(notas.ValueNames().contains(temporal), c.notaQueda);
        // A note that is expected to remain is deleted here, so the next case starts without it.
        if (c.notaQueda) notas.DeleteValue(temporal);
    }
    // The symbolic link case must leave the file it pointed to in place.
    EXPECT_TRUE(QFileInfo::exists(precioso));

    // A USB stick not plugged in: the note waits for it.
    const QString enElUsb = otra.filePath(QStringLiteral("usb-ausente/.copia.db.k3j4h5.copia"));
    {
        RegistryKey notas;
        notas.CreateKey(HKEY_CURRENT_USER, clave, QString(), REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS);
        // The note names a file in a folder that does not exist, such as a USB stick that is not
        // plugged in.
        notas.setValue(enElUsb, muerto);
    }
    QuitarCopiasCortadas();
    {
        RegistryKey notas;
        notas.OpenKey(HKEY_CURRENT_USER, clave, KEY_ALL_ACCESS);
        // After a run with the folder missing, the note is the only value left, and it is kept for
        // later.
        EXPECT_EQ(notas.ValueNames(), QStringList{enElUsb});
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(enElUsb).absolutePath()));
    QFile(enElUsb).open(QIODevice::WriteOnly);
    // Once the folder and file exist and the noted process is gone, the file is removed and the
    // note with it.
    QuitarCopiasCortadas();
    EXPECT_FALSE(QFileInfo::exists(enElUsb));
    RegistryKey notas;
    notas.OpenKey(HKEY_CURRENT_USER, clave, KEY_ALL_ACCESS);
    EXPECT_EQ(notas.ValueNames(), QStringList{});
}

// Run by the start's test in a process of its own (ORVE_COPIA_HIJO names the database): backups
// to ORVE_COPIA_HIJO_DESTINO, one after another, until it is killed; the user's registry is the
// one ORVE_COPIA_HIJO_CONFIG holds.
TEST(CopiaDeSeguridadHijo, CopiaSinFin) {
    const QString base = qEnvironmentVariable("ORVE_COPIA_HIJO");
    // Without the variable, for example when the whole suite runs normally, this test skips
    // instead of looping forever.
    if (base.isEmpty()) GTEST_SKIP() << "run by the start's test only";
    // Points the configuration home at the folder the parent chose, so the notes of interrupted
    // backups land where the parent reads them.
    qputenv("XDG_CONFIG_HOME", qgetenv("ORVE_COPIA_HIJO_CONFIG"));
    EstablecerBaseDatos(Database::open(base, kClave));
    // Non-strict mode is set before the loop, on `dialogos()`.
    dialogos().setEstricto(false);
    // The loop never ends on its own; the start's test ends it by killing the process mid-copy.
    for (;;) {
        // Each round clears what the previous round recorded and queues the destination again for
        // the next file dialog.
        dialogos().limpiar();
        dialogos().responderArchivo(qEnvironmentVariable("ORVE_COPIA_HIJO_DESTINO"));
        HacerCopiaDeSeguridad();
    }
}

}  // namespace
