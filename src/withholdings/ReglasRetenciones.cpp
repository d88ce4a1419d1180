/*
 * Holds the dialog's entry rules as plain functions of box texts. There are leaving checks for the
 * date, the two amounts, the agent number and the agent's CUIT, plus the check run before a row is
 * saved. Each returns a Resultado: the leaving checks build it through volver with no box name,
 * and the save check builds it through falla, naming the box to focus. SalirMonto and SalirMonto1
 * share the caller's errorMonto flag, which only the invoice box sets, so a failed comparison is
 * reported once. The dialog uses the blank, digit and amount helpers to store amounts through
 * MontoTipeado and show them through TextoSimple.
 */
#include "withholdings/ReglasRetenciones.h"

#include "domain/Fecha.h"
#include "domain/Periodo.h"
#include "domain/Utilidades.h"
#include "platform/RegionalSettings.h"
#include "withholdings/MensajesRetenciones.h"

namespace orve::retenciones {

namespace {

// Focus names given to falla; they must equal the object names the dialog gives its boxes,
// "txtmonto1" and "txtAño" included, or the failed save cannot find the box to focus.
const QString kTxtFecha = QStringLiteral("txtFecha");
const QString kTxtCBU = QStringLiteral("txtCBU");
const QString kTxtMonto = QStringLiteral("txtMonto");
const QString kTxtMonto1 = QStringLiteral("txtmonto1");
const QString kTxtMes = QStringLiteral("txtMes");
const QString kTxtAnio = QStringLiteral("txtAño");
const QString kTxtAgente = QStringLiteral("txtAgente");
const QString kTxtCuit = QStringLiteral("txtCuit");

// ASCII digits only, so the agent-number checks reject other Unicode digits.
bool esDigito(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool fechaVacia(const QString& texto) {
    return texto.isEmpty() || texto == kFechaVacia;
}

bool cuitVacio(const QString& texto) {
    return texto.isEmpty() || texto == kCuitVacio;
}

// No box name: a leaving check returns the focus to the box being left.
Resultado volver(const QString& mensaje) {
    return Rechazo(Error(mensaje));
}

Resultado falla(const QString& mensaje, const QString& foco) {
    return Rechazo(Error(mensaje), kSinSolapa, foco);
}

// The amount box after leaving it: formatted when it holds a number, as it was otherwise.
QString textoFormateado(const QString& texto, bool& esNumero) {
    // An empty box counts as a number and stays empty, so leaving a cleared box reports nothing.
    esNumero = true;
    if (texto.isEmpty()) return texto;
    // Any number the user's settings write, its decimals rounded once to cents.
    const auto valor = Importe::leerRedondeado(texto, 2);
    if (!valor) {
        esNumero = false;
        return texto;
    }
    return valor->formatear(2);
}

}  // namespace

// Only U+0020 is dropped; tabs and other whitespace stay.
QString SinBlancosFinales(const QString& texto) {
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1) == QLatin1Char(' ')) --n;
    return texto.left(n);
}

QString SinBlancos(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == QLatin1Char(' ')) ++i;
    // Leading blanks are skipped first, then the trailing ones go through SinBlancosFinales.
    return SinBlancosFinales(texto.mid(i));
}

std::optional<Importe> MontoTipeado(const QString& texto) {
    return Importe::leerRedondeado(texto);
}

QString TextoSimple(const Importe& importe) {
    // Zeros are chopped before the separator is dropped. With four decimals and a comma, 100.5
    // gives "100,5000" → "100,5", 45 gives "45,0000" → "45," → "45", and 0 gives "0,0000" → "0," →
    // "0".
    QString t = importe.texto(4, RegionalSettings::instance().decimalSeparator());
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (!t.isEmpty() && !esDigito(t.back())) t.chop(1);
    return t;
}

// ---- the agent number ----------------------------------------------------------------------

bool ValidarNroAgente(const QString& texto) {
    // Any length other than nine, blanks of an unfilled mask included, fails before the sum.
    if (texto.size() != 9) return false;
    for (QChar c : texto)
        if (!esDigito(c)) return false;
    int suma = 0;
    // Example "212345672": 9·2+8·1+7·2+6·3+5·4+4·5+3·6+2·7 = 130. 130 % 11 = 9, and 11 − 9 = 2,
    // which matches the last digit.
    for (int i = 0; i < 8; ++i) suma += (9 - i) * (texto.at(i).unicode() - '0');
    const int resto = suma % 11;
    const int digito = resto <= 1 ? 0 : 11 - resto;
    return texto.at(8).unicode() - '0' == digito;
}

