/*
 * Builds each box's reading once, when it is constructed: amounts through Importe's parsers, dates
 * through Fecha's dd/mm/yyyy conversions.
 */
#include "return_core/Campo.h"

#include "domain/Fecha.h"

namespace orve::ibg001 {

Campo::Campo(QString texto) : texto_(std::move(texto)) {
    numero_ = Importe::leerRedondeado(texto_);
    // A text that is not a number counts as the number it starts with.
    monto_ = numero_ ? *numero_ : Importe::leerNumeroInicial(texto_);
}

Campo Campo::importe(Importe valor, int decimales) {
    Campo c;
    c.texto_ = valor.formatear(decimales);
    c.numero_ = valor;
    c.monto_ = valor;
    return c;
}

std::optional<Importe> Campo::guardado() const {
    // Spaces alone also store nothing, although vacio() sees them as typed.
    if (texto_.trimmed().isEmpty()) return std::nullopt;
    return monto_;
}

CampoFecha::CampoFecha(QString texto)
    : texto_(std::move(texto)), fecha_(Fecha::leerDDMMAAAA(texto_)) {}

CampoFecha CampoFecha::de(const std::optional<QDate>& fecha) {
    return fecha ? CampoFecha(Fecha::aDDMMAAAA(*fecha)) : CampoFecha();
}

bool CampoFecha::vacia() const {
    return texto_.trimmed().isEmpty() || texto_ == QStringLiteral("__/__/____");
}

}  // namespace orve::ibg001
