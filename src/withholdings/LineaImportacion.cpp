/*
 * Turns one line of an agent's file into a stored row or a verdict. DesdeCp1252 and ACp1252 map
 * Windows-1252 bytes to text and back through one table for bytes 0x80 to 0x9F. LectorCampos hands
 * out the "¬"-ended fields in order, and MontoEnCentavos reads an amount field. AnalizarLinea
 * pulls fields from one LectorCampos only as far as each test needs them, so where it stops
 * decides the line's state.
 */
#include "withholdings/LineaImportacion.h"

#include <QDate>
#include <cstring>

#include "domain/Periodo.h"
#include "platform/RegionalSettings.h"

namespace orve::retenciones {

namespace {

// Windows-1252 0x80..0x9F; the five undefined bytes keep their own value.
constexpr char16_t kAlto[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Widths at which the text fields are taken.
constexpr qsizetype kAnchoCuit = 13, kAnchoInscripcion = 10, kAnchoClase = 1, kAnchoPeriodo = 7,
                    kAnchoFecha = 10, kAnchoConcepto = 25, kAnchoAgente = 10, kAnchoNombre = 50;

// A text field at its width: cut to it, or filled with blanks on the right.
QString ancho(QByteArrayView campo, qsizetype n) {
    // The code page has one byte per character, so cutting the bytes at n gives n characters; "AB"
    // at width 4 becomes "AB  ".
    QString t = DesdeCp1252(campo.first(qMin(n, campo.size())));
    if (t.size() < n) t.append(QString(n - t.size(), QLatin1Char(' ')));
    return t;
}

bool digito(char c) {
    return c >= '0' && c <= '9';
}

// A real date written exactly "dd/mm/yyyy".
std::optional<QDate> fechaDDMMAAAA(QByteArrayView t) {
    // The slashes must sit at indexes 2 and 5 and every other index must be a digit, so "5/3/2024"
    // or "05-03-2024" is refused.
    if (t.size() != 10 || t[2] != '/' || t[5] != '/') return std::nullopt;
    for (int i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!digito(t[i])) return std::nullopt;
    auto num = [&t](int desde, int n) {
        int v = 0;
        for (int i = desde; i < desde + n; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    // QDate takes year, month, day, so "05/03/2024" gives 5 March 2024; isValid then refuses dates
    // such as "31/02/2024".
    const QDate d(num(6, 4), num(3, 2), num(0, 2));
    if (!d.isValid()) return std::nullopt;
    return d;
}

// The date lies after the period: the period's year and month read from their characters, a
// later year, or the same year and a later month.
bool despuesDelPeriodo(const QDate& fecha, const QString& periodo) {
    // The year comes from characters 0 to 3 and the month from 5 and 6, so the character at index
    // 4 is never checked.
    return Periodo::de(fecha) > Periodo::leer(periodo.mid(0, 4), periodo.mid(5, 2));
}

}  // namespace

QString DesdeCp1252(QByteArrayView bytes) {
    // Each byte gives exactly one character; bytes below 0x80 and from 0xA0 up keep their own
    // value.
    QString t(bytes.size(), Qt::Uninitialized);
    QChar* out = t.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? kAlto[b - 0x80] : char16_t(b));
    }
    return t;
}

QByteArray ACp1252(const QString& texto) {
    QByteArray out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // Bytes 0xA0 to 0xFF match their code points, so "é" (U+00E9) becomes 0xE9. Anything else
        // is looked up in the table, so U+20AC becomes 0x80, and a character not found becomes
        // "?".
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (kAlto[i] == u) b = char(0x80 + i);
        out.append(b);
    }
    return out;
}

std::optional<QByteArrayView> LectorCampos::siguiente() {
    const qsizetype n = linea_.size();
    if (pos_ >= n) {
        // Past the end the line's last character is taken again: a "¬" ends the field at once.
        if (!continua_ && n > 0 && linea_[n - 1] == kFinCampo) return QByteArrayView();
        return std::nullopt;
    }
    const void* fin = std::memchr(linea_.data() + pos_, kFinCampo, size_t(n - pos_));
    // No "¬" remains, so the field never ends. pos_ stays where it is, and the caller treats this
    // as a structure error.
    if (!fin) return std::nullopt;
    const qsizetype k = static_cast<const char*>(fin) - linea_.data();
    const QByteArrayView campo = linea_.sliced(pos_, k - pos_);
    pos_ = k + 1;
    return campo;
}

std::optional<Importe> MontoEnCentavos(const QString& campo) {
    const RegionalSettings& rs = RegionalSettings::instance();
    const QChar decimal = rs.decimalSeparator(), miles = rs.thousandsSeparator();
    qsizetype desde = 0, hasta = campo.size();
    while (desde < hasta && campo.at(desde) == QLatin1Char(' ')) ++desde;
    while (hasta > desde && campo.at(hasta - 1) == QLatin1Char(' ')) --hasta;
    for (qsizetype i = desde; i < hasta; ++i) {
        const QChar c = campo.at(i);
        // A sign, a letter or any separator other than the user's two refuses the field here,
        // before Importe::leer sees it.
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != decimal && c != miles)
            return std::nullopt;
    }
    const auto centavos = Importe::leer(campo.sliced(desde, hasta - desde), decimal, miles);
    // The count of units must divide by 100 exactly, or the amount would not be exact after the
    // division below.
    if (!centavos || centavos->unidades() % 100 != 0) return std::nullopt;
    return Importe::desdeUnidades(centavos->unidades() / 100);
}

