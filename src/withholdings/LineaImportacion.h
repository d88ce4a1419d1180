#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "withholdings/AlmacenRetenciones.h"

// One line of an agent's import file, read and tested. The file is single-byte Windows-1252
// text; a record is eleven fields, each ended by "¬" (byte 0xAC), with no quoting. Text fields
// are taken at fixed widths (cut, or filled with blanks), amounts are whole fields in cents.
namespace orve::retenciones {

inline constexpr char kFinCampo = '\xAC';  // "¬" in Windows-1252
// The characters a line's fields may use: a field whose "¬" lies at character 32,767 or
// beyond is a structure error, so nothing past this many characters is ever needed.
inline constexpr qsizetype kLargoCampos = 32766;

// Windows-1252 to text and back. Bytes the code page leaves undefined map to the control
// characters of the same value; characters it cannot write become "?".
QString DesdeCp1252(QByteArrayView bytes);
QByteArray ACp1252(const QString& texto);

// The fields of one line, in order. A field runs up to its "¬". When the line ends with "¬",
// the fields it no longer holds read as empty; otherwise a field that reaches the end of the
// line never ends, which is a structure error (nullopt). `continua` says the line goes on
// past `linea` (its first kLargoCampos characters), so a field not ended within them is a
// structure error too.
class LectorCampos {
  public:
    LectorCampos(QByteArrayView linea, bool continua) : linea_(linea), continua_(continua) {}
    std::optional<QByteArrayView> siguiente();

  private:
    QByteArrayView linea_;
    bool continua_;
    qsizetype pos_ = 0;
};

// What a line must match to be stored: the dialog's kind, the return's period as its boxes
// show it ("yyyy", "mm") and the return's owner (nullopt when it has none, so no line
// matches).
struct ReglasLinea {
    Tipo tipo = Tipo::Retencion;
    QString anio, mes;
    std::optional<Titular> titular;
};

struct LineaAnalizada {
    enum class Estado {
        Aceptada,         // passes every test but the duplicate test, which needs the table
        Rechazada,        // a test refused it: counted, not logged
        ErrorConversion,  // an amount that is not a number, or a NUL in a text to store:
                          // counted and logged
        ErrorEstructura,  // a field without its "¬": the import stops
    };
    Estado estado = Estado::Rechazada;
    Registro registro;  // the row to store, when accepted
};

// Reads and tests one line in the order of the import: fields 1 to 5, a real date in the form
// "dd/mm/yyyy" not after the period, the concept, the two amounts (a "." refuses the line,
// anything else that is not a number is a conversion error), the agent's fields, then the
// owner, the kind and the period. A test that refuses the line ends the reading of it. A line
// that passes them with a NUL in a text it stores is a conversion error.
LineaAnalizada AnalizarLinea(QByteArrayView linea, bool continua, const ReglasLinea& reglas);

// An amount field in cents as an exact amount (150 is 1,50): digits with the user's separators,
// blanks around allowed; nullopt when it is not such a number or not exact at four decimals.
std::optional<Importe> MontoEnCentavos(const QString& campo);

}  // namespace orve::retenciones
