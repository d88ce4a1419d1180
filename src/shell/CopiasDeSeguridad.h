#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace orve {

class Database;

// "Copia de seguridad...": asks where, proposing "impuest-AAAAMMDD-HHMM.db", and writes a
// checked copy of the open database there; tells the user how it went. While the copy is
// written, its hidden temporary file is noted in the user's registry, for QuitarCopiasCortadas.
void HacerCopiaDeSeguridad();

// At start: removes what a backup killed midway left (its hidden temporary file beside the
// destination, as large as the database), each noted file only while it is still a regular file
// of that name and no running program is writing it; a note is kept until its file is gone, so a
// USB stick plugged in later is tidied then.
void QuitarCopiasCortadas();

// "Restaurar copia...": asks for the copy, checks it (asking for the copy's own key when the
// configured one does not open it), shows what it holds (and, when the database file has other
// names, that they keep the current data) and, once confirmed, puts it in place of the open
// database's file at its real path and opens it, under the lock that moved with it. True when the
// database was replaced: the caller reloads what it shows, or ends the program when no database is
// open any more (the restored file would not open).
bool RestaurarCopia();

// The start's automatic copy of the shared connection's file and the pruning of the older ones, as
// the settings say, written on a thread of its own through connections of its own while the user
// works in the main window, under the file's lock the program holds all along. `avisar` is given,
// on the interface thread, what the status bar shows: that the copy is being made, then where it
// was saved or why it failed (the details go to the failure log); nothing more when today's copy
// was there already. Nothing happens when one runs already or the settings keep no copies.
void IniciarCopiaAutomatica(std::function<void(const QString& texto)> avisar);

// Whether the automatic copy is being written.
bool CopiaAutomaticaEnCurso();

// Waits for the automatic copy to end and tells its outcome: a restore waits for it before it
// replaces the file.
void EsperarCopiaAutomatica();

// The program is closing: the automatic copy being written stops within a moment and its hidden
// temporary file is removed, so nothing is left under a copy's name; nothing is told.
void DetenerCopiaAutomatica();

}  // namespace orve
