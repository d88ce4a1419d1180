/*
 * Checks taxpayer identifiers by weighted mod-11 sums, tidies and cuts texts for display, and
 * builds return voucher numbers. The unnamed-namespace helpers work on ASCII digits only.
 * GenerarNumComp without arguments reads Clock once and passes its tick count, hour and day to the
 * overload that formats them.
 */
#include "domain/Utilidades.h"

#include <cstdlib>

#include "platform/Clock.h"

namespace orve {
namespace {

bool esDigitoAscii(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int valorDigito(QChar c) {
    return c.unicode() - '0';
}

int ultimaCifra(int n) {
    return std::abs(n) % 10;
}

}  // namespace

bool SonDigitos(const QString& texto) {
    for (QChar c : texto)
        if (!esDigitoAscii(c)) return false;
    return true;
}

bool ValidarCuit(const QString& cuitSinGuiones) {
    static constexpr int kPesos[11] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
    if (cuitSinGuiones.size() != 11 || !SonDigitos(cuitSinGuiones)) return false;
    int suma = 0;
    for (int i = 0; i < 11; ++i) suma += valorDigito(cuitSinGuiones.at(i)) * kPesos[i];
    return suma % 11 == 0;
}

bool ValidarIngBrut(const QString& numero) {
    static constexpr int kPesos[7] = {8, 7, 6, 5, 4, 3, 2};
    if (numero.isEmpty() || !SonDigitos(numero)) return false;
    // A number shorter than seven digits is read whole, so "12345" gives 12345 and is rejected.
    if (numero.left(7).toLongLong() < 100001) return false;
    int suma = 0;
    // Starts before the check digit; positions past the seventh add nothing, so only the first
    // seven digits are weighted.
    for (int i = numero.size() - 2; i >= 0; --i) {
        if (i < 7) suma += valorDigito(numero.at(i)) * kPesos[i];
    }
    const int resto = suma % 11;
    // A remainder of 0 or 1 expects 0; a sum of 50 leaves 6 and expects 5.
    const int esperado = resto <= 1 ? 0 : 11 - resto;
    return valorDigito(numero.back()) == esperado;
}

bool EsCuitConGuiones(const QString& cuit) {
    return cuit.size() == 13 && cuit.at(2) == QLatin1Char('-') && cuit.at(11) == QLatin1Char('-') &&
           SonDigitos(cuit.left(2)) && SonDigitos(cuit.mid(3, 8)) && SonDigitos(cuit.right(1));
}

QString QuitarGuiones(const QString& texto) {
    QString sin = texto;
    sin.remove(QLatin1Char('-'));
    return sin;
}

QString GenerarNumComp(std::uint32_t tickCount, int hora, int dia) {
    // The tick count is read as a signed 32-bit number, as the voucher has always been made;
    // a short negative value would leave its sign among the five digits, so it is dropped.
    const QString ticks = QString::number(static_cast<std::int32_t>(tickCount));
    const int cola = std::abs(ticks.right(5).toInt());
    // Hour 14, day 3 and tick count 123456 give "4", "3" and "23456", so "4323456".
    return QString::number(ultimaCifra(hora)) + QString::number(ultimaCifra(dia)) +
           QStringLiteral("%1").arg(cola, 5, 10, QLatin1Char('0'));
}

QString GenerarNumComp() {
    // Hour and day come from one reading of the program's clock.
    const Clock& reloj = Clock::instance();
    const QDateTime ahora = reloj.now();
    return GenerarNumComp(reloj.tickCount(), ahora.time().hour(), ahora.date().day());
}

QString ConvertirFechaAAAAMMDD(const QString& fecha) {
    return fecha.mid(6, 4) + fecha.mid(3, 2) + fecha.mid(0, 2);
}

bool EsFinDeSemana(const QDate& fecha) {
    // QDate counts Monday as 1 and Sunday as 7; an invalid date gives 0 and is not a weekend.
    return fecha.dayOfWeek() >= 6;
}

QString TextoParaMostrar(const QString& texto, qsizetype largo) {
    if (texto.size() <= largo) return texto;
    if (largo <= 0) return QString();
    // One place is kept for the ellipsis, so a limit of 5 keeps 4 characters.
    qsizetype corte = largo - 1;
    if (corte > 0 && texto.at(corte - 1).isHighSurrogate()) --corte;
    return texto.left(corte) + QChar(0x2026);
}

}  // namespace orve
