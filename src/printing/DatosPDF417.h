#pragma once

#include <QString>
#include <vector>

#include "domain/Importe.h"
#include "return_core/Declaracion.h"

namespace orve {

// A stored return is read with ibg001::LeerDeclaracion (its row, registration number, taxpayer
// and lines in their stored order).

// The lines in the PDF417 data's order: ZupAct_Codigo descending, Null codes last, so real
// lines come before fillers.
std::vector<ibg001::FilaActividad> LineasOrdenPDF417(const ibg001::Declaracion& declaracion);

// The PDF417 payment data text: 9 header items, 10 activity slots of 6 items, 22 amounts and
// 38 closing zeros, separated by "|" (900 characters when every value fits its width).
QString DatosPDF417(const ibg001::Declaracion& declaracion);

}  // namespace orve
