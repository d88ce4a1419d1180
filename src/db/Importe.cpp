#include "db/Importe.h"

#include <stdexcept>

#include "platform/RegionalSettings.h"

namespace orve {
namespace {

__extension__ typedef __int128 int128;

constexpr std::int64_t potencia10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Divides rounding the quotient to the nearest integer.
std::int64_t dividirRedondeando(int128 num, int128 den, Redondeo modo) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negativo = num < 0;
    const int128 a = negativo ? -num : num;
    int128 q = a / den;
    const int128 r = a % den;
    const int128 doble = 2 * r;
    if (doble > den || (doble == den && (modo == Redondeo::MitadLejosDeCero || (q % 2) != 0))) ++q;
    return static_cast<std::int64_t>(negativo ? -q : q);
}

}  // namespace

QString agruparMiles(const QString& digitos, QChar miles) {
    QString out;
    const qsizetype n = digitos.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += miles;
        out += digitos[i];
    }
    return out;
}

std::optional<Importe> Importe::leer(const QString& entrada, QChar decimal, QChar miles) {
    const QString texto = entrada.trimmed();
    if (texto.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negativo = false;
    if (texto[0] == QLatin1Char('-') || texto[0] == QLatin1Char('+')) {
        negativo = texto[0] == QLatin1Char('-');
        ++i;
    }
    int128 entero = 0;
    int digitosEnteros = 0;
    int desdeUltimoGrupo = -1;  // digits since the last group separator, -1 when none seen
    for (; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isDigit() && c.unicode() < 128) {
            entero = entero * 10 + (c.unicode() - '0');
            if (entero > (int128(1) << 62)) return std::nullopt;
            ++digitosEnteros;
            if (desdeUltimoGrupo >= 0) ++desdeUltimoGrupo;
        } else if (c == miles && c != decimal) {
            if (digitosEnteros == 0 || (desdeUltimoGrupo >= 0 && desdeUltimoGrupo != 3))
                return std::nullopt;
            desdeUltimoGrupo = 0;
        } else {
            break;
        }
    }
    if (desdeUltimoGrupo >= 0 && desdeUltimoGrupo != 3) return std::nullopt;
    std::int64_t fraccion = 0;
    int digitosFraccion = 0;
    if (i < texto.size() && texto[i] == decimal) {
        for (++i; i < texto.size(); ++i) {
            const QChar c = texto[i];
            if (!(c.isDigit() && c.unicode() < 128)) return std::nullopt;
            const int d = c.unicode() - '0';
            if (digitosFraccion < 4) {
                fraccion = fraccion * 10 + d;
            } else if (d != 0) {
                return std::nullopt;
            }
            ++digitosFraccion;
        }
    }
    if (i != texto.size()) return std::nullopt;
    if (digitosEnteros == 0 && digitosFraccion == 0) return std::nullopt;
    const int usados = digitosFraccion < 4 ? digitosFraccion : 4;
    fraccion *= potencia10(4 - usados);
    int128 total = entero * kEscala + fraccion;
    if (total > INT64_MAX) return std::nullopt;
    return desdeUnidades(static_cast<std::int64_t>(negativo ? -total : total));
}

std::optional<Importe> Importe::leer(const QString& texto) {
    const RegionalSettings& rs = RegionalSettings::instance();
    return leer(texto, rs.decimalSeparator(), rs.thousandsSeparator());
}

Importe Importe::de(const char* texto) {
    auto v = leer(QString::fromLatin1(texto), QLatin1Char('.'), QChar());
    if (!v) throw std::invalid_argument(texto);
    return *v;
}

Importe Importe::redondear(int decimales, Redondeo modo) const {
    const std::int64_t paso = potencia10(4 - decimales);
    return desdeUnidades(dividirRedondeando(v_, paso, modo) * paso);
}

QString Importe::texto(int decimales, QChar decimal) const {
    const Importe r = redondear(decimales);
    const std::int64_t a = r.v_ < 0 ? -r.v_ : r.v_;
    QString s = QString::number(a / kEscala);
    if (decimales > 0) {
        const std::int64_t frac = (a % kEscala) / potencia10(4 - decimales);
        s += decimal;
        s += QString::number(frac).rightJustified(decimales, QLatin1Char('0'));
    }
    return r.v_ < 0 ? QStringLiteral("-") + s : s;
}

QString Importe::formatear(int decimales) const {
    const RegionalSettings& rs = RegionalSettings::instance();
    return formatear(decimales, rs.decimalSeparator(), rs.thousandsSeparator());
}

QString Importe::formatear(int decimales, QChar decimal, QChar miles) const {
    const Importe r = redondear(decimales);
    const std::int64_t a = r.v_ < 0 ? -r.v_ : r.v_;
    QString s = agruparMiles(QString::number(a / kEscala), miles);
    if (decimales > 0) {
        const std::int64_t frac = (a % kEscala) / potencia10(4 - decimales);
        s += decimal;
        s += QString::number(frac).rightJustified(decimales, QLatin1Char('0'));
    }
    return r.v_ < 0 ? QStringLiteral("-") + s : s;
}

Importe Importe::operator*(Importe o) const {
    return desdeUnidades(
        dividirRedondeando(int128(v_) * o.v_, kEscala, Redondeo::MitadLejosDeCero));
}

Importe Importe::operator/(Importe o) const {
    if (o.v_ == 0) throw std::domain_error("division by zero");
    return desdeUnidades(
        dividirRedondeando(int128(v_) * kEscala, o.v_, Redondeo::MitadLejosDeCero));
}

}  // namespace orve
