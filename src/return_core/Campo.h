#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "domain/Importe.h"

// A box or cell of the return being edited: the text as it shows and its reading, taken once
// when the text is handed over (the user left the box, the program wrote it). Every rule and
// calculation of the return works on the reading; the text is what the screen shows and what
// the save checks judge as typed.
namespace orve::ibg001 {

class Campo {
  public:
    Campo() = default;
    // Reads `texto` under the user's regional settings. Implicit: a text is a field.
    Campo(QString texto);  // NOLINT(google-explicit-constructor)
    // An amount written "##,##0.00" (the user's separators), with `valor` as its reading.
    static Campo importe(Importe valor, int decimales = 2);

    const QString& texto() const { return texto_; }
    bool vacio() const { return texto_.isEmpty(); }
    // The number the text writes under the user's settings, its decimals rounded once to four;
    // nullopt when it is not one (an empty text included).
    const std::optional<Importe>& numero() const { return numero_; }
    // How the calculations count the box: its number, else the number its text starts with
    // (so an empty box counts 0).
    Importe monto() const { return monto_; }
    // What the save stores: nothing for a blank box, else the count.
    std::optional<Importe> guardado() const;

    friend bool operator==(const Campo& a, const Campo& b) { return a.texto_ == b.texto_; }
    friend bool operator==(const Campo& a, const QString& b) { return a.texto_ == b; }

  private:
    QString texto_;
    std::optional<Importe> numero_;
    Importe monto_;
};

// A date box "dd/mm/yyyy" ("__/__/____" or "" when empty) and its reading.
class CampoFecha {
  public:
    CampoFecha() = default;
    CampoFecha(QString texto);  // NOLINT(google-explicit-constructor)
    static CampoFecha de(const std::optional<QDate>& fecha);

    const QString& texto() const { return texto_; }
    const std::optional<QDate>& fecha() const { return fecha_; }
    // Nothing typed in it.
    bool vacia() const;

    friend bool operator==(const CampoFecha& a, const CampoFecha& b) {
        return a.texto_ == b.texto_;
    }
    friend bool operator==(const CampoFecha& a, const QString& b) { return a.texto_ == b; }

  private:
    QString texto_;
    std::optional<QDate> fecha_;
};

}  // namespace orve::ibg001
