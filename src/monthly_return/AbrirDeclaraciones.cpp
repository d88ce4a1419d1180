/*
 * Shows the return list modally and returns once it is closed.
 */
#include "monthly_return/AbrirDeclaraciones.h"

#include "monthly_return/frm_IBG001_Elegir.h"

namespace orve {

void AbrirDeclaraciones(QWidget* parent) {
    frm_IBG001_Elegir lista(parent);
    lista.exec();
}

}  // namespace orve
