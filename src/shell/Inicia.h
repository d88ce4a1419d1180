#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace orve {

// The start-up splash: no border, maximised, closes after three seconds or at a click beside
// the picture or a key, then the caller shows the login. The key that closes it is consumed,
// all of it: held down or released, it reaches no other window.
class Inicia : public QWidget {
    Q_OBJECT
  public:
    explicit Inicia(QWidget* parent = nullptr);
    QLabel* Picture1() const { return picture1_; }
    QTimer* Timer1() const { return timer1_; }
    bool cerrado() const { return cerrado_; }

  signals:
    void terminado();

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void Form_Activate();
    void centrarImagen();
    void cerrar();

    QLabel* picture1_;
    QTimer* timer1_;
    bool cursorPuesto_ = false;
    bool cerrado_ = false;
};

}  // namespace orve
