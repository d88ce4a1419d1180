#pragma once

// Stand-ins for return-core functions the return form calls and that are being written
// elsewhere: the period and due-date rules, the activity grid's filling and the storing of a
// new return's provisional row. Each keeps the form usable with a neutral answer until the
// real function replaces it; nothing else should call them.
// TODO: replace every function of this file with the return core's own and delete the file.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace orve {

class Database;

namespace pendiente {

// The period rules of a new advance (length, month, not too far ahead of `hoy`, not before the
// start of activities). Stand-in: every period passes.
bool ValidarPeriodo(const QString& periodo, const QDate& hoy, const QDate& inicioActividades);

// Whether the taxpayer already has a return, of any type, for the period.
bool ExisteAnticipo(Database& db, const QString& cuit, const QString& anio, const QString& mes);

// The due-date rules once the period is typed and the date is not blank.
enum class FallaVencimiento { Ninguna, FechaInvalida, MesIncorrecto, FinDeSemana };
// Stand-in: only a text that is no date fails.
FallaVencimiento ChequearFechaVto(const QString& periodo, const QString& fechaVto);

// The activity grid's lines by opening mode (one text per column, nine columns).
// Stand-in: no line.
std::vector<QStringList> LineasActividades(Database& db, const QString& cuit,
                                           std::int32_t idDeclaracion, int modo,
                                           const QString& periodo);

// The header a provisional row is stored with.
struct DeclaracionProvisoria {
    std::int32_t idCP01 = 0;
    QString cuit;
    QString periodo;   // "yyyymm"
    QString fechaVto;  // "dd/mm/yyyy"
    int tramite = 0;
    QString tramiteDescrip;
    int operacion = 0;
};
// Stores a new return's provisional row and returns its id (the connection's last insert id).
// Stand-in: the header only, without lines or copied withholdings. Throws DbError.
std::int32_t GrabarDeclaracionProvisoria(Database& db, const DeclaracionProvisoria& d);

}  // namespace pendiente
}  // namespace orve
