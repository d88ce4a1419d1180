#include "support/Harness.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>
#include <stdexcept>

#include "db/EsquemaServidor.h"
#include "db/Semilla.h"
#include "db/ServerDatabase.h"
#include "support/ServidorPrueba.h"

namespace orve::test {

// The seeded template is shared by every test process of one build: it is made once (under a
// lock, as CTest runs tests in parallel) and made again when the test program is newer.
QString plantillaSembrada() {
    static const QString ruta = [] {
        const QString carpeta = QStringLiteral(ORVE_TEST_BIN_DIR);
        const QString p = carpeta + QStringLiteral("/plantilla-pruebas.db");
        QLockFile lock(p + QStringLiteral(".lock"));
        lock.setStaleLockTime(60000);
        lock.lock();
        const QFileInfo plantilla(p);
        const QFileInfo programa(QCoreApplication::applicationFilePath());
        if (!plantilla.exists() || plantilla.lastModified() < programa.lastModified()) {
            const QString nueva =
                p + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
            QFile::remove(nueva);
            CrearBaseNueva(nueva, QString::fromLatin1(kClavePrueba));
            QFile::remove(p);
            QFile::rename(nueva, p);
        }
        return p;
    }();
    return ruta;
}

QByteArray contenidoArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool pruebaEnServidor() {
    static const bool enServidor = qEnvironmentVariableIsSet("ORVE_PRUEBA_SERVIDOR");
    return enServidor;
}

namespace {

// The seeded server database each test's copy is made from, made once per process.
QString plantillaServidor() {
    static const QString nombre = [] {
        const QString n = QStringLiteral("plantilla_programa");
        CrearBaseServidor(*PgDatabase::connect({servidorCompartido().crearBase(n), {}, {}}));
        return n;
    }();
    return nombre;
}

// The database of the test running now, dropped when the next one is made.
QString& baseDeLaPrueba() {
    static QString nombre;
    return nombre;
}

void borrarBaseDeLaPrueba() {
    if (baseDeLaPrueba().isEmpty()) return;
    auto admin = servidorCompartido().conectarSocket();
    admin->exec(("DROP DATABASE IF EXISTS " + quoteIdentifier(baseDeLaPrueba()) + " WITH (FORCE)")
                    .toUtf8()
                    .constData());
    baseDeLaPrueba().clear();
}

}  // namespace

std::unique_ptr<Database> otraMesa(const QString& rutaBase) {
    if (pruebaEnServidor())
        return ServerDatabase::connect({rutaBase, QStringLiteral("otra-mesa"), {}});
    return Database::open(rutaBase, QString::fromLatin1(kClavePrueba));
}

QString instalarCopiaSembrada(const QTemporaryDir& carpeta) {
    if (pruebaEnServidor()) {
        static int n = 0;
        const QString plantilla = plantillaServidor();
        borrarBaseDeLaPrueba();
        baseDeLaPrueba() = QStringLiteral("prueba_%1").arg(++n);
        const QString uri = servidorCompartido().crearBase(baseDeLaPrueba(), plantilla);
        EstablecerBaseDatos(ServerDatabase::connect({uri, QStringLiteral("mesa-prueba"), {}}));
        return uri;
    }
    const QString ruta = carpeta.filePath(QStringLiteral("impuest.db"));
    if (!QFile::copy(plantillaSembrada(), ruta))
        throw std::runtime_error("could not copy the seeded database");
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    EstablecerBaseDatos(Database::open(ruta, QString::fromLatin1(kClavePrueba)));
    return ruta;
}

void BaseTemporal::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    ruta_ = instalarCopiaSembrada(dir_);
    dialogos().limpiar();
}

void BaseTemporal::TearDown() {
    EstablecerBaseDatos(nullptr);
    dialogos().limpiar();
}

bool esperarHasta(const std::function<bool()>& condicion, int plazoMs) {
    return QTest::qWaitFor(condicion, plazoMs);
}

void activar(QWidget* w) {
    QWidget* ventana = w->window();
    ventana->activateWindow();
    // The request reaches the application as a window system event.
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != ventana) {
        // No window manager gives it (offscreen, or Xvfb's before it acts), and a window shown
        // again after it was hidden is still the window system's focused one, so the request
        // changes nothing there: the application's own record is set, as a desktop's
        // activation would have set it. Qt 6.5 deprecated that call for programs, which must
        // leave activation to the window system; a test stands in for that system here.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(ventana);
        QT_WARNING_POP
    }
    EXPECT_EQ(QApplication::activeWindow(), ventana) << "the window never became the active one";
}

namespace {

// The watches of alAbrirModal still waiting for their window.
QList<QTimer*>& esperasPendientes() {
    static QList<QTimer*> esperas;
    return esperas;
}

void terminarEspera(QTimer* timer) {
    esperasPendientes().removeOne(timer);
    timer->stop();
    timer->deleteLater();
}

void esperarModal(std::function<bool(QWidget*)> buscado, std::function<void(QWidget*)> accion,
                  int plazoMs) {
    auto* timer = new QTimer;
    esperasPendientes().append(timer);
    const QDeadlineTimer plazo(plazoMs);
    QObject::connect(timer, &QTimer::timeout, [timer, buscado, accion, plazo] {
        QWidget* w = QApplication::activeModalWidget();
        // A modal window is shown before the window system makes it active, and its mnemonics
        // and keys reach it only once it is: on a busy machine that can take a while.
        if (w && buscado(w) && !w->isActiveWindow() && !plazo.hasExpired()) {
            w->activateWindow();
        } else if (w && buscado(w)) {
            terminarEspera(timer);
            accion(w);
        } else if (plazo.hasExpired()) {
            terminarEspera(timer);
            ADD_FAILURE() << "no modal window opened";
        }
    });
    timer->start(10);
}

}  // namespace

void alAbrirModal(std::function<void(QWidget*)> accion, int plazoMs) {
    esperarModal([](QWidget*) { return true; }, std::move(accion), plazoMs);
}

void alAbrirModalDe(const QMetaObject& tipo, std::function<void(QWidget*)> accion, int plazoMs) {
    esperarModal([&tipo](QWidget* w) { return w->metaObject()->inherits(&tipo); },
                 std::move(accion), plazoMs);
}

void terminarEsperasDeModal() {
    for (QTimer* timer : std::as_const(esperasPendientes())) {
        ADD_FAILURE() << "the test ended before the modal window it waited for opened";
        delete timer;
    }
    esperasPendientes().clear();
}

}  // namespace orve::test
