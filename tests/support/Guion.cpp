#include "support/Guion.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

namespace orve::test {

Guion::Guion(int limiteMs) : limiteMs_(limiteMs) {
    sondeo_.setInterval(10);
    connect(&sondeo_, &QTimer::timeout, this, &Guion::revisar);
}

void Guion::paso(const QString& nombre, std::function<bool()> listo, std::function<void()> accion) {
    pasos_.push_back({nombre, std::move(listo), std::move(accion)});
}

void Guion::iniciar() {
    reloj_.start();
    sondeo_.start();
}

bool Guion::terminado() const {
    return fallido_ || (siguiente_ >= pasos_.size() && !lanzado_ && enCurso_ == 0);
}

QString Guion::pendiente() const {
    return siguiente_ < pasos_.size() ? pasos_[siguiente_].nombre : QString();
}

bool Guion::esperar() {
    // The modal windows of the actions run their loops inside this one, and the poll with them.
    while (!terminado()) QApplication::processEvents(QEventLoop::AllEvents, 50);
    return !fallido_;
}

void Guion::activarLaDeArriba() {
    // A real display has a window manager of its own, whose choices the road is there to see.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) return;
    QWidget* activa = QApplication::activeWindow();
    if (activa && activa->isVisible()) return;
    QWidget* arriba = QApplication::activeModalWidget();
    if (!arriba) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isMinimized() && w->windowType() != Qt::ToolTip) arriba = w;
    }
    if (arriba) arriba->activateWindow();
}

void Guion::revisar() {
    activarLaDeArriba();
    if (fallido_) {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->done(QDialog::Rejected);
        return;
    }
    if (reloj_.hasExpired(limiteMs_)) {
        fallido_ = true;
        ADD_FAILURE() << "the road stopped before: " << pendiente().toStdString();
        return;
    }
    if (lanzado_ || siguiente_ >= pasos_.size() || !pasos_[siguiente_].listo()) return;
    // Acted from a timer of its own: an action that opens a modal window stays inside it, and
    // this poll goes on from the window's event loop.
    lanzado_ = true;
    QTimer::singleShot(0, this, [this] {
        const std::function<void()> accion = pasos_[siguiente_++].accion;
        lanzado_ = false;
        ++enCurso_;
        accion();
        --enCurso_;
    });
}

}  // namespace orve::test
