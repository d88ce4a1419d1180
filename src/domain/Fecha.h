#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace orve {

// Dates are stored as ISO text "yyyy-mm-dd" and typed and shown as "dd/mm/yyyy".
namespace Fecha {

// "dd/mm/yyyy" -> date; nullopt when not exactly that form or not a real date.
std::optional<QDate> leerDDMMAAAA(const QString& texto);
QString aDDMMAAAA(const QDate& fecha);
// ISO text from a column -> date; nullopt for "", Null-like or malformed text.
std::optional<QDate> leerISO(const QString& texto);
QString aISO(const QDate& fecha);
// Column text (ISO) -> "dd/mm/yyyy", "" when empty or malformed.
QString isoADDMMAAAA(const QString& iso);
// Typed "dd/mm/yyyy" -> ISO; nullopt when it is not a valid date.
std::optional<QString> ddmmaaaaAISO(const QString& texto);

}  // namespace Fecha
}  // namespace orve
