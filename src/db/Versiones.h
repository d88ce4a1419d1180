#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "db/Database.h"
#include "db/Filas.h"

// Rows that several desks may edit carry a version, with who saved them last and when. A save
// names the version it read and moves the row to the next one; a save or delete that finds the
// row moved on is refused, so no desk ever writes over what another stored after it read.
namespace orve {

// The three columns of a table's version.
struct ColumnasVersion {
    const char* tabla;
    const char* id;       // the row's key
    const char* version;  // a count, 0 for a row never saved since the column exists
    const char* por;      // who saved it: Database::quien()
    const char* en;       // when: local "yyyy-mm-dd hh:mm:ss"
};

inline constexpr ColumnasVersion kVersionCMD{tabla::CMD, col::CMD_ID, col::CMD_Version,
                                             col::CMD_GuardadoPor, col::CMD_GuardadoEn};
inline constexpr ColumnasVersion kVersionCP01{tabla::Form_Cp01, col::CP01_ID, col::CP01_Version,
                                              col::CP01_GuardadoPor, col::CP01_GuardadoEn};
inline constexpr ColumnasVersion kVersionDeclaracion{
    tabla::Form_Zup3, col::Zup_ID, col::Zup_Version, col::Zup_GuardadoPor, col::Zup_GuardadoEn};

// Who saved a row last and when; empty for a row no save has marked.
struct UltimoGuardado {
    QString quien;
    std::optional<QDateTime> cuando;
    bool operator==(const UltimoGuardado&) const = default;
};

// A save or delete named the version it read, and another connection saved the row since.
class GuardadoPorOtro : public DbError {
  public:
    explicit GuardadoPorOtro(UltimoGuardado ultimo);
    const UltimoGuardado& ultimo() const { return ultimo_; }

  private:
    UltimoGuardado ultimo_;
};

// The start of what the user reads when a save or delete is refused: "Otro usuario
// (ana@mesa-3) guardó <que> el 15/12/2026 a las 10:42" (without who or when where the row does
// not say them).
QString OtroUsuarioGuardo(const UltimoGuardado& ultimo, const QString& que);

// Now, by the program's clock, as a save stores it: "yyyy-mm-dd hh:mm:ss".
QString MarcaDeGuardado();
// A stored mark read back; nullopt for Null or anything else.
std::optional<QDateTime> LeerMarcaDeGuardado(const QString& marca);

// The version columns a new row is stored with: version 0, this connection, now.
ValoresFila ValoresVersionNueva(Database& db, const ColumnasVersion& c);

// Sets these columns of the row `id` if it still has `version`, moving it to version + 1 saved
// by this connection now, and returns the new version. Throws GuardadoPorOtro, with who and
// when, when another connection saved the row since; nullopt when the row is gone. Runs inside
// the caller's transaction when there is one; DbError when the engine refuses.
std::optional<std::int64_t> ActualizarVersionada(Database& db, const ColumnasVersion& c,
                                                 std::int64_t id, std::int64_t version,
                                                 const ValoresFila& valores);

// Before a delete: throws GuardadoPorOtro when the row `id` moved past `version`; false when
// the row is gone, true when it stands as read. Call it inside the delete's transaction.
bool ComprobarVersion(Database& db, const ColumnasVersion& c, std::int64_t id,
                      std::int64_t version);

}  // namespace orve
