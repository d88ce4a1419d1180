#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace orve {

enum class Redondeo { MitadLejosDeCero, MitadAPar };

// An exact amount, rate or interest: a signed 64-bit count of ten-thousandths. Stored as an
// INTEGER column at the same scale (1234.5 is 12345000). No binary floating point anywhere.
// Arithmetic that leaves the 64-bit range throws std::overflow_error rather than wrapping.
class Importe {
  public:
    static constexpr std::int64_t kEscala = 10000;

    constexpr Importe() = default;
    static constexpr Importe desdeUnidades(std::int64_t diezmilesimos) {
        Importe i;
        i.v_ = diezmilesimos;
        return i;
    }
    static Importe entero(std::int64_t n);
    // Parses "1234.5", "-0,25", "1.234,50" with the given separators; group separators are
    // accepted only between digits; blanks around the number are ignored. nullopt when the text is
    // not a number (an empty or blank one included) or has more than four decimals that are not
    // zeros.
    static std::optional<Importe> leer(const QString& texto, QChar decimal, QChar miles);
    // Same, with the user's regional separators.
    static std::optional<Importe> leer(const QString& texto);
    // The regional reading of a number the user wrote in a box: as leer with the user's
    // separators, but with any number of decimals, rounded once, half away from zero, to
    // `decimales` (0 to 4). nullopt when the text is not a number.
    static std::optional<Importe> leerRedondeado(const QString& texto, int decimales = 4);
    // Plain form with '.' as decimal point ("1234.5"); used in tests and data files.
    static Importe de(const char* texto);
    // The number a text starts with: blanks (spaces, tabs, line ends) ignored anywhere, an
    // optional sign, digits and '.' as the only decimal point, up to the first other character
    // (a ',' included). No leading digits gives 0; decimals past the fourth are rounded half
    // away from zero; a number past the range throws std::overflow_error.
    static Importe leerNumeroInicial(const QString& texto);
    // How an amount box or cell is counted: the user's regional reading (decimals past the
    // fourth rounded), else the leading number of the same text (so an empty text is 0).
    static Importe leerMonto(const QString& texto);

    // a × b ÷ c on a 128-bit intermediate, rounded once to `decimales` (0 to 4). Throws
    // std::domain_error when c is zero and std::overflow_error when the result does not fit.
    static Importe multiplicarDividir(Importe a, Importe b, Importe c, int decimales,
                                      Redondeo modo = Redondeo::MitadLejosDeCero);

    constexpr std::int64_t unidades() const { return v_; }

    Importe redondear(int decimales, Redondeo modo = Redondeo::MitadLejosDeCero) const;

    // Fixed decimals, no grouping, with the given decimal separator ("1234,50").
    QString texto(int decimales, QChar decimal = QLatin1Char('.')) const;
    // "##,##0.00"-style: grouped thousands, fixed decimals, the user's separators unless given.
    QString formatear(int decimales = 2) const;
    QString formatear(int decimales, QChar decimal, QChar miles) const;

    Importe operator-() const;
    Importe operator+(Importe o) const;
    Importe operator-(Importe o) const;
    Importe& operator+=(Importe o) { return *this = *this + o; }
    Importe& operator-=(Importe o) { return *this = *this - o; }
    // Exact (an amount times a whole number). A product or quotient of two amounts is rounded
    // once, where it is shown or stored: ImporteExacto, multiplicarDividir.
    Importe operator*(std::int64_t n) const;
    Importe abs() const { return v_ < 0 ? -*this : *this; }

    constexpr auto operator<=>(const Importe&) const = default;

  private:
    std::int64_t v_ = 0;
};

// A product of amounts and rates, or a sum of such products, held exactly (a 128-bit count at
// a scale of 10^12) until it is shown or stored: redondear() is the one place it is rounded.
// A line's tax (rate × base ÷ 100) and the sum of the lines' taxes are kept this way, so the
// total is the rounded sum of the exact lines, not the sum of rounded lines.
class ImporteExacto {
  public:
    __extension__ typedef __int128 Entero128;
    static constexpr std::int64_t kEscalaImporte = 100000000;  // 10^12 / Importe::kEscala

    constexpr ImporteExacto() = default;
    ImporteExacto(Importe i) : v_(Entero128(i.unidades()) * kEscalaImporte) {}  // NOLINT: implicit

    // a × b, exactly.
    static ImporteExacto producto(Importe a, Importe b);
    // The readings of Importe, kept to twelve decimals (more are rounded half away from zero),
    // for a text that holds an unrounded value, such as a grid cell's line tax.
    static std::optional<ImporteExacto> leer(const QString& texto, QChar decimal, QChar miles);
    static ImporteExacto leerNumeroInicial(const QString& texto);
    static ImporteExacto leerMonto(const QString& texto);
    // The exact value as text: no grouping, no trailing decimal zeros ("10.00495", "-3", "0.5").
    // Read back with leer(texto, decimal, QChar()) it gives the same value.
    QString texto(QChar decimal = QLatin1Char('.')) const;
    // The value ÷ n: exact when it fits the scale (a hundredth of an amount × rate product
    // always does), otherwise rounded at the scale as `modo` says. Throws std::domain_error on
    // zero.
    ImporteExacto divididoRedondeando(std::int64_t n, Redondeo modo) const;

    // The one rounding: to `decimales` (0 to 4) and into an Importe; throws
    // std::overflow_error when it does not fit.
    Importe redondear(int decimales, Redondeo modo = Redondeo::MitadLejosDeCero) const;

    ImporteExacto operator-() const;
    ImporteExacto operator+(ImporteExacto o) const;
    ImporteExacto operator-(ImporteExacto o) const;
    ImporteExacto& operator+=(ImporteExacto o) { return *this = *this + o; }
    ImporteExacto& operator-=(ImporteExacto o) { return *this = *this - o; }

    constexpr auto operator<=>(const ImporteExacto&) const = default;
    constexpr bool operator==(const ImporteExacto&) const = default;

  private:
    Entero128 v_ = 0;
};

// A string of decimal digits with the separator between groups of three ("1234567" ->
// "1.234.567"; a null separator, for no grouping, leaves them as they are); what every grouped
// amount or count shows.
QString agruparMiles(const QString& digitos, QChar miles);

}  // namespace orve
