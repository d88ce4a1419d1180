/*
 * Names a filing type and picks out a return's balance inputs.
 */
#include "return_core/Declaracion.h"

#include "return_core/Mensajes.h"

namespace orve::ibg001 {

QString DescripcionTramite(int tramite) {
    // Any other code, kSinTramite included, reads as an advance.
    return tramite == kRectificativa ? msg::Rectificativa : msg::Anticipo;
}

ColumnasBalance Declaracion::balance() const {
    ColumnasBalance b;
    b.contribuyente = {txtdato[1], txtdato[4], txtdato[7], txtdato[10], txtdato[13], txtdato[16]};
    b.subtotalXar = txtdato[18];
    return b;
}

}  // namespace orve::ibg001
