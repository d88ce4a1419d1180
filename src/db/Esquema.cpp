// The database schema: the version-1 tables, then the upgrade steps (see kPasos below).
//
// Storage conventions every reader and writer relies on:
// - Counters (CMD_ID, CP01_ID, Zup_ID, ZupAct_ID, Per_ID) are INTEGER PRIMARY KEY AUTOINCREMENT:
//   an id is never reused, even after the newest row is deleted.
// - Amounts, rates and interest are INTEGER counts of ten-thousandths (orve::Importe units,
//   1234.5 is 12345000; a rate of 3.5 % is 35000): the columns of columnas::Importes
//   (Columnas.h), which a new amount column joins.
// - Dates are TEXT "yyyy-mm-dd" (orve::Fecha):
//     Form_Cp01: CP01_PerFis_FhNacim, CP01_PerJur_FechaCreac, CP01_RegPubCom_Fecha,
//       CP01_Activ_FhInicio;
//     CP01_Actividades: FechaInicio, FechaCese (Null = still active);
//     Form_Zup3: Zup_Fh_Vto, Zup_Fecha_Pago;
//     Retenciones / Percepciones: Per_Fecha.
//   CP01_RegPubCom_FechaCierre is not a date: it is the "dd/mm" text of its mask box ("__/__"
//   when empty). Zup_Año/Zup_Mes and Per_Año/Per_Mes are the period texts "yyyy" and "mm".
// - Yes/no columns (Exento, ZupAct_Exento) are INTEGER 0/1; Null counts as no.
// - CUIT and activity-code columns are TEXT (leading zeros matter; compared as text).
// - CMD_NumRef, trimmed, is unique among the taxpayers that have one (version 2).
// - The lookup tables have one text column and no key; "table order" is rowid order.
// - No foreign keys: deleting a taxpayer or a return removes its dependent rows in code.
// - Form_Zup3.Zup_Provisional (ours, version 3) is 1 while a new return's row is provisional:
//   stored when its header is confirmed and not yet saved. Such a row is not a filed return.
// - Identidad (ours, version 5) holds at most one row: the database's identity and the real
//   path, device and inode of its file when it was last taken into use (IdentidadBase.h).

#include "db/Esquema.h"

#include <sys/stat.h>

#include <QFile>
#include <QStringList>
#include <initializer_list>

#include "db/BasePropia.h"
#include "db/BasesComprobadas.h"
#include "db/Columnas.h"
#include "db/Database.h"
#include "db/IdentidadBase.h"

