#include "domain/Importe.h"

#include <array>
#include <stdexcept>

#include "platform/RegionalSettings.h"

namespace orve {
namespace {

__extension__ typedef __int128 int128;
__extension__ typedef unsigned __int128 uint128;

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
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negativo = num < 0;
    const int128 a = negativo ? -num : num;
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

// How a text is read into a fixed-point count: the decimals kept, the largest magnitude, and
// what happens to more decimals or a larger number.
struct Lectura {
    int decimales;            // 4 for Importe, 12 for ImporteExacto
    int128 maximo;            // largest magnitude of the count
    bool redondearSobrantes;  // decimals past `decimales`: rounded, or (unless zeros) refused
    bool desbordeLanza;       // a number past `maximo`: std::overflow_error, or refused
};

constexpr int128 kMaximo128 = int128(~uint128(0) >> 1);

// Builds the count from digits, the fraction's digits counted as they come.
class Acumulador {
  public:
    explicit Acumulador(const Lectura& l) : l_(l), maxEntero_(l.maximo / potencia10(l.decimales)) {}
    // false when the number no longer fits
    bool digitoEntero(int d) {
        entero_ = entero_ * 10 + d;
        return entero_ <= maxEntero_;
    }
    // false when the digit is a refused extra decimal
    bool digitoFraccion(int d) {
        if (digitosFraccion_ < l_.decimales) {
            fraccion_ = fraccion_ * 10 + d;
        } else if (digitosFraccion_ == l_.decimales && l_.redondearSobrantes) {
            subir_ = d >= 5;  // half away from zero: the first dropped digit decides
        } else if (d != 0 && !l_.redondearSobrantes) {
            return false;
        }
        ++digitosFraccion_;
        return true;
    }
    int digitosFraccion() const { return digitosFraccion_; }
    // nullopt when the number does not fit
    std::optional<int128> valor(bool negativo) const {
        const int usados = digitosFraccion_ < l_.decimales ? digitosFraccion_ : l_.decimales;
        const int128 escala = potencia10(l_.decimales);
        if (entero_ > maxEntero_) return std::nullopt;
        // entero_ × escala is at most `maximo`; only the decimals can carry it past.
        int128 total;
        if (__builtin_add_overflow(entero_ * escala,
                                   fraccion_ * potencia10(l_.decimales - usados) + (subir_ ? 1 : 0),
                                   &total) ||
            total > l_.maximo)
            return std::nullopt;
        return negativo ? -total : total;
    }

