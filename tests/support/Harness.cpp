#include "support/Harness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

#include "db/Semilla.h"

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

void BaseTemporal::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    ruta_ = dir_.filePath(QStringLiteral("impuest.db"));
    ASSERT_TRUE(QFile::copy(plantillaSembrada(), ruta_));
    QFile::setPermissions(ruta_, QFile::ReadOwner | QFile::WriteOwner);
    EstablecerBaseDatos(Database::open(ruta_, QString::fromLatin1(kClavePrueba)));
    dialogos().limpiar();
}

void BaseTemporal::TearDown() {
    EstablecerBaseDatos(nullptr);
    dialogos().limpiar();
}

namespace {

void esperarModal(std::function<bool(QWidget*)> buscado, std::function<void(QWidget*)> accion,
                  int esperaMs) {
    auto* timer = new QTimer;
    auto restante = std::make_shared<int>(esperaMs);
    QObject::connect(timer, &QTimer::timeout, [timer, buscado, accion, restante] {
        if (QWidget* w = QApplication::activeModalWidget(); w && buscado(w)) {
            timer->stop();
            timer->deleteLater();
            accion(w);
            return;
        }
        *restante -= 10;
        if (*restante <= 0) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window opened";
        }
    });
    timer->start(10);
}

}  // namespace

bool esperarHasta(const std::function<bool()>& condicion, int ms) {
    QDeadlineTimer limite(ms);
    while (!condicion()) {
        if (limite.hasExpired()) return condicion();
        QTest::qWait(10);
    }
    return true;
}

void alAbrirModal(std::function<void(QWidget*)> accion, int esperaMs) {
    esperarModal([](QWidget*) { return true; }, std::move(accion), esperaMs);
}

void alAbrirModalDe(const QMetaObject& tipo, std::function<void(QWidget*)> accion, int esperaMs) {
    esperarModal([&tipo](QWidget* w) { return w->metaObject()->inherits(&tipo); },
                 std::move(accion), esperaMs);
}

}  // namespace orve::test
