/*
 * Imports a fixed-layout text file of withholdings or perceptions into one return and writes a
 * log, Reg.log, beside it. ImportarArchivo opens both files with POSIX calls, wraps them in
 * FuenteArchivo and DestinoArchivo, and calls Importar, which runs a Recorrido inside one
 * transaction. Recorrido pulls each line from LectorLineas, which hands out at most kLargoCampos
 * bytes and lets the rest be skipped or copied. It analyses the line with AnalizarLinea, checks
 * accepted records against IndiceRegistros, and passes new ones to InsercionRegistros. The
 * counters feed the log's closing lines, and AvisoDe turns how the run ended into the user's
 * message.
 */
#include "withholdings/Importacion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <cstring>

#include "db/Database.h"
#include "return_core/AlmacenDeclaracion.h"
#include "withholdings/MensajesRetenciones.h"

namespace orve::retenciones {

// ---- memory streams -------------------------------------------------------------------------

qint64 FuenteMemoria::leer(char* destino, qint64 maximo) {
    // Copies whatever is left, up to maximo. Returning 0 once datos_ is used up is how
    // LectorLineas sees the end.
    const qint64 n = qMin(maximo, qint64(datos_.size() - pos_));
    std::memcpy(destino, datos_.data() + pos_, size_t(n));
    pos_ += n;
    return n;
}

// ---- lines ----------------------------------------------------------------------------------

LectorLineas::LectorLineas(FuenteBytes& fuente) : fuente_(fuente), buffer_(1 << 16, '\0') {}

// Once a read has failed, every later call returns false without reading again. A failure and the
// end both leave the buffer empty (inicio_ == fin_ == 0).
bool LectorLineas::llenar() {
    if (fallo_) return false;
    const qint64 n = fuente_.leer(buffer_.data(), buffer_.size());
    if (n < 0) fallo_ = true;
    if (n > 0) leidos_ += n;
    inicio_ = 0;
    fin_ = n > 0 ? n : 0;
    return n > 0;
}

LectorLineas::Resultado LectorLineas::siguiente(QByteArray& cabeza, bool& continua) {
    cabeza.truncate(0);  // keeps its buffer from line to line
    continua = false;
    // The rest of an over-long previous line is skipped first, unless copiarResto already took it
    // into the log.
    if (pendiente_) {
        const Resultado r = saltarResto(nullptr);
        if (r != Resultado::Linea) return r;
    }
    // After a CR: a LF right behind it belongs to the same line end.
    auto finDeLinea = [this] {
        ++inicio_;
        if (inicio_ == fin_ && !llenar())
            return fallo_ ? Resultado::ErrorLectura : Resultado::Linea;
        if (buffer_[inicio_] == '\n') ++inicio_;
        return Resultado::Linea;
    };
    bool empezada = false;
    for (;;) {
        if (inicio_ == fin_ && !llenar()) {
            if (fallo_) return Resultado::ErrorLectura;
            // An exhausted source with no byte read gives Fin. A last line without a CR is still
            // returned as a line.
            return empezada ? Resultado::Linea : Resultado::Fin;
        }
        empezada = true;
        const char* p = buffer_.constData() + inicio_;
        // The search is limited so the head never grows past kLargoCampos: with the head 10 bytes
        // short of it, at most 10 more bytes are examined.
        const qsizetype mirar = qMin(fin_ - inicio_, kLargoCampos - cabeza.size());
        if (const void* cr = std::memchr(p, '\r', size_t(mirar))) {
            const qsizetype k = static_cast<const char*>(cr) - p;
            cabeza.append(p, k);
            inicio_ += k;
            return finDeLinea();
        }
        cabeza.append(p, mirar);
        inicio_ += mirar;
        // The head is not full yet, so the loop refills the buffer and goes on looking for the CR.
        if (cabeza.size() < kLargoCampos) continue;
        // The head is full: the line either ends right here or goes on.
        if (inicio_ == fin_ && !llenar())
            return fallo_ ? Resultado::ErrorLectura : Resultado::Linea;
        if (buffer_[inicio_] == '\r') return finDeLinea();
        // continua tells the caller this line has more bytes. pendiente_ makes the next siguiente
        // or copiarResto deal with them.
        continua = true;
        pendiente_ = true;
        return Resultado::Linea;
    }
}

// With nothing pending, the line was complete and there is nothing to copy.
LectorLineas::Resultado LectorLineas::copiarResto(DestinoBytes& copia) {
    return pendiente_ ? saltarResto(&copia) : Resultado::Linea;
}

// Consumes the rest of the line, copying it to copia when one is given. A CR, plus a LF right
// after it, ends the line and is not copied.
LectorLineas::Resultado LectorLineas::saltarResto(DestinoBytes* copia) {
    pendiente_ = false;
    for (;;) {
        if (inicio_ == fin_ && !llenar())
            return fallo_ ? Resultado::ErrorLectura : Resultado::Linea;
        const char* p = buffer_.constData() + inicio_;
        const qsizetype disponible = fin_ - inicio_;
        const void* cr = std::memchr(p, '\r', size_t(disponible));
        const qsizetype k = cr ? static_cast<const char*>(cr) - p : disponible;
        // When the copy cannot be written, the import stops there, and the rest of the line stays
        // unread.
        if (copia && k > 0 && !copia->escribir(p, k)) return Resultado::ErrorEscritura;
        inicio_ += k;
        if (!cr) continue;
        ++inicio_;
        if (inicio_ == fin_ && !llenar())
            return fallo_ ? Resultado::ErrorLectura : Resultado::Linea;
        if (buffer_[inicio_] == '\n') ++inicio_;
        return Resultado::Linea;
    }
}

// ---- the import -----------------------------------------------------------------------------

namespace {

// What makes two records of a return the same record, packed into one byte string so a key
// costs one allocation: the date (Julian day) and both amounts, then the concept without blanks
// at either end, its length first, then the agent CUIT without trailing blanks.
QByteArray claveRegistro(const QString& concepto, qint64 dia, const QString& cuit, qint64 monto,
                         qint64 monto1) {
    // The key is 32 bytes of numbers, then two bytes per UTF-16 unit of each text. Putting the
    // concept's length first keeps "AB" with CUIT "C" apart from "A" with CUIT "BC".
    const QString c = SinBlancos(concepto), a = SinBlancosFinales(cuit);
    const qint64 numeros[4] = {dia, monto, monto1, c.size()};
    QByteArray k;
    k.reserve(qsizetype(sizeof numeros) + 2 * (c.size() + a.size()));
    k.append(reinterpret_cast<const char*>(numeros), sizeof numeros);
    k.append(reinterpret_cast<const char*>(c.constData()), 2 * c.size());
    k.append(reinterpret_cast<const char*>(a.constData()), 2 * a.size());
    return k;
}

// The records the return holds, read once and kept up to date as the import stores rows, so
// each line's duplicate test costs a hash lookup and the import stays linear in the file.
class IndiceRegistros {
  public:
    // Loaded once, before any row of this run is stored. From then on, agregar keeps it current.
    IndiceRegistros(Database& db, Tipo tipo, std::int64_t idDeclaracion) {
        for (const Registro& r : RegistrosComparables(db, tipo, idDeclaracion))
            claves_.insert(clave(r));
    }
    // False when the return already holds the record.
    bool agregar(const Registro& r) {
        // A record that is new stays in the set, so a second copy of it later in the same file is
        // refused too.
        const qsizetype antes = claves_.size();
        claves_.insert(clave(r));
        return claves_.size() != antes;
    }

