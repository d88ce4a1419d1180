#pragma once

class QWidget;

namespace orve {

// "&Datos de la Inscripción": opens, modally, the selected taxpayer's CP01 registration form,
// the legal-entity one or the natural-person one. The main window has set IdContribuyente and
// AltaCP01 before; the signature is that of Comandos::abrirCP01.
void AbrirCP01(QWidget* parent, bool juridica);

}  // namespace orve
