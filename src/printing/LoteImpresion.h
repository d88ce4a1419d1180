#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "domain/Periodo.h"
#include "printing/AlmacenImpresion.h"
#include "printing/ReportRenderer.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace orve {

class Database;

// Many stored returns printed or exported in one go, each page exactly as the single print
// makes it (PrepararImpresion and the report's renderer). No widget here: the caller chooses
// the destination, asks about existing files and shows the progress.

// "CUIT-AAAAMM-orden.pdf", the CUIT as stored. A character other than a letter, a digit or "-"
// becomes "_", so a stored value never names another folder.
QString NombreArchivoLote(const DeclaracionDelLote& declaracion);

enum class FinLote { Completo, Cancelado, Fallido };

struct ResultadoLote {
    FinLote fin = FinLote::Completo;
    int hechas = 0;  // returns written: files finished, or returns whose pages were drawn
    QString error;   // what the user is told when Fallido; the details went to standard error
};

// Asked with how many returns are done, in the batch's order: once before each return is put
// out, and again at least every tenth of a second while it is awaited; false stops the batch
// there, keeping the returns done.
using AvanceLote = std::function<bool(int hechas)>;

class LoteImpresion {
  public:
    // The returns with these ids, in this order; an id that is not a filed return (gone,
    // provisional, repeated) is left out. Throws DbError.
    LoteImpresion(Database& db, const std::vector<std::int64_t>& ids);

    const std::vector<DeclaracionDelLote>& declaraciones() const { return declaraciones_; }
    int cantidad() const { return int(declaraciones_.size()); }

    // The files of aCarpeta, one per return in order (NombreArchivoLote); a name that repeats
    // within the batch gets " (2)", " (3)"... before its extension.
    QStringList nombresArchivo() const;
    // Those of nombresArchivo that are in `carpeta` already.
    QStringList existentes(const QString& carpeta) const;

    void setAvance(AvanceLote avance) { avance_ = std::move(avance); }

    // In every mode the returns are read on the calling thread, the database's, and their
    // symbols fitted on a pool of threads that touch no database and no report object; no
    // working picture is written. A failure stops the batch.

    // One PDF per return in `carpeta`, named by nombresArchivo, replacing files of those
    // names. Each thread of the pool draws a run of consecutive returns into one PDF in memory,
    // so they share its fonts, and splits it into a file per return (PartirPdf). Each is written
    // aside under a hidden name in the same folder; at the end those whole are synced, renamed into
    // place in order and the folder synced, so a stop or a failure keeps the files finished before
    // it and leaves no partial one.
    ResultadoLote aCarpeta(const QString& carpeta);
    // Every return's pages in one PDF, in order, written aside and renamed into place only when
    // the batch is complete: a stop or a failure leaves no file (nor touches one of that name).
    ResultadoLote aArchivo(const QString& archivo);
    // Every return's pages to the printer in one job; a stop or a failure aborts the job.
    ResultadoLote aImpresora(QPrinter& impresora);

    // The printer set for the report's paper, as the preview's (before the print dialog).
    static void PrepararImpresora(QPrinter& impresora);

  private:
    // What a mode does with a return's report data on the calling thread, in the batch's order;
    // answers "" when done, else the failure to tell.
    using PasoLote = std::function<QString(int indice, const ReportData& datos)>;
    // What a mode does on a thread of the pool with a run of consecutive returns (the first is
    // `desde`), their symbols fitted: how many of them, from the first, it finished, and the
    // failure of the next when not all. It may give up when `detener` is set.
    struct HechoTanda {
        int hechas = 0;
        QString error;
    };
    using PasoTanda = std::function<HechoTanda(
        int desde, const std::vector<const ReportData*>& datos, const std::atomic<bool>& detener)>;
    // Reads each return, has the pool run `enHilo` on runs of `porTanda` returns (none when
    // empty) and the calling thread `enOrden`, asking the progress as returns are done.
    // `hechas` of the result counts the returns put out in order.
    ResultadoLote recorrer(int porTanda, const PasoTanda& enHilo, const PasoLote& enOrden);

    Database& db_;
    std::vector<DeclaracionDelLote> declaraciones_;
    AvanceLote avance_;
};

inline const QString kErrorGrabarPdf = QStringLiteral("No se pudo grabar el archivo PDF \"%1\".");
inline const QString kErrorImprimir = QStringLiteral("No se pudieron imprimir las declaraciones.");

}  // namespace orve
