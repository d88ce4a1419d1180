// Copies of the database: taken while the program runs, checked before they count, pruned by
// date, and restored only once checked, so that neither a bad copy nor a kill costs the working
// file.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>

#include "db/BloqueoBase.h"
#include "db/Copias.h"
#include "db/Esquema.h"
#include "db/Semilla.h"
#include "support/Harness.h"
#include "support/HijoMatado.h"
#include "support/SoloLectura.h"

namespace orve::copias {
namespace {

using test::contenidoArchivo;
using test::kClavePrueba;

const QString kClave = QString::fromUtf8(kClavePrueba);

int contar(Database& db, const char* sql) {
    Statement st = db.prepare(sql);
    return st.step() ? int(st.integer(0)) : -1;
}

void agregarContribuyente(Database& db, const QString& nombre) {
    db.prepare("INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES (?1, ?2)")
        .bindAll(nombre, QStringLiteral("20-%1-1").arg(contar(db, "SELECT count(*) FROM CMD") + 10))
        .run();
}

void agregarDeclaracion(Database& db, const char* anio, const char* mes, int provisional = 0) {
    db.prepare(
          "INSERT INTO Form_Zup3 (Zup_CUIT, \"Zup_Año\", Zup_Mes, Zup_Provisional) "
          "VALUES ('20-11-1', ?1, ?2, ?3)")
        .bindAll(anio, mes, provisional)
        .run();
}

mode_t modo(const QString& ruta) {
    struct stat st {};
    ::stat(QFile::encodeName(ruta).constData(), &st);
    return st.st_mode & 07777;
}

// A folder with a seeded working database "impuest.db".
class Copias : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(test::plantillaSembrada(), base()));
        QFile::setPermissions(base(), QFile::ReadOwner | QFile::WriteOwner);
    }
    QString base() const { return dir.filePath(QStringLiteral("impuest.db")); }
    QString ruta(const char* nombre) const { return dir.filePath(QString::fromUtf8(nombre)); }
    std::unique_ptr<Database> abrir(const QString& ruta, const QString& clave = kClave) {
        return Database::open(ruta, clave);
    }
    // A copy of the working file holding `contribuyentes` taxpayers and made under `clave`.
    QString copiaCon(const char* nombre, int contribuyentes, const QString& clave = kClave) {
        const QString r = ruta(nombre);
        CrearBaseNueva(r, clave);
        auto db = abrir(r, clave);
        for (int i = 0; i < contribuyentes; ++i)
            agregarContribuyente(*db, QStringLiteral("COPIA %1").arg(i));
        return r;
    }
    QStringList archivos() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QTemporaryDir dir;
};

// ---- Backup ---------------------------------------------------------------------------------

TEST_F(Copias, LaCopiaTieneLoGrabadoAunqueHayaUnaDeclaracionAbierta) {
    auto db = abrir(base());
    agregarContribuyente(*db, QStringLiteral("GRABADO"));
    agregarDeclaracion(*db, "2024", "05");
    // A form in the middle of its work: written, not saved.
    Transaction abierta(*db);
    agregarContribuyente(*db, QStringLiteral("SIN GRABAR"));

    const QString destino = ruta("impuest-20240612-1200.db");
    CrearCopia(base(), kClave, destino);

    auto copia = abrir(destino);
    ComprobarCopia(*copia);
    EXPECT_EQ(contar(*copia, "SELECT count(*) FROM CMD WHERE CMD_Contribuyente = 'GRABADO'"), 1);
    EXPECT_EQ(contar(*copia, "SELECT count(*) FROM CMD WHERE CMD_Contribuyente = 'SIN GRABAR'"), 0);
    EXPECT_EQ(contar(*copia, "SELECT count(*) FROM Form_Zup3"), 1);
    EXPECT_EQ(contar(*copia, "SELECT count(*) FROM Nomencla"),
              contar(*db, "SELECT count(*) FROM Nomencla"));
    EXPECT_EQ(modo(destino), 0600u);
    EXPECT_THROW(Database::open(destino, QStringLiteral("otra")), DbError) << "same key only";
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
              QStringList{})
        << "no temporary file left";
}

// The copy is the file as saved, byte for byte: nothing decrypted and encrypted again, which
// took half a minute for an office's database of years.
TEST_F(Copias, LaCopiaSonLosBytesGrabadosDeLaBase) {
    agregarContribuyente(*abrir(base()), QStringLiteral("GRABADO"));
    const QString destino = ruta("copia.db");
    CrearCopia(base(), kClave, destino);
    EXPECT_EQ(contenidoArchivo(destino), contenidoArchivo(base()));
}

// A file in WAL mode holds saved rows in its log until they are moved into it: its copy has them
// all the same.
TEST_F(Copias, UnaBaseEnModoWalSeCopiaConTodoLoGrabado) {
    auto db = abrir(base());
    db->exec("PRAGMA journal_mode = WAL");
    agregarContribuyente(*db, QStringLiteral("EN EL REGISTRO"));
    ASSERT_TRUE(QFileInfo(base() + QStringLiteral("-wal")).size() > 0);

    const QString destino = ruta("copia.db");
    CrearCopia(base(), kClave, destino);
    auto copia = abrir(destino);
    EXPECT_EQ(contar(*copia, "SELECT count(*) FROM CMD WHERE CMD_Contribuyente = 'EN EL REGISTRO'"),
              1);
}

TEST_F(Copias, LaBaseAbiertaNoEsDestinoPorNingunCamino) {
    ASSERT_TRUE(QFile::link(base(), ruta("enlace.db")));
    ASSERT_EQ(::link(QFile::encodeName(base()).constData(),
                     QFile::encodeName(ruta("otro-nombre.db")).constData()),
              0);
    const QByteArray antes = contenidoArchivo(base());
    for (const QString& destino : {base(), ruta("enlace.db"), ruta("otro-nombre.db"),
                                   dir.path() + QStringLiteral("/./impuest.db")}) {
        try {
            CrearCopia(base(), kClave, destino);
            ADD_FAILURE() << "accepted " << destino.toStdString();
        } catch (const CopiaRechazada& e) {
            EXPECT_EQ(e.motivo(), Motivo::EsLaBaseAbierta) << destino.toStdString();
        }
    }
    EXPECT_EQ(contenidoArchivo(base()), antes);
}