namespace orve {

namespace {

constexpr char kScript[] = R"sql(
CREATE TABLE Usuario (
    Usuario TEXT,
    Contraseña TEXT
);

CREATE TABLE CMD (
    CMD_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CMD_Contribuyente TEXT,
    CMD_Domicilio TEXT,
    CMD_Te TEXT,
    CMD_NumRef TEXT,
    CMD_Password TEXT,
    CMD_NumHabilitacion TEXT
);
CREATE INDEX CMD_NumRef_idx ON CMD (CMD_NumRef);
CREATE INDEX CMD_Contribuyente_idx ON CMD (CMD_Contribuyente);

CREATE TABLE Form_Cp01 (
    CP01_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Cmd_ID INTEGER,
    CP01_Contribuyente TEXT,
    CP01_PerFis_TipoDoc TEXT,
    CP01_PerFis_NumDoc TEXT,
    CP01_PerFis_FhNacim TEXT,
    CP01_PerFis_Sexo TEXT,
    CP01_PerFis_Nacionalidad TEXT,
    CP01_PerFis_EstadoCivil TEXT,
    CP01_PerJur_Nat_Juridica TEXT,
    CP01_PerJur_FechaCreac TEXT,
    CP01_IngBrut TEXT,
    CP01_RegPubCom_Numero TEXT,
    CP01_RegPubCom_Año INTEGER,
    CP01_RegPubCom_Fecha TEXT,
    CP01_RegPubCom_Tomo TEXT,
    CP01_RegPubCom_Folio TEXT,
    CP01_RegPubCom_CondIVA TEXT,
    CP01_RegPubCom_FechaCierre TEXT,
    CP01_NumEmp INTEGER,
    CP01_PerJur_Resp1_Domicilio TEXT,
    CP01_DomFisc_Domicilio TEXT,
    CP01_DomFisc_DomNumero TEXT,
    CP01_DomFisc_Monoblock TEXT,
    CP01_DomFisc_Planta TEXT,
    CP01_DomFisc_Piso TEXT,
    CP01_DomFisc_Depto TEXT,
    CP01_DomFisc_Oficina TEXT,
    CP01_DomFisc_Te_Caract TEXT,
    CP01_DomFisc_Telefono TEXT,
    CP01_DomFisc_CodPostal TEXT,
    CP01_DomFisc_Localidad TEXT,
    CP01_DomFisc_Provincia TEXT,
    CP01_Activ_Nombre TEXT,
    CP01_Activ_ComerNum TEXT,
    CP01_Activ_Domicilio TEXT,
    CP01_Activ_DomicNumero TEXT,
    CP01_Activ_Monoblock TEXT,
    CP01_Activ_Planta TEXT,
    CP01_Activ_Piso TEXT,
    CP01_Activ_Depto TEXT,
    CP01_Activ_Oficina TEXT,
    CP01_Activ_Te_Caract TEXT,
    CP01_Activ_Telefono TEXT,
    CP01_Activ_CodPostal TEXT,
    CP01_Activ_Localidad TEXT,
    CP01_Activ_FhInicio TEXT,
    CP01_FormCP01 INTEGER
);
CREATE INDEX Form_Cp01_Cmd_ID_idx ON Form_Cp01 (Cmd_ID);

CREATE TABLE CP01_Actividades (
    Cuit TEXT,
    Id_actividad TEXT,
    Unidades INTEGER,
    FechaInicio TEXT,
    FechaCese TEXT,
    Exento INTEGER
);
CREATE INDEX CP01_Actividades_Cuit_idx ON CP01_Actividades (Cuit, Id_actividad);

CREATE TABLE Nomencla (
    CODIGO TEXT PRIMARY KEY,
    ACTIVIDAD TEXT,
    ALICUOTA INTEGER
);

CREATE TABLE Cond_Iva (CondIva TEXT);
CREATE TABLE Provincias (Provincia TEXT);
CREATE TABLE Nat_Juridica (Nat_Juridica TEXT);
CREATE TABLE TipoDoc (TipoDoc TEXT);
CREATE TABLE Paises (Pais TEXT);
CREATE TABLE EstadoCivil (EstadoCivil TEXT);

CREATE TABLE Form_Zup3 (
    Zup_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    CP01_ID INTEGER,
    Zup_CUIT TEXT,
    Zup_Año TEXT,
    Zup_Mes TEXT,
    Zup_Orden INTEGER DEFAULT 0,
    Zup_Tramite INTEGER,
    Zup_Tramite_Descrip TEXT,
    Zup_operacion INTEGER,
    Zup_Fh_Vto TEXT,
    Zup_Tasa_Mes INTEGER,
    Zup_NumEmpleado INTEGER,
    Zup_NumComp TEXT,
    Zup_Gravado INTEGER,
    Zup_No_Gravado INTEGER,
    Zup_Excento INTEGER,
    Zup_TotalImpuesto INTEGER,
    Zup_MinComp INTEGER,
    Zup_BonifSobr INTEGER,
    Zup_BonifMin INTEGER,
    Zup_Ant_contr INTEGER,
    Zup_ant_XAR INTEGER,
    Zup_Bon_Cont INTEGER,
    Zup_Bon_XAR INTEGER,
    Zup_Retencion_NumReg INTEGER,
    Zup_Retenciones INTEGER,
    Zup_Retenciones_qiv INTEGER,
    Zup_Percepcion_NumReg INTEGER,
    Zup_Percepciones INTEGER,
    Zup_Percepciones_qiv INTEGER,
    Zup_Saldo_Contrib INTEGER,
    Zup_Saldos_a_favor_qiv INTEGER,
    Zup_Otros INTEGER,
    Zup_otros_qiv INTEGER,
    Zup_SubTotal_QIV INTEGER,
    Zup_Fecha_Pago TEXT,
    Zup_Saldo_QIV INTEGER,
    Zup_Interes INTEGER,
    Zup_Total_Depositar INTEGER,
    Zup_Importe_Pagado INTEGER,
    Zup_FormaPago INTEGER,
    Zup_NroCheque TEXT,
    Zup_CBanco TEXT,
    Zup_Sucursal TEXT,
    Zup_TasaCero INTEGER,
    Zup_Compensaciones_NumReg INTEGER,
    Zup_Otros_NumReg INTEGER,
    Zup_Compensaciones INTEGER,
    Zup_IB INTEGER,
    Zup_Capital_can INTEGER
);
CREATE INDEX Form_Zup3_Periodo_idx ON Form_Zup3 (Zup_CUIT, Zup_Año, Zup_Mes);
CREATE INDEX Form_Zup3_CP01_ID_idx ON Form_Zup3 (CP01_ID);

CREATE TABLE Form_Zup3_Act (
    ZupAct_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Zup_ID INTEGER,
    ZupAct_Codigo TEXT,
    ZupAct_Codigo_t TEXT,
    ZupAct_Denominacion TEXT,
    ZupAct_Exento INTEGER,
    ZupAct_Unidades INTEGER,
    ZupAct_Alicuota INTEGER,
    ZupAct_BaseImp INTEGER,
    ZupAct_Impuesto INTEGER,
    ZupAct_Bonif INTEGER,
    ZupAct_ImpoNeto INTEGER
);
CREATE INDEX Form_Zup3_Act_Zup_ID_idx ON Form_Zup3_Act (Zup_ID);

CREATE TABLE Retenciones (
    Per_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Zup_ID INTEGER,
    Per_Concepto TEXT,
    Per_Fecha TEXT,
    Per_Mes TEXT,
    Per_Año TEXT,
    Per_Monto INTEGER,
    Per_Monto1 INTEGER,
    Per_Responsable TEXT,
    Per_CUIT TEXT,
    Per_NumAgenteRet TEXT
);
CREATE INDEX Retenciones_Zup_ID_idx ON Retenciones (Zup_ID);
CREATE INDEX Retenciones_Agente_idx ON Retenciones (Per_NumAgenteRet);

CREATE TABLE Percepciones (
    Per_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Zup_ID INTEGER,
    Per_Concepto TEXT,
    Per_Fecha TEXT,
    Per_Mes TEXT,
    Per_Año TEXT,
    Per_Monto INTEGER,
    Per_Monto1 INTEGER,
    Per_Responsable TEXT,
    Per_CUIT TEXT,
    Per_NumAgenteRet TEXT
);
CREATE INDEX Percepciones_Zup_ID_idx ON Percepciones (Zup_ID);
CREATE INDEX Percepciones_Agente_idx ON Percepciones (Per_NumAgenteRet);
)sql";

// ---- Upgrade steps --------------------------------------------------------------------------
//
// Files of every earlier version are in use, so the schema only ever moves forward:
//  1. write one function that takes a database of the last version to the next (ALTER TABLE,
//     CREATE INDEX, moving data); it runs inside the upgrade's transaction and throws DbError
//     to refuse a file it cannot upgrade;
//  2. append it to kPasos.
// That is all: the version number follows from the table, new files are built through the same
// steps, and an older file is upgraded when it is opened. A server's schema follows too: it is
// translated from the file's at each version (EsquemaServidor.cpp), so a step that adds tables,
// columns or indexes reaches it as written; a step that moves rows, or changes a column other
// than by adding it, needs its server statements written there as well (the translation refuses
// a change it cannot follow, and the server's tests run every step). Never edit the version-1
// script or a step already released: the files written by them must keep upgrading the same way.

// Version 2: a CUIT names one taxpayer. Two instances of the program adding the same CUIT at
// once both passed the identity dialog's check and stored it twice; the index now refuses the
// second row. Blank CUITs (rows written elsewhere) are not a CUIT and stay free. A file that
// already holds a CUIT twice is refused, not changed: only the user can tell which row is the
// taxpayer, and deleting either one would take the other's activities and returns, which hang
// off the CUIT text.
void v2CuitUnico(Database& db) {
    QStringList repetidos;
    Statement st = db.prepare(
        "SELECT TRIM(CMD_NumRef) FROM CMD WHERE TRIM(CMD_NumRef) <> '' "
        "GROUP BY TRIM(CMD_NumRef) HAVING count(*) > 1 ORDER BY 1");
    while (st.step()) repetidos << st.text(0);
    if (!repetidos.isEmpty())
        throw DbError(QStringLiteral("CMD holds these CUITs more than once, so they cannot be made "
                                     "unique; delete the extra rows first: %1")
                          .arg(repetidos.join(QStringLiteral(", ")))
                          .toStdString());
    db.exec(
        "CREATE UNIQUE INDEX CMD_NumRef_unico ON CMD (TRIM(CMD_NumRef)) "
        "WHERE TRIM(CMD_NumRef) <> ''");
}

// Version 3: a new return's provisional row is marked until its first save, so one left by an
// interrupted run can be told from a filed return. Rows stored before are filed (0).
void v3DeclaracionProvisional(Database& db) {
    db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER DEFAULT 0")
                .arg(nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_Provisional))
                .toUtf8()
                .constData());
}

