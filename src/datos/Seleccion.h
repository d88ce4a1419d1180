#pragma once

#include <cstdint>

namespace orve {

// The taxpayer selected in the main window's grid, read by every form as its starting point.
// All three are 0 until the grid is first filled.
std::int32_t IdContribuyente();
std::int16_t TipoCuit();  // first two digits of the CUIT; 30 and above is a legal entity
std::int16_t AltaCP01();  // 1 when the taxpayer has no CP01 registration yet, else 0

void EstablecerSeleccion(std::int32_t idContribuyente, std::int16_t tipoCuit,
                         std::int16_t altaCP01);
void EstablecerAltaCP01(std::int16_t altaCP01);

}  // namespace orve
