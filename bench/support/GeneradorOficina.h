#pragma once

// The database of an accounting office with years of history, for the benchmarks: its
// taxpayers, their registrations and activities, and the monthly returns each one filed, with
// their activity lines, withholdings and perceptions, stored the way the program stores them
// month after month (oldest period first, the office's taxpayers interleaved).
#include <QString>
#include <cstdint>

#include "domain/Periodo.h"
#include "support/Humo.h"

namespace orve {
class Database;
}

namespace orve::bench {

// Bumped whenever the generator writes different data, so a cached file of an older generator
// is never used.
inline constexpr int kVersionGenerador = 1;

// The shape of an office.
struct PerfilOficina {
    // A smoke run's office is small.
    int contribuyentes = segunCorrida(1000, 40);
    Periodo ultimo{2024, 12};  // the latest period filed
    int periodos = 120;        // months filed, ending at `ultimo`
    // A taxpayer corrects one period in this many (the advance, then one correction); 1
    // corrects every period. Which periods depends on the period itself, not on where the
    // history starts, so two offices ending at the same period agree on its corrections.
    int rectificativaCada = 3;
    int lineas = 10;        // activity lines per return: the registered activities, then fillers
    int retenciones = 10;   // withholdings per return
    int percepciones = 10;  // perceptions per return
};

// The taxpayers are numbered from 0. Every twentieth is in the simplified regime and files no
// returns.
bool RegimenSimplificado(int contribuyente);
QString CuitDe(int contribuyente);     // "##-########-#", a valid CUIT
QString IngBrutDe(int contribuyente);  // a valid registration number
// Whether the taxpayer files a correction of the period after its advance.
bool ConRectificativa(int contribuyente, Periodo periodo, const PerfilOficina& perfil);

// Writes the office into a seeded database of the current schema, in one transaction through
// prepared statements. Runs no ANALYZE: the program never does, so its files have no statistics.
void GenerarOficina(Database& db, const PerfilOficina& perfil);

// A new seeded database at `ruta` (key test::kClavePrueba) holding the office; written under
// a hidden name and renamed when complete.
void CrearOficina(const QString& ruta, const PerfilOficina& perfil);

// The path of a file holding the office in the build folder's benchmark cache, made there when
// missing. The file name carries `nombre`, the generator's version, the schema's version and
// fingerprint and the profile, so a change of any of them makes a new file (the older ones of
// that name and count of taxpayers are removed, so a smoke run's small office and the measuring
// run's large one both stay). Never write to it: copy it.
QString OficinaEnCache(const QString& nombre, const PerfilOficina& perfil);

}  // namespace orve::bench
