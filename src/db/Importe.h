#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace orve {

enum class Redondeo { MitadLejosDeCero, MitadAPar };

// An exact amount, rate or interest: a signed 64-bit count of ten-thousandths. Stored as an
// INTEGER column at the same scale (1234.5 is 12345000). No binary floating point anywhere.
class Importe {
  public:
    static constexpr std::int64_t kEscala = 10000;

    constexpr Importe() = default;
    static constexpr Importe desdeUnidades(std::int64_t diezmilesimos) {
        Importe i;
        i.v_ = diezmilesimos;
        return i;
    }
    static constexpr Importe entero(std::int64_t n) { return desdeUnidades(n * kEscala); }
    // Parses "1234.5", "-0,25", "1.234,50" with the given separators; group separators are
    // accepted only between digits. nullopt when the text is not a number or has more than
    // four decimals that are not zeros.
    static std::optional<Importe> leer(const QString& texto, QChar decimal, QChar miles);
    // Same, with the user's regional separators.
    static std::optional<Importe> leer(const QString& texto);
    // Plain form with '.' as decimal point ("1234.5"); used in tests and data files.
    static Importe de(const char* texto);

    constexpr std::int64_t unidades() const { return v_; }

    Importe redondear(int decimales, Redondeo modo = Redondeo::MitadLejosDeCero) const;

    // Fixed decimals, no grouping, with the given decimal separator ("1234,50").
    QString texto(int decimales, QChar decimal = QLatin1Char('.')) const;
    // "##,##0.00"-style: grouped thousands, fixed decimals, the user's separators unless given.
    QString formatear(int decimales = 2) const;
    QString formatear(int decimales, QChar decimal, QChar miles) const;

    constexpr Importe operator-() const { return desdeUnidades(-v_); }
    constexpr Importe operator+(Importe o) const { return desdeUnidades(v_ + o.v_); }
    constexpr Importe operator-(Importe o) const { return desdeUnidades(v_ - o.v_); }
    Importe& operator+=(Importe o) {
        v_ += o.v_;
        return *this;
    }
    Importe& operator-=(Importe o) {
        v_ -= o.v_;
        return *this;
    }
    // Product and quotient are rounded to the scale half away from zero.
    Importe operator*(Importe o) const;
    Importe operator/(Importe o) const;  // throws std::domain_error on zero
    Importe operator*(std::int64_t n) const { return desdeUnidades(v_ * n); }
    Importe abs() const { return desdeUnidades(v_ < 0 ? -v_ : v_); }

    constexpr auto operator<=>(const Importe&) const = default;

  private:
    std::int64_t v_ = 0;
};

// A string of decimal digits with the separator between groups of three ("1234567" ->
// "1.234.567"); what every grouped amount or count shows.
QString agruparMiles(const QString& digitos, QChar miles);

}  // namespace orve