  private:
    const Lectura& l_;
    int128 maxEntero_;
    int128 entero_ = 0;
    int128 fraccion_ = 0;
    int digitosFraccion_ = 0;
    bool subir_ = false;
};

std::optional<int128> fueraDeRango(const Lectura& l) {
    if (l.desbordeLanza) desborde();
    return std::nullopt;
}

// The regional reading: an optional sign, digits with group separators only between groups of
// three, the decimal separator and decimals; surrounding blanks aside, nothing else.
std::optional<int128> leerRegional(const QString& entrada, QChar decimal, QChar miles,
                                   const Lectura& l) {
    const QString texto = entrada.trimmed();
    if (texto.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negativo = false;
    if (texto[0] == QLatin1Char('-') || texto[0] == QLatin1Char('+')) {
        negativo = texto[0] == QLatin1Char('-');
        ++i;
    }
    Acumulador n(l);
    bool cabe = true;
    int digitosEnteros = 0;
    int desdeUltimoGrupo = -1;  // digits since the last group separator, -1 when none seen
    for (; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (esDigito(c)) {
            if (cabe) cabe = n.digitoEntero(c.unicode() - '0');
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
    if (i < texto.size() && texto[i] == decimal) {
        for (++i; i < texto.size(); ++i) {
            const QChar c = texto[i];
            if (!esDigito(c) || !n.digitoFraccion(c.unicode() - '0')) return std::nullopt;
        }
    }
    if (i != texto.size()) return std::nullopt;
    if (digitosEnteros == 0 && n.digitosFraccion() == 0) return std::nullopt;
    const std::optional<int128> v = cabe ? n.valor(negativo) : std::nullopt;
    return v ? v : fueraDeRango(l);
}

// The leading-number reading: blanks ignored anywhere, an optional sign, digits and '.' as the
// only decimal point, up to the first other character; no digits give 0.
int128 leerInicial(const QString& texto, const Lectura& l) {
    qsizetype i = 0;
    const qsizetype largo = texto.size();
    auto saltarBlancos = [&] {
        while (i < largo && esBlanco(texto[i])) ++i;
    };
    saltarBlancos();
    bool negativo = false;
    if (i < largo && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) {
        negativo = texto[i] == QLatin1Char('-');
        ++i;
    }
    Acumulador n(l);
    bool enFraccion = false;
    for (saltarBlancos(); i < largo; ++i, saltarBlancos()) {
        const QChar c = texto[i];
        if (c == QLatin1Char('.') && !enFraccion) {
            enFraccion = true;
        } else if (!esDigito(c)) {
            break;
        } else if (enFraccion) {
            n.digitoFraccion(c.unicode() - '0');
        } else if (!n.digitoEntero(c.unicode() - '0')) {
            desborde();
        }
    }
    const std::optional<int128> v = n.valor(negativo);
    if (!v) desborde();
    return *v;
}

constexpr Lectura kTecleado{4, INT64_MAX, false, false};  // Importe::leer
constexpr Lectura kMonto{4, INT64_MAX, true, true};       // Importe::leerMonto, leerNumeroInicial
constexpr Lectura kExactoLeer{12, kMaximo128, true, false};
constexpr Lectura kExactoMonto{12, kMaximo128, true, true};

}  // namespace

QString agruparMiles(const QString& digitos, QChar miles) {
    QString out;
    const qsizetype n = digitos.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0 && !miles.isNull()) out += miles;
        out += digitos[i];
    }
    return out;
}

std::optional<Importe> Importe::leer(const QString& texto, QChar decimal, QChar miles) {
    const auto v = leerRegional(texto, decimal, miles, kTecleado);
    if (!v) return std::nullopt;
    return desdeUnidades(static_cast<std::int64_t>(*v));
}

std::optional<Importe> Importe::leer(const QString& texto) {
    const RegionalSettings& rs = RegionalSettings::instance();
    return leer(texto, rs.decimalSeparator(), rs.thousandsSeparator());
}

std::optional<Importe> Importe::leerRedondeado(const QString& texto, int decimales) {
    comprobarDecimales(decimales);
    // Read straight to the decimals asked for: the first dropped digit decides, so the value
    // is rounded once, never first to the scale and then again.
    const std::int64_t paso = potencia10(4 - decimales);
    const Lectura lectura{decimales, INT64_MAX / paso, true, false};
    const RegionalSettings& rs = RegionalSettings::instance();
    const auto v = leerRegional(texto, rs.decimalSeparator(), rs.thousandsSeparator(), lectura);
    if (!v) return std::nullopt;
    return desdeUnidades(static_cast<std::int64_t>(*v) * paso);
}

Importe Importe::de(const char* texto) {
    auto v = leer(QString::fromLatin1(texto), QLatin1Char('.'), QChar());
    if (!v) throw std::invalid_argument(texto);
    return *v;
}

Importe Importe::leerNumeroInicial(const QString& texto) {
    return desdeUnidades(static_cast<std::int64_t>(leerInicial(texto, kMonto)));
}

Importe Importe::leerMonto(const QString& texto) {
    const RegionalSettings& rs = RegionalSettings::instance();
    if (const auto v = leerRegional(texto, rs.decimalSeparator(), rs.thousandsSeparator(), kMonto))
        return desdeUnidades(static_cast<std::int64_t>(*v));
    return leerNumeroInicial(texto);
}

Importe Importe::multiplicarDividir(Importe a, Importe b, Importe c, int decimales, Redondeo modo) {
    comprobarDecimales(decimales);
    if (c.v_ == 0) throw std::domain_error("division by zero");
    // a·b is at the scale squared; ÷ c brings it back to the scale, ÷ paso to `decimales`.
    const std::int64_t paso = potencia10(4 - decimales);
    const int128 q = dividirRedondeando(int128(a.v_) * b.v_, int128(c.v_) * paso, modo);
    return desdeUnidades(a64(multiplicar(q, paso)));
}

Importe Importe::entero(std::int64_t n) {
    return desdeUnidades(a64(multiplicar(n, kEscala)));
}

Importe Importe::redondear(int decimales, Redondeo modo) const {
    comprobarDecimales(decimales);
    const std::int64_t paso = potencia10(4 - decimales);
    return desdeUnidades(a64(dividirRedondeando(v_, paso, modo) * paso));
}

QString Importe::texto(int decimales, QChar decimal) const {
    const Importe r = redondear(decimales);
    const std::uint64_t a = r.v_ < 0 ? 0 - std::uint64_t(r.v_) : std::uint64_t(r.v_);
    QString s = QString::number(a / kEscala);
    if (decimales > 0) {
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

// Written from the last digit back into one buffer: every total redrawn goes through here.
QString Importe::formatear(int decimales, QChar decimal, QChar miles) const {
    const Importe r = redondear(decimales);
    const std::uint64_t a = r.v_ < 0 ? 0 - std::uint64_t(r.v_) : std::uint64_t(r.v_);
    // 19 digits, 6 group marks, the decimal mark and its digits, the sign.
    std::array<QChar, 32> b;
    std::size_t i = b.size();
    if (decimales > 0) {
        std::uint64_t frac = (a % kEscala) / potencia10(4 - decimales);
        for (int d = 0; d < decimales; ++d, frac /= 10) b[--i] = QChar(char16_t(u'0' + frac % 10));
        b[--i] = decimal;
    }
    std::uint64_t entero = a / kEscala;
    int cifras = 0;
    do {
        if (cifras > 0 && cifras % 3 == 0 && !miles.isNull()) b[--i] = miles;
        b[--i] = QChar(char16_t(u'0' + entero % 10));
        entero /= 10;
        ++cifras;
    } while (entero > 0);
    if (r.v_ < 0) b[--i] = QLatin1Char('-');
    return QString(b.data() + i, qsizetype(b.size() - i));
}

Importe Importe::operator-() const {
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

// ---- ImporteExacto --------------------------------------------------------------------------

ImporteExacto ImporteExacto::producto(Importe a, Importe b) {
    // a·b is at 10^8; 10^12 is 10^4 further. |a·b| < 2^126, so only the last step can overflow.
    ImporteExacto r;
    r.v_ = multiplicar(int128(a.unidades()) * b.unidades(), kEscalaImporte / Importe::kEscala);
    return r;
}

std::optional<ImporteExacto> ImporteExacto::leer(const QString& texto, QChar decimal, QChar miles) {
    const auto v = leerRegional(texto, decimal, miles, kExactoLeer);
    if (!v) return std::nullopt;
    ImporteExacto r;
    r.v_ = *v;
    return r;
}

ImporteExacto ImporteExacto::leerNumeroInicial(const QString& texto) {
    ImporteExacto r;
    r.v_ = leerInicial(texto, kExactoMonto);
    return r;
}

ImporteExacto ImporteExacto::leerMonto(const QString& texto) {
    const RegionalSettings& rs = RegionalSettings::instance();
    ImporteExacto r;
    if (const auto v =
            leerRegional(texto, rs.decimalSeparator(), rs.thousandsSeparator(), kExactoMonto))
        r.v_ = *v;
    else
        r.v_ = leerInicial(texto, kExactoMonto);
    return r;
}

QString ImporteExacto::texto(QChar decimal) const {
    const bool negativo = v_ < 0;
    const uint128 a = negativo ? uint128(0) - uint128(v_) : uint128(v_);
    const uint128 escala = uint128(kEscalaImporte) * Importe::kEscala;
    // Written from the last digit backwards into one buffer (the recalculation of a return
    // writes hundreds of these): the twelve places of the fraction less their trailing zeros,
    // the separator, the whole part (at most 27 digits), the sign.
    char16_t b[48];
    int p = 48;
    auto fraccion = std::uint64_t(a % escala);
    if (fraccion != 0) {
        int lugares = 12;
        for (; fraccion % 10 == 0; --lugares) fraccion /= 10;
        for (; lugares > 0; --lugares, fraccion /= 10) b[--p] = char16_t(u'0' + fraccion % 10);
        b[--p] = decimal.unicode();
    }
    uint128 entero = a / escala;
    for (; entero > UINT64_MAX; entero /= 10) b[--p] = char16_t(u'0' + int(entero % 10));
    auto corto = std::uint64_t(entero);
    do {
        b[--p] = char16_t(u'0' + corto % 10);
        corto /= 10;
    } while (corto != 0);
    if (negativo) b[--p] = u'-';
    return QString(reinterpret_cast<const QChar*>(b + p), 48 - p);
}

ImporteExacto ImporteExacto::divididoRedondeando(std::int64_t n, Redondeo modo) const {
    if (n == 0) throw std::domain_error("division by zero");
    ImporteExacto r;
    r.v_ = dividirRedondeando(v_, n, modo);
    return r;
}

Importe ImporteExacto::redondear(int decimales, Redondeo modo) const {
    comprobarDecimales(decimales);
    const std::int64_t paso = potencia10(4 - decimales);
    const int128 q = dividirRedondeando(v_, int128(kEscalaImporte) * paso, modo);
    return Importe::desdeUnidades(a64(multiplicar(q, paso)));
}

ImporteExacto ImporteExacto::operator-() const {
    ImporteExacto r;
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
