/*
 * Checks the return header's period and due date, and words the return list's delete question.
 * Year, month and day are read from the box texts by position through numeroInicial.
 * ValidarPeriodo is the pure period test that RevisarPeriodo runs before it looks in the database
 * for an existing return. ChequearFechaVto sorts the due date into one failure, and
 * RevisarFechaVto turns that into a Resultado with its message. Nothing keeps state between calls.
 */
#include "return_core/ReglasDeclaracion.h"

#include "db/Database.h"
#include "domain/Fecha.h"
#include "domain/Utilidades.h"
#include "return_core/CodigosFormulario.h"
#include "return_core/ListaDeclaraciones.h"

namespace orve::ibg001 {

namespace {

// The whole number a text starts with (blanks skipped, an optional sign); 0 when it starts
// with none. The header's parts of dates and periods are read this way.
int numeroInicial(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == QLatin1Char(' ')) ++i;
    int signo = 1;
    if (i < texto.size() && (texto[i] == QLatin1Char('-') || texto[i] == QLatin1Char('+'))) {
        if (texto[i] == QLatin1Char('-')) signo = -1;
        ++i;
    }
    int n = 0;
    for (; i < texto.size() && texto[i] >= QLatin1Char('0') && texto[i] <= QLatin1Char('9'); ++i)
        if (n < 100000000) n = n * 10 + (texto[i].unicode() - '0');
    return signo * n;
}

bool fechaVacia(const QString& fecha) {
    return fecha.isEmpty() || fecha == QStringLiteral("__/__/____");
}

Resultado error(const QString& mensaje) {
    return Rechazo(Error(mensaje));
}

}  // namespace

bool ValidarPeriodo(const QString& periodo, const QDate& hoy, const QDate& inicioActividades) {
    // Each check below can only clear this flag; none returns early, so a short text still has its
    // year and month read.
    bool valido = periodo.size() >= 6;
    const int m = numeroInicial(periodo.right(2));
    if (m > 12 || m < 1) valido = false;

    const int y = numeroInicial(periodo.left(4));
    const int yh = hoy.year(), mh = hoy.month();
    // Years before today's pass these two tests. With today in May 2004, "200406" passes but
    // "200407" fails, since 7 − 5 > 1. With today in December 2004, "200501" passes.
    if (y == yh) {
        if (m - mh > 1) valido = false;
    } else if (y > yh) {
        if (!(y == yh + 1 && m == 1 && mh == 12)) valido = false;
    }

    if (inicioActividades.isValid()) {
        const QString texto = Fecha::aDDMMAAAA(inicioActividades);
        const QString anioInicio = texto.right(4);
        const int mesInicio = numeroInicial(texto.mid(3, 2));
        // The years are compared as text here. With a start of 15/03/2004, "200402" fails and
        // "200403" passes.
        if (periodo.left(4) <= anioInicio) {
            const int yi = numeroInicial(anioInicio);
            if (y < yi || (y == yi && m < mesInicio)) valido = false;
        }
    }
    return valido;
}

Resultado RevisarPeriodo(Database& db, const QString& periodo, const QString& cuit,
                         const QDate& hoy, const QDate& inicioActividades) {
    Resultado r;
    // Not all digits: back into the box, silently.
    if (!periodo.isEmpty() && !SonDigitos(periodo)) r.volver = true;
    if (!periodo.isEmpty() && !ValidarPeriodo(periodo, hoy, inicioActividades))
        return error(msg::PeriodoErroneo);
    if (!periodo.isEmpty() && ExisteAnticipo(db, cuit, periodo.left(4), periodo.right(2)))
        return error(msg::YaExisteAnticipo);
    return r;
}

FallaVencimiento ChequearFechaVto(const QString& periodo, const QString& fechaVto) {
    if (periodo.isEmpty()) return FallaVencimiento::PeriodoVacio;
    if (fechaVacia(fechaVto)) return FallaVencimiento::Ninguna;
    const auto fecha = Fecha::leerDDMMAAAA(fechaVto);
    if (!fecha) return FallaVencimiento::FechaInvalida;

    const int pm = numeroInicial(periodo.right(2));
    const QString py = periodo.left(4);
    const int dm = numeroInicial(fechaVto.mid(3, 2));
    const QString dy = fechaVto.right(4);
    const bool mesSiguiente =
        pm == 12 ? dm == 1 && numeroInicial(dy) == numeroInicial(py) + 1 : dy == py && dm - pm == 1;
    if (!mesSiguiente) return FallaVencimiento::MesIncorrecto;
    if (EsFinDeSemana(*fecha)) return FallaVencimiento::FinDeSemana;
    return FallaVencimiento::Ninguna;
}

Resultado RevisarFechaVto(const QString& periodo, const QString& fechaVto) {
    switch (ChequearFechaVto(periodo, fechaVto)) {
        case FallaVencimiento::Ninguna:
            return Aprobado();
        case FallaVencimiento::PeriodoVacio:
            return Aprobado({Plano(msg::CompletePeriodo)});
        case FallaVencimiento::FechaInvalida:
            // Only this refusal carries kSaldo besides its message.
            return Rechazo(Error(msg::FechaValida), kSaldo);
        case FallaVencimiento::MesIncorrecto:
            return error(msg::FechaVtoIncorrecta);
        case FallaVencimiento::FinDeSemana:
            return error(msg::FechaFinDeSemana);
    }
    // Reached only for a value outside the enum, giving a default Resultado.
    return {};
}

QString PreguntaEliminar(std::optional<std::int64_t> tramite, const QString& periodo) {
    // A missing Zup_Tramite, or any value but 1, asks about an advance.
    const QString& pregunta = tramite == std::optional<std::int64_t>(1) ? msg::EliminarRectificativa
                                                                        : msg::EliminarAnticipo;
    return pregunta.arg(periodo.left(4), periodo.right(2));
}

}  // namespace orve::ibg001
