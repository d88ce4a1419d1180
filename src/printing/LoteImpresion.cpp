/*
 * Turns a batch of stored returns into PDFs or one print job. recorrer is the engine all three
 * modes share. It reads each return on the calling thread and hands runs of consecutive returns to
 * a thread pool, which fits their PDF417 symbols and runs a mode's per-run step. It then puts the
 * results out in the batch's order on the calling thread, asking the progress callback as it goes.
 * aCarpeta draws, splits and writes hidden files on the pool, then syncs and renames them in
 * order; aArchivo and aImpresora draw each return in order on the calling thread.
 */
#include "printing/LoteImpresion.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "db/Database.h"
#include "platform/RegionalSettings.h"
#include "printing/AlmacenImpresion.h"
#include "printing/DatosPDF417.h"
#include "printing/IBG001.h"
#include "printing/PartirPdf.h"
#include "printing/ReportRenderer.h"
#include "return_core/AlmacenDeclaracion.h"
#include "widgets/Fallas.h"

namespace orve {
namespace {

// Told when a return of the batch cannot be read, as the single print tells it.
const QString kErrorLectura = QStringLiteral("No se pudo leer la declaración para imprimirla.");

// Keeps letters, digits and "-" and turns every other character into "_": "a/b.c" becomes "a_b_c",
// so no separator or dot from stored data reaches a file name.
QString seguro(const QString& texto) {
    QString s = texto;
    for (QChar& c : s)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-'))) c = QLatin1Char('_');
    return s;
}

// Writes a PDF aside (a temporary name in the file's folder) and renames it into place when
// `dibujar` drew it whole; returns "" when done, else the failure to tell.
QString escribirPdf(const QString& archivo,
                    const std::function<bool(QPainter&, QPdfWriter&)>& dibujar,
                    bool* detenido = nullptr) {
    // QSaveFile writes to a temporary file and only commit() puts it in place, so cancelWriting
    // leaves any existing file named `archivo` as it was.
    QSaveFile salida(archivo);
    bool dibujado = false;
    if (salida.open(QIODevice::WriteOnly)) {
        QPdfWriter pdf(&salida);
        IBG001::ajustarPdf(pdf);
        QPainter painter;
        if (painter.begin(&pdf)) {
            dibujado = dibujar(painter, pdf);
            painter.end();
        }
    }
    // `detenido` is read after `dibujar`, which may set it. A stopped batch is cancelled and
    // returns "" with nothing logged, because the stop is told through the caller's own result.
    if (dibujado && (!detenido || !*detenido) && salida.commit()) return QString();
    salida.cancelWriting();
    if (detenido && *detenido) return QString();
    const QString error = kErrorGrabarPdf.arg(QDir::toNativeSeparators(archivo));
    registrarFalla(error, salida.errorString());
    return error;
}

}  // namespace

// The three-argument arg fills %1 to %3 in one pass, then orden fills %4: cuit "X", anio "Y", mes
// "M" and orden 2 give "X-YM-2.pdf".
QString NombreArchivoLote(const DeclaracionDelLote& d) {
    return QStringLiteral("%1-%2%3-%4.pdf")
        .arg(seguro(d.cuit), seguro(d.anio), seguro(d.mes))
        .arg(d.orden);
}

// An id already seen is skipped before reading, so each return appears once, at its first
// position. Ids for which LeerDeclaracionDelLote gives nothing are dropped, so cantidad() may be
// less than ids.size().
LoteImpresion::LoteImpresion(Database& db, const std::vector<std::int64_t>& ids) : db_(db) {
    QSet<std::int64_t> vistos;
    for (std::int64_t id : ids) {
        if (vistos.contains(id)) continue;
        vistos.insert(id);
        if (auto d = LeerDeclaracionDelLote(db, id)) declaraciones_.push_back(std::move(*d));
    }
}

QStringList LoteImpresion::nombresArchivo() const {
    QStringList nombres;
    QHash<QString, int> veces;
    for (const DeclaracionDelLote& d : declaraciones_) {
        const QString nombre = NombreArchivoLote(d);
        // Counts each name as it is met: the second "X.pdf" becomes "X (2).pdf", chopped(4)
        // removing ".pdf", while the first keeps its plain name.
        const int vez = ++veces[nombre];
        nombres << (vez == 1 ? nombre : nombre.chopped(4) + QStringLiteral(" (%1).pdf").arg(vez));
    }
    return nombres;
}

QStringList LoteImpresion::existentes(const QString& carpeta) const {
    const QDir dir(carpeta);
    QStringList hay;
    for (const QString& nombre : nombresArchivo()) {
        const QFileInfo info(dir.filePath(nombre));
        // QFileInfo::exists follows symbolic links, so a dangling link reports false; isSymLink
        // still lists it, since a file written under that name would replace it.
        if (info.exists() || info.isSymLink()) hay << nombre;
    }
    return hay;
}

ResultadoLote LoteImpresion::recorrer(int porTanda, const PasoTanda& enHilo,
                                      const PasoLote& enOrden) {
    // What the threads of the pool share: set up here, once, before any of them starts.
    ReportRenderer::prepareFonts();
    RegionalSettings::instance();
    const QSizeF areaPDF417 = IBG001::AreaPDF417();

    const int n = cantidad();
    ResultadoLote r;
    // Progress is asked with 0 before any return is read; a refusal ends the batch as Cancelado
    // with nothing done.
    if (avance_ && !avance_(0)) {
        r.fin = FinLote::Cancelado;
        return r;
    }

    // Each return's data and outcome; the pool's thread that takes a return's run is the only
    // one to touch its entry until it is marked listo under the mutex.
    struct Tarea {
        ReportData datos;
        QString textoPDF417;
        QString error, detalle;
        bool listo = false;
    };
    // Sized once and never grown, so the ReportData pointers handed to runs stay valid while the
    // pool uses them.
    std::vector<Tarea> tareas(static_cast<std::size_t>(n));
    QMutex mutex;
    QWaitCondition terminada;
    std::atomic<bool> detener{false};
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    // Works on the run [desde, hasta): fits each symbol into the report's area, then lets the
    // mode's step work. Without a step the whole run counts as done. Whatever happens, every entry
    // of the run is then marked listo under the mutex and the calling thread woken, so the
    // in-order loop can move past it.
    const auto trabajar = [&](int desde, int hasta) {
        HechoTanda hecho{hasta - desde, {}};
        QString detalle;
        if (!detener) {
            try {
                std::vector<const ReportData*> datos;
                for (int i = desde; i < hasta && !detener; ++i) {
                    Tarea& t = tareas[std::size_t(i)];
                    t.datos.pdf417 = SimboloPDF417::ajustado(t.textoPDF417, areaPDF417);
                    datos.push_back(&t.datos);
                }
                if (enHilo && !detener) hecho = enHilo(desde, datos, detener);
            } catch (const std::exception& e) {
                hecho = {0, kErrorImprimir};
                detalle = QString::fromLocal8Bit(e.what());
            }
        }
        const QMutexLocker lock(&mutex);
        for (int i = desde; i < hasta; ++i) {
            Tarea& t = tareas[std::size_t(i)];
            // Entries from the first unfinished one on carry the failure, and only that first one
            // the exception's detail. With desde 8, hasta 12 and hechas 2, entries 8 and 9 are
            // fine, 10 and 11 fail, and 10 holds the detail.
            if (i - desde >= hecho.hechas) {
                t.error = hecho.error.isEmpty() ? kErrorImprimir : hecho.error;
                if (i - desde == hecho.hechas) t.detalle = detalle;
            }
            t.listo = true;
        }
        terminada.wakeAll();
    };
    // The run of returns read and not yet given to the pool starts here.
    int tanda = 0;
    // Hands [tanda, hasta) to the pool when it is not empty. The task copies its bounds but holds
    // trabajar by reference, which the scope guard below keeps alive by waiting for the pool.
    const auto darAlPool = [&](int hasta) {
        if (hasta > tanda)
            pool.start([&trabajar, desde = tanda, hasta] { trabajar(desde, hasta); });
        tanda = hasta;
    };
    // Read on this thread, the connection's; a return that cannot be read ends the reading.
    const auto leer = [&](int i) {
        Tarea& t = tareas[std::size_t(i)];
        try {
            const std::optional<ibg001::Declaracion> d =
                ibg001::LeerDeclaracion(db_, declaraciones_[std::size_t(i)].id);
            if (d && IBG001::LlenarDatos(db_, *d, t.datos)) {
                t.textoPDF417 = DatosPDF417(*d);
                // A run is handed over once porTanda returns have been read since the last one, or
                // at the last return: with porTanda 4 and tanda 0, reading index 3 hands 0 to 4 to
                // the pool.
                if (i + 1 - tanda >= porTanda || i + 1 == n) darAlPool(i + 1);
                return true;
            }
        } catch (const std::exception& e) {
            t.detalle = QString::fromLocal8Bit(e.what());
        }
        // On failure the returns read before this one still go to the pool, so they can be put out
        // before the failure is reached in order. This entry is in no run, so no thread of the
        // pool touches it.
        darAlPool(i);
        t.error = kErrorLectura;
        const QMutexLocker lock(&mutex);
        t.listo = true;
        // false stops all further reading; from here the loop only waits for the pool and then
        // reaches this failed entry in order.
        return false;
    };
    const auto lista = [&](int i) {
        const QMutexLocker lock(&mutex);
        return tareas[std::size_t(i)].listo;
    };
    // However the batch ends, no thread of the pool outlives the data and steps it uses.
    const auto esperarAlPool = qScopeGuard([&] {
        detener = true;
        pool.clear();
        pool.waitForDone();
    });

    constexpr int kAvisoCadaMs = 100;
    QElapsedTimer desdeAviso;
    desdeAviso.start();
    int leidas = 0;
    bool leyendo = true;
    // Each pass reads one return while reading, else waits up to 20 ms for the next return in
    // order. The short wait lets the progress check below run even when no run finishes.
    while (r.hechas < n) {
        if (leyendo && leidas < n) {
            leyendo = leer(leidas++);
        } else {
            const QMutexLocker lock(&mutex);
            if (!tareas[std::size_t(r.hechas)].listo) terminada.wait(&mutex, 20);
        }
        // Put out, in order, every return done.
        while (r.hechas < leidas && lista(r.hechas)) {
            Tarea& t = tareas[std::size_t(r.hechas)];
            // Only a return with no error from reading or from the pool reaches the mode's
            // in-order step.
            if (t.error.isEmpty()) t.error = enOrden(r.hechas, t.datos);
            if (!t.error.isEmpty()) {
                if (!t.detalle.isEmpty()) registrarFalla(t.error, t.detalle);
                r.fin = FinLote::Fallido;
                r.error = t.error;
                return r;
            }
            // Done entries are emptied with listo kept, so a long batch does not hold every
            // return's report data and symbol text.
            t = Tarea{{}, {}, {}, {}, true};
            ++r.hechas;
            // No progress call after the last return: the batch is complete then and cannot be
            // cancelled.
            if (r.hechas < n && avance_ && !avance_(r.hechas)) {
                r.fin = FinLote::Cancelado;
                return r;
            }
            desdeAviso.restart();
        }
        // While returns are awaited, progress is asked at least every kAvisoCadaMs, so a cancel is
        // seen even when no return comes out.
        if (r.hechas < n && desdeAviso.elapsed() >= kAvisoCadaMs) {
            if (avance_ && !avance_(r.hechas)) {
                r.fin = FinLote::Cancelado;
                return r;
            }
            desdeAviso.restart();
        }
    }
    return r;
}

ResultadoLote LoteImpresion::aCarpeta(const QString& carpeta) {
    const QStringList nombres = nombresArchivo();
    const QDir dir(carpeta);
    // Each return's hidden file, written by the thread that drew it.
    std::vector<QString> aparte(static_cast<std::size_t>(cantidad()));
    ReportLayoutCache textos;
    // A run per thread shares its fonts among more returns; a bounded one keeps the wait for
    // the last run short and its memory small. Runs shorter than four would spend more on each
    // file's fonts than the threads save.
    constexpr int kMinimoPorTanda = 4;
    constexpr int kMaximoPorTanda = 32;
    const int hilos = std::max(1, QThread::idealThreadCount());
    // Spreads the batch over the threads, with runs of at least four (or the whole batch when
    // smaller) and at most 32. With 10 returns and 8 threads, ceil(10/8) is 2, raised to 4, giving
    // runs of 4, 4 and 2. With 1000 returns the run length is capped at 32. The lower bound never
    // exceeds the upper, as std::clamp requires.
    const int porTanda = std::clamp((cantidad() + hilos - 1) / hilos,
                                    std::min(cantidad(), kMinimoPorTanda), kMaximoPorTanda);
    ResultadoLote r = recorrer(
        porTanda,
        [&](int desde, const std::vector<const ReportData*>& datos,
            const std::atomic<bool>& detener) -> HechoTanda {
            QBuffer todas;
            todas.open(QIODevice::WriteOnly);
            std::vector<int> paginas;
            bool dibujado = false;
            {
                QPdfWriter pdf(&todas);
                IBG001::ajustarPdf(pdf);
                QPainter painter;
                if (painter.begin(&pdf)) {
                    const ReportRenderer renderer(ReportTemplate::IBG001(), &textos);
                    dibujado = true;
                    for (const ReportData* d : datos) {
                        // Each return after the first starts on a new page. paginas records how
                        // many pages each drew, so PartirPdf can cut the document back into one
                        // piece per return.
                        if (detener || (!paginas.empty() && !pdf.newPage())) {
                            dibujado = false;
                            break;
                        }
                        const int drawn = renderer.render(painter, pdf, *d);
                        if (drawn <= 0) {
                            dibujado = false;
                            break;
                        }
                        paginas.push_back(drawn);
                    }
                    dibujado = painter.end() && dibujado;
                }
            }
            // A stopping batch ignores the run's outcome, so nothing is logged for it.
            if (detener) return {};
            const PdfPartido partido =
                dibujado ? PartirPdf(todas.data(), paginas) : PdfPartido{{}, {}};
            // Any mismatch between pieces and returns fails the whole run from its first return,
            // logged here under that return's file name.
            if (partido.piezas.size() != datos.size()) {
                const QString error =
                    kErrorGrabarPdf.arg(QDir::toNativeSeparators(dir.filePath(nombres[desde])));
                registrarFalla(
                    error, dibujado
                               ? QStringLiteral("the PDF could not be split: %1").arg(partido.error)
                               : QStringLiteral("the returns could not be drawn"));
                return {0, error};
            }
            for (int k = 0; k < int(datos.size()); ++k) {
                const int i = desde + k;
                // Hidden beside the target, so the later rename stays within one folder. The
                // random 16-hex-digit suffix and NewOnly mean an existing file is never opened or
                // overwritten.
                const QString oculto = dir.filePath(
                    QStringLiteral(".%1.%2.parcial")
                        .arg(nombres[i])
                        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
                QFile salida(oculto);
                bool escrito = false;
                if (salida.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                    // Recorded as soon as the file exists, so it is removed at the end even if its
                    // writing fails.
                    aparte[std::size_t(i)] = oculto;
                    const QByteArray& pieza = partido.piezas[std::size_t(k)];
                    escrito = salida.write(pieza) == pieza.size();
                    salida.close();
                    escrito = escrito && salida.error() == QFileDevice::NoError;
                }
                if (!escrito) {
                    const QString error =
                        kErrorGrabarPdf.arg(QDir::toNativeSeparators(dir.filePath(nombres[i])));
                    registrarFalla(error, salida.errorString());
                    // The first k returns of the run are finished; the one at k carries this
                    // failure.
                    return {k, error};
                }
            }
            return {int(datos.size()), {}};
        },
        [](int, const ReportData&) { return QString(); });

    // The files put out are synced, then given their names in order; the rest go.
    const int hechas = r.hechas;
    // Only the first r.hechas files, those put out in order, are synced, in parallel. Files
    // written past a stop or failure are left for removal below.
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    std::vector<char> sincronizado(std::size_t(hechas), 0);
    for (int i = 0; i < hechas; ++i) {
        pool.start([&, i] {
            const int fd =
                ::open(QFile::encodeName(aparte[std::size_t(i)]).constData(), O_RDONLY | O_CLOEXEC);
            sincronizado[std::size_t(i)] = fd >= 0 && ::fsync(fd) == 0;
            if (fd >= 0) ::close(fd);
        });
    }
    pool.waitForDone();
    // hechas is counted again by renames, which go in batch order and stop at the first failure,
    // so the named files are always a prefix of the batch. std::rename replaces an existing file
    // of that name.
    r.hechas = 0;
    for (int i = 0; i < hechas; ++i) {
        const QString archivo = dir.filePath(nombres[i]);
        if (sincronizado[std::size_t(i)] &&
            std::rename(QFile::encodeName(aparte[std::size_t(i)]).constData(),
                        QFile::encodeName(archivo).constData()) == 0) {
            aparte[std::size_t(i)].clear();
            ++r.hechas;
            continue;
        }
        r.fin = FinLote::Fallido;
        r.error = kErrorGrabarPdf.arg(QDir::toNativeSeparators(archivo));
        registrarFalla(r.error, QString::fromLocal8Bit(std::strerror(errno)));
        break;
    }
    // Every hidden file not renamed, including those past a stop or failure, is removed.
    for (const QString& oculto : aparte)
        if (!oculto.isEmpty()) QFile::remove(oculto);
    // The folder itself is synced so the renames persist.
    if (r.hechas > 0) {
        const int fd = ::open(QFile::encodeName(dir.absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    return r;
}

ResultadoLote LoteImpresion::aArchivo(const QString& archivo) {
    // An empty batch writes no file and reports Completo with none done.
    if (declaraciones_.empty()) return {};
    ResultadoLote r;
    bool detenido = false;
    const QString error = escribirPdf(
        archivo,
        [&](QPainter& painter, QPdfWriter& pdf) {
            ReportLayoutCache textos;
            const ReportRenderer renderer(ReportTemplate::IBG001(), &textos);
            // Runs of one with no pool step: the pool only fits symbols, and every page is drawn
            // on the calling thread, in order, into the single PDF.
            r = recorrer(1, {}, [&](int i, const ReportData& datos) {
                if (i > 0) pdf.newPage();
                return renderer.render(painter, pdf, datos) > 0 ? QString() : kErrorImprimir;
            });
            // Any end but Completo makes escribirPdf discard the file and return "", so the
            // batch's own stop or failure stands.
            detenido = r.fin != FinLote::Completo;
            return true;
        },
        &detenido);
    // A return that failed was told already; the file's own failure otherwise.
    if (r.fin == FinLote::Completo && !error.isEmpty()) {
        r.fin = FinLote::Fallido;
        r.error = error;
    }
    // If the painter could not begin, recorrer never ran and r is still Completo, so the file's
    // error makes it Fallido. No file is left unless the batch completes, so nothing counts as
    // done otherwise.
    if (r.fin != FinLote::Completo) r.hechas = 0;
    return r;
}

ResultadoLote LoteImpresion::aImpresora(QPrinter& impresora) {
    if (declaraciones_.empty()) return {};
    QPainter painter;
    if (!painter.begin(&impresora)) {
        registrarFalla(kErrorImprimir, QStringLiteral("the printer could not be started"));
        return {FinLote::Fallido, 0, kErrorImprimir};
    }
    ReportLayoutCache textos;
    const ReportRenderer renderer(ReportTemplate::IBG001(), &textos);
    ResultadoLote r = recorrer(1, {}, [&](int i, const ReportData& datos) {
        // A page that cannot be started fails that return and the batch.
        if (i > 0 && !impresora.newPage()) return kErrorImprimir;
        return renderer.render(painter, impresora, datos) > 0 ? QString() : kErrorImprimir;
    });
    // abort() discards the job on a stop or failure before the painter ends.
    if (r.fin != FinLote::Completo) impresora.abort();
    painter.end();
    return r;
}

void LoteImpresion::PrepararImpresora(QPrinter& impresora) {
    IBG001::ajustarPagina(impresora);
    // Full-page mode puts the painter's origin at the paper's corner rather than at the printable
    // area's.
    impresora.setFullPage(true);
    impresora.setDocName(QStringLiteral("IBG001"));
}

}  // namespace orve
