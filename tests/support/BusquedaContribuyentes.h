#pragma once

namespace orve {
class Database;
}

namespace orve::test {

// The main window's search and order of the roster, as one table of cases: adds six taxpayers
// through the store on `db` (an empty roster) and checks what each typed search lists, in
// order. Written against the storage interface only, so every engine runs the same table.
void ProbarBusquedaDeContribuyentes(Database& db);

}  // namespace orve::test
