#pragma once

// Tables the user reads and picks rows from, but never types into (the main window's roster,
// the period overview): one keyboard and one look for all of them.
//
//   PrepararTablaSoloLectura(tabla)
//     - the arrow keys (and PgUp, PgDn, Home, End) move within the table; Tab and Shift+Tab
//       leave it for the next or previous control, as from any box, instead of walking its cells;
//     - each row one line high: the font's line and the margins the style draws a cell with
//       (AltoDeFila), not the header's default, which fits a line and a half.
//   AltoDeFila(vista)  that height, for the vista's font and style

class QAbstractItemView;
class QTableView;

namespace orve {

int AltoDeFila(const QAbstractItemView* vista);
void PrepararTablaSoloLectura(QTableView* tabla);

}  // namespace orve
