/*
 * Fixed-point amounts counted in ten-thousandths: text is read in two ways, strict regional input
 * (leer) and lenient amounts counted in calculations (leerMonto, which falls back to
 * leerNumeroInicial), and printed rounded with or without thousands grouping. Every product and
 * quotient is widened to a 128-bit integer, rounded by dividirRedondeando and brought back to 64
 * bits through a64, which throws std::overflow_error when it does not fit. ImporteExacto keeps a
 * wider scale so that products and their sums lose nothing until redondear brings them back to an
 * Importe.
 */
#include "db/Importe.h"

#include <stdexcept>

#include "platform/RegionalSettings.h"

namespace orve {
namespace {

__extension__ typedef __int128 int128;

// 10^n by repeated multiplication; callers pass 0..4, so the largest value is 10000.
constexpr std::int64_t potencia10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

[[noreturn]] void desborde() {
    throw std::overflow_error("amount out of range");
}

std::int64_t a64(int128 v) {
    if (v > INT64_MAX || v < INT64_MIN) desborde();
    return static_cast<std::int64_t>(v);
}

int128 sumar(int128 a, int128 b) {
    int128 r;
    if (__builtin_add_overflow(a, b, &r)) desborde();
    return r;
}

int128 restar(int128 a, int128 b) {
    int128 r;
    if (__builtin_sub_overflow(a, b, &r)) desborde();
    return r;
}

int128 multiplicar(int128 a, int128 b) {
    int128 r;
    if (__builtin_mul_overflow(a, b, &r)) desborde();
    return r;
}

// Divides rounding the quotient to the nearest integer; den must not be zero.
int128 dividirRedondeando(int128 num, int128 den, Redondeo modo) {
    // The sign is moved onto the numerator so the rounding below works on a magnitude and is
    // symmetric: -25/10 rounds like 25/10 and then takes the sign back.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negativo = num < 0;
    const int128 a = negativo ? -num : num;
    // Example: 25/10 gives q = 2, r = 5, a tie; half away from zero makes it 3, half to even keeps
    // 2 because q is even. 35/10 goes to 4 either way.
    int128 q = a / den;
    const int128 r = a % den;
    // r < den, so comparing r with den - r cannot overflow as 2 * r could.
    if (r > den - r || (r == den - r && (modo == Redondeo::MitadLejosDeCero || (q % 2) != 0))) ++q;
    return negativo ? -q : q;
}

void comprobarDecimales(int decimales) {
    if (decimales < 0 || decimales > 4) throw std::invalid_argument("decimals out of 0..4");
}

bool esBlanco(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

bool esDigito(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The regional reading. For a typed value (Importe::leer) decimals past the fourth make the text
// unreadable unless they are zeros, and so does a number past the range. For a value counted in
// a calculation (`comoMonto`) the extra decimals are rounded half away from zero and a number
// past the range throws std::overflow_error.
std::optional<std::int64_t> leerRegional(const QString& entrada, QChar decimal, QChar miles,
                                         bool comoMonto) {
    const bool redondearSobrantes = comoMonto;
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
    // Checks that every group after the first has exactly three digits: "1.234.567" passes,
    // "12.34" fails at the end and "1..234" at the second separator.
    int desdeUltimoGrupo = -1;  // digits since the last group separator, -1 when none seen
    for (; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (esDigito(c)) {
            entero = entero * 10 + (c.unicode() - '0');
            // Past 2^62 the number cannot fit once scaled by ten thousand; stopping here also
            // keeps the 128-bit accumulator from growing without bound on long input.
            if (entero > (int128(1) << 62)) {
                if (comoMonto) desborde();
                return std::nullopt;
            }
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
    bool subir = false;
    if (i < texto.size() && texto[i] == decimal) {
        for (++i; i < texto.size(); ++i) {
            const QChar c = texto[i];
            if (!esDigito(c)) return std::nullopt;
            const int d = c.unicode() - '0';
            if (digitosFraccion < 4) {
                fraccion = fraccion * 10 + d;
            } else if (digitosFraccion == 4 && redondearSobrantes) {
                // Only the fifth decimal decides rounding up, which is enough for half away from
                // zero; later digits are read and ignored.
                subir = d >= 5;
            } else if (d != 0 && !redondearSobrantes) {
                return std::nullopt;
            }
            ++digitosFraccion;
        }
    }
    if (i != texto.size()) return std::nullopt;
    if (digitosEnteros == 0 && digitosFraccion == 0) return std::nullopt;
    const int usados = digitosFraccion < 4 ? digitosFraccion : 4;
    // Scales the fraction to four digits: "1,5" gives fraccion 5, usados 1, 5 × 1000 = 5000, and
    // the total is 1 × 10000 + 5000 = 15000.
    fraccion *= potencia10(4 - usados);
    // The rounding carry is added after scaling, so "0.00005" read as an amount becomes 1
    // ten-thousandth.
    const int128 total = entero * Importe::kEscala + fraccion + (subir ? 1 : 0);
    if (total > INT64_MAX) {
        if (comoMonto) desborde();
        return std::nullopt;
    }
    return static_cast<std::int64_t>(negativo ? -total : total);
}

}  // namespace

QString agruparMiles(const QString& digitos, QChar miles) {
    QString out;
    const qsizetype n = digitos.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before each digit that leaves a multiple of three digits after itself;
        // empty input gives an empty string.
        if (i > 0 && (n - i) % 3 == 0) out += miles;
        out += digitos[i];
    }
    return out;
}

std::optional<Importe> Importe::leer(const QString& texto, QChar decimal, QChar miles) {
    const auto v = leerRegional(texto, decimal, miles, false);
    if (!v) return std::nullopt;
    return desdeUnidades(*v);
}

std::optional<Importe> Importe::leer(const QString& texto) {
    const RegionalSettings& rs = RegionalSettings::instance();
    return leer(texto, rs.decimalSeparator(), rs.thousandsSeparator());
}

Importe Importe::de(const char* texto) {
    // A null group separator, so any grouping in the text makes it unreadable.
    auto v = leer(QString::fromLatin1(texto), QLatin1Char('.'), QChar());
    if (!v) throw std::invalid_argument(texto);
    return *v;
}

// Reads the leading number of free text: blanks are skipped around every character, only '.'
// counts as a decimal point, and reading stops at the first other character. "12 . 5 kg" gives
// 12.5; text with no digits gives zero.
Importe Importe::leerNumeroInicial(const QString& texto) {
    qsizetype i = 0;
    const qsizetype n = texto.size();
    auto saltarBlancos = [&] {
        while (i < n && esBlanco(texto[i])) ++i;
    };
    saltarBlancos();
    bool negativo = false;
    if (i < n && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) {
        negativo = texto[i] == QLatin1Char('-');
        ++i;
    }
    int128 unidades = 0;       // ten-thousandths
    int digitosFraccion = -1;  // -1 before the decimal point
    bool subir = false;
    for (saltarBlancos(); i < n; ++i, saltarBlancos()) {
        const QChar c = texto[i];
        if (c == QLatin1Char('.') && digitosFraccion < 0) {
            digitosFraccion = 0;
            continue;
        }
        if (!esDigito(c)) break;
        const int d = c.unicode() - '0';
        if (digitosFraccion < 0) {
            // The integer part is accumulated already scaled, so each digit adds d × 10000 after
            // shifting what was read.
            unidades = unidades * 10 + d * kEscala;
            if (unidades > INT64_MAX) desborde();
        } else {
            if (digitosFraccion < 4) {
                // The first decimal is worth 1000 ten-thousandths, the fourth 1.
                unidades += d * potencia10(3 - digitosFraccion);
            } else if (digitosFraccion == 4) {
                subir = d >= 5;
            }
            ++digitosFraccion;
        }
    }
    if (subir) ++unidades;
    if (unidades > INT64_MAX) desborde();
    return desdeUnidades(static_cast<std::int64_t>(negativo ? -unidades : unidades));
}

Importe Importe::leerMonto(const QString& texto) {
    const RegionalSettings& rs = RegionalSettings::instance();
    // Strict regional reading first; only text it cannot read falls back to the leading number,
    // while a value too large for the range throws instead of falling back.
    if (const auto v = leerRegional(texto, rs.decimalSeparator(), rs.thousandsSeparator(), true))
        return desdeUnidades(*v);
    return leerNumeroInicial(texto);
}

Importe Importe::multiplicarDividir(Importe a, Importe b, Importe c, int decimales, Redondeo modo) {
    comprobarDecimales(decimales);
    if (c.v_ == 0) throw std::domain_error("division by zero");
    // a·b is at the scale squared; ÷ c brings it back to the scale, ÷ paso to `decimales`.
    const std::int64_t paso = potencia10(4 - decimales);
    // Example: a = 2, b = 3, c = 7, two decimals: paso = 100, 2·10^4 × 3·10^4 / (7·10^4 × 100) =
    // 85.7 rounds to 86, times 100 is 8600, that is 0.86.
    const int128 q = dividirRedondeando(int128(a.v_) * b.v_, int128(c.v_) * paso, modo);
    return desdeUnidades(a64(multiplicar(q, paso)));
}

Importe Importe::entero(std::int64_t n) {
    return desdeUnidades(a64(multiplicar(n, kEscala)));
}

Importe Importe::redondear(int decimales, Redondeo modo) const {
    comprobarDecimales(decimales);
    const std::int64_t paso = potencia10(4 - decimales);
    // Example: 12345 (1.2345) to two decimals: 12345 / 100 = 123.45 rounds to 123, times 100 gives
    // 12300.
    return desdeUnidades(a64(dividirRedondeando(v_, paso, modo) * paso));
}

QString Importe::texto(int decimales, QChar decimal) const {
    const Importe r = redondear(decimales);
    // The magnitude is taken as unsigned so the most negative value does not overflow; the sign is
    // tested after rounding, so -0.001 at two decimals prints "0.00" with no minus.
    const std::uint64_t a = r.v_ < 0 ? 0 - std::uint64_t(r.v_) : std::uint64_t(r.v_);
    QString s = QString::number(a / kEscala);
    if (decimales > 0) {
        // Example: 1.5 at two decimals: a = 15000, integer 1, fraction 5000 / 100 = 50, giving
        // "1.50"; rightJustified pads a fraction such as 5 to "05".
        const std::uint64_t frac = (a % kEscala) / potencia10(4 - decimales);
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
    const std::uint64_t a = r.v_ < 0 ? 0 - std::uint64_t(r.v_) : std::uint64_t(r.v_);
    // Same steps as texto, with the integer digits grouped.
    QString s = agruparMiles(QString::number(a / kEscala), miles);
    if (decimales > 0) {
        const std::uint64_t frac = (a % kEscala) / potencia10(4 - decimales);
        s += decimal;
        s += QString::number(frac).rightJustified(decimales, QLatin1Char('0'));
    }
    return r.v_ < 0 ? QStringLiteral("-") + s : s;
}

Importe Importe::operator-() const {
    // Each operator computes in 128 bits and a64 throws when the result leaves the 64-bit range.
    return desdeUnidades(a64(-int128(v_)));
}
Importe Importe::operator+(Importe o) const {
    return desdeUnidades(a64(int128(v_) + o.v_));
}
Importe Importe::operator-(Importe o) const {
    return desdeUnidades(a64(int128(v_) - o.v_));
}
Importe Importe::operator*(std::int64_t n) const {
    return desdeUnidades(a64(int128(v_) * n));
}

Importe Importe::operator*(Importe o) const {
    // The product is at the scale squared: 1.5 × 1.5 is 15000 × 15000 = 225000000, divided by
    // 10000 gives 22500, that is 2.25.
    return desdeUnidades(
        a64(dividirRedondeando(int128(v_) * o.v_, kEscala, Redondeo::MitadLejosDeCero)));
}

Importe Importe::operator/(Importe o) const {
    if (o.v_ == 0) throw std::domain_error("division by zero");
    // The dividend is raised to the scale squared first, so the quotient comes out in
    // ten-thousandths.
    return desdeUnidades(
        a64(dividirRedondeando(int128(v_) * kEscala, o.v_, Redondeo::MitadLejosDeCero)));
}

// ---- ImporteExacto --------------------------------------------------------------------------

ImporteExacto ImporteExacto::producto(Importe a, Importe b) {
    // a·b is at 10^8; 10^12 is 10^4 further. |a·b| < 2^126, so only the last step can overflow.
    ImporteExacto r;
    r.v_ = multiplicar(int128(a.unidades()) * b.unidades(), kEscalaImporte / Importe::kEscala);
    return r;
}

// The quotient is rounded half away from zero at the exact scale.
ImporteExacto ImporteExacto::dividido(std::int64_t n) const {
    if (n == 0) throw std::domain_error("division by zero");
    ImporteExacto r;
    r.v_ = dividirRedondeando(v_, n, Redondeo::MitadLejosDeCero);
    return r;
}

Importe ImporteExacto::redondear(int decimales, Redondeo modo) const {
    comprobarDecimales(decimales);
    const std::int64_t paso = potencia10(4 - decimales);
    // Dividing by kEscalaImporte·paso counts whole steps of the requested decimals; multiplying
    // back by paso gives ten-thousandths.
    const int128 q = dividirRedondeando(v_, int128(kEscalaImporte) * paso, modo);
    return Importe::desdeUnidades(a64(multiplicar(q, paso)));
}

ImporteExacto ImporteExacto::operator-() const {
    ImporteExacto r;
    // Negation goes through restar, so the checked subtraction throws instead of overflowing.
    r.v_ = restar(0, v_);
    return r;
}

ImporteExacto ImporteExacto::operator+(ImporteExacto o) const {
    ImporteExacto r;
    r.v_ = sumar(v_, o.v_);
    return r;
}

ImporteExacto ImporteExacto::operator-(ImporteExacto o) const {
    ImporteExacto r;
    r.v_ = restar(v_, o.v_);
    return r;
}

}  // namespace orve