// The database's own files beside it are no destination either: over a journal or a restore's
// hidden file the engine or the next start would take it for theirs. All of it while the program
// holds the file's lock, which the copies leave held.
TEST_F(Copias, LosArchivosPropiosDeLaBaseNoSonDestino) {
    const BloqueoBase bloqueo(base());
    ASSERT_TRUE(QFile::link(dir.path(), ruta("enlace-carpeta")));
    for (const char* nombre :
         {"impuest.db-journal", "impuest.db-wal", "impuest.db-shm", ".impuest.db.restaurar",
          ".impuest.db.restauracion", ".impuest.db.restauracion.nuevo"}) {
        for (const QString& destino :
             {ruta(nombre), ruta("enlace-carpeta/") + QString::fromUtf8(nombre)}) {
            try {
                CrearCopia(base(), kClave, destino);
                ADD_FAILURE() << "accepted " << destino.toStdString();
            } catch (const CopiaRechazada& e) {
                EXPECT_EQ(e.motivo(), Motivo::EsLaBaseAbierta) << destino.toStdString();
            }
        }
    }
    // (the link to the folder is no file)
    EXPECT_EQ(archivos(), QStringList{QStringLiteral("impuest.db")});
    CrearCopia(base(), kClave, ruta("copia.db"));
    EXPECT_TRUE(QFileInfo::exists(ruta("copia.db"))) << "a copy under the lock";
    EXPECT_THROW(BloqueoBase{base()}, BaseEnUso) << "the lock still holds";
}