LineaAnalizada AnalizarLinea(QByteArrayView linea, bool continua, const ReglasLinea& reglas) {
    using Estado = LineaAnalizada::Estado;
    LineaAnalizada r;
    LectorCampos campos(linea, continua);
    // f[i - 1] holds field i; fields are read only when a test needs them.
    std::optional<QByteArrayView> f[11];
    auto leer = [&](int desde, int hasta) {
        for (int i = desde; i <= hasta; ++i)
            if (!(f[i - 1] = campos.siguiente())) return false;
        return true;
    };
    auto con = [&r](Estado e) {
        r.estado = e;
        return r;
    };

    // The date is tested before fields 6 to 11 are read. A line with a bad date is refused even if
    // a later field has no "¬".
    if (!leer(1, 5)) return con(Estado::ErrorEstructura);
    // Only the first ten bytes of field 5 are tested; anything after them is ignored.
    const auto fecha = fechaDDMMAAAA(f[4]->first(qMin(kAnchoFecha, f[4]->size())));
    if (!fecha) return con(Estado::Rechazada);
    const QString periodo = ancho(*f[3], kAnchoPeriodo);
    if (despuesDelPeriodo(*fecha, periodo)) return con(Estado::Rechazada);

    if (!leer(6, 6)) return con(Estado::ErrorEstructura);
    for (int i = 7; i <= 8; ++i) {
        if (!leer(i, i)) return con(Estado::ErrorEstructura);
        // A "." refuses the line outright instead of counting as a conversion error that would be
        // logged.
        if (f[i - 1]->contains('.')) return con(Estado::Rechazada);
        const auto monto = MontoEnCentavos(DesdeCp1252(*f[i - 1]));
        if (!monto) return con(Estado::ErrorConversion);
        (i == 7 ? r.registro.monto : r.registro.monto1) = monto;
    }
    // Fields 9 to 11 must be well formed before the owner test, so a malformed tail stops the
    // import even on a line for another owner.
    if (!leer(9, 11)) return con(Estado::ErrorEstructura);

    // With no owner, every line that gets this far is refused.
    if (!reglas.titular || SinBlancosFinales(ancho(*f[0], kAnchoCuit)) != reglas.titular->cuit ||
        SinBlancosFinales(ancho(*f[1], kAnchoInscripcion)) != reglas.titular->ingBrut)
        return con(Estado::Rechazada);
    // Only "R" means a withholding; any other class character counts as a perception.
    const bool retencion = ancho(*f[2], kAnchoClase) == QLatin1String("R");
    if ((retencion ? Tipo::Retencion : Tipo::Percepcion) != reglas.tipo)
        return con(Estado::Rechazada);
    const QString anio = periodo.mid(0, 4), mes = periodo.mid(5, 2);
    if (anio != reglas.anio || mes != reglas.mes) return con(Estado::Rechazada);

    Registro& reg = r.registro;
    reg.concepto = ancho(*f[5], kAnchoConcepto);
    reg.fecha = fecha;
    reg.mes = mes;
    reg.anio = anio;
    reg.nroAgente = ancho(*f[8], kAnchoAgente);
    reg.responsable = ancho(*f[9], kAnchoNombre);
    reg.cuit = ancho(*f[10], kAnchoCuit);
    // A NUL would cut the text short wherever it is read back as a C string: the column cannot
    // hold the text as read.
    for (const QString* t : {&reg.concepto, &reg.nroAgente, &reg.responsable, &reg.cuit})
        if (t->contains(QChar(u'\0'))) return con(Estado::ErrorConversion);
    return con(Estado::Aceptada);
}

}  // namespace orve::retenciones
