#include "domain/Orden.h"

namespace orve {

namespace {

constexpr char16_t kEne = 0x00F1, kEneMayuscula = 0x00D1, kTildeCombinada = 0x0303;

// The letter under a precomposed accented character: "ǖ" decomposes to "ü" and a macron, and
// "ü" to "u" and a diaeresis.
QChar base(QChar c) {
    while (c.decompositionTag() == QChar::Canonical) c = c.decomposition().at(0);
    return c;
}

}  // namespace

// Character by character, so 10,000 names sort in a few milliseconds.
QString claveDeOrden(const QString& texto) {
    // Above every letter: "ñ" keys as "n" then this, so it files after "nz" and before "o".
    static const QChar kTrasN(0xFFFF);
    QString clave;
    clave.reserve(texto.size() + 2);
    for (QChar c : texto) {
        if (c.unicode() < 0x80) {
            clave += c.toLower();
        } else if (c == QChar(kEne) || c == QChar(kEneMayuscula)) {
            clave += QLatin1Char('n');
            clave += kTrasN;
        } else if (c.isMark()) {
            // A text kept decomposed: the tilde of an n still makes it ñ; other accents go.
            if (c == QChar(kTildeCombinada) && clave.endsWith(QLatin1Char('n'))) clave += kTrasN;
        } else {
            clave += base(c).toCaseFolded();
        }
    }
    return clave;
}

int compararTextos(const QString& a, const QString& b) {
    if (const int c = claveDeOrden(a).compare(claveDeOrden(b))) return c;
    return a.compare(b);
}

}  // namespace orve