TEST_F(Copias, UnaCopiaQueFallaNoDejaNadaBajoSuNombre) {
    const QString carpeta = ruta("solo-lectura");
    QDir().mkpath(carpeta);
    const test::SoloLectura soloLectura(carpeta);
    try {
        CrearCopia(base(), kClave, carpeta + QStringLiteral("/copia.db"));
        ADD_FAILURE() << "written into a read-only folder";
    } catch (const CopiaRechazada& e) {
        EXPECT_EQ(e.motivo(), Motivo::Escritura);
    }
    EXPECT_TRUE(QDir(carpeta).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A small database also gets the engine's integrity check: a damaged one is told at once, and
// no copy carries the damage under a name that says it is good.
TEST_F(Copias, UnaBaseChicaDanadaNoSeCopia) {
    {
        QFile f(base());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(64, '\x5a'));
    }
    const QString destino = ruta("copia.db");
    try {
        CrearCopia(base(), kClave, destino);
        ADD_FAILURE() << "copied";
    } catch (const CopiaRechazada& e) {
        EXPECT_EQ(e.motivo(), Motivo::Danada) << e.what();
    }
    EXPECT_EQ(archivos(), QStringList{QStringLiteral("impuest.db")});
}

const QString kIdentidad = QStringLiteral("0123456789abcdef");
const QString kOtraIdentidad = QStringLiteral("fedcba9876543210");

TEST(NombreCopia, LlevaLaBaseLaFechaYLaHora) {
    EXPECT_EQ(
        NombreCopia(QStringLiteral("/x/impuest.db"), QDateTime(QDate(2024, 3, 5), QTime(7, 9, 30))),
        QStringLiteral("impuest-20240305-0709.db"));
    EXPECT_EQ(
        MomentoDeCopia(QStringLiteral("/x/impuest.db"), QStringLiteral("impuest-20240305-0709.db")),
        QDateTime(QDate(2024, 3, 5), QTime(7, 9)));
    for (const char* otro :
         {"impuest-20240305-0709.db.tmp", "otra-20240305-0709.db", "impuest-2024-20240305-0709.db",
          "impuest-20240305.db", "impuest-20241305-0709.db", "impuest.db"})
        EXPECT_FALSE(
            MomentoDeCopia(QStringLiteral("/x/impuest.db"), QString::fromUtf8(otro)).isValid())
            << otro;
}

// An automatic copy carries its database's identity: it is that database's by it, whatever the
// file was called when it was taken.
TEST(NombreCopia, LaAutomaticaLlevaLaIdentidadDeSuBase) {
    const QDateTime momento(QDate(2024, 3, 5), QTime(7, 9, 30));
    EXPECT_EQ(NombreCopiaAutomatica(QStringLiteral("/x/impuest.db"), kIdentidad, momento),
              QStringLiteral("impuest-20240305-0709-0123456789abcdef.db"));
    for (const char* suya : {"impuest-20240305-0709-0123456789abcdef.db",
                             "renombrada-20240305-0709-0123456789abcdef.db"})
        EXPECT_EQ(MomentoDeCopiaAutomatica(kIdentidad, QString::fromUtf8(suya)),
                  QDateTime(QDate(2024, 3, 5), QTime(7, 9)))
            << suya;
    for (const char* otra :
         {"impuest-20240305-0709-fedcba9876543210.db", "impuest-20240305-0709.db",
          "impuest-20240305-0709-0123456789abcdef.db.tmp", "-20240305-0709-0123456789abcdef.db",
          "impuest-20241305-0709-0123456789abcdef.db"})
        EXPECT_FALSE(MomentoDeCopiaAutomatica(kIdentidad, QString::fromUtf8(otra)).isValid())
            << otra;
    EXPECT_FALSE(MomentoDeCopia(QStringLiteral("/x/impuest.db"),
                                QStringLiteral("impuest-20240305-0709-0123456789abcdef.db"))
                     .isValid())
        << "not a copy named as earlier versions did";
}

// ---- Pruning --------------------------------------------------------------------------------

// Copies at noon of the given days (and some at other hours); the rule keeps exactly the named.
struct CasoPoda {
    const char* caso;
    std::vector<QDateTime> copias;
    int diarias, semanales;
    std::vector<QDateTime> quedan;
};

QDateTime dia(int anio, int mes, int d, int hora = 12) {
    return QDateTime(QDate(anio, mes, d), QTime(hora, 0));
}

// Every day from `desde`, `n` days backwards.
std::vector<QDateTime> diasHaciaAtras(QDate desde, int n) {
    std::vector<QDateTime> v;
    for (int i = 0; i < n; ++i) v.push_back(QDateTime(desde.addDays(-i), QTime(12, 0)));
    return v;
}

TEST(CopiasAPodar, ConservaLoQueLaReglaNombra) {
    // 2024-06-12 is a Wednesday of ISO week 24.
    const QDate hoy(2024, 6, 12);
    std::vector<QDateTime> sesentaDias = diasHaciaAtras(hoy, 60);
    const std::vector<CasoPoda> casos = {
        {"nada que podar",
         {dia(2024, 6, 12), dia(2024, 6, 11)},
         7,
         4,
         {dia(2024, 6, 12), dia(2024, 6, 11)}},
        {"sesenta días seguidos: 7 días y 4 semanas",
         sesentaDias,
         7,
         4,
         {// June 6..12
          dia(2024, 6, 12), dia(2024, 6, 11), dia(2024, 6, 10), dia(2024, 6, 9), dia(2024, 6, 8),
          dia(2024, 6, 7), dia(2024, 6, 6),
          // the newest copy of each earlier week: 5 June (week 23), 2 June (22), 26 May (21),
          // 19 May (20)
          dia(2024, 6, 5), dia(2024, 6, 2), dia(2024, 5, 26), dia(2024, 5, 19)}},
        {"la más nueva de cada día",
         {dia(2024, 6, 12, 9), dia(2024, 6, 12, 18), dia(2024, 6, 11, 8), dia(2024, 6, 11, 7)},
         7,
         4,
         {dia(2024, 6, 12, 18), dia(2024, 6, 11, 8)}},
        {"días con copia, no días del calendario",
         {dia(2024, 6, 12), dia(2024, 5, 1), dia(2024, 4, 1), dia(2024, 1, 1)},
         2,
         1,
         {dia(2024, 6, 12), dia(2024, 5, 1), dia(2024, 4, 1)}},
        {"semana ISO que cruza el año",
         {dia(2025, 1, 10), dia(2024, 12, 31), dia(2024, 12, 30), dia(2024, 12, 29)},
         1,
         2,
         // 30 and 31 December 2024 are week 1 of 2025; 29 December is week 52 of 2024
         {dia(2025, 1, 10), dia(2024, 12, 31), dia(2024, 12, 29)}},
        {"sin diarias, solo semanas",
         {dia(2024, 6, 12), dia(2024, 6, 11), dia(2024, 6, 3), dia(2024, 5, 1)},
         0,
         2,
         {dia(2024, 6, 12), dia(2024, 6, 3)}},
        {"sin semanales, solo días",
         {dia(2024, 6, 12), dia(2024, 6, 11), dia(2024, 6, 3)},
         2,
         0,
         {dia(2024, 6, 12), dia(2024, 6, 11)}},
        {"cero y cero no borra nada",
         {dia(2024, 6, 12), dia(2024, 6, 11), dia(2020, 1, 1)},
         0,
         0,
         {dia(2024, 6, 12), dia(2024, 6, 11), dia(2020, 1, 1)}},
        {"ninguna copia", {}, 7, 4, {}},
    };
    const QString base = QStringLiteral("/d/impuest.db");
    for (const CasoPoda& c : casos) {
        std::vector<CopiaFechada> copias;
        for (const QDateTime& m : c.copias) copias.push_back({NombreCopia(base, m), m});
        std::vector<QString> esperadas;
        for (const CopiaFechada& copia : copias)
            if (std::find(c.quedan.begin(), c.quedan.end(), copia.momento) == c.quedan.end())
                esperadas.push_back(copia.nombre);
        std::vector<QString> borradas = CopiasAPodar(copias, c.diarias, c.semanales);
        std::sort(esperadas.begin(), esperadas.end());
        std::sort(borradas.begin(), borradas.end());
        EXPECT_EQ(borradas, esperadas) << c.caso;
    }
}

// Starts over simulated dates: one copy a day at most, the rule applied each time, other
// databases' copies (one of a database with the same file name among them) and other files left
// alone.
TEST_F(Copias, LasCopiasAutomaticasSiguenLosDiasDelPrograma) {
    const QString carpeta = ruta("copias");
    QDir().mkpath(carpeta);
    for (const char* ajeno :
         {"otra-20200101-1200.db", "notas.txt", "impuest-20240201-0930-fedcba9876543210.db"}) {
        QFile f(carpeta + QLatin1Char('/') + QLatin1String(ajeno));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QDate inicio(2024, 1, 26);
    for (int d = 0; d < 45; ++d) {
        const QDateTime ahora(inicio.addDays(d), QTime(9, 30));
        const ResultadoAutomatica r =
            CopiaAutomatica(base(), kIdentidad, kClave, carpeta, ahora, 7, 4);
        EXPECT_EQ(QFileInfo(r.creada).fileName(), NombreCopiaAutomatica(base(), kIdentidad, ahora));
        // A second start the same day makes nothing.
        EXPECT_TRUE(CopiaAutomatica(base(), kIdentidad, kClave, carpeta, ahora.addSecs(3600), 7, 4)
                        .creada.isEmpty());
    }
    QStringList esperadas = {QStringLiteral("notas.txt"), QStringLiteral("otra-20200101-1200.db"),
                             QStringLiteral("impuest-20240201-0930-fedcba9876543210.db")};
    // The last start was on 10 March 2024 (a Sunday, week 10): 4..10 March, then the newest of
    // weeks 9, 8, 7 and 6: 3 March, 25, 18 and 11 February.
    for (const QDate& d :
         {QDate(2024, 3, 10), QDate(2024, 3, 9), QDate(2024, 3, 8), QDate(2024, 3, 7),
          QDate(2024, 3, 6), QDate(2024, 3, 5), QDate(2024, 3, 4), QDate(2024, 3, 3),
          QDate(2024, 2, 25), QDate(2024, 2, 18), QDate(2024, 2, 11)})
        esperadas << NombreCopiaAutomatica(base(), kIdentidad, QDateTime(d, QTime(9, 30)));
    esperadas.sort();
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden, QDir::Name), esperadas);
    EXPECT_EQ(modo(carpeta), 0700u);
    auto copia =
        abrir(carpeta + QLatin1Char('/') +
              NombreCopiaAutomatica(base(), kIdentidad, dia(2024, 2, 11, 9).addSecs(1800)));
    EXPECT_NO_THROW(ComprobarCopia(*copia));
}

