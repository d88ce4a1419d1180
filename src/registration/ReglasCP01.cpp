/*
 * Implements the CP01 forms' field rules and save checks on plain texts. The leave-the-box checks
 * return either an optional Aviso, which cancels the move, or a Resultado that can reject the text
 * and name a tab and a box to focus. Two flags owned by the form, fechaIniModificada and
 * fechaCreInvalida, are passed by reference and carry state from one check to the next, so the
 * form must pass the same variables on every call. ChequearGuardar runs the save checks in a fixed
 * order: first the checks for the kind of taxpayer, then the common ones, then the activities grid
 * and the addresses. It reports only the first failure.
 */
#include "registration/ReglasCP01.h"

#include <stdexcept>

#include "domain/Fecha.h"
#include "domain/Importe.h"
#include "domain/Utilidades.h"
#include "registration/MensajesCP01.h"

namespace orve::cp01 {

// The date mask counts as empty when it shows only its underscores.
bool FechaVacia(const QString& texto) {
    return texto.isEmpty() || texto == kFechaVacia;
}

bool DiaMesVacio(const QString& texto) {
    return texto.isEmpty() || texto == kDiaMesVacio;
}

// The leading number is compared against a default ImporteExacto, so "12abc" passes and "-3" or
// "abc" fails.
bool NumeroInicialPositivo(const QString& texto) {
    try {
        return ImporteExacto::leerNumeroInicial(texto) > ImporteExacto();
    } catch (const std::overflow_error&) {
        // A number too large to hold is judged by its sign alone: a long run of 9s passes, and the
        // same run after "-" fails.
        return !texto.trimmed().startsWith(QLatin1Char('-'));  // too large to hold: its sign
    }
}

std::optional<Aviso> ChequearNumeroPositivo(const QString& texto) {
    // An empty box passes; only typed text must read as positive.
    if (!texto.isEmpty() && !NumeroInicialPositivo(texto)) return Error(msg::NumeroMayorCero);
    return std::nullopt;
}

std::optional<Aviso> ChequearAnio(const QString& texto, const QDate& hoy) {
    // Texts of one to three characters get the four-digit notice even if they are not digits.
    // Other non-numeric texts pass silently. A four-digit year must be between 1901 and today's
    // year, so "1900" is refused.
    if (texto.size() >= 1 && texto.size() <= 3) return Plano(msg::AnioCuatroDigitos);
    if (texto.isEmpty()) return std::nullopt;
    bool esNumero = false;
    const int anio = texto.trimmed().toInt(&esNumero);
    if (!esNumero) return std::nullopt;
    if (anio < 1901 || anio > hoy.year()) return Error(msg::AnioRango, QString());
    return std::nullopt;
}

std::optional<Aviso> ChequearDiaMes(const QString& texto) {
    if (DiaMesVacio(texto)) return std::nullopt;
    // The day and month are validated as a date in 1900, so a day that 1900 does not have, such as
    // "29/02", is refused.
    if (!Fecha::leerDDMMAAAA(texto + QStringLiteral("/1900"))) return Error(msg::DiaMesInvalido);
    return std::nullopt;
}

Resultado ChequearFechaRegistro(const QString& texto, const QDate& hoy) {
    if (FechaVacia(texto)) return {};
    const auto fecha = Fecha::leerDDMMAAAA(texto);
    if (!fecha) return Rechazo(Error(msg::FechaInvalida));
    // A date exactly 60 days ahead is still accepted; the 61st day is refused.
    if (hoy.daysTo(*fecha) > 60) return Rechazo(Error(msg::Fecha60Dias));
    return {};
}

// Both dates are compared as yyyymmdd numbers, so "05/03/2020" becomes 20200305.
bool FechaMenorIgual(const QString& primera, const QString& segunda) {
    return ConvertirFechaAAAAMMDD(primera).toLongLong() <=
           ConvertirFechaAAAAMMDD(segunda).toLongLong();
}

Resultado ChequearFechaIni(const EntradaFechaIni& e, bool& fechaIniModificada) {
    if (FechaVacia(e.texto)) return {};
    // The checks run in a fixed order: unreadable date, more than 60 days ahead, then before 1900
    // for a natural person. Only the first failure rejects the date.
    const auto fecha = Fecha::leerDDMMAAAA(e.texto);
    if (!fecha) return Rechazo(Error(msg::FechaInvalida));
    if (e.hoy.daysTo(*fecha) > 60) return Rechazo(Error(msg::FechaIni60Dias));
    if (e.personaFisica && fecha->year() < 1900) return Rechazo(Error(msg::FechaIni1900));
    Resultado r;
    // Clearing the flag means the notice is not repeated until the form sets the flag again after
    // more typing.
    if (e.editando && fechaIniModificada) {
        r.avisos.push_back(Noticia(msg::AvisoFechaIni));
        fechaIniModificada = false;
    }
    // Only a readable creation date is compared. A start date before it gives a plain notice with
    // volver set, but the start date is not rejected.
    if (!e.personaFisica && Fecha::leerDDMMAAAA(e.fechaCreacion) &&
        !FechaMenorIgual(e.fechaCreacion, e.texto)) {
        r.avisos.push_back(Plano(msg::FechaIniMenorCreacion));
        r.volver = true;
    }
    return r;
}

Resultado ChequearFechaCreacion(const QString& texto, const QString& fechaIni, const QDate& hoy,
                                bool& fechaCreInvalida) {
    const auto fecha = Fecha::leerDDMMAAAA(texto);
    // The flag is set only for unreadable text, and cleared on every other path, even when the
    // date is refused as today or later.
    if (!FechaVacia(texto) && !fecha) {
        fechaCreInvalida = true;
        return Rechazo(Error(msg::FechaInvalida));
    }
    fechaCreInvalida = false;
    if (!fecha) return {};
    // Today itself is refused; the creation date must be strictly earlier.
    if (*fecha >= hoy) return Rechazo(Error(msg::FechaInferiorHoy));
    if (Fecha::leerDDMMAAAA(fechaIni) && !FechaMenorIgual(texto, fechaIni))
        return Rechazo(Plano(msg::FechaCreMayorInicio));
    return {};
}

Resultado ChequearFechaNacimiento(const QString& texto, const QDate& hoy) {
    if (FechaVacia(texto)) return {};
    if (!Fecha::leerDDMMAAAA(texto)) return Rechazo(Error(msg::FechaInvalida));
    // The yyyymmdd texts compare as strings of equal length, which orders them like numbers.
    if (ConvertirFechaAAAAMMDD(texto) >= ConvertirFechaAAAAMMDD(Fecha::aDDMMAAAA(hoy)))
        return Rechazo(Error(msg::FechaInferiorHoy));
    return {};
}

Resultado ChequearIngBrut(const QString& texto, bool* fechaCreInvalida) {
    // This consumes the flag. The first call after a refused creation date passes silently and
    // clears the flag, so the next call checks normally.
    if (fechaCreInvalida && *fechaCreInvalida) {
        *fechaCreInvalida = false;
        return {};
    }
    if (!texto.isEmpty() && !ValidarIngBrut(texto)) return Rechazo(Error(msg::IngBrutErroneo));
    return {};
}

namespace {

// The boxes the save sends the user back to more than once, by name.
const QString kTxtFechaIni = QStringLiteral("txtFechaIni");
const QString kTxtFechaNac = QStringLiteral("txtFechaNac");
const QString kTxtIngBrut = QStringLiteral("txtIngBrut");

// Builds a rejection that carries the message, the tab to show and the box to focus.
Resultado falla(const QString& texto, int solapa, const QString& foco, Titulo titulo = {}) {
    return Rechazo(Error(texto, std::move(titulo)), solapa, foco);
}

// An empty mask is not invalid here; the callers decide separately whether the date is required.
bool fechaInvalida(const QString& texto) {
    return !FechaVacia(texto) && !Fecha::leerDDMMAAAA(texto);
}

// The grid's own save check: the first row without a valid start date, then no rows at all.
Resultado chequearGrilla(const std::vector<FilaActividad>& filas) {
    // Only a failure is tagged with the Actividades tab, so the form switches to it; a pass is
    // returned as it is.
    Resultado r = ValidarFilasActividades(filas);
    if (!r.ok()) r.solapa = kActividades;
    return r;
}

Resultado chequearDomicilios(const DatosGuardar& d) {
    const struct {
        const QString& texto;
        const QString& mensaje;
        int solapa;
        const char* foco;
    } casillas[] = {
        {d.domFisc1, msg::FaltaDomFisc, kFiscal, "txtDomFisc1"},
        {d.domFisc2, msg::FaltaDomCom, kComercio, "txtDomFisc2"},
        {d.numDomFisc, msg::FaltaNumDomFisc, kFiscal, "txtNumDomFisc"},
        {d.numDomCom, msg::FaltaNumDomCom, kComercio, "txtNumDomCom"},
        {d.codPost1, msg::FaltaCodPostFisc, kFiscal, "txtCodPost1"},
        {d.codPost2, msg::FaltaCodPostCom, kComercio, "txtCodPost2"},
        {d.localidad1, msg::FaltaLocalidadFisc, kFiscal, "txtLocalidad1"},
        {d.localidad2, msg::FaltaLocalidadCom, kComercio, "txtLocalidad2"},
    };
    // Entries are checked in the table's order, so the fiscal street is reported before the
    // commercial one. A box holding only blanks counts as empty.
    for (const auto& c : casillas) {
        if (c.texto.trimmed().isEmpty())
            return falla(c.mensaje, c.solapa, QString::fromLatin1(c.foco));
    }
    return Aprobado();
}

// Checks both forms make once the start of activities is known to be there: no partly typed
// or impossible date, closing day/month or number of employees reaches the registration row.
Resultado chequearValoresGuardados(const DatosGuardar& d) {
    if (fechaInvalida(d.fechaIni))
        return falla(msg::FechaInvalida, kInfComplementaria, kTxtFechaIni);
    if (ChequearDiaMes(d.diaMes))
        return falla(msg::DiaMesInvalido, kInfComplementaria, QStringLiteral("txtDiaMes"));
    // A text that does not parse reads as 0 and passes. Only values above kMaxNumEmp are refused.
    if (!d.numEmp.isEmpty() && d.numEmp.toLongLong() > kMaxNumEmp)
        return falla(msg::NumEmpExcedido, kInfComplementaria, QStringLiteral("txtNumEmp"));
    return Aprobado();
}

// What both kinds of taxpayer check after their own data, in this order.
Resultado chequearComunes(const DatosGuardar& d) {
    // The common order is: registration date, start of activities present, stored values, grid,
    // then addresses.
    if (fechaInvalida(d.fecha))
        return falla(msg::FechaInvalida, kInfComplementaria, QStringLiteral("txtFecha"));
    if (FechaVacia(d.fechaIni)) return falla(msg::FaltaFechaIni, kInfComplementaria, kTxtFechaIni);
    if (Resultado r = chequearValoresGuardados(d); !r.ok()) return r;
    if (Resultado r = chequearGrilla(d.filasGrilla); !r.ok()) return r;
    return chequearDomicilios(d);
}

Resultado chequearFisica(const DatosGuardar& d, const QDate& hoy) {
    // An empty registration number is reported first, with its own title, before the birth date is
    // looked at.
    if (d.ingBrut.isEmpty())
        return falla(msg::CargarIngBrut, kInfComplementaria, kTxtIngBrut, msg::TituloValidacion);
    if (fechaInvalida(d.fechaNac)) return falla(msg::FechaInvalida, kPersona, kTxtFechaNac);
    // The birth date must be strictly before today.
    if (const auto nac = Fecha::leerDDMMAAAA(d.fechaNac); nac && *nac >= hoy)
        return falla(msg::FechaInferiorHoy, kPersona, kTxtFechaNac);
    if (!ValidarIngBrut(d.ingBrut))
        return falla(msg::IngBrutErroneo, kInfComplementaria, kTxtIngBrut);
    return chequearComunes(d);
}

Resultado chequearJuridica(const DatosGuardar& d) {
    // The legal-entity form has no separate empty check; ValidarIngBrut decides on an empty text
    // too.
    if (!ValidarIngBrut(d.ingBrut))
        return falla(msg::IngBrutErroneo, kInfComplementaria, kTxtIngBrut);
    if (fechaInvalida(d.fecCre))
        return falla(msg::FechaInvalida, kPersona, QStringLiteral("txtFecCre"));
    return chequearComunes(d);
}

}  // namespace

Resultado ChequearGuardar(const DatosGuardar& d, const QDate& hoy) {
    // Only the natural-person path needs today's date, for its birth-date check.
    return d.personaFisica ? chequearFisica(d, hoy) : chequearJuridica(d);
}

}  // namespace orve::cp01
