#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "domain/Aviso.h"
#include "withholdings/LineaImportacion.h"

namespace orve {
class Database;
}

// The import of an agent's text file into the open return, with its log Reg.log.
//
// Every line is one record; lines end with CR LF or a CR alone (a lone LF is part of the line).
// A line is stored only when it passes every test (LineaImportacion.h) and the return does not
// hold the same record yet (same concept without blanks at either end, date, agent CUIT without
// trailing blanks, and both amounts), records stored earlier in the same file included. The
// import runs in one transaction, committed at the normal end and also when it stops on an
// error, so the rows stored before the stop stay stored while a crash or a cancel by the user
// leaves none of the file.
//
// The log: "Registros erroneos :", then each line with a conversion error exactly as read; at
// the normal end an empty line and the three counters (not stored, stored, read), after a cancel
// an empty line and "Importación cancelada por el usuario.". Every line ends with CR LF; the
// file is written in the import file's code page.
namespace orve::retenciones {

// Where the bytes of a file come from and where the log goes; the memory ones serve tests and
// the fuzzer.
class FuenteBytes {
  public:
    virtual ~FuenteBytes() = default;
    // Up to `maximo` bytes into `destino`; 0 at the end, -1 on a failure.
    virtual qint64 leer(char* destino, qint64 maximo) = 0;
    // How many bytes there are to read, or -1 when not known.
    virtual qint64 tamanio() const { return -1; }
};
class DestinoBytes {
  public:
    virtual ~DestinoBytes() = default;
    // False on a failure.
    virtual bool escribir(const char* datos, qint64 n) = 0;
};

class FuenteMemoria : public FuenteBytes {
  public:
    explicit FuenteMemoria(QByteArrayView datos) : datos_(datos) {}
    qint64 leer(char* destino, qint64 maximo) override;
    qint64 tamanio() const override { return datos_.size(); }

  private:
    QByteArrayView datos_;
    qsizetype pos_ = 0;
};
class DestinoMemoria : public DestinoBytes {
  public:
    bool escribir(const char* datos, qint64 n) override {
        datos_.append(datos, n);
        return true;
    }
    const QByteArray& datos() const { return datos_; }

  private:
    QByteArray datos_;
};

// The log file: each line goes to the file as soon as its line end is written, so a program
// stopped halfway leaves whole lines. Only a line longer than kPendienteMaximo (an agent's file
// without line ends) is written on in pieces as it comes.
class DestinoArchivo : public DestinoBytes {
  public:
    static constexpr qsizetype kPendienteMaximo = 1 << 16;
    explicit DestinoArchivo(int fd) : fd_(fd) {}
    bool escribir(const char* datos, qint64 n) override;
    // Writes what is pending; false when a write has failed.
    bool vaciar();

  private:
    int fd_;
    QByteArray buffer_;
    bool fallo_ = false;
};

// The lines of a file, each cut to the characters its fields may use, so memory stays bounded
// whatever the file holds (a file without line ends included).
class LectorLineas {
  public:
    explicit LectorLineas(FuenteBytes& fuente);
    enum class Resultado { Linea, Fin, ErrorLectura, ErrorEscritura };
    // The next line without its end: its first kLargoCampos characters in `cabeza`, and
    // `continua` when it has more. The rest of a longer line is skipped unless `copiarResto`
    // is called first.
    Resultado siguiente(QByteArray& cabeza, bool& continua);
    // Copies the rest of the current line (past `cabeza`) to `copia`.
    Resultado copiarResto(DestinoBytes& copia);
    // How many bytes of the source the lines returned so far took, their ends included.
    qint64 posicion() const { return leidos_ - (fin_ - inicio_); }

  private:
    bool llenar();  // false at the end or on a failure (then fallo_)
    Resultado saltarResto(DestinoBytes* copia);

    FuenteBytes& fuente_;
    QByteArray buffer_;
    qsizetype inicio_ = 0, fin_ = 0;
    qint64 leidos_ = 0;  // from the source, into buffer_ included
    bool fallo_ = false;
    bool pendiente_ = false;  // the current line goes on past its head
};

struct ContextoImportacion {
    std::int64_t idDeclaracion = 0;
    Tipo tipo = Tipo::Retencion;  // the dialog's kind
    QString anio, mes;            // the period as the dialog shows it
    // The return's version the dialog read: when given, the import's transaction first takes
    // the return to the next one (ibg001::SellarVersion), so an import never overwrites what
    // another connection saved since; a refusal throws ibg001::DeclaracionGuardadaPorOtro.
    std::optional<std::int64_t> version = std::nullopt;
};

struct Contadores {
    std::int64_t leidos = 0;
    std::int64_t noInsertados = 0;
    std::int64_t insertados() const { return leidos - noInsertados; }
};

enum class FinImportacion {
    Normal,
    ErrorEstructura,  // a field without its "¬": stopped, no counters
    ErrorLectura,     // the import file could not be read on
    ErrorLog,         // Reg.log could not be written on
    ErrorBase,        // the database refused the work
    NoSeAbrio,        // the chosen file could not be opened (nothing written)
    EsElRegistro,     // the chosen file is the Reg.log of its own folder (nothing written)
    NoSeCreoLog,      // Reg.log could not be created safely
    Cancelada,        // the user cancelled it: nothing of the file stored
};

struct ResultadoImportacion {
    FinImportacion fin = FinImportacion::Normal;
    Contadores contadores;
    bool confirmado = false;  // the rows stored are committed
};

// Told after every kLineasPorTanda lines how far the import has gone: the bytes of the file done
// and its size (-1 when not known). Returning false cancels the import.
using Avance = std::function<bool(qint64 hecho, qint64 total)>;
inline constexpr int kLineasPorTanda = 100;

// Imports from a stream into the return; the log goes to `log`.
ResultadoImportacion Importar(Database& db, const ContextoImportacion& ctx, FuenteBytes& fuente,
                              DestinoBytes& log, const Avance& avance = {});

// Imports the chosen file, writing Reg.log in its folder. Refuses, before writing anything, a
// file that is not a regular file or that is that Reg.log itself (also through a link), and
// never writes the log through a symbolic or hard link.
ResultadoImportacion ImportarArchivo(Database& db, const ContextoImportacion& ctx,
                                     const QString& ruta, const Avance& avance = {});

// A counter line of the log: the label, blanks up to column 42, from column 43 the count with
// a blank in place of its sign and one blank after it, then CR LF.
QByteArray LineaContador(const QString& etiqueta, std::int64_t cantidad);

// The message that closes an import, as the user sees it: a stop has the critical icon and the
// title "Error"; the normal end and a cancel have no icon and no title of their own.
Aviso AvisoDe(const ResultadoImportacion& r);

}  // namespace orve::retenciones