// Copies named as earlier versions named them (after the database file alone) keep their names
// and go by the same rule, among the database's new ones: none of them counts as today's, and
// once the new ones fill the days and weeks the rule keeps, they are gone.
TEST_F(Copias, LasCopiasDeVersionesAnterioresSeVanPorLaMismaRegla) {
    const QString carpeta = ruta("copias");
    QDir().mkpath(carpeta);
    QStringList anteriores;
    for (int d = 0; d < 10; ++d)
        anteriores << NombreCopia(base(), QDateTime(QDate(2024, 1, 17).addDays(d), QTime(8, 0)));
    const QString deOtroNombre = QStringLiteral("otra-20240120-0800.db");
    for (const QString& nombre : anteriores + QStringList{deOtroNombre})
        QFile(carpeta + QLatin1Char('/') + nombre).open(QIODevice::WriteOnly);
    const auto quedan = [&] {
        QStringList q;
        for (const QString& nombre : anteriores)
            if (QFileInfo::exists(carpeta + QLatin1Char('/') + nombre)) q << nombre;
        return q;
    };

    // 26 January: the earlier copy of that morning is not this database's copy of the day.
    const QDateTime primero(QDate(2024, 1, 26), QTime(9, 30));
    EXPECT_FALSE(
        CopiaAutomatica(base(), kIdentidad, kClave, carpeta, primero, 7, 4).creada.isEmpty());
    // The 7 days kept: 26 January (the new copy, the newest of that day) and the earlier copies
    // of 20..25 January; then the newest of ISO week 3 before those days (19 January).
    EXPECT_EQ(quedan(), (QStringList{anteriores[2], anteriores[3], anteriores[4], anteriores[5],
                                     anteriores[6], anteriores[7], anteriores[8]}));
    for (int d = 1; d < 40; ++d)
        CopiaAutomatica(base(), kIdentidad, kClave, carpeta, primero.addDays(d), 7, 4);
    EXPECT_EQ(quedan(), QStringList{});
    EXPECT_TRUE(QFileInfo::exists(carpeta + QLatin1Char('/') + deOtroNombre));
}

// A copy killed in its middle leaves its hidden temporary file, as large as the database: the
// next start's automatic copy removes those of this database, and no other file.
// (Its own by its identity, and those an earlier version left by the database file's name; not
// those of a database with the same file name.)
TEST_F(Copias, LaCopiaAutomaticaQuitaLoQueDejoUnaCopiaCortada) {
    const QString carpeta = ruta("copias");
    QDir().mkpath(carpeta);
    const QStringList cortadas = {
        QStringLiteral(".impuest-20240611-0930-0123456789abcdef.db.k3j4h5.copia"),
        QStringLiteral(".impuest-20240611-0930-0123456789abcdef.db.k3j4h5.copia-journal"),
        QStringLiteral(".impuest-20240611-0930.db.k3j4h5.copia"),
        QStringLiteral(".impuest-20240611-0930.db.k3j4h5.copia-journal")};
    const QStringList ajenas = {
        QStringLiteral(".impuest-20240611-0930-fedcba9876543210.db.k3j4h5.copia"),
        QStringLiteral(".otra-20240611-0930.db.k3j4h5.copia"),
        QStringLiteral(".impuest-notas.copia"), QStringLiteral(".oculto")};
    for (const QString& nombre : cortadas + ajenas) {
        QFile f(carpeta + QLatin1Char('/') + nombre);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto ocultos = [&] {
        QStringList v = QDir(carpeta).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        v.sort();
        return v;
    };
    // With no automatic copies nothing is deleted, those files either.
    CopiaAutomatica(base(), kIdentidad, kClave, carpeta, dia(2024, 6, 12), 0, 0);
    QStringList todas = cortadas + ajenas;
    todas.sort();
    EXPECT_EQ(ocultos(), todas);

    CopiaAutomatica(base(), kIdentidad, kClave, carpeta, dia(2024, 6, 12), 7, 4);
    QStringList quedan = ajenas;
    quedan.sort();
    EXPECT_EQ(ocultos(), quedan);
    EXPECT_TRUE(QFileInfo::exists(carpeta + QLatin1Char('/') +
                                  NombreCopiaAutomatica(base(), kIdentidad, dia(2024, 6, 12))));
}

TEST_F(Copias, CeroDiariasYCeroSemanalesNoCopiaNiBorra) {
    const QString carpeta = ruta("copias");
    QDir().mkpath(carpeta);
    const QString vieja = carpeta + QStringLiteral("/impuest-20200101-1200.db");
    QFile(vieja).open(QIODevice::WriteOnly);
    const ResultadoAutomatica r =
        CopiaAutomatica(base(), kIdentidad, kClave, carpeta, dia(2024, 6, 12), 0, 0);
    EXPECT_TRUE(r.creada.isEmpty());
    EXPECT_TRUE(r.borradas.empty());
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{QFileInfo(vieja).fileName()});
}

// ---- Restore --------------------------------------------------------------------------------

TEST_F(Copias, RestaurarReemplazaLaBaseYGuardaLaAnterior) {
    {
        auto db = abrir(base());
        agregarContribuyente(*db, QStringLiteral("ACTUAL"));
    }
    const QString copia = copiaCon("copia.db", 0);
    {
        auto db = abrir(copia);
        agregarContribuyente(*db, QStringLiteral("ZETA"));
        agregarContribuyente(*db, QStringLiteral("ALFA"));
        agregarDeclaracion(*db, "2023", "12");
        agregarDeclaracion(*db, "2024", "02");
        agregarDeclaracion(*db, "2024", "03", 1);  // provisional: not a return
    }
    const QByteArray bytesCopia = contenidoArchivo(copia);
    const QByteArray bytesActual = contenidoArchivo(base());
    QString guardada;
    {
        Restauracion r(base(), copia, kClave, kClave);
        EXPECT_EQ(r.resumen().contribuyentes,
                  (QStringList{QStringLiteral("ALFA"), QStringLiteral("ZETA")}));
        EXPECT_EQ(r.resumen().declaraciones, 2);
        EXPECT_EQ(r.resumen().ultimoPeriodo, QStringLiteral("02/2024"));
        EXPECT_EQ(r.resumen().fecha, QFileInfo(copia).lastModified());
        EXPECT_EQ(contenidoArchivo(base()), bytesActual) << "nothing changes before aplicar()";
        guardada = r.aplicar(QDateTime(QDate(2024, 6, 12), QTime(10, 11, 12)));
    }
    EXPECT_EQ(guardada, ruta("impuest-20240612-101112.antes.db"));
    EXPECT_EQ(contenidoArchivo(guardada), bytesActual);
    EXPECT_EQ(contenidoArchivo(copia), bytesCopia) << "the chosen file is never written";
    auto db = abrir(base());
    EXPECT_EQ(contar(*db, "SELECT count(*) FROM CMD WHERE CMD_Contribuyente = 'ALFA'"), 1);
    EXPECT_EQ(contar(*db, "SELECT count(*) FROM CMD WHERE CMD_Contribuyente = 'ACTUAL'"), 0);
    EXPECT_EQ(archivos(), (QStringList{QStringLiteral("copia.db"),
                                       QStringLiteral("impuest-20240612-101112.antes.db"),
                                       QStringLiteral("impuest.db")}));
}

