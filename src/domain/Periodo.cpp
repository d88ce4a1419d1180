#include "domain/Periodo.h"

namespace orve {
namespace {

bool esBlanco(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

// The whole part of the text's leading number. Past eight digits it stops growing: such a
// number is already later than any year or month.
int enteroInicial(const QString& texto) {
    qsizetype i = 0;
    const qsizetype largo = texto.size();
    auto saltarBlancos = [&] {
        while (i < largo && esBlanco(texto[i])) ++i;
    };
    saltarBlancos();
    int signo = 1;
    if (i < largo && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) {
        if (texto[i] == QLatin1Char('-')) signo = -1;
        ++i;
    }
    int n = 0;
    for (saltarBlancos(); i < largo && texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9');
         ++i, saltarBlancos())
        if (n < 100000000) n = n * 10 + (texto[i].unicode() - '0');
    return signo * n;
}

}  // namespace

Periodo Periodo::leer(const QString& anio, const QString& mes) {
    return {enteroInicial(anio), enteroInicial(mes)};
}

}  // namespace orve
