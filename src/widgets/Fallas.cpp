/*
 * Writes failures to standard error and shows a fixed message for them. AplicacionProtegida routes
 * every event delivery through entregarProtegido, so an exception from a handler ends as a logged
 * line and a generic box instead of leaving notify.
 */
#include "widgets/Fallas.h"

#include <cstdio>

namespace orve {

void registrarFalla(const QString& contexto, const QString& detalle) {
    const QByteArray linea =
        (QStringLiteral("orve-tambrilo: ") + contexto + QStringLiteral(": ") + detalle + '\n')
            .toLocal8Bit();
    std::fputs(linea.constData(), stderr);
    // Flushed at once so the line is out even if the program stops right after.
    std::fflush(stderr);
}

void registrarFalla(const QString& contexto, const std::exception& e) {
    registrarFalla(contexto, QString::fromUtf8(e.what()));
}

void mensajeFalla(const QString& texto, const std::exception& e, Descripcion descripcion,
                  Icono icono, const Titulo& titulo) {
    registrarFalla(texto, e);
    QString mostrado = texto;
    if (descripcion == Descripcion::Visible)
        mostrado += QStringLiteral("\r\n") + QString::fromUtf8(e.what());
    Dialogs::instancia().mensaje(mostrado, Botones::Aceptar, icono, titulo);
}

bool entregarProtegido(const std::function<bool()>& entregar) {
    QString detalle;
    try {
        // A delivery that ends normally returns the handler's own result.
        return entregar();
    } catch (const std::exception& e) {
        detalle = QString::fromUtf8(e.what());
    } catch (...) {
        detalle = QStringLiteral("unknown exception");
    }
    // Told once the failure is over: the message box runs an event loop of its own.
    registrarFalla(kFallaInesperada, detalle);
    try {
        mensajeError(kFallaInesperada);
    } catch (...) {
        registrarFalla(kFallaInesperada, QStringLiteral("the message could not be shown"));
    }
    return false;
}

bool AplicacionProtegida::notify(QObject* receptor, QEvent* evento) {
    return entregarProtegido([&] { return QApplication::notify(receptor, evento); });
}

}  // namespace orve
