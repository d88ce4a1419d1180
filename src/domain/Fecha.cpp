/*
 * Converts between the typed "dd/mm/yyyy" form and the stored ISO "yyyy-mm-dd" form. Each reader
 * matches the exact digit layout before it builds a QDate, so it checks both the shape and that
 * the date exists. The two combined converters chain one reader with the other form's writer.
 */
#include "domain/Fecha.h"

#include <QRegularExpression>

namespace orve::Fecha {

std::optional<QDate> leerDDMMAAAA(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const auto m = forma.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    // A text may pass the pattern and still not be a date. For example, "31/02/2024" matches, but
    // QDate(2024, 2, 31) is invalid, so the result is nullopt.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString aDDMMAAAA(const QDate& fecha) {
    return fecha.toString(QStringLiteral("dd/MM/yyyy"));
}

std::optional<QDate> leerISO(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const auto m = forma.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString aISO(const QDate& fecha) {
    return fecha.toString(QStringLiteral("yyyy-MM-dd"));
}

QString isoADDMMAAAA(const QString& iso) {
    const auto d = leerISO(iso);
    return d ? aDDMMAAAA(*d) : QString();
}

std::optional<QString> ddmmaaaaAISO(const QString& texto) {
    const auto d = leerDDMMAAAA(texto);
    if (!d) return std::nullopt;
    return aISO(*d);
}

}  // namespace orve::Fecha
