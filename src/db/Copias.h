#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "db/BloqueoBase.h"
#include "db/Database.h"

namespace orve::copias {

// A read transaction on a file's own connection: while its shared lock is held no save can change
// the file (a save in progress finishes first: the connection waits for it).
class LecturaFija {
  public:
    explicit LecturaFija(Database& db) : db_(db) {
        db_.exec("BEGIN");
        Statement st = db_.prepare("SELECT count(*) FROM sqlite_master");
        st.step();
    }
    ~LecturaFija() { db_.rollback(); }
    LecturaFija(const LecturaFija&) = delete;
    LecturaFija& operator=(const LecturaFija&) = delete;

  private:
    Database& db_;
};

// Why a file was not taken as a copy of a database of this program.
enum class Motivo {
    EsLaBaseAbierta,  // the file is the open database itself, or one of its own files
    Vacia,            // an empty file
    NoEsDelPrograma,  // not encrypted, or not the schema this program writes at its version
    TextoLargo,       // a text longer than the program lets anyone type
    Clave,            // does not open with the key given (or is not a database at all)
    Danada,           // fails the integrity check
    Posterior,        // written by a newer program
    NoActualiza,      // the upgrade to this program's version failed
    Escritura,        // the copy could not be written (disk, permissions)
    NoEsArchivo,      // a folder, a device or a pipe (links followed), not a regular file
    SinEspacio,       // the working copy does not fit in the free space beside the database
    Incompleta,       // shorter than its own header says: a copy cut short
    TextoNulo,        // a text holding a NUL, which no box lets anyone type
    Contador,         // a counter or a table's largest id near the end of its range
};

// A copy refused; what() is the engine's or the system's text, for standard error.
class CopiaRechazada : public DbError {
  public:
    CopiaRechazada(Motivo motivo, const std::string& detalle) : DbError(detalle), motivo_(motivo) {}
    Motivo motivo() const { return motivo_; }

  private:
    Motivo motivo_;
};

// A copy being written on another thread asked to stop: it gives up within a moment (between two
// blocks it writes, or while it waits for a save to end, or in its checks), removing what it wrote,
// and throws CopiaInterrumpida.
class Interrupcion {
  public:
    void pedir() { pedida_ = true; }
    bool pedida() const { return pedida_; }
    // For Database::open: its waits for a save give up once the stop is asked.
    const std::atomic<bool>* bandera() const { return &pedida_; }

