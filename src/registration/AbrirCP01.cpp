/*
 * Builds the legal-entity or natural-person CP01 form and runs it modally. When building the form
 * throws, nothing is shown and the failure is reported with the could-not-read message.
 */
#include "registration/AbrirCP01.h"

#include <memory>

#include "registration/Frm_CP01_Fisica.h"
#include "registration/Frm_CP01_Juridica.h"
#include "registration/MensajesCP01.h"
#include "widgets/Fallas.h"

namespace orve {

void AbrirCP01(QWidget* parent, bool juridica) {
    std::unique_ptr<FormCP01Base> form;
    try {
        if (juridica)
            form = std::make_unique<Frm_CP01_Juridica>(parent);
        else
            form = std::make_unique<Frm_CP01_Fisica>(parent);
    } catch (const std::exception& e) {
        // The form cannot show a registration it could not read.
        mensajeFalla(cp01::msg::NoSeLeyoInscripcion, e);
        return;
    }
    form->exec();
}

}  // namespace orve