Resultado ChequearNroAgente(const QString& texto, Tipo tipo) {
    // A box holding only the mask's blank prompts counts as empty and passes.
    if (SinBlancos(texto).isEmpty()) return {};
    const bool retencion = tipo == Tipo::Retencion;
    const QChar clase = retencion ? QLatin1Char('2') : QLatin1Char('1');
    // texto is not trimmed here, so a number typed after leading blanks fails the kind check.
    if (texto.at(0) != clase)
        return volver(retencion ? msg::AgenteRetencion : msg::AgentePercepcion);
    // Retention agents use annexes 01–06, 08 and 09; perception agents use only 07. Both are read
    // from the second and third characters.
    static const QStringList anexosRetencion = {
        QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
        QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("08"), QStringLiteral("09")};
    static const QStringList anexosPercepcion = {QStringLiteral("07")};
    const QString anexo = texto.mid(1, 2);
    if (!(retencion ? anexosRetencion : anexosPercepcion).contains(anexo))
        return volver(msg::AnexoIncorrecto);
    // Reached only after kind and annex pass, so a number that is partly typed but starts
    // correctly reports AgenteNoValido.
    if (!ValidarNroAgente(texto)) return volver(msg::AgenteNoValido);
    return {};
}

// ---- leaving a box -------------------------------------------------------------------------

Resultado ChequearFecha(const QString& texto, const QDate& inicioActividades,
                        const QString& anioPeriodo, const QString& mesPeriodo) {
    if (fechaVacia(texto)) return {};
    const auto fecha = Fecha::leerDDMMAAAA(texto);
    if (!fecha) return volver(msg::FechaInvalida);
    if (inicioActividades.isValid() && *fecha < inicioActividades)
        return volver(msg::FechaAntesInicio);
    const Periodo periodo = Periodo::leer(anioPeriodo, mesPeriodo);
    const Periodo deLaFecha = Periodo::de(*fecha);
    // A later year gets its own message before the general comparison. With period 2023/06, the
    // date 01/01/2024 reports FechaFueraPeriodo and 15/07/2023 reports FechaDespuesPeriodo.
    if (deLaFecha.anio > periodo.anio) return volver(msg::FechaFueraPeriodo);
    if (deLaFecha > periodo) return volver(msg::FechaDespuesPeriodo);
    return {};
}

bool ValidarMontos(const QString& monto, const QString& monto1) {
    const auto factura = Importe::leerRedondeado(monto);
    const auto retenido = Importe::leerRedondeado(monto1);
    // A box that is empty or not a number leaves the comparison to that box's own check.
    if (!factura || !retenido) return true;
    // Strictly below: 100 withheld on a 100 invoice fails.
    return *retenido < *factura;
}

SalidaMonto SalirMonto(const QString& monto, const QString& monto1, bool& errorMonto) {
    bool esNumero = true;
    SalidaMonto s{textoFormateado(monto, esNumero), {}};
    if (!esNumero) s.veredicto = volver(msg::NoEsNumero);
    // The comparison reads the reformatted invoice text, and the flag is set or cleared on every
    // leave of this box. A box that is not a number makes ValidarMontos true, so NoEsNumero is
    // never overwritten.
    errorMonto = !ValidarMontos(s.texto, monto1);
    if (errorMonto) s.veredicto = volver(msg::MontoNoMayor);
    return s;
}

SalidaMonto SalirMonto1(const QString& monto, const QString& monto1, bool& errorMonto) {
    bool esNumero = true;
    SalidaMonto s{textoFormateado(monto1, esNumero), {}};
    if (!esNumero) s.veredicto = volver(msg::NoEsNumero);
    // Reports only when the invoice box has not already reported the comparison, and never changes
    // the flag; only leaving the invoice box clears it.
    if (!errorMonto && !ValidarMontos(monto, s.texto)) s.veredicto = volver(msg::MontoNoMayor);
    return s;
}

Resultado ChequearCuitAgente(const QString& texto, const QString& cuitContribuyente) {
    // An untouched mask skips the CUIT validity check but still reaches the comparison with the
    // taxpayer's CUIT.
    if (!cuitVacio(texto) && !ValidarCuit(QuitarGuiones(texto))) return volver(msg::CuitInvalido);
    if (texto.trimmed() == cuitContribuyente.trimmed()) return volver(msg::AutoRetencion);
    return {};
}

// ---- saving --------------------------------------------------------------------------------

Resultado ChequearGuardar(const Entrada& e) {
    // Boxes are checked in screen order and the first failure wins. The agent number and the order
    // of the two amounts are not checked here.
    if (fechaVacia(e.fecha)) return falla(msg::FaltaFecha, kTxtFecha);
    if (!Fecha::leerDDMMAAAA(e.fecha)) return falla(msg::FechaInvalida, kTxtFecha);
    if (e.concepto.isEmpty()) return falla(msg::FaltaConcepto, kTxtCBU);
    if (e.monto.isEmpty()) return falla(msg::FaltaMonto, kTxtMonto);
    if (!Importe::leerRedondeado(e.monto)) return falla(msg::NoEsNumero, kTxtMonto);
    if (e.monto1.isEmpty()) return falla(msg::FaltaMontoRetenido, kTxtMonto1);
    if (!Importe::leerRedondeado(e.monto1)) return falla(msg::NoEsNumero, kTxtMonto1);
    if (e.mes.isEmpty()) return falla(msg::FaltaMes, kTxtMes);
    if (e.anio.isEmpty()) return falla(msg::FaltaAnio, kTxtAnio);
    if (e.agente.isEmpty()) return falla(msg::FaltaAgente, kTxtAgente);
    if (cuitVacio(e.cuit)) return falla(msg::FaltaCuit, kTxtCuit);
    return Aprobado();
}

}  // namespace orve::retenciones
