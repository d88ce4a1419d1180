#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "db/Database.h"
#include "db/Filas.h"
#include "domain/Importe.h"
#include "withholdings/ReglasRetenciones.h"

// The rows of the tables Retenciones and Percepciones (identical columns; each row belongs to
// one return by its Zup_ID). Every function throws DbError on a failure of the database.
namespace orve::retenciones {

// The table of a kind: "Retenciones" or "Percepciones".
const char* Tabla(Tipo tipo);

// One row. Texts are kept as stored (the import stores its fixed widths, trailing blanks
// included); a Null text reads as "".
struct Registro {
    std::int64_t id = 0;  // Per_ID, given by the database
    QString concepto;
    std::optional<QDate> fecha;
    QString mes, anio;
    std::optional<Importe> monto, monto1;
    QString responsable, cuit, nroAgente;
};

// The rows of one return, oldest first.
std::vector<Registro> LeerRegistros(Database& db, Tipo tipo, std::int64_t idDeclaracion);
// The rows of one return that a record can equal: those with a concept, a date, a CUIT and
// both amounts (a Null never equals anything). Only those five are read.
std::vector<Registro> RegistrosComparables(Database& db, Tipo tipo, std::int64_t idDeclaracion);
// Every withholding of every return, oldest first, each with its date as stored (the developers'
// test export writes that text as it is, even when it is no date).
std::vector<std::pair<Registro, QString>> RetencionesComoGuardadas(Database& db);
// Adds a row to the return; returns its Per_ID.
std::int64_t GuardarRegistro(Database& db, Tipo tipo, std::int64_t idDeclaracion,
                             const Registro& r);
// Adds rows to one return in bulk, as the import does by the thousand (CargaFilas: the file's
// prepared insert, a server's COPY). The rows are stored once terminar() returns, in the
// caller's transaction; a row refused throws from agregar, perhaps a later row's, or from
// terminar(), with the rows given before it stored and none after it.
class InsercionRegistros {
  public:
    InsercionRegistros(Database& db, Tipo tipo, std::int64_t idDeclaracion);
    void agregar(const Registro& r);
    void terminar();

  private:
    CargaFilas filas_;
    std::int64_t idDeclaracion_;
};
// Deletes one row by its Per_ID, or every row of the return; returns the rows deleted.
int BorrarRegistro(Database& db, Tipo tipo, std::int64_t idPer);
int BorrarTodos(Database& db, Tipo tipo, std::int64_t idDeclaracion);

// A write of the dialog on the return it opened at `version`: `escribir` runs in one
// transaction after the return is taken to its next version (ibg001::SellarVersion), which is
// returned. When another connection saved the return since `version`
// (ibg001::DeclaracionGuardadaPorOtro), or `escribir` fails, nothing is written.
std::int64_t EscribirConVersion(Database& db, std::int64_t idDeclaracion, std::int64_t version,
                                const std::function<void(Database&)>& escribir);

// The count and the total of the amounts withheld or perceived that a return's balance gets.
struct Totales {
    int cantidad = 0;
    Importe total;
    QString textoCantidad() const { return QString::number(cantidad); }
    QString textoTotal() const { return total.formatear(2); }  // "##,##0.00"
    bool operator==(const Totales&) const = default;
};
// Throws std::overflow_error when the total leaves the range of an amount.
Totales SumarTotales(const std::vector<Registro>& registros);

// An agent's name and CUIT as an earlier row of the kind's table (of any return) holds them.
struct Agente {
    QString responsable, cuit;
};
// The first row whose agent number, without trailing blanks, is the given one.
std::optional<Agente> BuscarAgente(Database& db, Tipo tipo, const QString& nroAgente);
// Its statement (?1 the number), for a look at its query plan.
QString SqlBuscarAgente(Tipo tipo);

// The start of activities of the return's owner; an invalid date when the owner has no
// registration (then no date is too early).
QDate FechaInicioActividades(Database& db, std::int64_t idDeclaracion);

// The owner of a return as an agent's file names it: the CUIT and the registration number,
// both without trailing blanks. nullopt when the return has no owner with both.
struct Titular {
    QString cuit, ingBrut;
};
std::optional<Titular> TitularDeDeclaracion(Database& db, std::int64_t idDeclaracion);

}  // namespace orve::retenciones
