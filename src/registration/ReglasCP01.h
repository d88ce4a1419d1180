#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "domain/Aviso.h"
#include "registration/GrillaActividades.h"

// The field rules and save checks of the two CP01 registration forms, free of widgets: each
// takes the texts of the boxes involved and says which message to show and whether the focus
// must go back (Aviso, Resultado). The forms show the messages and move the focus.
namespace orve::cp01 {

// Tabs of the forms' SSTab1, by index.
enum Solapa : int {
    kPersona = 0,
    kInfComplementaria = 1,
    kFiscal = 2,
    kComercio = 3,
    kActividades = 4,
};

// A masked box is empty when it shows only its placeholders (or nothing at all).
inline const QString kFechaVacia = QStringLiteral("__/__/____");
inline const QString kDiaMesVacio = QStringLiteral("__/__");
bool FechaVacia(const QString& texto);
bool DiaMesVacio(const QString& texto);

// The number read from the start of a text (digits, then "." and decimals; blanks skipped)
// is greater than zero. "0,5" reads as 0 and "0.5" as 0.5.
bool NumeroInicialPositivo(const QString& texto);
// The largest number of employees the registration row holds.
inline constexpr qint64 kMaxNumEmp = 2147483647;

// Holding checks: on failure the move is cancelled.
std::optional<Aviso> ChequearNumeroPositivo(const QString& texto);
std::optional<Aviso> ChequearAnio(const QString& texto, const QDate& hoy);
std::optional<Aviso> ChequearDiaMes(const QString& texto);

// Returning checks: on failure the focus goes back into the box, on its tab.
Resultado ChequearFechaRegistro(const QString& texto, const QDate& hoy);

// The start of activities. `fechaIniModificada` is the form's flag; the notice about the
// activities' own start dates is given once after each spell of typing, only when a stored
// registration is edited. The legal-entity form passes its creation date for the comparison.
struct EntradaFechaIni {
    QString texto;
    QDate hoy;
    bool editando = false;
    bool personaFisica = false;
    QString fechaCreacion;  // legal entity only
};
Resultado ChequearFechaIni(const EntradaFechaIni& e, bool& fechaIniModificada);

// The legal entity's creation date; `fechaCreInvalida` records a refused date so that the
// bounce it causes out of the registration number gives no second message.
Resultado ChequearFechaCreacion(const QString& texto, const QString& fechaIni, const QDate& hoy,
                                bool& fechaCreInvalida);
Resultado ChequearFechaNacimiento(const QString& texto, const QDate& hoy);
// The registration number on leaving; `fechaCreInvalida` is null on the natural-person form.
Resultado ChequearIngBrut(const QString& texto, bool* fechaCreInvalida);

// "dd/mm/yyyy" texts: the first date is on or before the second.
bool FechaMenorIgual(const QString& primera, const QString& segunda);

// What the save command reads of a form.
struct DatosGuardar {
    bool personaFisica = false;
    QString ingBrut, fechaNac, fecCre, fecha, fechaIni, diaMes, numEmp;
    std::vector<FilaActividad> filasGrilla;  // the activities grid, as the save reads it
    QString domFisc1, domFisc2, numDomFisc, numDomCom, codPost1, codPost2, localidad1, localidad2;
};

// The first failed save check: its message, the tab to show, the box to focus ("" for none)
// and, for the grid checks, the grid row to make current.
Resultado ChequearGuardar(const DatosGuardar& d, const QDate& hoy);

}  // namespace orve::cp01