// The lock goes with the file: taken on the checked copy before it takes the working file's name,
// it holds the restored file by every path; the previous file, under its kept name, is let go
// with the previous lock.
TEST_F(Copias, ElBloqueoSigueAlArchivoRestaurado) {
    const QString copia = copiaCon("copia.db", 2);
    auto anterior = std::make_unique<BloqueoBase>(base());
    Restauracion r(base(), copia, kClave, kClave);
    const QString guardada = r.aplicar(dia(2024, 6, 12));
    std::unique_ptr<BloqueoBase> nuevo = r.tomarBloqueo();
    ASSERT_TRUE(nuevo);
    EXPECT_TRUE(nuevo->esDe(base()));
    EXPECT_FALSE(anterior->esDe(base()));
    EXPECT_TRUE(anterior->esDe(guardada));
    ASSERT_TRUE(QFile::link(base(), ruta("enlace.db")));
    ASSERT_EQ(::link(QFile::encodeName(base()).constData(),
                     QFile::encodeName(ruta("otro-nombre.db")).constData()),
              0);
    for (const QString& camino : {base(), ruta("enlace.db"), ruta("otro-nombre.db")})
        EXPECT_THROW(BloqueoBase{camino}, BaseEnUso) << camino.toStdString();
    anterior.reset();
    EXPECT_NO_THROW(BloqueoBase{guardada});
    EXPECT_THROW(BloqueoBase{base()}, BaseEnUso);
}

TEST_F(Copias, UnaCopiaConOtraClaveSeRestauraConLaClaveQueSeEscribe) {
    const QString copia = copiaCon("ajena.db", 3, QStringLiteral("la-otra"));
    try {
        Restauracion r(base(), copia, kClave, kClave);
        ADD_FAILURE() << "opened with the wrong key";
    } catch (const CopiaRechazada& e) {
        EXPECT_EQ(e.motivo(), Motivo::Clave);
    }
    Restauracion r(base(), copia, kClave, QStringLiteral("la-otra"));
    EXPECT_EQ(r.resumen().contribuyentes.size(), 3);
    r.aplicar(dia(2024, 6, 12));
    auto db = abrir(base());  // the working file's key
    EXPECT_NO_THROW(ComprobarCopia(*db));
    EXPECT_EQ(contar(*db, "SELECT count(*) FROM CMD"), 3);
}

TEST_F(Copias, UnaCopiaDeVersionAnteriorSeActualiza) {
    const QString copia = ruta("vieja.db");
    CrearBaseNueva(copia, kClave, 1);
    Restauracion r(base(), copia, kClave, kClave);
    r.aplicar(dia(2024, 6, 12));
    auto db = abrir(base());
    EXPECT_EQ(LeerVersionEsquema(*db), VersionEsquema());
    auto vieja = abrir(copia);
    EXPECT_EQ(LeerVersionEsquema(*vieja), 1) << "the chosen file itself is not upgraded";
}

