/*
 * Checks the schema a new database gets and the upgrade of older files. The Esquema fixture
 * supplies a database through db(). It compares every table and column against the constants in
 * Columnas.h, along with declared types, column order, counters, uniqueness rules and the recorded
 * version. The Actualizacion fixture builds files at a given version in two ways: base() stamps a
 * version number onto a version-1 file, and creada() writes the file the way that version wrote
 * it. It then drives ActualizarEsquema with made-up steps, to check order, bounds and rollback, or
 * with the program's own steps, to check their effects.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>
#include <map>
#include <span>
#include <vector>

#include "db/Columnas.h"
#include "db/Database.h"
#include "db/Esquema.h"
#include "db/Semilla.h"
#include "support/Harness.h"

namespace orve {
namespace {

// One expected table: its name and every column name it must have, in no particular order.
struct TablaEsperada {
    const char* tabla;
    std::vector<const char*> columnas;
};

// Every table with every column the program names, spelled from Columnas.h.
const std::vector<TablaEsperada>& tablasEsperadas() {
    using namespace col;
    // Built once, on first call, and shared by every later call.
    static const std::vector<TablaEsperada> t = {
        {tabla::Usuario, {Usuario, Contrasena}},
        {tabla::CMD,
         {CMD_ID, CMD_Contribuyente, CMD_Domicilio, CMD_Te, CMD_NumRef, CMD_Password,
          CMD_NumHabilitacion, CMD_Version, CMD_GuardadoPor, CMD_GuardadoEn}},
        {tabla::Form_Cp01,
         {CP01_ID,
          Cmd_ID,
          CP01_Contribuyente,
          CP01_PerFis_TipoDoc,
          CP01_PerFis_NumDoc,
          CP01_PerFis_FhNacim,
          CP01_PerFis_Sexo,
          CP01_PerFis_Nacionalidad,
          CP01_PerFis_EstadoCivil,
          CP01_PerJur_Nat_Juridica,
          CP01_PerJur_FechaCreac,
          CP01_IngBrut,
          CP01_RegPubCom_Numero,
          CP01_RegPubCom_Anio,
          CP01_RegPubCom_Fecha,
          CP01_RegPubCom_Tomo,
          CP01_RegPubCom_Folio,
          CP01_RegPubCom_CondIVA,
          CP01_RegPubCom_FechaCierre,
          CP01_NumEmp,
          CP01_PerJur_Resp1_Domicilio,
          CP01_DomFisc_Domicilio,
          CP01_DomFisc_DomNumero,
          CP01_DomFisc_Monoblock,
          CP01_DomFisc_Planta,
          CP01_DomFisc_Piso,
          CP01_DomFisc_Depto,
          CP01_DomFisc_Oficina,
          CP01_DomFisc_Te_Caract,
          CP01_DomFisc_Telefono,
          CP01_DomFisc_CodPostal,
          CP01_DomFisc_Localidad,
          CP01_DomFisc_Provincia,
          CP01_Activ_Nombre,
          CP01_Activ_ComerNum,
          CP01_Activ_Domicilio,
          CP01_Activ_DomicNumero,
          CP01_Activ_Monoblock,
          CP01_Activ_Planta,
          CP01_Activ_Piso,
          CP01_Activ_Depto,
          CP01_Activ_Oficina,
          CP01_Activ_Te_Caract,
          CP01_Activ_Telefono,
          CP01_Activ_CodPostal,
          CP01_Activ_Localidad,
          CP01_Activ_FhInicio,
          CP01_FormCP01,
          CP01_Version,
          CP01_GuardadoPor,
          CP01_GuardadoEn}},
        {tabla::CP01_Actividades, {Cuit, Id_actividad, Unidades, FechaInicio, FechaCese, Exento}},
        {tabla::Nomencla, {CODIGO, ACTIVIDAD, ALICUOTA}},
        {tabla::Cond_Iva, {CondIva}},
        {tabla::Provincias, {Provincia}},
        {tabla::Nat_Juridica, {col::Nat_Juridica}},
        {tabla::TipoDoc, {col::TipoDoc}},
        {tabla::Paises, {Pais}},
        {tabla::EstadoCivil, {col::EstadoCivil}},
        {tabla::Form_Zup3,
         {Zup_ID,
          CP01_ID,
          Zup_CUIT,
          Zup_Anio,
          Zup_Mes,
          Zup_Orden,
          Zup_Tramite,
          Zup_Tramite_Descrip,
          Zup_operacion,
          Zup_Fh_Vto,
          Zup_Tasa_Mes,
          Zup_NumEmpleado,
          Zup_NumComp,
          Zup_Gravado,
          Zup_No_Gravado,
          Zup_Excento,
          Zup_TotalImpuesto,
          Zup_MinComp,
          Zup_BonifSobr,
          Zup_BonifMin,
          Zup_Ant_contr,
          Zup_ant_XAR,
          Zup_Bon_Cont,
          Zup_Bon_XAR,
          Zup_Retencion_NumReg,
          Zup_Retenciones,
          Zup_Retenciones_qiv,
          Zup_Percepcion_NumReg,
          Zup_Percepciones,
          Zup_Percepciones_qiv,
          Zup_Saldo_Contrib,
          Zup_Saldos_a_favor_qiv,
          Zup_Otros,
          Zup_otros_qiv,
          Zup_SubTotal_QIV,
          Zup_Fecha_Pago,
          Zup_Saldo_QIV,
          Zup_Interes,
          Zup_Total_Depositar,
          Zup_Importe_Pagado,
          Zup_FormaPago,
          Zup_NroCheque,
          Zup_CBanco,
          Zup_Sucursal,
          Zup_TasaCero,
          Zup_Compensaciones_NumReg,
          Zup_Otros_NumReg,
          Zup_Compensaciones,
          Zup_IB,
          Zup_Capital_can,
          Zup_Provisional,
          Zup_Version,
          Zup_GuardadoPor,
          Zup_GuardadoEn,
          Zup_Sesion}},
        {tabla::Form_Zup3_Act,
         {ZupAct_ID, Zup_ID, ZupAct_Codigo, ZupAct_Codigo_t, ZupAct_Denominacion, ZupAct_Exento,
          ZupAct_Unidades, ZupAct_Alicuota, ZupAct_BaseImp, ZupAct_Impuesto, ZupAct_Bonif,
          ZupAct_ImpoNeto}},
        {tabla::Retenciones,
         {Per_ID, Zup_ID, Per_Concepto, Per_Fecha, Per_Mes, Per_Anio, Per_Monto, Per_Monto1,
          Per_Responsable, Per_CUIT, Per_NumAgenteRet}},
        {tabla::Percepciones,
         {Per_ID, Zup_ID, Per_Concepto, Per_Fecha, Per_Mes, Per_Anio, Per_Monto, Per_Monto1,
          Per_Responsable, Per_CUIT, Per_NumAgenteRet}},
        {tabla::Identidad, {Ide_Codigo, Ide_Ruta, Ide_Dispositivo, Ide_Nodo}},
        {tabla::Sesiones, {Ses_ID, Ses_Quien, Ses_Desde}},
        {tabla::Tenencias, {Ten_Clave, Ten_Sesion, Ten_Desde}},
    };
    return t;
}

// Fixture whose db() is a database created for each test; columns are looked up by table name.
class Esquema : public test::BaseTemporal {
  protected:
    // Column name -> declared type of one table.
    std::map<QString, QString> columnas(const char* tabla) {
        std::map<QString, QString> r;
        // The engine (SQLite 3.15) has no pragma table functions; the name is our own constant.
        Statement st =
            db().prepare(QStringLiteral("PRAGMA table_info(%1)").arg(QString::fromUtf8(tabla)));
        while (st.step()) r[st.text(1)] = st.text(2);
        return r;
    }
};

// Checks both directions: each named column exists, and no real column lacks a name in Columnas.h.
TEST_F(Esquema, EveryTableHasExactlyTheNamedColumns) {
    for (const TablaEsperada& t : tablasEsperadas()) {
        const auto reales = columnas(t.tabla);
        // ASSERT ends the whole test at the first missing table, since its column checks would be
        // meaningless.
        ASSERT_FALSE(reales.empty()) << "missing table " << t.tabla;
        QSet<QString> esperadas;
        for (const char* c : t.columnas) {
            esperadas << QString::fromUtf8(c);
            EXPECT_TRUE(reales.count(QString::fromUtf8(c))) << t.tabla << "." << c;
        }
        // A column in the file with no constant would be invisible to the program's code.
        for (const auto& [nombre, tipo] : reales)
            EXPECT_TRUE(esperadas.contains(nombre))
                << t.tabla << " has an unnamed column " << nombre.toStdString();
    }
}

// The descriptions whole-row reads select from: every column, in the schema's order, so a read
// of several tables yields their columns as "SELECT *" would.
TEST_F(Esquema, LasDescripcionesDeLasTablasSonSusColumnasEnOrden) {
    const auto enOrden = [this](const char* tabla) {
        std::vector<QString> r;
        Statement st =
            db().prepare(QStringLiteral("PRAGMA table_info(%1)").arg(QString::fromUtf8(tabla)));
        while (st.step()) r.push_back(st.text(1));
        return r;
    };
    const auto nombres = [](std::span<const char* const> columnas) {
        std::vector<QString> r;
        for (const char* c : columnas) r.push_back(QString::fromUtf8(c));
        return r;
    };
    EXPECT_EQ(nombres(columnas::Usuario), enOrden(tabla::Usuario));
    EXPECT_EQ(nombres(columnas::CMD), enOrden(tabla::CMD));
    EXPECT_EQ(nombres(columnas::Form_Cp01), enOrden(tabla::Form_Cp01));
    EXPECT_EQ(nombres(columnas::CP01_Actividades), enOrden(tabla::CP01_Actividades));
    EXPECT_EQ(nombres(columnas::Form_Zup3), enOrden(tabla::Form_Zup3));
    EXPECT_EQ(nombres(columnas::Form_Zup3_Act), enOrden(tabla::Form_Zup3_Act));
    // Retenciones and Percepciones share the one description Registros, so both tables must list
    // the same columns in the same order.
    EXPECT_EQ(nombres(columnas::Registros), enOrden(tabla::Retenciones));
    EXPECT_EQ(nombres(columnas::Registros), enOrden(tabla::Percepciones));
}

// The insert spells "Zup_Año" literally. The select builds the name from col::Zup_Anio, so the
// constant must hold the same UTF-8 name for the value to come back.
TEST_F(Esquema, NonAsciiNamesAreUsableInQueries) {
    db().prepare(QStringLiteral("INSERT INTO Form_Zup3 (Zup_Año, Zup_Mes) VALUES ('2024', '03')"))
        .run();
    Statement st = db().prepare(
        QStringLiteral("SELECT %1 FROM %2")
            .arg(QString::fromUtf8(col::Zup_Anio), QString::fromUtf8(tabla::Form_Zup3)));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), QStringLiteral("2024"));
}

// Amounts are declared INTEGER and dates, CUIT, year and activity code TEXT. at() throws if a
// column is missing, which fails the test.
TEST_F(Esquema, AmountsAreIntegerAndDatesText) {
    const auto zup = columnas(tabla::Form_Zup3);
    for (const char* c :
         {col::Zup_Interes, col::Zup_Total_Depositar, col::Zup_Tasa_Mes, col::Zup_SubTotal_QIV})
        EXPECT_EQ(zup.at(QString::fromUtf8(c)), QStringLiteral("INTEGER")) << c;
    for (const char* c : {col::Zup_Fh_Vto, col::Zup_Fecha_Pago, col::Zup_CUIT, col::Zup_Anio})
        EXPECT_EQ(zup.at(QString::fromUtf8(c)), QStringLiteral("TEXT")) << c;
    EXPECT_EQ(columnas(tabla::Nomencla).at(QStringLiteral("CODIGO")), QStringLiteral("TEXT"));
    EXPECT_EQ(columnas(tabla::Retenciones).at(QStringLiteral("Per_Monto1")),
              QStringLiteral("INTEGER"));
}

// The program's collation may change its order from one version to the next (it did, when ñ
// stopped filing with n) only while nothing stored is kept in that order: an index built on it
// would need rebuilding in every existing file.
TEST_F(Esquema, NingunIndiceGuardaElOrdenDeLaColacionDelPrograma) {
    // upper() catches the collation name in any case. Entries with NULL sql give NULL from instr
    // and are not listed.
    Statement st = db().prepare(
        "SELECT name FROM sqlite_master WHERE instr(upper(sql), 'UNICODE_NOCASE') > 0");
    QStringList conColacion;
    while (st.step()) conColacion << st.text(0);
    EXPECT_EQ(conColacion, QStringList());
}

TEST_F(Esquema, VersionIsRecorded) {
    Statement st = db().prepare("PRAGMA user_version");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), VersionEsquema());
}

// A row inserted without Zup_Orden gets 0 rather than NULL.
TEST_F(Esquema, ReturnSequenceDefaultsToZero) {
    db().prepare("INSERT INTO Form_Zup3 (Zup_CUIT) VALUES ('20-12345678-6')").run();
    Statement st = db().prepare("SELECT Zup_Orden FROM Form_Zup3");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.optInteger(0), std::optional<std::int64_t>(0));
}

// Ids are never reused, even when the newest row is deleted: a stale id held by a form can
// then never point at another taxpayer's or return's row.
TEST_F(Esquema, CountersNeverReuseAnId) {
    // Each counter table with its id column; Retenciones and Percepciones have separate counters
    // under the same column name.
    const std::pair<const char*, const char*> contadores[] = {
        {tabla::CMD, col::CMD_ID},         {tabla::Form_Cp01, col::CP01_ID},
        {tabla::Form_Zup3, col::Zup_ID},   {tabla::Form_Zup3_Act, col::ZupAct_ID},
        {tabla::Retenciones, col::Per_ID}, {tabla::Percepciones, col::Per_ID},
    };
    // Insert two rows, delete the second, then insert again. With ids 1 and 2, deleting 2 must
    // make the next id 3, not 2 again. The default inserts rely on every other column accepting
    // its default.
    for (const auto& [t, id] : contadores) {
        const QString tabla = QString::fromUtf8(t);
        const QString insertar = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(tabla);
        db().prepare(insertar).run();
        db().prepare(insertar).run();
        const std::int64_t segundo = db().lastInsertId();
        db().prepare(
                QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(tabla, QString::fromUtf8(id)))
            .bind(1, segundo)
            .run();
        db().prepare(insertar).run();
        EXPECT_EQ(db().lastInsertId(), segundo + 1) << t;
    }
}

// The second attempt adds blanks around the same CUIT and must still raise a unique violation, so
// uniqueness is judged on the trimmed value.
TEST_F(Esquema, ACuitIsStoredOnceWhateverTheBlanksAround) {
    db().exec("INSERT INTO CMD (CMD_NumRef) VALUES ('20-12345678-6')");
    for (const char* repetido : {"20-12345678-6", " 20-12345678-6  "}) {
        try {
            db().prepare("INSERT INTO CMD (CMD_NumRef) VALUES (?1)").bind(1, repetido).run();
            ADD_FAILURE() << "stored twice: " << repetido;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isUniqueViolation()) << e.what();
        }
    }
    // Empty strings and NULLs may repeat; a conflict here would throw and fail the test.
    db().exec("INSERT INTO CMD (CMD_NumRef) VALUES (''), (''), (NULL), (NULL)");
}

// ---- Upgrading an older file ------------------------------------------------------------------

// Steps of a made-up schema history, so the upgrade's order, bounds and rollback are seen
// whatever steps the program has.
void pasoA(Database& db) {
    db.exec("CREATE TABLE PasoA (x)");
}
void pasoB(Database& db) {
    db.exec("INSERT INTO PasoA VALUES ('b')");
}
void pasoC(Database& db) {
    db.exec("CREATE TABLE PasoC (x)");
}
// Creates a table before throwing, so the rollback must also undo a failing step's own partial
// work.
void pasoQueFalla(Database& db) {
    db.exec("CREATE TABLE PasoFallido (x)");
    throw DbError("refused");
}

// Each file gets a unique name in one temporary folder; n_ counts the files made so far.
class Actualizacion : public ::testing::Test {
  protected:
    const QString clave = QString::fromLatin1(test::kClavePrueba);
    // The schema is always version 1; only the recorded number changes. For example, base(3)
    // writes "v3-1.db" on a first call and sets user_version to 3. base(0) yields a file that
    // looks foreign.
    QString base(int version) {
        const QString ruta = dir_.filePath(QStringLiteral("v%1-%2.db").arg(version).arg(++n_));
        CrearBaseNueva(ruta, clave, 1);
        if (version != 1) {
            auto db = Database::open(ruta, clave);
            db->exec(QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData());
        }
        return ruta;
    }
    // True when sqlite_master lists a table of that name, i.e. when the step finds a row.
    static bool hayTabla(Database& db, const char* nombre) {
        Statement st = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
        st.bind(1, nombre);
        return st.step();
    }
    static QStringList filasPasoA(Database& db) {
        QStringList filas;
        Statement st = db.prepare("SELECT x FROM PasoA");
        while (st.step()) filas << st.text(0);
        return filas;
    }

    // A file as the program of `version` wrote it.
    QString creada(int version) {
        const QString ruta = dir_.filePath(QStringLiteral("real-v%1-%2.db").arg(version).arg(++n_));
        CrearBaseNueva(ruta, clave, version);
        return ruta;
    }

  private:
    QTemporaryDir dir_;
    int n_ = 0;
};

// Three steps take a version-1 file to 4: the step at position i moves the file from version i to
// i+1.
TEST_F(Actualizacion, RunsEachStepFromTheFilesOwnVersionInOrder) {
    const PasoEsquema pasos[] = {pasoA, pasoB, pasoC};
    {
        auto db = Database::open(base(1), clave);
        ActualizarEsquema(*db, pasos);
        EXPECT_EQ(LeerVersionEsquema(*db), 4);
        EXPECT_EQ(filasPasoA(*db), QStringList{"b"});
        EXPECT_TRUE(hayTabla(*db, "PasoC"));
        // A second run must add no second 'b' row, which pasoB would insert if it ran again.
        ActualizarEsquema(*db, pasos);  // a current file is left as it is
        EXPECT_EQ(filasPasoA(*db), QStringList{"b"});
    }
    // A file already at version 3 only gets the last step.
    auto db = Database::open(base(3), clave);
    // Starting at 3, only pasoC runs, so PasoA never appears.
    ActualizarEsquema(*db, pasos);
    EXPECT_EQ(LeerVersionEsquema(*db), 4);
    EXPECT_FALSE(hayTabla(*db, "PasoA"));
    EXPECT_TRUE(hayTabla(*db, "PasoC"));
}

// pasoA succeeds and the next step throws. The version, both tables and the file's bytes must all
// be as before, so the whole upgrade is one unit of work.
TEST_F(Actualizacion, AFailingStepUndoesTheWholeUpgrade) {
    const PasoEsquema pasos[] = {pasoA, pasoQueFalla};
    const QString ruta = base(1);
    const QByteArray antes = test::contenidoArchivo(ruta);
    {
        auto db = Database::open(ruta, clave);
        EXPECT_THROW(ActualizarEsquema(*db, pasos), DbError);
        EXPECT_EQ(LeerVersionEsquema(*db), 1);
        EXPECT_FALSE(hayTabla(*db, "PasoA"));
        EXPECT_FALSE(hayTabla(*db, "PasoFallido"));
    }
    // Read after the inner scope has closed the database.
    EXPECT_EQ(test::contenidoArchivo(ruta), antes);
}

// A file newer than the program and one at version 0 must both be refused by AbrirBase, byte for
// byte unchanged.
TEST_F(Actualizacion, ANewerOrForeignFileIsRefusedUntouched) {
    const QString nueva = base(VersionEsquema() + 1);
    const QString ajena = base(0);
    for (const QString& ruta : {nueva, ajena}) {
        const QByteArray antes = test::contenidoArchivo(ruta);
        EXPECT_THROW(AbrirBase(ruta, clave), DbError) << ruta.toStdString();
        EXPECT_EQ(test::contenidoArchivo(ruta), antes) << ruta.toStdString();
    }
}

// The first released program wrote version 1; the program of today opens such a file and
// brings it to its own version.
TEST_F(Actualizacion, AVersionOneFileOpensUpgraded) {
    // The row is stored before the upgrade, through a temporary handle that is closed at the end
    // of the statement.
    const QString ruta = base(1);
    Database::open(ruta, clave)->exec("INSERT INTO CMD (CMD_NumRef) VALUES ('20-12345678-6')");
    auto db = AbrirBase(ruta, clave);
    ActualizarEsquema(*db);
    EXPECT_EQ(LeerVersionEsquema(*db), VersionEsquema());
    Statement st = db->prepare("SELECT count(*) FROM Nomencla");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), 949);
    // Version 2: the CUIT is unique.
    EXPECT_THROW(db->exec("INSERT INTO CMD (CMD_NumRef) VALUES ('20-12345678-6')"), DbError);
}

// A version-1 file that already holds a CUIT twice cannot get the unique CUIT: it is refused and
// left as it was, naming the CUIT for whoever mends it.
TEST_F(Actualizacion, AFileWithARepeatedCuitIsRefusedUntouched) {
    // 'B' has a trailing blank, so A and B share the CUIT once trimmed. The message must name that
    // CUIT and not the single one of C.
    const QString ruta = base(1);
    Database::open(ruta, clave)
        ->exec(
            "INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES ('A', '20-12345678-6'), "
            "('B', '20-12345678-6 '), ('C', '27-00000000-6')");
    const QByteArray antes = test::contenidoArchivo(ruta);
    try {
        ActualizarEsquema(*AbrirBase(ruta, clave));
        ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("20-12345678-6")) << e.what();
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains("27-00000000-6")) << e.what();
    }
    EXPECT_EQ(test::contenidoArchivo(ruta), antes);
}

// The program's own steps, on a version-1 file holding a filed return.
TEST_F(Actualizacion, LaVersion3MarcaLasProvisionalesYDejaArchivadasLasGuardadas) {
    // A return stored before version 3 must come out with Zup_Provisional 0, i.e. kept as saved.
    const QString ruta = base(1);
    {
        auto db = Database::open(ruta, clave);
        db->exec("INSERT INTO Form_Zup3 (Zup_CUIT) VALUES ('30-71234567-1')");
    }
    auto db = AbrirBase(ruta, clave);
    ActualizarEsquema(*db);
    EXPECT_EQ(LeerVersionEsquema(*db), VersionEsquema());
    Statement st = db->prepare("SELECT Zup_Provisional FROM Form_Zup3");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.optInteger(0), std::optional<std::int64_t>(0));
}

// The tables and indexes as the engine records them, by name.
QStringList esquemaDe(Database& db) {
    QStringList filas;
    Statement st = db.prepare(
        "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite*' "
        "ORDER BY name");
    while (st.step())
        filas << QStringList{st.text(0), st.text(1), st.text(2), st.text(3)}.join(QLatin1Char('|'));
    return filas;
}

// Files written by every earlier version end, once upgraded, with the schema of a new file:
// the same tables, columns and indexes.
TEST_F(Actualizacion, UnaBaseAnteriorActualizadaTieneElEsquemaDeUnaNueva) {
    // The reference is a new file at the current version; each earlier version's file, once
    // upgraded, must list exactly the same entries.
    const QStringList esperado = esquemaDe(*Database::open(creada(VersionEsquema()), clave));
    for (int version = 1; version < VersionEsquema(); ++version) {
        auto db = AbrirBase(creada(version), clave);
        ActualizarEsquema(*db);
        EXPECT_EQ(esquemaDe(*db), esperado) << "version " << version;
    }
}

// Version 4: the agent rows stored before the upgrade, with or without trailing blanks, are in
// the index of the number without them (the plain index is gone), and the returns in the index
// by period first.
TEST_F(Actualizacion, LaVersion4IndexaElAgenteSinBlancosYLasDeclaracionesPorPeriodo) {
    // Starts from a version-3 file. Each insert opens its own temporary handle.
    const QString ruta = creada(3);
    Database::open(ruta, clave)
        ->exec(
            "INSERT INTO Form_Zup3 (Zup_CUIT, \"Zup_Año\", Zup_Mes) VALUES "
            "('30-71234567-1', '2024', '05'), ('20-12345678-6', '2024', '05'), "
            "('30-71234567-1', '2024', '06')");
    for (const char* t : {"Retenciones", "Percepciones"})
        Database::open(ruta, clave)
            ->exec(QStringLiteral("INSERT INTO %1 (Zup_ID, Per_NumAgenteRet, Per_Responsable) "
                                  "VALUES (1, '201000016 ', 'IMPORTADO'), (2, '201000016', "
                                  "'TECLEADO'), (3, '201000024', 'OTRO')")
                       .arg(QLatin1String(t))
                       .toUtf8()
                       .constData());
    auto db = AbrirBase(ruta, clave);
    ActualizarEsquema(*db);
    for (const char* t : {"Retenciones", "Percepciones"}) {
        const QString tabla = QLatin1String(t);
        QStringList responsables;
        // INDEXED BY makes preparing fail if the index is missing or cannot serve
        // RTRIM(Per_NumAgenteRet). So rows with '201000016 ' and '201000016' are both found
        // through it.
        Statement st = db->prepare(
            QStringLiteral("SELECT Per_Responsable FROM %1 INDEXED BY %1_AgenteSinBlancos_idx "
                           "WHERE RTRIM(Per_NumAgenteRet) = '201000016' ORDER BY Per_ID")
                .arg(tabla));
        while (st.step()) responsables << st.text(0);
        EXPECT_EQ(responsables, (QStringList{"IMPORTADO", "TECLEADO"})) << t;
        // The earlier plain index on the agent number must no longer exist.
        Statement vieja = db->prepare("SELECT 1 FROM sqlite_master WHERE name = ?1");
        vieja.bind(1, tabla + QStringLiteral("_Agente_idx"));
        EXPECT_FALSE(vieja.step()) << t;
    }
    QStringList cuits;
    // Same check for the period index: both CUITs filed for 05/2024 are found through it.
    // "Zup_Año" is double-quoted as an identifier.
    Statement periodo = db->prepare(
        "SELECT Zup_CUIT FROM Form_Zup3 INDEXED BY Form_Zup3_PorPeriodo_idx "
        "WHERE \"Zup_Año\" = '2024' AND Zup_Mes = '05' ORDER BY Zup_CUIT");
    while (periodo.step()) cuits << periodo.text(0);
    EXPECT_EQ(cuits, (QStringList{"20-12345678-6", "30-71234567-1"}));
    // Confirms the rebuilt indexes agree with the stored rows.
    Statement integridad = db->prepare("PRAGMA integrity_check");
    ASSERT_TRUE(integridad.step());
    EXPECT_EQ(integridad.text(0), QStringLiteral("ok"));
}

// Version 4: the start's clean-up finds the provisional rows through a partial index holding
// only them, rows marked before the upgrade included, instead of reading every return.
TEST_F(Actualizacion, LaVersion4IndexaSoloLasDeclaracionesProvisionales) {
    // Provisional values 0, 1, NULL and 1. Only the two rows marked 1 should be reachable through
    // the partial index.
    const QString ruta = creada(3);
    Database::open(ruta, clave)
        ->exec(
            "INSERT INTO Form_Zup3 (Zup_CUIT, Zup_Mes, Zup_Provisional) VALUES "
            "('30-71234567-1', '01', 0), ('20-12345678-6', '01', 1), "
            "('30-71234567-1', '02', NULL), ('27-00000000-6', '01', 1)");
    auto db = AbrirBase(ruta, clave);
    ActualizarEsquema(*db);
    QStringList cuits;
    Statement st = db->prepare(
        "SELECT Zup_CUIT FROM Form_Zup3 INDEXED BY Form_Zup3_Provisional_idx "
        "WHERE Zup_Provisional = 1 ORDER BY Zup_CUIT");
    while (st.step()) cuits << st.text(0);
    EXPECT_EQ(cuits, (QStringList{"20-12345678-6", "27-00000000-6"}));
    // Column 3 of EXPLAIN QUERY PLAN is the plan's detail text. Both the count and the id lookup
    // must name the partial index.
    for (const char* consulta : {"SELECT COUNT(*) FROM Form_Zup3 WHERE Zup_Provisional = 1",
                                 "SELECT Zup_ID FROM Form_Zup3 WHERE Zup_Provisional = 1"}) {
        QStringList plan;
        Statement explicado =
            db->prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + QLatin1String(consulta));
        while (explicado.step()) plan << explicado.text(3);
        EXPECT_TRUE(
            plan.join(QLatin1Char(' ')).contains(QLatin1String("Form_Zup3_Provisional_idx")))
            << consulta << ": " << plan.join(QLatin1String("; ")).toStdString();
    }
}

// A saved return's order becomes unique in its taxpayer and period. Rows from before the
// provisional mark count as saved; a file that holds an order twice is refused unchanged.
TEST_F(Actualizacion, LaVersion6HaceUnicoElOrdenDeLasGuardadas) {
    // Version-5 file. In 05 one saved and one provisional row share order 0; the 06 row has a NULL
    // mark. The upgrade must succeed, since only one saved row holds each order.
    const QString ruta = creada(5);
    Database::open(ruta, clave)
        ->exec(
            "INSERT INTO Form_Zup3 (Zup_CUIT, Zup_Año, Zup_Mes, Zup_Orden, Zup_Provisional) "
            "VALUES ('30-71234567-1', '2024', '05', 0, 0), ('30-71234567-1', '2024', '05', 0, 1), "
            "('30-71234567-1', '2024', '06', 0, NULL)");
    {
        auto db = AbrirBase(ruta, clave);
        ActualizarEsquema(*db);
        const auto insertar = [&db](const char* mes, int provisional) {
            db->prepare(
                  "INSERT INTO Form_Zup3 (Zup_CUIT, Zup_Año, Zup_Mes, Zup_Orden, Zup_Provisional) "
                  "VALUES ('30-71234567-1', '2024', ?1, 0, ?2)")
                .bindAll(mes, provisional)
                .run();
        };
        // Inserting a saved row into 05 collides with the earlier 0 row. Inserting into 06
        // collides with the NULL row, which shows NULL counts as saved.
        EXPECT_NO_THROW(insertar("05", 1));  // provisional rows are not saved returns
        for (const char* mes : {"05", "06"}) {
            try {
                insertar(mes, 0);
                ADD_FAILURE() << mes << " stored twice";
            } catch (const DbError& e) {
                EXPECT_TRUE(e.isUniqueViolation()) << e.what();
            }
        }
    }
    // Both rows hold order 1 in 05/2024, one marked 0 and one NULL, so both count as saved and the
    // file must be refused. The message gives CUIT, MM/YYYY and "orden" with the number.
    const QString repetida = creada(5);
    Database::open(repetida, clave)
        ->exec(
            "INSERT INTO Form_Zup3 (Zup_CUIT, Zup_Año, Zup_Mes, Zup_Orden, Zup_Provisional) "
            "VALUES ('30-71234567-1', '2024', '05', 1, 0), ('30-71234567-1', '2024', '05', 1, "
            "NULL)");
    const QByteArray antes = test::contenidoArchivo(repetida);
    auto db = AbrirBase(repetida, clave);
    try {
        ActualizarEsquema(*db);
        ADD_FAILURE() << "a file with an order twice was upgraded";
    } catch (const DbError& e) {
        EXPECT_TRUE(
            QString::fromUtf8(e.what()).contains(QLatin1String("30-71234567-1 05/2024 orden 1")))
            << e.what();
    }
    // Closes the connection before the bytes are read, so the comparison sees the file with no
    // handle left open.
    db.reset();
    EXPECT_EQ(test::contenidoArchivo(repetida), antes);
}

}  // namespace
}  // namespace orve