  private:
    // A record with its date and both amounts (as RegistrosComparables reads them).
    static QByteArray clave(const Registro& r) {
        // Reads the date and both amounts without checking them. RegistrosComparables guarantees
        // them for stored rows, and each record passed to agregar must have them as well.
        return claveRegistro(r.concepto, r.fecha->toJulianDay(), r.cuit, r.monto->unidades(),
                             r.monto1->unidades());
    }

    QSet<QByteArray> claves_;
};

void informar(const char* que, const char* detalle) {
    qWarning("Importación de retenciones y percepciones: %s: %s", que, detalle);
}

class Recorrido {
  public:
    // Members are built in declaration order, so the owner and the index of existing records are
    // read from the database before insercion_ can add anything.
    Recorrido(Database& db, const ContextoImportacion& ctx, FuenteBytes& fuente, DestinoBytes& log,
              Contadores& contadores, const Avance& avance)
        : lector_(fuente),
          total_(fuente.tamanio()),
          avance_(avance),
          log_(log),
          contadores_(contadores),
          reglas_{ctx.tipo, ctx.anio, ctx.mes, TitularDeDeclaracion(db, ctx.idDeclaracion)},
          indice_(db, ctx.tipo, ctx.idDeclaracion),
          insercion_(db, ctx.tipo, ctx.idDeclaracion) {}

