#include "widgets/Aviso.h"

#include "widgets/Dialogs.h"
#include "widgets/LeaveChecks.h"

namespace orve {

void mostrarAviso(const Aviso& aviso) {
    Dialogs::instance().mensaje(aviso.texto, Botones::Aceptar, aviso.icono, aviso.titulo);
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
