#pragma once

#include <cstdint>

namespace orve {

class PgDatabase;

// Who may use the firm's server while its data is replaced. Every desk's login takes the access
// shared, on its long-lived connection, for as long as it runs; replacing all the data (a
// restore) takes it exclusively, for its one transaction, and is refused at once while any other
// desk holds it. It is one of the server's advisory locks, in the two-number key space (apart from
// the one-number keys the program's holds may use), per database: the server lets it go when the
// connection ends, so a desk gone away never keeps it.
inline constexpr std::int32_t kAccesoServidorClase = 0x4F525645;  // "ORVE"
inline constexpr std::int32_t kAccesoServidorObjeto = 1;

// Takes the shared access for the rest of the connection's life (taking it twice is harmless).
// False, at once, while a restore holds it exclusively: the desk must not start then. Throws
// DbError when the server cannot be asked.
bool TomarAccesoCompartido(PgDatabase& db);

// Takes the exclusive access until the end of the transaction open on `db` (call it inside one).
// False, at once, while another connection holds the access, shared or exclusive; this
// connection's own shared access does not stand in its way. Throws DbError.
bool TomarAccesoExclusivo(PgDatabase& db);

}  // namespace orve
