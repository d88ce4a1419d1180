#pragma once

// Readable messages and verdicts in test failures, for tests that compare them with ==.

#include <ostream>

#include "domain/Aviso.h"

namespace orve {

inline void PrintTo(const Aviso& a, std::ostream* os) {
    static const char* const iconos[] = {"Ninguno", "Critico", "Pregunta", "Exclamacion",
                                         "Informacion"};
    *os << '{' << iconos[int(a.icono)] << " \"" << a.texto.toStdString() << '"';
    if (a.titulo) *os << " titulo \"" << a.titulo->toStdString() << '"';
    *os << '}';
}

inline void PrintTo(const Resultado& r, std::ostream* os) {
    *os << (r.volver ? "Rechazo{" : "Aprobado{");
    for (const Aviso& a : r.avisos) PrintTo(a, os);
    *os << " solapa " << r.solapa << " foco \"" << r.foco.toStdString() << "\" fila " << r.fila
        << '}';
}

}  // namespace orve
