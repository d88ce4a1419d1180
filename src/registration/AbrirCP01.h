#pragma once

class QWidget;

namespace orve {

// "&Datos de la Inscripción": works out whether the selected taxpayer already has a CP01
// registration (AltaCP01) and opens, modally, the legal-entity form for a CUIT prefix of 30 and
// above or the natural-person form otherwise.
void AbrirCP01(QWidget* parent);

}  // namespace orve
