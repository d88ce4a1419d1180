#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>

#include "shell/Arranque.h"
#include "shell/Frm_Principal.h"
#include "shell/Inicia.h"
#include "shell/frmlogin.h"

namespace orve::test {

// The start as a new user meets it: the splash passed with a key, then the login with the
// user and password a new database is created with. `propuesta` gets the path the login
// proposed. Returns what Arrancar returns.
inline std::unique_ptr<Frm_Principal> arrancarComoUsuarioNuevo(QString& propuesta) {
    auto* sondeo = new QTimer;
    QObject::connect(sondeo, &QTimer::timeout, [&propuesta, sondeo] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<Inicia*>(w); splash && splash->isVisible()) {
                QTest::keyClick(splash, Qt::Key_Space);
                return;
            }
        auto* login = qobject_cast<frmlogin*>(QApplication::activeModalWidget());
        if (!login) return;
        sondeo->stop();
        sondeo->deleteLater();
        propuesta = login->txtBase->text();
        login->txtUsuario->setText(QStringLiteral("ADMIN"));
        login->txtContrasena->setText(QStringLiteral("admin"));
        QTest::mouseClick(login->cmdAceptar, Qt::LeftButton);
    });
    sondeo->start(10);
    return Arrancar();
}

}  // namespace orve::test