    // How the reading ended; the rows of every end but the user's cancel and a refused row are
    // sent to the database before it answers.
    FinImportacion recorrer() {
        // Cancelada and ErrorBase return without terminar. Every other end, a structure or read or
        // log failure included, first flushes the rows already accepted.
        const FinImportacion fin = leer();
        if (fin == FinImportacion::Cancelada || fin == FinImportacion::ErrorBase) return fin;
        try {
            insercion_.terminar();
        } catch (const DbError& e) {
            informar("no se guardó un registro", e.what());
            return FinImportacion::ErrorBase;
        }
        return fin;
    }

  private:
    FinImportacion leer() {
        using Estado = LineaAnalizada::Estado;
        QByteArray cabeza;
        bool continua = false;
        for (;;) {
            // Any result other than a line or the end, a failed write included, ends the reading
            // as ErrorLectura.
            switch (lector_.siguiente(cabeza, continua)) {
                case LectorLineas::Resultado::Fin:
                    return FinImportacion::Normal;
                case LectorLineas::Resultado::Linea:
                    break;
                default:
                    return FinImportacion::ErrorLectura;
            }
            // Only the head goes to the analysis. continua tells it whether the line was longer.
            LineaAnalizada linea = AnalizarLinea(cabeza, continua, reglas_);
            switch (linea.estado) {
                // One malformed line stops the whole import. The rows accepted before it still
                // reach terminar.
                case Estado::ErrorEstructura:
                    return FinImportacion::ErrorEstructura;
                case Estado::Rechazada:
                    // A rejected line is counted but not written to the log. Only conversion
                    // errors are logged.
                    ++contadores_.noInsertados;
                    break;
                case Estado::ErrorConversion:
                    if (auto fin = registrar(cabeza, continua)) return *fin;
                    ++contadores_.noInsertados;
                    break;
                case Estado::Aceptada:
                    // A record already in the return, or earlier in this file, is counted as not
                    // inserted and is not stored.
                    if (!indice_.agregar(linea.registro)) {
                        ++contadores_.noInsertados;
                        break;
                    }
                    try {
                        insercion_.agregar(linea.registro);
                    } catch (const DbError& e) {
                        informar("no se guardó un registro", e.what());
                        return FinImportacion::ErrorBase;
                    }
                    break;
            }
            // leidos counts every line that got this far, whatever its outcome.
            ++contadores_.leidos;
            // Progress is reported only every kLineasPorTanda lines. When the callback returns
            // false, the run ends as Cancelada and its rows are rolled back.
            if (avance_ && contadores_.leidos % kLineasPorTanda == 0 &&
                !avance_(lector_.posicion(), total_))
                return FinImportacion::Cancelada;
        }
    }

    // Writes the line as read into the log, the part past its head included.
    std::optional<FinImportacion> registrar(const QByteArray& cabeza, bool continua) {
        // The log receives the head, then the copied rest of a long line, then a CR LF. A last
        // line that had no CR in the file still ends with one in the log.
        if (!log_.escribir(cabeza.constData(), cabeza.size())) return FinImportacion::ErrorLog;
        if (continua) {
            const auto r = lector_.copiarResto(log_);
            if (r == LectorLineas::Resultado::ErrorLectura) return FinImportacion::ErrorLectura;
            if (r == LectorLineas::Resultado::ErrorEscritura) return FinImportacion::ErrorLog;
        }
        if (!log_.escribir("\r\n", 2)) return FinImportacion::ErrorLog;
        return std::nullopt;
    }

