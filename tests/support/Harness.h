#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>

#include "db/BaseDatos.h"
#include "platform/RegionalSettings.h"
#include "support/ScriptedDialogs.h"

namespace orve::test {

// The key every test database is created and opened with (the test main sets ORVE_DB_KEY).
inline constexpr const char* kClavePrueba = "clave-de-prueba";

// Path of a seeded database made once per test process; copy it, never write to it.
QString plantillaSembrada();
// Copies the seeded database into `carpeta` as impuest.db (readable by the user only) and
// installs it as the shared connection. Returns its path.
QString instalarCopiaSembrada(const QTemporaryDir& carpeta);
// Whether this run puts the program's data on a server (ORVE_PRUEBA_SERVIDOR set): the shared
// connection of each test is then a database of its own on the test cluster, made from a seeded
// one, and instalarCopiaSembrada answers its address.
bool pruebaEnServidor();
// Another desk on the test's data (`rutaBase` from instalarCopiaSembrada): a second connection to
// the same file, or to the same server database.
std::unique_ptr<Database> otraMesa(const QString& rutaBase);

// A fresh copy of the seeded database, installed as the shared connection for one test.
// The scripted dialogs are cleared, so each test starts with no answers and no record.
class BaseTemporal : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    Database& db() { return *BaseDatos(); }
    QString rutaBase() const { return ruta_; }
    ScriptedDialogs& dialogs() { return dialogos(); }

  private:
    QTemporaryDir dir_;
    QString ruta_;
};

// The bytes of a file ("" when it cannot be read): to check that a refused file was left alone.
QByteArray contenidoArchivo(const QString& ruta);

// Regional settings for the duration of a scope (decimal ',' thousands '.' date '/' by default).
class RegionalFijo {
  public:
    explicit RegionalFijo(QChar decimal = QLatin1Char(','), QChar miles = QLatin1Char('.'),
                          QString fecha = QStringLiteral("/"))
        : settings_(decimal, miles, std::move(fecha)),
          previous_(RegionalSettings::install(&settings_)) {}
    ~RegionalFijo() { RegionalSettings::install(previous_); }

  private:
    RegionalSettings settings_;
    RegionalSettings* previous_;
};

// The child widget named `name` (its objectName); fails the test when there is none.
template <typename T = QWidget>
T* hijo(QObject* raiz, const QString& name) {
    T* w = raiz->findChild<T*>(name);
    if (!w) ADD_FAILURE() << "no widget named " << name.toStdString();
    return w;
}

// How long a test waits for what a working program does at once (a timer of the toolkit, a
// window opening, another thread or process reaching a point): far more than the most loaded
// machine needs, so only a fault reaches it. No test waits a fixed time.
inline constexpr int kPlazoMs = 30000;

// Processes events until `condicion` holds; false when the deadline passed first.
[[nodiscard]] bool esperarHasta(const std::function<bool()>& condicion, int plazoMs = kPlazoMs);

// Makes the window of `w` the active one, as the desktop does when the user clicks it or a dialog
// over it closes: keys and mnemonics reach only the active window, and offscreen there is no
// window manager to give activation back. It asks the window system first, and where that does
// not make it active at once, sets the application's record itself. Safe inside a callback of
// alAbrirModal: it deletes no object left for deletion.
void activar(QWidget* w);

// Runs `accion` on the next modal widget that opens (polls the event loop), so a test can drive
// a dialog the code under test shows with exec(). The test fails when none opened within the
// deadline or by the end of the test; an unused watch never outlives its test.
void alAbrirModal(std::function<void(QWidget*)> accion, int plazoMs = kPlazoMs);

// The same for the next modal window of type T, for code that opens a dialog over a window that
// is modal itself (a form shown with show() over a modal list).
void alAbrirModalDe(const QMetaObject& tipo, std::function<void(QWidget*)> accion,
                    int plazoMs = kPlazoMs);
template <typename T>
void alAbrirModal(std::function<void(T*)> accion, int plazoMs = kPlazoMs) {
    alAbrirModalDe(
        T::staticMetaObject, [accion](QWidget* w) { accion(static_cast<T*>(w)); }, plazoMs);
}

// Called by the test main when a test ends: drops the watches of alAbrirModal still waiting,
// failing the test for each.
void terminarEsperasDeModal();

// Processes pending events (focus changes, queued timers).
inline void procesarEventos() {
    QApplication::processEvents();
    QApplication::processEvents();
}

}  // namespace orve::test

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}