// Version 4: two look-ups that an office with years of returns made slow.
// - The agent look-up asks for the first row (lowest Per_ID) of an agent number without its
//   trailing blanks (the import stores the number at its file's width, the dialog as typed). On
//   the plain index of the number that meant sorting every row of the agent, tens of thousands
//   in such an office; an index of the number without trailing blanks keeps an agent's rows in
//   Per_ID order, so the look-up reads one entry. The plain index served nothing else and goes.
// - The period overview seeks each taxpayer's return of one period. On the index by CUIT first
//   those entries lie one per taxpayer across the whole history; an index by period first keeps
//   a period's entries together, so the overview reads as much of it with ten years of returns
//   as with one month.
// - The start's clean-up of provisional rows looks for the few marked ones; without an index it
//   read the whole returns table at every start. A partial index holds only the marked rows.
void v4IndicesDeUnaOficinaConHistoria(Database& db) {
    for (const char* t : {tabla::Retenciones, tabla::Percepciones})
        db.exec(QStringLiteral("DROP INDEX %1_Agente_idx; "
                               "CREATE INDEX %1_AgenteSinBlancos_idx ON %1 (RTRIM(%2));")
                    .arg(nombreSql(t), nombreSql(col::Per_NumAgenteRet))
                    .toUtf8()
                    .constData());
    db.exec(QStringLiteral("CREATE INDEX %1_PorPeriodo_idx ON %1 (%2, %3, %4)")
                .arg(nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_Anio), nombreSql(col::Zup_Mes),
                     nombreSql(col::Zup_CUIT))
                .toUtf8()
                .constData());
    db.exec(QStringLiteral("CREATE INDEX %1_Provisional_idx ON %1 (%2) WHERE %2 = 1")
                .arg(nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_Provisional))
                .toUtf8()
                .constData());
}