    LectorLineas lector_;
    const qint64 total_;
    const Avance& avance_;
    DestinoBytes& log_;
    Contadores& contadores_;
    ReglasLinea reglas_;
    IndiceRegistros indice_;
    InsercionRegistros insercion_;
};

bool escribir(DestinoBytes& d, const QByteArray& b) {
    return d.escribir(b.constData(), b.size());
}

}  // namespace

// The label is encoded and padded with blanks to 42 bytes, then followed by a blank, the count and
// " \r\n". Label "X" with count 7 gives "X", 41 blanks, " 7 \r\n". A longer label is kept whole.
QByteArray LineaContador(const QString& etiqueta, std::int64_t cantidad) {
    return ACp1252(etiqueta).leftJustified(42, ' ') + ' ' + QByteArray::number(qint64(cantidad)) +
           " \r\n";
}

ResultadoImportacion Importar(Database& db, const ContextoImportacion& ctx, FuenteBytes& fuente,
                              DestinoBytes& log, const Avance& avance) {
    ResultadoImportacion r;
    // The header is written before the database is touched, so a log that cannot be written stops
    // everything with nothing changed.
    if (!escribir(log, ACp1252(msg::LogEncabezado) + "\r\n")) {
        r.fin = FinImportacion::ErrorLog;
        return r;
    }
    try {
        Transaction transaccion(db);
        // Only a context that carries a version seals one. It is done inside the same transaction
        // as the rows.
        if (ctx.version) ibg001::SellarVersion(db, ctx.idDeclaracion, *ctx.version);
        r.fin = Recorrido(db, ctx, fuente, log, r.contadores, avance).recorrer();
        // Committed however the reading ended, so the rows stored before a stop stay stored;
        // only the user's cancel rolls the file back.
        if (r.fin != FinImportacion::Cancelada) {
            transaccion.commit();
            r.confirmado = true;
        }
    } catch (const DbError& e) {
        // Reached by any DbError in the block, including one from the constructor reading the
        // owner or the index, or from commit. confirmado then stays false.
        informar("la base de datos rechazó la importación", e.what());
        r.fin = FinImportacion::ErrorBase;
        return r;
    }
    // The cancel note is written to the log. A failure to write it turns the result into ErrorLog.
    if (r.fin == FinImportacion::Cancelada) {
        if (!escribir(log, "\r\n" + ACp1252(msg::CanceladaLog) + "\r\n"))
            r.fin = FinImportacion::ErrorLog;
        return r;
    }
    // Runs stopped by an error get no counters in the log.
    if (r.fin != FinImportacion::Normal) return r;
    const Contadores& c = r.contadores;
    const QByteArray final =
        QByteArray("\r\n") + LineaContador(msg::LogNoInsertados, c.noInsertados) +
        LineaContador(msg::LogInsertados, c.insertados()) + LineaContador(msg::LogLeidos, c.leidos);
    if (!escribir(log, final)) r.fin = FinImportacion::ErrorLog;
    return r;
}

// ---- files ----------------------------------------------------------------------------------

namespace {

class FuenteArchivo : public FuenteBytes {
  public:
    FuenteArchivo(int fd, qint64 tamanio) : fd_(fd), tamanio_(tamanio) {}
    // The size comes from fstat at opening time and is the total given to the progress callback.
    qint64 tamanio() const override { return tamanio_; }
    qint64 leer(char* destino, qint64 maximo) override {
        for (;;) {
            // Retries a read interrupted by a signal. It returns 0 at the end of the file.
            const ssize_t n = ::read(fd_, destino, size_t(maximo));
            if (n >= 0) return n;
            if (errno != EINTR) {
                informar("no se pudo leer el archivo", std::strerror(errno));
                return -1;
            }
        }
    }

