#pragma once

// Guion: a user's road through code that opens modal windows (exec) and so holds the test's own
// call until they close. Each step waits for its condition, then acts; an action may open a
// modal window and stay inside it while the following steps go on. Nothing waits a fixed time.
//
//   test::Guion guion(60000);               // the whole road within a minute
//   guion.paso("el login", [] { return activa<frmlogin>(); }, [] { escribir("ADMIN"); });
//   guion.iniciar();
//   auto principal = Arrancar();            // the steps run meanwhile
//   ASSERT_TRUE(guion.esperar()) << guion.pendiente();
//
// Past its deadline a road fails the test, naming the step it waited for, and rejects every
// modal dialog still open, so the code under test returns.
//
// On the offscreen platform it also stands in for the desktop's window manager, which that
// platform lacks: when the active window has gone (a dialog closed), the window left on top -
// the innermost modal one, else a visible window of the program - is activated, and takes the
// keys again. On a real display the window manager's own choices stand.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

namespace orve::test {

class Guion : public QObject {
  public:
    explicit Guion(int limiteMs);

    void paso(const QString& nombre, std::function<bool()> listo, std::function<void()> accion);
    void iniciar();
    // Every step has acted (or the road failed).
    bool terminado() const;
    bool fallido() const { return fallido_; }
    // The step waited for, or "" when none is left.
    QString pendiente() const;
    // Processes events until every step has acted and the modal windows they opened have closed:
    // false when the deadline came first.
    bool esperar();

  private:
    struct Paso {
        QString nombre;
        std::function<bool()> listo;
        std::function<void()> accion;
    };
    void revisar();
    static void activarLaDeArriba();

    std::vector<Paso> pasos_;
    std::size_t siguiente_ = 0;
    bool lanzado_ = false;  // the next step's action is on its way
    int enCurso_ = 0;       // actions running (each may be inside a modal window)
    bool fallido_ = false;
    int limiteMs_;
    QElapsedTimer reloj_;
    QTimer sondeo_;
};

}  // namespace orve::test
