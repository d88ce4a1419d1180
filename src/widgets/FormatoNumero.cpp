#include "widgets/FormatoNumero.h"

#include "db/Importe.h"

namespace orve {
namespace {

bool soloDigitos(const QString& s) {
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

// Adds one to a string of decimal digits ("199" -> "200", "99" -> "100").
QString incrementar(QString digitos) {
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] == QLatin1Char('9')) {
            digitos[i] = QLatin1Char('0');
        } else {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
    }
    return QLatin1Char('1') + digitos;
}

}  // namespace

QString formatearNumero(const QString& valor, const QString& formato, QChar decimal, QChar miles) {
    if (formato.isEmpty()) return valor;
    QString t = valor.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const qsizetype punto = t.indexOf(decimal);
    QString entero = punto < 0 ? t : t.left(punto);
    QString fraccion = punto < 0 ? QString() : t.mid(punto + 1);
    if ((entero.isEmpty() && fraccion.isEmpty()) || !soloDigitos(entero) || !soloDigitos(fraccion))
        return valor;

    const qsizetype posPunto = formato.indexOf(QLatin1Char('.'));
    const int decimales = posPunto < 0 ? 0 : int(formato.size() - posPunto - 1);
    const bool conMiles = formato.contains(QLatin1Char(','));

    bool subir = fraccion.size() > decimales && fraccion[decimales] >= QLatin1Char('5');
    fraccion = fraccion.left(decimales).leftJustified(decimales, QLatin1Char('0'));
    if (entero.isEmpty()) entero = QStringLiteral("0");
    QString digitos = entero + fraccion;
    if (subir) digitos = incrementar(digitos);
    entero = digitos.left(digitos.size() - decimales);
    fraccion = digitos.right(decimales);
    while (entero.size() > 1 && entero[0] == QLatin1Char('0')) entero.remove(0, 1);

    bool cero = true;
    for (QChar c : digitos)
        if (c != QLatin1Char('0')) cero = false;
    QString out = (negativo && !cero) ? QStringLiteral("-") : QString();
    out += conMiles ? agruparMiles(entero, miles) : entero;
    if (decimales > 0) out += decimal + fraccion;
    return out;
}

}  // namespace orve
