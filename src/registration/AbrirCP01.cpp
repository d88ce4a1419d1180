#include "registration/AbrirCP01.h"

#include <memory>

#include "db/BaseDatos.h"
#include "platform/Dialogs.h"
#include "registration/Frm_CP01_Fisica.h"
#include "registration/Frm_CP01_Juridica.h"
#include "shell/Seleccion.h"

namespace orve {

void AbrirCP01(QWidget* parent) {
    std::unique_ptr<FormCP01Base> form;
    try {
        EstablecerAltaCP01(cp01::LeerCP01(*BaseDatos(), IdContribuyente()) ? 0 : 1);
        if (TipoCuit() >= 30)
            form = std::make_unique<Frm_CP01_Juridica>(parent);
        else
            form = std::make_unique<Frm_CP01_Fisica>(parent);
    } catch (const DbError& e) {
        mensajeError(QStringLiteral("No se pudieron leer los datos de la inscripción.\r\n") +
                     QString::fromUtf8(e.what()));
        return;
    }
    form->exec();
}

}  // namespace orve
