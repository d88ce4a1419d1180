/*
 * Shows domain verdicts and messages through the installed Dialogs, and turns rules into
 * LeaveChecks callbacks, where returning true lets the focus leave the box.
 */
#include "widgets/Aviso.h"

#include <QTabWidget>

#include "widgets/Dialogs.h"
#include "widgets/Grilla.h"
#include "widgets/LeaveChecks.h"

namespace orve {

void mostrarAviso(const Aviso& aviso) {
    Dialogs::instancia().mensaje(aviso.texto, Botones::Aceptar, aviso.icono, aviso.titulo);
}

bool mostrarResultado(const Resultado& r, QWidget* form,
                      const SeleccionarSolapa& seleccionarSolapa) {
    for (const Aviso& a : r.avisos) mostrarAviso(a);
    // Messages are shown even for an ok verdict; navigation to a tab, row or control happens only
    // for a failed verdict with a form.
    if (r.ok() || !form) return r.ok();
    if (r.solapa != kSinSolapa) {
        if (seleccionarSolapa)
            seleccionarSolapa(r.solapa);
        else if (auto* solapas = form->findChild<QTabWidget*>())
            solapas->setCurrentIndex(r.solapa);
    }
    QWidget* foco = r.foco.isEmpty() ? nullptr : form->findChild<QWidget*>(r.foco);
    if (r.fila != kSinFila) {
        auto* grilla = qobject_cast<Grilla*>(foco);
        // The row goes to the named control when it is a Grilla, and to the first Grilla under the
        // form only when no control was named or found.
        if (!grilla && !foco) grilla = form->findChild<Grilla*>();
        if (grilla) grilla->setFilaActual(r.fila);
    }
    if (foco) focusInItsTab(foco);
    return false;
}

void retener(LeaveChecks& chequeos, QWidget* caja, ReglaRetener regla) {
    chequeos.holding(caja, [regla = std::move(regla)] {
        const auto aviso = regla();
        if (aviso) mostrarAviso(*aviso);
        return !aviso;
    });
}

void devolver(LeaveChecks& chequeos, QWidget* caja, ReglaDevolver regla) {
    chequeos.returning(caja, [regla = std::move(regla)] {
        const Resultado r = regla();
        for (const Aviso& a : r.avisos) mostrarAviso(a);
        return r.ok();
    });
}

}  // namespace orve
