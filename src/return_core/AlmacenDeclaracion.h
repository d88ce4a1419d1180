#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

#include "db/Versiones.h"
#include "domain/Valor.h"
#include "return_core/Declaracion.h"
#include "return_core/ListaDeclaraciones.h"

// Reading a stored return, for the return form and for printing, and storing the form's return
// with its ten activity lines. Database failures throw DbError; every write runs in one
// transaction, so a failure leaves the stored data as it was.
namespace orve {
class Database;
}

namespace orve::ibg001 {

// A save that was to rewrite a stored return found no such row (deleted meanwhile).
class DeclaracionInexistente : public std::runtime_error {
  public:
    DeclaracionInexistente() : std::runtime_error("the return to update no longer exists") {}
};

// A save or delete that named the version it read found the return saved by another
// connection since: nothing was written. Who saved it and when, as stored with the row.
class DeclaracionGuardadaPorOtro : public std::runtime_error {
  public:
    explicit DeclaracionGuardadaPorOtro(UltimoGuardado ultimo)
        : std::runtime_error("the return was saved by another connection after it was read"),
          ultimo_(std::move(ultimo)) {}
    const UltimoGuardado& ultimo() const { return ultimo_; }
    const QString& quien() const { return ultimo_.quien; }
    QDateTime cuando() const { return ultimo_.cuando.value_or(QDateTime()); }

  private:
    UltimoGuardado ultimo_;
};

// The first save of a new correction found its order already taken by a saved return of the
// same taxpayer and period (another desk numbered its correction at the same time): nothing
// was written.
class OrdenRepetido : public std::runtime_error {
  public:
    explicit OrdenRepetido(std::int64_t orden)
        : std::runtime_error("the period already holds a saved return with this order"),
          orden_(orden) {}
    std::int64_t orden() const { return orden_; }

  private:
    std::int64_t orden_;
};

// Inside the caller's transaction, takes the return `idDeclaracion` from the version `leida`
// (the one read when it was opened) to the next, noting this connection's quien() and the
// Clock's local time as who saved it and when; returns the new version. Every write of the
// return, its lines, withholdings or perceptions runs after it in the same transaction, so of
// two connections that read one version only the first writes. DeclaracionGuardadaPorOtro when
// the stored version is another; DeclaracionInexistente when the row is gone. `valores` are
// written to the row by the same statement.
std::int64_t SellarVersion(Database& db, std::int64_t idDeclaracion, std::int64_t leida,
                           const ValoresFila& valores = {});

// CargarDeclaracion: the form's boxes for opening mode `modo` (1 new correction, 2 modify,
// 3 consult) from the stored returns of `ids`, each read with `idCP01`:
// - `idBase`, the base row (IdDeclaracionBase in modes 1 and 2, the chosen return in mode 3):
//   the due date (mode 1), the withholding and perception counts, the total tax, the minimum,
//   the two bonuses, the period tax and bonus of the balance and the earlier credit;
// - mode 1: the declared data and header from ids.idDeclaracionDatos, the capital, interest and
//   total to deposit from ids.idDeclaracionImportes, "Rectificativa" as the type; the payment
//   method and the cheque are not loaded;
// - modes 2 and 3: the rest from ids.idDeclaracion, the return itself, including its due date,
//   payment method and version (the one a later save names).
// The activity grid is left empty (CargarGrillaActividades fills it at the confirmation), and
// so are the stored row's identity and taxpayer.
// nullopt when a row the mode reads does not exist; mode 0 loads nothing and gives nullopt.
std::optional<Declaracion> CargarDeclaracion(Database& db, ModoDeclaracion modo,
                                             std::int32_t idBase, std::int32_t idCP01,
                                             const ValoresApertura& ids);

// The stored return `idDeclaracion` as it stands, for printing: its row, the number of its own
// registration and the name of the taxpayer that registration belongs to, and its activity
// lines in their stored order. The return's CUIT must be its taxpayer's. nullopt when there is
// no such return.
std::optional<Declaracion> LeerDeclaracion(Database& db, std::int64_t idDeclaracion);

// Where GrabarDeclaracion stores the return.
struct DestinoDeclaracion {
    std::int32_t idCP01 = 0;             // IdCP01, written into CP01_ID
    std::int32_t idDeclaracion = 0;      // mode 2: the stored return to rewrite
    std::int32_t idDeclaracionBase = 0;  // mode 1: whose withholdings and perceptions to copy
    QString numComp;                     // the new voucher number (GenerarNumComp)
    std::int64_t version = 0;            // mode 2: the version read (Zup_Version)
};

// GrabarDeclaracion, in one transaction, and the id of the stored return:
// - modes 0 and 1 insert a provisional row at version 0 (marked, with the connection's session,
//   until its first save in mode 2), a new correction (1) numbered after the period's highest
//   Zup_Orden and given copies of the base return's withholdings and perceptions; the id is the
//   connection's last insert id;
// - mode 2 rewrites the row destino.idDeclaracion of destino.idCP01 at destino.version + 1
//   (SellarVersion), clears its provisional mark and replaces its lines; DeclaracionInexistente
//   when there is no such row, DeclaracionGuardadaPorOtro when another connection saved it
//   since destino.version, OrdenRepetido when its order is a saved return's of the period.
// Then one line per grid row followed by fillers up to ten lines. Amounts and rates are stored
// rounded to two decimals; an empty box stores Null. Mode 3 never saves (std::logic_error).
std::int32_t GrabarDeclaracion(Database& db, ModoDeclaracion modo, const Declaracion& datos,
                               const DestinoDeclaracion& destino);

// Removes a new return's provisional row with its lines, withholdings and perceptions, in one
// transaction; false (nothing removed) when the row is no longer provisional or is gone.
bool EliminarDeclaracionProvisional(Database& db, std::int32_t idDeclaracion);

// Removes every provisional row, with its lines, withholdings and perceptions, in one
// transaction: what a run that ended before a save left behind. Returns how many were removed.
int EliminarDeclaracionesProvisionales(Database& db);

}  // namespace orve::ibg001