// Each bad copy is refused with its reason, and nothing in the folder changes.
TEST_F(Copias, UnaCopiaQueNoPasaLosControlesNoCambiaNada) {
    struct Caso {
        const char* caso;
        std::function<QString()> preparar;
        Motivo motivo;
    };
    const std::vector<Caso> casos = {
        {"dañada en el medio",
         [&] {
             const QString r = copiaCon("danada.db", 0);
             QFile f(r);
             f.open(QIODevice::ReadWrite);
             f.seek(f.size() / 2);
             f.write(QByteArray(64, '\x5a'));
             return r;
         },
         Motivo::Danada},
        {"otra clave", [&] { return copiaCon("ajena.db", 1, QStringLiteral("la-otra")); },
         Motivo::Clave},
        {"esquema más nuevo",
         [&] {
             const QString r = copiaCon("nueva.db", 0);
             abrir(r)->exec(QStringLiteral("PRAGMA user_version = %1")
                                .arg(VersionEsquema() + 1)
                                .toUtf8()
                                .constData());
             return r;
         },
         Motivo::Posterior},
        {"archivo vacío",
         [&] {
             QFile(ruta("vacia.db")).open(QIODevice::WriteOnly);
             return ruta("vacia.db");
         },
         Motivo::Vacia},
        {"SQLite sin cifrar",
         [&] {
             const QString r = ruta("plana.db");
             sqlite3* db = nullptr;
             sqlite3_open(QFile::encodeName(r).constData(), &db);
             sqlite3_exec(db, "CREATE TABLE CMD (x); INSERT INTO CMD VALUES (1)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
             return r;
         },
         Motivo::NoEsDelPrograma},
        {"cifrada pero sin las tablas",
         [&] {
             const QString r = ruta("otra-cosa.db");
             Database::create(r, kClave)->exec("CREATE TABLE CMD (x)");
             return r;
         },
         Motivo::NoEsDelPrograma},
        {"la base abierta misma", [&] { return base(); }, Motivo::EsLaBaseAbierta},
        // What an interrupted copy to a USB stick leaves: the key opens its first page, but
        // the file ends before its header's count of pages.
        {"cortada a la mitad",
         [&] {
             const QString r = copiaCon("cortada.db", 40);
             QFile f(r);
             f.resize(f.size() / 2);
             return r;
         },
         Motivo::Incompleta},
    };
    for (const Caso& c : casos) {
        const QString copia = c.preparar();
        const QStringList antes = archivos();
        const QByteArray base0 = contenidoArchivo(base());
        const QByteArray copia0 = contenidoArchivo(copia);
        try {
            Restauracion r(base(), copia, kClave, kClave);
            ADD_FAILURE() << c.caso << ": accepted";
        } catch (const CopiaRechazada& e) {
            EXPECT_EQ(e.motivo(), c.motivo) << c.caso << ": " << e.what();
        }
        EXPECT_EQ(archivos(), antes) << c.caso;
        EXPECT_EQ(contenidoArchivo(base()), base0) << c.caso;
        EXPECT_EQ(contenidoArchivo(copia), copia0) << c.caso;
    }
}

// While it lives, no file this process writes grows past `limite` bytes (the write fails with
// EFBIG instead): a restore that would copy an endless device stops there instead of filling the
// disk.
class LimiteDeArchivos {
  public:
    explicit LimiteDeArchivos(rlim_t limite) {
        ::getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit r = antes_;
        r.rlim_cur = std::min(limite, antes_.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~LimiteDeArchivos() {
        ::setrlimit(RLIMIT_FSIZE, &antes_);
        ::signal(SIGXFSZ, senal_);
    }
    LimiteDeArchivos(const LimiteDeArchivos&) = delete;
    LimiteDeArchivos& operator=(const LimiteDeArchivos&) = delete;

  private:
    rlimit antes_{};
    sighandler_t senal_;
};

// The restore of `copia`, on a thread of its own; what it refused the copy for, or nothing when
// it took it. A restore still running after a generous wait (one blocked on a pipe) is a failure,
// and the pipe is given a writer that leaves at once, so that the thread ends.
std::optional<Motivo> restaurarSinColgarse(const QString& base, const QString& copia,
                                           const QString& tuberia = {}) {
    std::future<std::optional<Motivo>> hecho = std::async(std::launch::async, [&] {
        try {
            Restauracion r(base, copia, kClave, kClave);
            return std::optional<Motivo>();
        } catch (const CopiaRechazada& e) {
            return std::optional<Motivo>(e.motivo());
        }
    });
    if (hecho.wait_for(std::chrono::seconds(15)) != std::future_status::ready) {
        ADD_FAILURE() << copia.toStdString() << ": the restore hangs";
        while (hecho.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            const int fd = ::open(QFile::encodeName(tuberia).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            hecho.wait_for(std::chrono::milliseconds(50));
        }
    }
    return hecho.get();
}

// A link to an endless device, a pipe nobody writes, a folder: refused for what they are before
// anything reads them (the device filled the disk, the pipe hung the window).
TEST_F(Copias, LoQueNoEsUnArchivoSeRechazaSinLeerlo) {
    const QString tuberia = ruta("tuberia.db");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("carpeta.db")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ruta("cero.db")));
    ASSERT_TRUE(QFile::link(tuberia, ruta("enlace-a-tuberia.db")));
    ASSERT_TRUE(QFile::link(ruta("carpeta.db"), ruta("enlace-a-carpeta.db")));
    const LimiteDeArchivos limite(64 << 20);
    const QByteArray antes = contenidoArchivo(base());
    const QStringList archivosAntes = archivos();
    for (const char* nombre :
         {"cero.db", "tuberia.db", "enlace-a-tuberia.db", "carpeta.db", "enlace-a-carpeta.db"}) {
        SCOPED_TRACE(nombre);
        EXPECT_EQ(restaurarSinColgarse(base(), ruta(nombre), tuberia), Motivo::NoEsArchivo);
        EXPECT_EQ(contenidoArchivo(base()), antes);
        EXPECT_EQ(archivos(), archivosAntes);
    }
}

// A copy larger than the free space beside the database is refused before a byte is written:
// the working copy would fill the database's own disk.
TEST_F(Copias, UnaCopiaQueNoCabeEnElDiscoSeRechazaSinEscribirla) {
    struct statvfs disco {};
    ASSERT_EQ(::statvfs(QFile::encodeName(dir.path()).constData(), &disco), 0);
    const qint64 libre = qint64(disco.f_bavail) * qint64(disco.f_frsize);
    const QString enorme = ruta("enorme.db");
    {
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenidoArchivo(copiaCon("chica.db", 1)));
        ASSERT_TRUE(f.resize(libre + (qint64(1) << 30)));  // sparse: it takes no room itself
    }
    const LimiteDeArchivos limite(rlim_t(std::min<qint64>(64 << 20, libre / 4)));
    const QStringList antes = archivos();
    EXPECT_EQ(restaurarSinColgarse(base(), enorme), Motivo::SinEspacio);
    EXPECT_EQ(archivos(), antes);
}

// A copy in WAL mode keeps its last saves in the log beside it: restored with it, they are there,
// and the restored file is in the program's own mode again.
TEST_F(Copias, UnaCopiaConSuRegistroWalSeRestauraConLoQueTiene) {
    const QString copia = ruta("copia-wal.db");
    {
        const QString origen = copiaCon("origen.db", 0);
        auto db = abrir(origen);
        db->exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0");
        agregarContribuyente(*db, QStringLiteral("EN EL ARCHIVO"));
        db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
        agregarContribuyente(*db, QStringLiteral("EN EL REGISTRO"));
        // The files as a copy taken while that program ran holds them.
        ASSERT_TRUE(QFile::copy(origen, copia));
        ASSERT_TRUE(QFile::copy(origen + QStringLiteral("-wal"), copia + QStringLiteral("-wal")));
    }
    {
        Restauracion r(base(), copia, kClave, kClave);
        EXPECT_EQ(r.resumen().contribuyentes,
                  (QStringList{QStringLiteral("EN EL ARCHIVO"), QStringLiteral("EN EL REGISTRO")}));
        r.aplicar(dia(2024, 6, 12));
    }
    EXPECT_FALSE(QFileInfo::exists(base() + QStringLiteral("-wal")));
    auto db = abrir(base());
    EXPECT_EQ(contar(*db, "SELECT count(*) FROM CMD WHERE CMD_Contribuyente = 'EN EL REGISTRO'"),
              1);
    Statement modo = db->prepare("PRAGMA journal_mode");
    ASSERT_TRUE(modo.step());
    EXPECT_EQ(modo.text(0), QStringLiteral("delete"));
    EXPECT_NO_THROW(ComprobarCopia(*db));
    for (const QString& f : archivos())
        EXPECT_FALSE(f.startsWith(QLatin1String(".impuest.db.restaurar"))) << f.toStdString();
}

// A copy taken in the middle of a save holds the save's journal beside it: the file alone holds
// half a save. Restored with its journal, the save is undone and the copy is whole.
TEST_F(Copias, UnaCopiaConSuDiarioSeRestauraConLaGrabacionDeshecha) {
    const QString copia = ruta("copia-a-medias.db");
    {
        const QString origen = copiaCon("origen.db", 3);
        auto db = abrir(origen);
        // A small cache: the save writes its pages into the file before it ends.
        db->exec("PRAGMA cache_size = 10");
        Transaction grabacion(*db);
        for (int i = 0; i < 400; ++i)
            db->prepare(
                  "INSERT INTO CMD (CMD_Contribuyente, CMD_Domicilio) VALUES ('A MEDIAS', ?1)")
                .bindAll(QString(300, QLatin1Char('x')))
                .run();
        ASSERT_GT(QFileInfo(origen + QStringLiteral("-journal")).size(), 0);
        ASSERT_TRUE(QFile::copy(origen, copia));
        ASSERT_TRUE(
            QFile::copy(origen + QStringLiteral("-journal"), copia + QStringLiteral("-journal")));
    }
    {
        Restauracion r(base(), copia, kClave, kClave);
        EXPECT_EQ(r.resumen().contribuyentes.size(), 3);
        r.aplicar(dia(2024, 6, 12));
    }
    auto db = abrir(base());
    EXPECT_EQ(contar(*db, "SELECT count(*) FROM CMD"), 3);
    EXPECT_NO_THROW(ComprobarCopia(*db));
    for (const QString& f : archivos())
        EXPECT_FALSE(f.startsWith(QLatin1String(".impuest.db.restaurar"))) << f.toStdString();
}

// The unique index of the CUITs made to disagree with its table the way a damaged file would: the
// index set aside (a WHERE no row meets) while the table changes, then given back.
void desacoplarIndiceDeCuits(const QString& ruta, const char* cambio) {
    const QString propio = QStringLiteral("WHERE TRIM(CMD_NumRef) <> ''''");
    const auto reemplazar = [&](const QString& de, const QString& a) {
        auto db = Database::open(ruta, kClave);
        db->exec(QStringLiteral("PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                "replace(sql, '%1', '%2') WHERE name = 'CMD_NumRef_unico'")
                     .arg(de, a)
                     .toUtf8()
                     .constData());
    };
    reemplazar(propio, QStringLiteral("WHERE 0"));
    Database::open(ruta, kClave)->exec(cambio);
    reemplazar(QStringLiteral("WHERE 0"), propio);
}

// The quick check reads the index's pages but not what they hold: an index of the CUITs that
// disagrees with its table is found by its own check, and such a copy is not restored.
TEST_F(Copias, UnaCopiaConElIndiceDeCuitsDesacopladoSeRechaza) {
    const struct Caso {
        const char* caso;
        const char* cambio;
    } casos[] = {
        {"un CUIT cambiado",
         "UPDATE CMD SET CMD_NumRef = '20-99999999-1' WHERE rowid = (SELECT min(rowid) FROM CMD)"},
        {"un CUIT repetido",
         "INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) SELECT 'OTRO', CMD_NumRef FROM CMD "
         "LIMIT 1"},
        {"una fila sin su entrada",
         "INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES ('NUEVO', '20-88888888-1')"},
        {"una entrada sin su fila", "DELETE FROM CMD WHERE rowid = (SELECT min(rowid) FROM CMD)"},
    };
    for (const Caso& c : casos) {
        const QString copia = copiaCon("desacoplada.db", 3);
        desacoplarIndiceDeCuits(copia, c.cambio);
        {
            auto db = abrir(copia);
            Statement rapido = db->prepare("PRAGMA quick_check");
            ASSERT_TRUE(rapido.step());
            EXPECT_EQ(rapido.text(0), QStringLiteral("ok"))
                << c.caso << ": not for the quick check";
            try {
                ComprobarIndicesUnicos(*db);
                ADD_FAILURE() << c.caso << ": passed";
            } catch (const CopiaRechazada& e) {
                EXPECT_EQ(e.motivo(), Motivo::Danada) << c.caso << ": " << e.what();
            }
        }
        const QStringList antes = archivos();
        const QByteArray base0 = contenidoArchivo(base());
        try {
            Restauracion r(base(), copia, kClave, kClave);
            ADD_FAILURE() << c.caso << ": restored";
        } catch (const CopiaRechazada& e) {
            EXPECT_EQ(e.motivo(), Motivo::Danada) << c.caso << ": " << e.what();
        }
        EXPECT_EQ(archivos(), antes) << c.caso;
        EXPECT_EQ(contenidoArchivo(base()), base0) << c.caso;
        QFile::remove(copia);
    }
    // A sound copy passes.
    auto sana = abrir(copiaCon("sana.db", 3));
    EXPECT_NO_THROW(ComprobarIndicesUnicos(*sana));
}

// A copy larger than the size up to which the full integrity check runs gets the quick check and
// the reading of every text side by side, each on its own connection: a sound one is restored,
// and each bad one is still refused with its reason.
TEST_F(Copias, UnaCopiaGrandeSeCompruebaEnParalelo) {
    const struct Caso {
        const char* caso;
        std::function<void(const QString&)> danar;
        std::optional<Motivo> motivo;
    } casos[] = {
        {"sana", [](const QString&) {}, std::nullopt},
        {"un texto largo",
         [](const QString& r) {
             Database::open(r, kClave)
                 ->prepare("UPDATE CMD SET CMD_Contribuyente = ?1")
                 .bindAll(QString(5000, QLatin1Char('X')))
                 .run();
         },
         Motivo::TextoLargo},
        // Past the first page (4 KB): one that fails its authentication there is no database
        // with that key to the engine.
        {"dañada al principio",
         [](const QString& r) {
             QFile f(r);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(4 * 1024 + 100);
             f.write(QByteArray(64, '\x5a'));
         },
         Motivo::Danada},
        {"dañada en su primera página",
         [](const QString& r) {
             QFile f(r);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(3 * 1024 + 100);
             f.write(QByteArray(64, '\x5a'));
         },
         Motivo::Clave},
        {"el índice de CUITs desacoplado",
         [](const QString& r) {
             desacoplarIndiceDeCuits(r,
                                     "DELETE FROM CMD WHERE rowid = (SELECT min(rowid) FROM CMD)");
         },
         Motivo::Danada},
    };
    const QString grande = copiaCon("grande.db", 3);
    {
        // Past the full check's size: freed pages stay in the file.
        auto db = abrir(grande);
        db->exec(
            "CREATE TABLE relleno (x); INSERT INTO relleno VALUES (zeroblob(52000000)); "
            "DROP TABLE relleno");
    }
    ASSERT_GT(QFileInfo(grande).size(), 50 * 1000 * 1000);
    for (const Caso& c : casos) {
        const QString copia = ruta("copia-grande.db");
        ASSERT_TRUE(QFile::copy(grande, copia));
        c.danar(copia);
        try {
            Restauracion r(base(), copia, kClave, kClave);
            EXPECT_FALSE(c.motivo) << c.caso << ": restored";
            EXPECT_EQ(r.resumen().contribuyentes.size(), 3) << c.caso;
        } catch (const CopiaRechazada& e) {
            ASSERT_TRUE(c.motivo) << c.caso << ": " << e.what();
            EXPECT_EQ(e.motivo(), *c.motivo) << c.caso << ": " << e.what();
        }
        QFile::remove(copia);
    }
}

TEST_F(Copias, UnaRestauracionInterrumpidaSeDeshaceOSeTermina) {
    const QString copia = copiaCon("copia.db", 2);
    const QByteArray actual = contenidoArchivo(base());
    // Stopped after the journal and the second name, before the rename: undone.
    {
        Restauracion r(base(), copia, kClave, kClave);
        QFile diario(Restauracion::rutaDiario(base()));
        ASSERT_TRUE(diario.open(QIODevice::WriteOnly));
        diario.write("impuest-20240612-101112.antes.db");
        diario.close();
        ASSERT_TRUE(
            QFile::link(base(), ruta("impuest-20240612-101112.antes.db")) ||
            ::link(QFile::encodeName(base()).constData(),
                   QFile::encodeName(ruta("impuest-20240612-101112.antes.db")).constData()) == 0);
        ASSERT_TRUE(QFile::copy(Restauracion::rutaTemporal(base()), ruta("guardada")));
    }
    // The object's end removed its copy; put it back as a killed program would have left it.
    ASSERT_TRUE(QFile::rename(ruta("guardada"), Restauracion::rutaTemporal(base())));
    TerminarRestauracion(base());
    EXPECT_EQ(contenidoArchivo(base()), actual);
    EXPECT_EQ(archivos(), (QStringList{QStringLiteral("copia.db"), QStringLiteral("impuest.db")}));

    // Stopped after the rename: only the journal is left, and it goes.
    {
        Restauracion r(base(), copia, kClave, kClave);
        r.aplicar(dia(2024, 6, 12));
    }
    QFile diario(Restauracion::rutaDiario(base()));
    ASSERT_TRUE(diario.open(QIODevice::WriteOnly));
    diario.write("impuest-20240612-120000.antes.db");
    diario.close();
    const QByteArray restaurada = contenidoArchivo(base());
    TerminarRestauracion(base());
    EXPECT_EQ(contenidoArchivo(base()), restaurada);
    EXPECT_EQ(archivos(), (QStringList{QStringLiteral("copia.db"),
                                       QStringLiteral("impuest-20240612-120000.antes.db"),
                                       QStringLiteral("impuest.db")}));
}

// ---- Killed at any moment -------------------------------------------------------------------

// Run by the kill test in a process of its own (ORVE_COPIAS_HIJO names the folder): takes
// copies and restores them in a loop until it is killed.
TEST(CopiasHijo, CopiaYRestauraSinFin) {
    const QByteArray carpeta = qgetenv("ORVE_COPIAS_HIJO");
    if (carpeta.isEmpty()) GTEST_SKIP() << "run by the kill test only";
    const QDir dir(QString::fromUtf8(carpeta));
    const QString base = dir.filePath(QStringLiteral("impuest.db"));
    // One byte in "pasos" for every step done, so the test can choose after which one to kill.
    QFile pasos(dir.filePath(QStringLiteral("pasos")));
    pasos.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (int vuelta = 0;; ++vuelta) {
        TerminarRestauracion(base);
        const QString destino = dir.filePath(QStringLiteral("copia-%1.db").arg(vuelta % 2));
        CrearCopia(base, kClave, destino);
        pasos.write("c");
        Restauracion r(base, dir.filePath(QStringLiteral("otra.db")), kClave, kClave);
        const QString guardada = r.aplicar(QDateTime::currentDateTime().addSecs(vuelta));
        QFile::remove(guardada);
        pasos.write("r");
    }
}

TEST_F(Copias, MatarloEnCualquierMomentoDejaLaBaseUsable) {
    const QString otra = copiaCon("otra.db", 5);
    {
        auto db = abrir(base());
        agregarContribuyente(*db, QStringLiteral("ACTUAL"));
    }
    const int kVueltas = 25;
    for (int i = 0; i < kVueltas; ++i) {
        // Killed once it has done a chosen number of steps: wherever it stands in the next one
        // at that moment, which scheduling varies from round to round.
        test::matarHijoTrasPasos(QStringLiteral("CopiasHijo.CopiaYRestauraSinFin"),
                                 "ORVE_COPIAS_HIJO", dir.path(),
                                 QRandomGenerator::global()->bounded(4));
        if (HasFatalFailure()) return;

        // What the next start does, then the working file must be whole.
        TerminarRestauracion(base());
        auto db = abrir(base());
        EXPECT_NO_THROW(ComprobarCopia(*db)) << "round " << i;
        const int contribuyentes = contar(*db, "SELECT count(*) FROM CMD");
        EXPECT_TRUE(contribuyentes == 1 || contribuyentes == 5) << "round " << i;
        for (const QString& f : archivos())
            EXPECT_FALSE(f.endsWith(QLatin1String(".restaurar")) ||
                         f.endsWith(QLatin1String(".restauracion")))
                << "round " << i << ": " << f.toStdString();
    }
    (void)otra;
}

}  // namespace
}  // namespace orve::copias