// Version 5: each database names itself, so that two databases with the same file name keep
// apart their automatic copies. The table starts empty, in a new file too: the identity is made
// when the file is first taken into use, so a file copied from another (a template) never
// carries the other's.
void v5Identidad(Database& db) {
    db.exec(QStringLiteral("CREATE TABLE %1 (%2 TEXT, %3 TEXT, %4 INTEGER, %5 INTEGER)")
                .arg(nombreSql(tabla::Identidad), nombreSql(col::Ide_Codigo),
                     nombreSql(col::Ide_Ruta), nombreSql(col::Ide_Dispositivo),
                     nombreSql(col::Ide_Nodo))
                .toUtf8()
                .constData());
}

// Version 6: several desks on one server.
// - Each editable row (a taxpayer, a registration with its activities, a return with its lines,
//   withholdings and perceptions) carries a version and who saved it last and when: a save
//   names the version it read and is refused once another desk saved the row after it.
// - A provisional return row names the session that stored it, so the start's clean-up on a
//   server leaves the rows of desks still at work.
// - Sesiones and Tenencias note which desk holds which return, for the message another desk
//   gets.
// - A saved return's order is unique within its taxpayer and period: two desks racing past the
//   holds get one save and one refusal, never two rows. A file that already holds an order twice
//   is refused, not changed, as the CUIT's step does: only the user can tell which is right.
void v6VariasMesas(Database& db) {
    const auto n = [](const char* nombre) { return nombreSql(nombre); };
    // Rows stored before the provisional mark existed are filed returns.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 IS NULL")
                .arg(n(tabla::Form_Zup3), n(col::Zup_Provisional))
                .toUtf8()
                .constData());
    QStringList repetidos;
    {
        Statement st = db.prepare(
            QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = 0 GROUP BY %1, %2, %3, %4 "
                           "HAVING count(*) > 1 ORDER BY 1, 2, 3, 4")
                .arg(n(col::Zup_CUIT), n(col::Zup_Anio), n(col::Zup_Mes), n(col::Zup_Orden),
                     n(tabla::Form_Zup3), n(col::Zup_Provisional)));
        while (st.step())
            repetidos << QStringLiteral("%1 %2/%3 orden %4")
                             .arg(st.text(0), st.text(2), st.text(1), st.text(3));
    }
    if (!repetidos.isEmpty())
        throw DbError(QStringLiteral("Form_Zup3 holds these returns more than once with the same "
                                     "order, so the order cannot be made unique; delete the extra "
                                     "rows first: %1")
                          .arg(repetidos.join(QStringLiteral(", ")))
                          .toStdString());
    struct Agregada {
        const char* tabla;
        const char* columna;
        const char* tipo;
    };
    const Agregada agregadas[] = {
        {tabla::CMD, col::CMD_Version, "INTEGER DEFAULT 0"},
        {tabla::CMD, col::CMD_GuardadoPor, "TEXT"},
        {tabla::CMD, col::CMD_GuardadoEn, "TEXT"},
        {tabla::Form_Cp01, col::CP01_Version, "INTEGER DEFAULT 0"},
        {tabla::Form_Cp01, col::CP01_GuardadoPor, "TEXT"},
        {tabla::Form_Cp01, col::CP01_GuardadoEn, "TEXT"},
        {tabla::Form_Zup3, col::Zup_Version, "INTEGER DEFAULT 0"},
        {tabla::Form_Zup3, col::Zup_GuardadoPor, "TEXT"},
        {tabla::Form_Zup3, col::Zup_GuardadoEn, "TEXT"},
        {tabla::Form_Zup3, col::Zup_Sesion, "INTEGER"},
    };
    for (const Agregada& a : agregadas)
        db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                    .arg(n(a.tabla), n(a.columna), QString::fromUtf8(a.tipo))
                    .toUtf8()
                    .constData());
    db.exec(
        QStringLiteral("CREATE UNIQUE INDEX %1_Orden_unico ON %1 (%2, %3, %4, %5) WHERE %6 = 0; "
                       "CREATE TABLE %7 (%8 INTEGER PRIMARY KEY AUTOINCREMENT, %9 TEXT, %10 TEXT); "
                       "CREATE TABLE %11 (%12 TEXT PRIMARY KEY, %13 INTEGER, %14 TEXT);")
            .arg(n(tabla::Form_Zup3), n(col::Zup_CUIT), n(col::Zup_Anio), n(col::Zup_Mes),
                 n(col::Zup_Orden), n(col::Zup_Provisional), n(tabla::Sesiones), n(col::Ses_ID),
                 n(col::Ses_Quien))
            .arg(n(col::Ses_Desde), n(tabla::Tenencias), n(col::Ten_Clave), n(col::Ten_Sesion),
                 n(col::Ten_Desde))
            .toUtf8()
            .constData());
}

