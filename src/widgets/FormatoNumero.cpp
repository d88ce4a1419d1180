#include "widgets/FormatoNumero.h"

#include <algorithm>
#include <stdexcept>

#include "domain/Importe.h"

namespace orve {

QString formatearNumero(const QString& valor, const QString& formato, QChar decimal, QChar miles) {
    if (formato.isEmpty()) return valor;
    // A cell may hold an unrounded value (a line's tax); it is read exactly and rounded once.
    const std::optional<ImporteExacto> v = ImporteExacto::leer(valor, decimal, QChar());
    if (!v) return valor;
    const qsizetype punto = formato.indexOf(QLatin1Char('.'));
    const int decimales = punto < 0 ? 0 : int(std::min<qsizetype>(4, formato.size() - punto - 1));
    try {
        const Importe r = v->redondear(decimales);
        return formato.contains(QLatin1Char(',')) ? r.formatear(decimales, decimal, miles)
                                                  : r.texto(decimales, decimal);
    } catch (const std::overflow_error&) {
        return valor;  // too large to show as an amount: shown as held
    }
}

}  // namespace orve
