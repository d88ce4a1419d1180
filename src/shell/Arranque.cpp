#include "shell/Arranque.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "shell/CopiasDeSeguridad.h"
#include "shell/Frm_Principal.h"
#include "shell/Inicia.h"
#include "shell/frmlogin.h"

namespace orve {

bool CargarTraduccionQt() {
    static QTranslator* traduccion = nullptr;
    if (traduccion) return true;
    auto nueva = std::make_unique<QTranslator>();
    if (!nueva->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(nueva.get());
    traduccion = nueva.release();  // lives as long as the process
    return true;
}

std::unique_ptr<Frm_Principal> Arrancar() {
    CargarTraduccionQt();
    QuitarCopiasCortadas();
    {
        Inicia splash;
        QEventLoop espera;
        QObject::connect(&splash, &Inicia::terminado, &espera, &QEventLoop::quit);
        splash.showMaximized();
        if (!splash.cerrado()) espera.exec();
    }
    frmlogin login;
    if (login.exec() != QDialog::Accepted) return nullptr;
    return login.tomarVentanaPrincipal();
}

}  // namespace orve
