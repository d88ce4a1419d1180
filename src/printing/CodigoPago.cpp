#include "printing/CodigoPago.h"

#include "domain/Utilidades.h"
#include "printing/DatosPDF417.h"

namespace orve {

QString FormatoCodBarra(const Importe& importe, int ancho) {
    const std::int64_t centavos = importe.redondear(2).unidades() / (Importe::kEscala / 100);
    const std::uint64_t magnitud =
        centavos < 0 ? std::uint64_t(0) - std::uint64_t(centavos) : std::uint64_t(centavos);
    QString digitos = QString::number(magnitud).rightJustified(ancho, QLatin1Char('0'));
    return centavos < 0 ? QLatin1Char('-') + digitos : digitos;
}

QString FormatoCodBarra(const std::optional<Importe>& importe, int ancho) {
    return FormatoCodBarra(importe.value_or(Importe()), ancho);
}

std::optional<int> DigitoVerificador(const QString& codigo) {
    constexpr int kLargo = 53;
    if (codigo.size() < kLargo || !SonDigitos(codigo.left(kLargo))) return std::nullopt;
    int suma = 0;
    for (int i = 1; i <= kLargo; ++i) suma += codigo.at(i - 1).digitValue() * (55 - i);
    const int resto = suma % 11;
    return resto <= 1 ? 0 : 11 - resto;
}

QString CodificarI2of5(const QString& digitos) {
    if (digitos.isEmpty() || !SonDigitos(digitos)) return QString();
    QString barras(QLatin1Char('('));
    for (int i = 0; i < digitos.size(); i += 2) {
        int par = digitos.at(i).digitValue();
        if (i + 1 < digitos.size()) par = par * 10 + digitos.at(i + 1).digitValue();
        barras += QChar(par <= 49 ? par + 48 : par + 142);
    }
    barras += QLatin1Char(')');
    return barras;
}

std::vector<int> BarrasI2of5(const QString& textoCodigo) {
    // Bar and space widths of each digit, N narrow and W wide: the Interleaved 2 of 5 table.
    static const char* const kDigitos[10] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                             "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};
    const auto ancho = [](char c) { return c == 'W' ? 3 : 1; };
    if (textoCodigo.size() < 2 || textoCodigo.front() != QLatin1Char('(') ||
        textoCodigo.back() != QLatin1Char(')'))
        return {};
    std::vector<int> barras = {1, 1, 1, 1};  // start: narrow bar, space, bar, space
    for (qsizetype i = 1; i + 1 < textoCodigo.size(); ++i) {
        const int codigo = textoCodigo.at(i).unicode();
        int par = -1;
        if (codigo >= 48 && codigo <= 97) par = codigo - 48;
        if (codigo >= 192 && codigo <= 241) par = codigo - 142;
        if (par < 0) return {};
        // The pair's first digit is drawn by the bars, its second by the spaces between them.
        for (int e = 0; e < 5; ++e) {
            barras.push_back(ancho(kDigitos[par / 10][e]));
            barras.push_back(ancho(kDigitos[par % 10][e]));
        }
    }
    barras.insert(barras.end(), {3, 1, 1});  // stop: wide bar, narrow space, narrow bar
    return barras;
}

QString FechaAAMMDD(const std::optional<QDate>& fecha) {
    if (!fecha || !fecha->isValid()) return QStringLiteral("000000");
    return fecha->toString(QStringLiteral("yyMMdd"));
}

QString FormatoNumero(const QString& texto, int minimo) {
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty()) return QString();
    if (!SonDigitos(limpio)) return limpio;
    int primero = 0;
    while (primero < limpio.size() - 1 && limpio.at(primero) == QLatin1Char('0')) ++primero;
    return limpio.mid(primero).rightJustified(minimo, QLatin1Char('0'));
}

std::optional<QString> CodigoPago(const ibg001::Declaracion& d) {
    // The bank reads the code by position: a field that is missing or not of its width would
    // shift every later field, so such a return gets no code at all.
    const QString inscripcion = FormatoNumero(d.nroInscripcion.value_or(QString()), 9);
    const QString anio = d.anio.trimmed().right(2);
    // A month stored without its leading zero still takes its two positions.
    const QString mes = FormatoNumero(d.mes, 2);
    const QString comprobante = d.numComp.trimmed().right(7);
    const auto campoValido = [](const QString& campo, int ancho) {
        return campo.size() == ancho && SonDigitos(campo);
    };
    if (!campoValido(inscripcion, 9) || !campoValido(anio, 2) || !campoValido(mes, 2) ||
        !campoValido(comprobante, 7)) {
        return std::nullopt;
    }
    QString codigo = QStringLiteral("1404") + inscripcion + anio + mes + comprobante;
    codigo += FechaAAMMDD(d.fechaPago);
    codigo += FormatoCodBarra(d.totalDepositar, 9);
    codigo += QStringLiteral("00");
    codigo += FormatoCodBarra(d.interes, 7);
    codigo += QStringLiteral("00000");
    const std::optional<int> digito = DigitoVerificador(codigo);
    if (!digito) return std::nullopt;
    return codigo + QChar(QLatin1Char(char('0' + *digito)));
}

}  // namespace orve
