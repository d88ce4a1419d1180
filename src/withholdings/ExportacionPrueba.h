#pragma once

#include <QString>

namespace orve {
class Database;
}

namespace orve::retenciones {

// The developers' test export: every row of Retenciones, of all returns, as a line of the
// import layout (a fixed dummy taxpayer, kind "P", amounts as plain numbers rather than cents),
// each text cut to its field's width, stripped of blanks at both ends and ended by "¬", lines
// ended by CR LF, in Windows-1252. Replaces the file as a whole. False when the file cannot be
// written; throws DbError when the table cannot be read.
bool ExportarPrueba(Database& db, const QString& ruta);

}  // namespace orve::retenciones
