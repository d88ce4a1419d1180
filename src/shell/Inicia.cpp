#include "shell/Inicia.h"

#include <QApplication>
#include <QKeyEvent>

#include "shell/Imagenes.h"

namespace orve {
namespace {

// The rest of the keystroke that closed the splash - the key's repeats while it is held, its
// release - is the splash's too: the login, shown at once, must not take it as typed. Only that
// rest: the release may never come to a window of ours (the splash gone, the login not yet
// active), so a new press of the key is a new keystroke, which acts wherever it lands.
class RestoDeTecla : public QObject {
  public:
    explicit RestoDeTecla(int tecla) : QObject(qApp), tecla_(tecla) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type tipo = e->type();
        if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease &&
            tipo != QEvent::ShortcutOverride)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != tecla_ || k->isAutoRepeat()) return k->key() == tecla_;
        // The key is up, or down again: the keystroke is over. A release is its own; a new
        // press goes on.
        terminar();
        return tipo == QEvent::KeyRelease;
    }

  private:
    void terminar() {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    const int tecla_;
};

}  // namespace

Inicia::Inicia(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Inicia"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 64, 64));
    setPalette(pal);
    picture1_ = new QLabel(this);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setPixmap(Imagenes::splash());
    picture1_->setFixedSize(508, 379);
    // The picture itself does not react to clicks: they are not passed on to the window.
    picture1_->setAttribute(Qt::WA_NoMousePropagation);
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setSingleShot(true);
    timer1_->setInterval(3000);
    connect(timer1_, &QTimer::timeout, this, &Inicia::cerrar);
    timer1_->start();
    setWindowState(Qt::WindowMaximized);
}

void Inicia::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Form_Activate();
}

void Inicia::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    centrarImagen();
}

void Inicia::Form_Activate() {
    centrarImagen();
    if (!cursorPuesto_) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        cursorPuesto_ = true;
    }
}

void Inicia::centrarImagen() {
    picture1_->move((width() - picture1_->width()) / 2, (height() - picture1_->height()) / 2);
}

void Inicia::mousePressEvent(QMouseEvent*) {
    cerrar();
}

void Inicia::keyPressEvent(QKeyEvent* e) {
    if (!cerrado_) new RestoDeTecla(e->key());
    cerrar();
}

void Inicia::cerrar() {
    if (cerrado_) return;
    cerrado_ = true;
    if (cursorPuesto_) {
        QGuiApplication::restoreOverrideCursor();
        cursorPuesto_ = false;
    }
    timer1_->stop();
    close();
    emit terminado();
}

}  // namespace orve