  private:
    std::atomic<bool> pedida_{false};
};

// A copy that stopped because it was asked to (Interrupcion).
class CopiaInterrumpida : public DbError {
  public:
    using DbError::DbError;
};

// Checks an open database as a copy of this program's, before anything runs on it: a schema
// version this program can read (not newer) and exactly the schema the program writes at it
// (ComprobarEsquemaPropio), no text longer than the program lets anyone type, the unique index
// matching its table (ComprobarIndicesUnicos), and the engine's checks of every page: its full
// integrity check on a file of up to 50 MB, its quick check on a larger one (the structure of
// every page, without matching each index entry with its row, which takes most of the full
// check's time). Throws CopiaRechazada (NoEsDelPrograma, Posterior, TextoLargo, Danada).
void ComprobarCopia(Database& db);

// Syncs a file or folder to disk; a rename is durable only once its folder is synced.
bool Sincronizar(const QString& ruta);

// A hidden name beside `destino`, ending in `sufijo`, that nothing else uses.
QString NombreTemporal(const QString& destino, const char* sufijo);

// Removes a database file and the engine's files beside it (journal, WAL, shared memory).
void BorrarConJournal(const QString& ruta);

// A file that cannot be a copy to restore: the open database `rutaBase` itself (none when empty,
// as on a server), an unreadable or empty file, a plain (unencrypted) database. Throws
// CopiaRechazada (EsLaBaseAbierta, Escritura, Vacia, NoEsDelPrograma).
void ComprobarArchivoCopia(const QString& rutaBase, const QString& copia);

// Whether the unique index of the taxpayers' CUITs holds exactly the rows of its table (every row
// with a CUIT has its entry, no entry more, no CUIT twice): the quick check reads the index's
// pages but not what they hold, and an index that disagrees with its table lets a CUIT in twice
// or hides a taxpayer from the searches that use it. Throws CopiaRechazada (Danada).
void ComprobarIndicesUnicos(Database& db);

// Writes a copy of the database file `rutaBase` to `destino`, under the same key: the file's own
// bytes, read through a connection of its own under its read lock (so only saved rows are
// copied, whatever the program holds open, and no save changes the file meanwhile; a save
// started meanwhile waits for the bytes to be written, not for the checks). It is written under a
// hidden temporary name beside `destino` (mode 0600), synced, opened anew with the key and checked
// for the program's schema and version and with the engine's quick check over every page (a file
// of up to 50 MB gets ComprobarCopia, the full integrity check included, which takes seconds on
// larger ones), and only then renamed to `destino`, replacing a file there. (A file in WAL mode is
// copied with the engine's online backup and checked with ComprobarCopia.) Throws
// CopiaRechazada: EsLaBaseAbierta when `destino` is the database file itself (by any path) or
// one of its own files beside it (journals, a restore's hidden files), Danada when the copy (the
// database's own bytes: the database itself) fails a check, Escritura or the check's reason
// otherwise; CopiaInterrumpida when `interrupcion` asked it to stop. Nothing is left under
// `destino` or the temporary name then. `anotarTemporal`, when given, is told the hidden temporary
// name before anything is written under it (a copy killed midway leaves that file, as large as
// the database, and the engine's journal beside it).
void CrearCopia(const QString& rutaBase, const QString& clave, const QString& destino,
                const std::function<void(const QString& temporal)>& anotarTemporal = {},
                const Interrupcion* interrupcion = nullptr);

// The proposed name of a copy taken at `momento`: "impuest-AAAAMMDD-HHMM.db" for impuest.db.
QString NombreCopia(const QString& rutaBase, const QDateTime& momento);

// ---- Automatic copies ---------------------------------------------------------------------

// The folder of the automatic copies: $XDG_DATA_HOME/orve-tambrilo/copias.
QString CarpetaCopiasAutomaticas();

struct CopiaFechada {
    QString nombre;
    QDateTime momento;
};

// The name of the automatic copy of the database `identidad` (IdentidadBase.h) taken at
// `momento`: "impuest-AAAAMMDD-HHMM-<identidad>.db" for impuest.db.
QString NombreCopiaAutomatica(const QString& rutaBase, const QString& identidad,
                              const QDateTime& momento);

// The moment an automatic copy of the database `identidad` was taken, read from its name
// (NombreCopiaAutomatica, whatever the database file was called then); invalid when `nombre` is
// not such a copy (another database's, or any other file).
QDateTime MomentoDeCopiaAutomatica(const QString& identidad, const QString& nombre);

// The same for a copy named as earlier versions named them, after the database file alone
// (NombreCopia): those are told apart by the file's name only.
QDateTime MomentoDeCopia(const QString& rutaBase, const QString& nombre);

// The copies the rule deletes: kept are the newest copy of each of the `diarias` latest days
// that have one, then the newest copy of each of the `semanales` latest ISO weeks that have a
// copy older than those days; every other copy goes. Both zero deletes nothing (no automatic
// copies at all).
std::vector<QString> CopiasAPodar(const std::vector<CopiaFechada>& copias, int diarias,
                                  int semanales);

struct ResultadoAutomatica {
    QString creada;                 // the copy made now; empty when today's existed
    std::vector<QString> borradas;  // the copies pruned
};

// At start: unless `diarias` and `semanales` are both zero, removes what a copy of the
// database `identidad` cut short left in `carpeta` (its hidden temporary file), takes a copy of
// `rutaBase` into `carpeta` (made when missing, mode 0700) when none of that database of the
// program's date `ahora` is there, then prunes that database's copies only (CopiasAPodar). Copies
// named as earlier versions named them, after the file alone, are pruned with them, so they
// age out by the same rule. Throws CopiaRechazada or DbError on failure, CopiaInterrumpida when
// `interrupcion` stopped it (nothing is left under a copy's name then). It works on connections of
// its own: it may run on a thread of its own while the program works on the file.
ResultadoAutomatica CopiaAutomatica(const QString& rutaBase, const QString& identidad,
                                    const QString& clave, const QString& carpeta,
                                    const QDateTime& ahora, int diarias, int semanales,
                                    const Interrupcion* interrupcion = nullptr);

// ---- Restore ------------------------------------------------------------------------------

// What a copy holds, shown before it replaces the working file.
struct ResumenCopia {
    QDateTime fecha;             // the copy file's last change
    QStringList contribuyentes;  // names, in name order
    int declaraciones = 0;       // filed returns (provisional rows not counted)
    QString ultimoPeriodo;       // "mm/aaaa" of the latest filed return; empty when none
    // The cipher format the copy was in; one other than the program's has been changed into
    // the program's on the checked copy (the chosen file stays as it was).
    CipherFormat formatoOriginal = CipherFormat::Program;
};

// A copy checked and ready to replace the working file. The chosen file is never opened
// itself: it is copied beside the working file under a hidden name (".impuest.db.restaurar"),
// and that copy is opened (in any cipher format the program knows), checked, given the working
// file's key, changed into the program's cipher format when it was in another
// (EscribirEnFormatoPropio, CambioFormato.h) and upgraded. Destroying the object without
// aplicar() removes it.
class Restauracion {
  public:
    // `clave` is the working file's key; `claveCopia` the one the copy is opened with (the same
    // unless the user typed another). Throws CopiaRechazada: Clave when it does not open (ask
    // the user for the copy's key and try again), or the reason it is refused.
    Restauracion(const QString& rutaBase, const QString& copia, const QString& clave,
                 const QString& claveCopia);
    ~Restauracion();
    Restauracion(const Restauracion&) = delete;
    Restauracion& operator=(const Restauracion&) = delete;