  private:
    int fd_;
    qint64 tamanio_;
};

}  // namespace

// Once a write has failed, every later one is refused.
bool DestinoArchivo::escribir(const char* datos, qint64 n) {
    if (fallo_) return false;
    buffer_.append(datos, n);
    // Bytes stay buffered until the buffer reaches kPendienteMaximo or ends with a CR LF. Each
    // completed log line therefore reaches the file right away, while a long line copied in pieces
    // is gathered first.
    return (buffer_.size() < kPendienteMaximo && !buffer_.endsWith("\r\n")) || vaciar();
}

// Loops over partial writes and retries on EINTR. The buffer is emptied even after a failure.
bool DestinoArchivo::vaciar() {
    qsizetype hecho = 0;
    while (!fallo_ && hecho < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.constData() + hecho, size_t(buffer_.size() - hecho));
        if (n >= 0) {
            hecho += n;
        } else if (errno != EINTR) {
            informar("no se pudo escribir Reg.log", std::strerror(errno));
            fallo_ = true;
        }
    }
    buffer_.clear();
    return !fallo_;
}

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    // -1 means there is nothing to close.
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Device and inode identify the file itself, so two paths, hard links included, are recognised as
// the same file.
bool mismoArchivo(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

ResultadoImportacion ImportarArchivo(Database& db, const ContextoImportacion& ctx,
                                     const QString& ruta, const Avance& avance) {
    ResultadoImportacion r;
    Descriptor entrada;
    struct stat infoEntrada {};
    // Not blocking while opening, so a named pipe chosen by mistake cannot hang the import.
    entrada.fd =
        ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // Directories, pipes and devices are refused, since the reader and the progress total rely on
    // a regular file and its size.
    if (entrada.fd < 0 || ::fstat(entrada.fd, &infoEntrada) != 0 || !S_ISREG(infoEntrada.st_mode)) {
        informar("no se pudo abrir el archivo de importación",
                 entrada.fd < 0 ? std::strerror(errno) : "no es un archivo común");
        r.fin = FinImportacion::NoSeAbrio;
        return r;
    }
    ::fcntl(entrada.fd, F_SETFL, ::fcntl(entrada.fd, F_GETFL) & ~O_NONBLOCK);

    // The log beside the file must not be the file itself, under any name.
    const QByteArray rutaLog =
        QFile::encodeName(QFileInfo(ruta).absolutePath() + QStringLiteral("/Reg.log"));
    struct stat infoLog {};
    // stat follows links, so a Reg.log that is a symbolic link or another name of the input is
    // caught here. A log that does not exist yet skips the test.
    if (::stat(rutaLog.constData(), &infoLog) == 0 && mismoArchivo(infoLog, infoEntrada)) {
        r.fin = FinImportacion::EsElRegistro;
        return r;
    }
    // Never through a link: a symbolic link fails to open, a file with other names is refused.
    // It holds CUITs and amounts: readable by the user only, a log of an earlier run too.
    Descriptor log;
    log.fd = ::open(rutaLog.constData(),
                    O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    // An earlier log is truncated only after every check has passed. Its mode is reset to owner
    // read and write even when it already existed.
    if (log.fd < 0 || ::fstat(log.fd, &infoLog) != 0 || !S_ISREG(infoLog.st_mode) ||
        infoLog.st_nlink != 1 || mismoArchivo(infoLog, infoEntrada) ||
        ::fchmod(log.fd, S_IRUSR | S_IWUSR) != 0 || ::ftruncate(log.fd, 0) != 0) {
        informar("no se pudo crear Reg.log",
                 log.fd < 0 ? std::strerror(errno) : "no es un archivo común de un solo nombre");
        r.fin = FinImportacion::NoSeCreoLog;
        return r;
    }
    FuenteArchivo fuente(entrada.fd, infoEntrada.st_size);
    DestinoArchivo destino(log.fd);
    r = Importar(db, ctx, fuente, destino, avance);
    // The last buffered bytes are flushed here. Only Normal and Cancelada become ErrorLog on
    // failure, since every other end already reports an error.
    if (!destino.vaciar() &&
        (r.fin == FinImportacion::Normal || r.fin == FinImportacion::Cancelada))
        r.fin = FinImportacion::ErrorLog;
    return r;
}

// ---- the closing message --------------------------------------------------------------------

Aviso AvisoDe(const ResultadoImportacion& r) {
    auto error = [](const QString& texto) { return Error(texto, msg::TituloError); };
    // The stop messages add whether the rows read before the stop were committed, according to
    // confirmado.
    auto detenida = [&r, &error](const QString& causa) {
        return error(causa + (r.confirmado ? msg::QuedaronGuardados : msg::NingunoGuardado));
    };
    switch (r.fin) {
        case FinImportacion::Normal:
            return Plano(msg::LogGenerado);
        case FinImportacion::ErrorEstructura:
            return error(msg::EstructuraIncorrecta);
        case FinImportacion::ErrorLectura:
            return detenida(msg::NoSeLeyoArchivo);
        case FinImportacion::ErrorLog:
            return detenida(msg::NoSeEscribioLog);
        case FinImportacion::ErrorBase:
            return detenida(msg::NoSeGuardoEnBase);
        case FinImportacion::NoSeAbrio:
            return error(msg::NoSeAbrioArchivo);
        case FinImportacion::EsElRegistro:
            return error(msg::EsElRegistro);
        case FinImportacion::Cancelada:
            return Plano(msg::Cancelada);
        case FinImportacion::NoSeCreoLog:
            return error(msg::NoSeCreoLog);
    }
    // Reached only for a value outside the enumeration. It gives a default Aviso.
    return {};
}

}  // namespace orve::retenciones