// kPasos[i] takes version i + 1 to i + 2.
constexpr std::initializer_list<PasoEsquema> kPasos = {
    v2CuitUnico,   v3DeclaracionProvisional, v4IndicesDeUnaOficinaConHistoria, v5Identidad,
    v6VariasMesas,
};

std::span<const PasoEsquema> pasosDelPrograma() {
    return {kPasos.begin(), kPasos.size()};
}

void escribirVersion(Database& db, int version) {
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData());
}

// Applies steps[desde - 1 .. hasta - 2] and records `hasta`; no transaction of its own.
void aplicarPasos(Database& db, std::span<const PasoEsquema> pasos, int desde, int hasta) {
    for (int v = desde; v < hasta; ++v) pasos[std::size_t(v - 1)](db);
    escribirVersion(db, hasta);
}

void comprobarVersion(int version, int actual, const QString& path) {
    if (version < 1)
        throw DbError(QStringLiteral("%1: not a database of this program (version %2)")
                          .arg(path)
                          .arg(version)
                          .toStdString());
    if (version > actual)
        throw BasePosterior(
            QStringLiteral("%1: written by a newer program (schema version %2, this "
                           "program knows up to %3)")
                .arg(path)
                .arg(version)
                .arg(actual)
                .toStdString());
}

}  // namespace