    const ResumenCopia& resumen() const { return resumen_; }

    // Puts the checked copy in place of the working file: the current file is kept beside it
    // as "impuest-AAAAMMDD-HHMMSS.antes.db" (`ahora`), a journal names the step, the checked
    // copy is locked (BloqueoBase on its own descriptor, so the lock is on the file the moment it
    // takes the working file's name) and renamed over the working file (atomic), the folder
    // synced. Call it under the file's lock, with no transaction open on it; reopen the file
    // afterwards, with the lock tomarBloqueo() gives. Returns the name kept for the previous file.
    // Throws CopiaRechazada (Escritura) when it could not: the working file is then the one it
    // was.
    QString aplicar(const QDateTime& ahora);

    // The lock aplicar() took on the restored file, for EstablecerBaseDatos.
    std::unique_ptr<BloqueoBase> tomarBloqueo() { return std::move(bloqueo_); }

    // The hidden names beside `rutaBase` the restore works with.
    static QString rutaTemporal(const QString& rutaBase);
    static QString rutaDiario(const QString& rutaBase);

  private:
    QString rutaBase_;
    QString temporal_;
    ResumenCopia resumen_;
    bool aplicada_ = false;
    std::unique_ptr<BloqueoBase> bloqueo_;
};

// How many names (hard links) the file `ruta` has; 0 when there is none.
int NombresDelArchivo(const QString& ruta);

// What a restore interrupted (the program killed, the machine down) left beside `rutaBase`: the
// rename is the step that decides, so a restore stopped before it is undone (its hidden copy and
// the kept file's name removed, the working file being the previous one) and one stopped after
// it is finished (its journal removed). Run it under the file's lock.
void TerminarRestauracion(const QString& rutaBase);

}  // namespace orve::copias
