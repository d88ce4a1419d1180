/*
 * One function-local static holds the selection shared by all callers. The getters read it,
 * EstablecerSeleccion replaces all three values together, and EstablecerAltaCP01 changes only the
 * registration flag.
 */
#include "datos/Seleccion.h"

namespace orve {
namespace {
struct Seleccion {
    std::int32_t idContribuyente = 0;
    std::int16_t tipoCuit = 0;
    std::int16_t altaCP01 = 0;
};
Seleccion& actual() {
    static Seleccion s;
    return s;
}
}  // namespace

std::int32_t IdContribuyente() {
    return actual().idContribuyente;
}
std::int16_t TipoCuit() {
    return actual().tipoCuit;
}
std::int16_t AltaCP01() {
    return actual().altaCP01;
}

void EstablecerSeleccion(std::int32_t idContribuyente, std::int16_t tipoCuit,
                         std::int16_t altaCP01) {
    actual() = {idContribuyente, tipoCuit, altaCP01};
}

void EstablecerAltaCP01(std::int16_t altaCP01) {
    actual().altaCP01 = altaCP01;
}

}  // namespace orve