int VersionEsquema() {
    return 1 + int(kPasos.size());
}

void CrearEsquema(Database& db, int version) {
    if (version < 1 || version > VersionEsquema()) throw DbError("no such schema version");
    db.exec(kScript);
    aplicarPasos(db, pasosDelPrograma(), 1, version);
}

void AplicarPasosEsquema(Database& db, int desde, int hasta) {
    if (desde < 1 || hasta < desde || hasta > VersionEsquema())
        throw DbError("no such schema version");
    aplicarPasos(db, pasosDelPrograma(), desde, hasta);
}

int LeerVersionEsquema(Database& db) {
    Statement st = db.prepare("PRAGMA user_version");
    return st.step() ? int(st.integer(0)) : 0;
}

void ActualizarEsquema(Database& db) {
    ActualizarEsquema(db, pasosDelPrograma());
}

void ActualizarEsquema(Database& db, std::span<const PasoEsquema> pasos) {
    const int actual = 1 + int(pasos.size());
    // Read before any write, so a file this program refuses is never touched.
    int version = LeerVersionEsquema(db);
    if (version == actual) return;
    comprobarVersion(version, actual, db.path());
    Transaction tx(db);
    // Another instance may have upgraded the file between the read and the lock.
    version = LeerVersionEsquema(db);
    if (version == actual) return;
    comprobarVersion(version, actual, db.path());
    aplicarPasos(db, pasos, version, actual);
    tx.commit();
}

bool EsDireccionServidor(const QString& texto) {
    const QString t = texto.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// Refuses what stands at `path` when it is there but is no regular file: opening a pipe would
// block, reading a device would not end.
void comprobarArchivoComun(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        throw NoEsArchivoComun(path.toStdString() + ": not a regular file");
}

std::unique_ptr<Database> AbrirBase(const QString& path, const QString& key) {
    comprobarArchivoComun(path);
    std::unique_ptr<Database> db = Database::open(path, key);
    const int version = LeerVersionEsquema(*db);
    if (version != VersionEsquema()) comprobarVersion(version, VersionEsquema(), path);
    ComprobarEsquemaPropio(*db, version);
    ComprobarContadores(*db);
    ComprobarIdentidadPropia(*db);
    // A file as the program left it holds no text longer than its box.
    if (!TextosYaComprobados(path)) ComprobarTextosPropios(*db);
    return db;
}

}  // namespace orve
