/*
 * Checks the taxpayer store against the temporary database of test::BaseTemporal. It covers
 * listing and search, adding and modifying with a hashed key, CUIT uniqueness, delete with
 * dependent rows, and refusal of a save or delete over another connection's newer save. The
 * fixture's helpers write rows directly with SQL built from the tabla and col name constants,
 * outside the store. filas() counts seven tables, so each delete can be checked table by table.
 * Tests with a second desk open another connection on the same file with test::otraMesa.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "db/Clave.h"
#include "db/Columnas.h"
#include "db/Filas.h"
#include "db/Versiones.h"
#include "shell/Contribuyentes.h"
#include "support/BusquedaContribuyentes.h"
#include "support/FixedClock.h"
#include "support/Harness.h"

namespace orve {
namespace {

// Turns the UTF-8 name constants of tabla and col into QString for building SQL.
QString n(const char* nombre) {
    return QString::fromUtf8(nombre);
}

class ContribuyentesTest : public test::BaseTemporal {
  protected:
    // Adds through the store with id 0, blank address and phone, and an empty key. Returns the new
    // row's id.
    std::int64_t agregar(const QString& nombre, const QString& cuit) {
        return AgregarContribuyente(db(), Contribuyente{0, nombre, {}, {}, cuit}, QString());
    }
    // Keeps the order ListarContribuyentes gives, so tests can check sorting as well as matching.
    QStringList nombres(const QString& busqueda) {
        QStringList lista;
        for (const Contribuyente& c : ListarContribuyentes(db(), busqueda)) lista << c.nombre;
        return lista;
    }
    // The table name is concatenated into the SQL, so only the fixed name constants are passed in.
    std::int64_t contar(const char* tablaNombre) {
        Statement st = db().prepare(QStringLiteral("SELECT COUNT(*) FROM ") + n(tablaNombre));
        st.step();
        return st.integer(0);
    }
    // Table and column are substituted into the text, while the value is bound as ?1.
    std::int64_t contarDonde(const char* tablaNombre, const char* columna, const Valor& valor) {
        Statement st = db().prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?1")
                                        .arg(n(tablaNombre), n(columna)));
        st.bind(1, valor);
        st.step();
        return st.integer(0);
    }
    // Reads the stored key straight from CMD. The row must exist and the column must not be Null,
    // so an empty key shows as empty text.
    QString password(std::int64_t id) {
        Statement st = db().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                                        .arg(n(col::CMD_Password), n(tabla::CMD), n(col::CMD_ID)));
        st.bind(1, id);
        EXPECT_TRUE(st.step());
        EXPECT_FALSE(st.isNull(0));
        return st.text(0);
    }
    // Binds the values in list order, starting at parameter 1.
    void ejecutar(const QString& sql, std::initializer_list<Valor> valores) {
        Statement st = db().prepare(sql);
        int i = 0;
        for (const Valor& v : valores) st.bind(++i, v);
        st.run();
    }
    // Inserts a registration for the taxpayer and returns the registration's own id from
    // lastInsertId.
    std::int64_t agregarCP01(std::int64_t idCmd) {
        ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (?1)")
                     .arg(n(tabla::Form_Cp01), n(col::Cmd_ID)),
                 {idCmd});
        return db().lastInsertId();
    }
    // A return with two activity lines, one withholding and one perception.
    std::int64_t agregarDeclaracion(std::int64_t idCp01, const QString& cuit) {
        // Form_Zup3_Act appears twice in the list, so each return gets two activity lines, one
        // withholding and one perception.
        ejecutar(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?1, ?2)")
                     .arg(n(tabla::Form_Zup3), n(col::CP01_ID), n(col::Zup_CUIT)),
                 {idCp01, cuit});
        const std::int64_t idZup = db().lastInsertId();
        for (const char* hija : {tabla::Form_Zup3_Act, tabla::Form_Zup3_Act, tabla::Retenciones,
                                 tabla::Percepciones}) {
            ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (?1)").arg(n(hija), n(col::Zup_ID)),
                     {idZup});
        }
        return idZup;
    }
    // A taxpayer with a registration, two activities and two returns.
    std::int64_t agregarCompleto(const QString& nombre, const QString& cuit) {
        // One complete taxpayer adds 1 CMD row, 1 registration, 2 activities keyed by CUIT, 2
        // returns, 4 activity lines, 2 withholdings and 2 perceptions. Two of them give
        // {2,2,4,4,8,4,4}.
        const std::int64_t id = agregar(nombre, cuit);
        const std::int64_t idCp01 = agregarCP01(id);
        for (const char* codigo : {"011111", "011112"}) {
            ejecutar(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?1, ?2)")
                         .arg(n(tabla::CP01_Actividades), n(col::Cuit), n(col::Id_actividad)),
                     {cuit, QString::fromLatin1(codigo)});
        }
        agregarDeclaracion(idCp01, cuit);
        agregarDeclaracion(idCp01, cuit);
        return id;
    }
    struct Filas {
        std::int64_t cmd, cp01, actividades, zup3, zup3Act, retenciones, percepciones;
        // The members follow the order of filas(), and the defaulted == compares them one by one.
        bool operator==(const Filas&) const = default;
    };
    Filas filas() {
        return {contar(tabla::CMD),
                contar(tabla::Form_Cp01),
                contar(tabla::CP01_Actividades),
                contar(tabla::Form_Zup3),
                contar(tabla::Form_Zup3_Act),
                contar(tabla::Retenciones),
                contar(tabla::Percepciones)};
    }
};

TEST_F(ContribuyentesTest, ListsEveryTaxpayerByNameIgnoringCase) {
    agregar(QStringLiteral("zapata hnos"), QStringLiteral("30-50001091-2"));
    const auto idAlvarez =
        AgregarContribuyente(db(),
                             Contribuyente{0, QStringLiteral("Álvarez"), QStringLiteral("Mitre 1"),
                                           QStringLiteral("422"), QStringLiteral("20-12345678-6")},
                             QString());
    agregar(QStringLiteral("BENÍTEZ SA"), QStringLiteral("27-00000000-6"));
    // Only the name is inserted, so the CUIT column is Null. Sorting ignores case, so "abel" comes
    // first.
    ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES ('abel')")
                 .arg(n(tabla::CMD), n(col::CMD_Contribuyente)),
             {});

    EXPECT_EQ(nombres(QString()),
              (QStringList{QStringLiteral("abel"), QStringLiteral("Álvarez"),
                           QStringLiteral("BENÍTEZ SA"), QStringLiteral("zapata hnos")}));
    // Without a search the list has the same order, so index 0 is "abel" and index 1 is Álvarez.
    const QVector<Contribuyente> lista = ListarContribuyentes(db());
    EXPECT_EQ(lista[0].cuit, QString());  // a Null column gives an empty field
    EXPECT_EQ(lista[1].id, idAlvarez);
    EXPECT_EQ(lista[1].domicilio, QStringLiteral("Mitre 1"));
    EXPECT_EQ(lista[1].telefono, QStringLiteral("422"));
    EXPECT_EQ(lista[1].cuit, QStringLiteral("20-12345678-6"));
    // A search of blanks alone lists all four taxpayers.
    EXPECT_EQ(nombres(QStringLiteral("   ")).size(), 4);
}

// Expected order: Navarro, Nuno, Núñez A, nuñez b, Ñandú, Oscar. Accents and case do not decide
// the order, and Ñ sorts after every N.
TEST_F(ContribuyentesTest, OrderIgnoresAccentsAndPutsEnyeAfterN) {
    for (const char* nombre : {"Oscar", "Ñandú", "nuñez b", "Nuno", "Núñez A", "Navarro"})
        agregar(QString::fromUtf8(nombre), QString());
    EXPECT_EQ(nombres(QString()), (QStringList{QStringLiteral("Navarro"), QStringLiteral("Nuno"),
                                               QStringLiteral("Núñez A"), QStringLiteral("nuñez b"),
                                               QStringLiteral("Ñandú"), QStringLiteral("Oscar")}));
}

TEST_F(ContribuyentesTest, SearchesNameOrCuitWithTheUsersPattern) {
    agregar(QStringLiteral("PÉREZ SA"), QStringLiteral("30-50001091-2"));
    agregar(QStringLiteral("Gómez, Ana"), QStringLiteral("27-00000000-6"));
    agregar(QStringLiteral("FONDO 50% SA"), QStringLiteral("20-12345678-6"));
    agregar(QStringLiteral("FONDO 500 SA"), QStringLiteral("20-22222222-3"));
    agregar(QStringLiteral("A_B SRL"), QStringLiteral("23-33333333-9"));
    agregar(QStringLiteral("AXB SRL"), QStringLiteral("24-44444444-5"));

    struct Caso {
        const char* busqueda;
        QStringList esperados;
    };
    // In a search, '*' matches any run, '#' one digit and '?' one character, while '%' and '_'
    // match only themselves. A quote in the text finds nothing.
    const Caso casos[] = {
        {"pérez", {QStringLiteral("PÉREZ SA")}},       // case, accents kept
        {"  GÓMEZ ", {QStringLiteral("Gómez, Ana")}},  // blanks around are dropped
        {"0000000", {QStringLiteral("Gómez, Ana")}},   // part of a CUIT
        {"30-5", {QStringLiteral("PÉREZ SA")}},
        {"50%", {QStringLiteral("FONDO 50% SA")}},  // '%' is literal
        {"A_B", {QStringLiteral("A_B SRL")}},       // '_' is literal
        {"FONDO*SA", {QStringLiteral("FONDO 50% SA"), QStringLiteral("FONDO 500 SA")}},
        {"FONDO 50#", {QStringLiteral("FONDO 500 SA")}},                  // '#' one digit
        {"A?B", {QStringLiteral("A_B SRL"), QStringLiteral("AXB SRL")}},  // '?' one character
        {"ninguno", {}},
        {"O'Hara", {}},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(nombres(QString::fromUtf8(c.busqueda)), c.esperados) << c.busqueda;
    }
}

TEST_F(ContribuyentesTest, AddStoresAsTypedWithHashedKey) {
    // Name, address and phone are stored with their blanks; only the CUIT is trimmed.
    const auto id = AgregarContribuyente(
        db(),
        Contribuyente{0, QStringLiteral("  O'Brien, Juan  "), QStringLiteral(" Av. 9 de Julio "),
                      QStringLiteral("(011) 4"), QStringLiteral("  20-12345678-6 ")},
        QStringLiteral("Secreto1"));
    const auto leido = LeerContribuyente(db(), id);
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(leido->nombre, QStringLiteral("  O'Brien, Juan  "));
    EXPECT_EQ(leido->domicilio, QStringLiteral(" Av. 9 de Julio "));
    EXPECT_EQ(leido->telefono, QStringLiteral("(011) 4"));
    EXPECT_EQ(leido->cuit, QStringLiteral("20-12345678-6"));

    // The key is stored hashed, without the plain text, and is checked with case mattering.
    const QString guardada = password(id);
    EXPECT_TRUE(esHash(guardada));
    EXPECT_FALSE(guardada.contains(QStringLiteral("Secreto1")));
    EXPECT_TRUE(verificarClave(guardada, QStringLiteral("Secreto1")));
    EXPECT_FALSE(verificarClave(guardada, QStringLiteral("secreto1")));

    // An id with no row gives an empty optional.
    EXPECT_FALSE(LeerContribuyente(db(), id + 1).has_value());
}

TEST_F(ContribuyentesTest, EmptyKeyIsStoredAsEmptyText) {
    const auto id = agregar(QStringLiteral("A"), QStringLiteral("20-12345678-6"));
    // An empty key is stored as empty text, not Null; password() would fail on Null.
    EXPECT_EQ(password(id), QString());
}

TEST_F(ContribuyentesTest, ModifyRewritesTheFiveColumnsAndAnEmptyKeyClearsIt) {
    const auto id = AgregarContribuyente(
        db(), Contribuyente{0, QStringLiteral("A"), {}, {}, QStringLiteral("20-12345678-6")},
        QStringLiteral("clave"));
    const auto otro = agregar(QStringLiteral("B"), QStringLiteral("27-00000000-6"));
    // An empty key in a modification clears the stored hash. The CUIT is trimmed and the other
    // taxpayer is untouched.
    ModificarContribuyente(db(), id,
                           Contribuyente{id, QStringLiteral("A y B "), QStringLiteral("Calle 2"),
                                         QStringLiteral("555"), QStringLiteral("20-12345678-6 ")},
                           QString());
    const auto leido = LeerContribuyente(db(), id);
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(leido->nombre, QStringLiteral("A y B "));
    EXPECT_EQ(leido->domicilio, QStringLiteral("Calle 2"));
    EXPECT_EQ(leido->telefono, QStringLiteral("555"));
    EXPECT_EQ(leido->cuit, QStringLiteral("20-12345678-6"));
    EXPECT_EQ(password(id), QString());
    EXPECT_EQ(LeerContribuyente(db(), otro)->nombre, QStringLiteral("B"));

    // A non-empty key is hashed again on modification.
    ModificarContribuyente(db(), id, *leido, QStringLiteral("nueva"));
    EXPECT_TRUE(verificarClave(password(id), QStringLiteral("nueva")));
}

TEST_F(ContribuyentesTest, CuitExistenceIgnoresSurroundingBlanks) {
    agregar(QStringLiteral("A"), QStringLiteral("20-12345678-6"));
    // The CUIT is stored with blanks around it by direct SQL. The existence check ignores blanks
    // on both sides.
    ejecutar(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('B', ' 27-00000000-6 ')")
                 .arg(n(tabla::CMD), n(col::CMD_Contribuyente), n(col::CMD_NumRef)),
             {});
    EXPECT_TRUE(ExisteContribuyenteConCuit(db(), QStringLiteral("20-12345678-6")));
    EXPECT_TRUE(ExisteContribuyenteConCuit(db(), QStringLiteral("  20-12345678-6 ")));
    EXPECT_TRUE(ExisteContribuyenteConCuit(db(), QStringLiteral("27-00000000-6")));
    EXPECT_FALSE(ExisteContribuyenteConCuit(db(), QStringLiteral("20-12345678-7")));
    // '*' and '_' are plain characters here, not patterns.
    EXPECT_FALSE(ExisteContribuyenteConCuit(db(), QStringLiteral("20-12345678-*")));
    EXPECT_FALSE(ExisteContribuyenteConCuit(db(), QStringLiteral("__-________-_")));
}

// Two instances of the program both find the CUIT free, then both add it: the second add is
// refused, so deleting one taxpayer can never take the other's rows with its CUIT.
TEST_F(ContribuyentesTest, TheSameCuitAddedByTwoInstancesIsStoredOnce) {
    // The other connection stores the CUIT with a leading blank, so the store's add sees the same
    // trimmed CUIT and throws CuitRepetido.
    auto otraInstancia = test::otraMesa(rutaBase());
    const QString cuit = QStringLiteral("20-12345678-6");
    ASSERT_FALSE(ExisteContribuyenteConCuit(db(), cuit));
    otraInstancia
        ->prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('OTRA', ?1)")
                      .arg(n(tabla::CMD), n(col::CMD_Contribuyente), n(col::CMD_NumRef)))
        .bind(1, QStringLiteral(" 20-12345678-6"))
        .run();
    EXPECT_THROW(agregar(QStringLiteral("ESTA"), cuit), CuitRepetido);
    EXPECT_EQ(contarDonde(tabla::CMD, col::CMD_Contribuyente, QStringLiteral("ESTA")), 0);

    // Moving another taxpayer onto the CUIT is refused the same way; blank CUITs stay free.
    const auto otro = agregar(QStringLiteral("B"), QStringLiteral("27-00000000-6"));
    // The modification throws and the row keeps its old CUIT.
    EXPECT_THROW(ModificarContribuyente(db(), otro, {0, QStringLiteral("B"), {}, {}, cuit}, {}),
                 CuitRepetido);
    EXPECT_EQ(LeerContribuyente(db(), otro)->cuit, QStringLiteral("27-00000000-6"));
    // Two blank CUITs are inserted without error, so blank CUITs are not unique.
    for (int i = 0; i < 2; ++i)
        ejecutar(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('SIN CUIT', '  ')")
                     .arg(n(tabla::CMD), n(col::CMD_Contribuyente), n(col::CMD_NumRef)),
                 {});
    EXPECT_EQ(contarDonde(tabla::CMD, col::CMD_Contribuyente, QStringLiteral("SIN CUIT")), 2);
}

TEST_F(ContribuyentesTest, DeleteRemovesEverythingOfTheTaxpayerOnly) {
    const auto borrado = agregarCompleto(QStringLiteral("A"), QStringLiteral("20-12345678-6"));
    const auto queda = agregarCompleto(QStringLiteral("B"), QStringLiteral("27-00000000-6"));
    const Filas antes = filas();
    EXPECT_EQ(antes, (Filas{2, 2, 4, 4, 8, 4, 4}));

    // After the delete exactly half of each table remains, and every remaining row belongs to B.
    BorrarContribuyente(db(), borrado, 0);

    EXPECT_EQ(filas(), (Filas{1, 1, 2, 2, 4, 2, 2}));
    EXPECT_FALSE(LeerContribuyente(db(), borrado).has_value());
    EXPECT_TRUE(LeerContribuyente(db(), queda).has_value());
    EXPECT_EQ(contarDonde(tabla::Form_Cp01, col::Cmd_ID, queda), 1);
    EXPECT_EQ(contarDonde(tabla::CP01_Actividades, col::Cuit, QStringLiteral("27-00000000-6")), 2);
    EXPECT_EQ(contarDonde(tabla::Form_Zup3, col::Zup_CUIT, QStringLiteral("27-00000000-6")), 2);
    EXPECT_EQ(contarDonde(tabla::Form_Zup3, col::Zup_CUIT, QStringLiteral("20-12345678-6")), 0);
}

TEST_F(ContribuyentesTest, DeleteAlsoTakesReturnsLeftUnderItsCuit) {
    // A return whose registration is gone (written before deletes cascaded) still shows in the
    // return list under the CUIT, so it goes with the taxpayer.
    const auto id = agregar(QStringLiteral("A"), QStringLiteral("20-12345678-6"));
    // 9999 names no registration, so this return is linked to the taxpayer only by its CUIT. After
    // the delete the counts equal one complete taxpayer, so the return and its four child rows
    // went too.
    agregarDeclaracion(9999, QStringLiteral("20-12345678-6"));
    const auto otro = agregarCompleto(QStringLiteral("B"), QStringLiteral("27-00000000-6"));
    BorrarContribuyente(db(), id, 0);
    EXPECT_EQ(filas(), (Filas{1, 1, 2, 2, 4, 2, 2}));
    EXPECT_TRUE(LeerContribuyente(db(), otro).has_value());
}

TEST_F(ContribuyentesTest, DeleteOfATaxpayerWithoutCuitKeepsOtherBlankCuitRows) {
    ejecutar(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('SIN CUIT', '')")
                 .arg(n(tabla::CMD), n(col::CMD_Contribuyente), n(col::CMD_NumRef)),
             {});
    const auto sinCuit = db().lastInsertId();
    const auto otro = agregar(QStringLiteral("B"), QStringLiteral("27-00000000-6"));
    // B's return and a separate activity row are stored with an empty CUIT. Deleting the
    // blank-CUIT taxpayer removes only its CMD row and leaves both.
    agregarDeclaracion(agregarCP01(otro), QString());
    ejecutar(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('', '011111')")
                 .arg(n(tabla::CP01_Actividades), n(col::Cuit), n(col::Id_actividad)),
             {});
    const Filas antes = filas();
    BorrarContribuyente(db(), sinCuit, 0);
    Filas esperadas = antes;
    esperadas.cmd -= 1;
    EXPECT_EQ(filas(), esperadas);
}

TEST_F(ContribuyentesTest, FailedDeleteDeletesNothing) {
    const auto id = agregarCompleto(QStringLiteral("A"), QStringLiteral("20-12345678-6"));
    agregarCompleto(QStringLiteral("B"), QStringLiteral("27-00000000-6"));
    const Filas antes = filas();
    // The taxpayer row is the last one deleted; refusing it fails the delete after every
    // dependent row has gone.
    db().exec(
        "CREATE TRIGGER no_borrar BEFORE DELETE ON CMD "
        "BEGIN SELECT RAISE(ABORT, 'bloqueado'); END;");
    EXPECT_THROW(BorrarContribuyente(db(), id, 0), DbError);
    EXPECT_EQ(filas(), antes);

    // A failure in the middle (a table gone) as well.
    db().exec("DROP TRIGGER no_borrar; DROP TABLE Percepciones;");
    EXPECT_THROW(BorrarContribuyente(db(), id, 0), DbError);
    EXPECT_EQ(contar(tabla::Form_Zup3_Act), antes.zup3Act);
    EXPECT_EQ(contar(tabla::Retenciones), antes.retenciones);
    EXPECT_EQ(contar(tabla::CMD), antes.cmd);

    // The connection is usable afterwards (no transaction left open).
    EXPECT_NO_THROW(agregar(QStringLiteral("C"), QStringLiteral("23-33333333-9")));
}

TEST_F(ContribuyentesTest, DeletingTheNewestTaxpayerNeverFreesItsId) {
    // Ids are not reused: an add after deleting the newest row gets a larger id.
    const auto primero = agregar(QStringLiteral("A"), QStringLiteral("20-12345678-6"));
    BorrarContribuyente(db(), primero, 0);
    EXPECT_TRUE(ListarContribuyentes(db()).isEmpty());
    const auto segundo = agregar(QStringLiteral("B"), QStringLiteral("27-00000000-6"));
    EXPECT_GT(segundo, primero);
}

TEST_F(ContribuyentesTest, RegistrationExistenceAndState) {
    const auto sinCp01 = agregar(QStringLiteral("A"), QStringLiteral("20-12345678-6"));
    const auto conCp01 = agregar(QStringLiteral("B"), QStringLiteral("27-00000000-6"));
    const auto idCp01 = agregarCP01(conCp01);
    EXPECT_FALSE(TieneCP01(db(), sinCp01));
    EXPECT_TRUE(TieneCP01(db(), conCp01));
    // State 2 is returned both with no registration and with a Null state. After CP01_FormCP01 is
    // set to 1, the state reads 1.
    EXPECT_EQ(EstadoCP01(db(), sinCp01), 2);
    EXPECT_EQ(EstadoCP01(db(), conCp01), 2);  // Null state
    ejecutar(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 = ?1")
                 .arg(n(tabla::Form_Cp01), n(col::CP01_FormCP01), n(col::CP01_ID)),
             {idCp01});
    EXPECT_EQ(EstadoCP01(db(), conCp01), 1);
}

TEST_F(ContribuyentesTest, SearchAndOrderAreTheProgramsOwn) {
    test::ProbarBusquedaDeContribuyentes(db());
}

// Two desks (two connections on one file) open the same taxpayer; one saves, then the other
// saves or deletes what it read: refused with who saved it and when, and the first desk's data
// stands. A desk that reads again saves over it.
TEST_F(ContribuyentesTest, ASaveOrDeleteOverAnotherDesksNewerSaveIsRefused) {
    // The fixed clock is moved with setHora, so each save is stamped with a known time.
    test::FixedClock reloj(QDate(2026, 12, 15));
    auto mesaB = test::otraMesa(rutaBase());
    const struct {
        const char* caso;
        bool borrar;
    } casos[] = {{"guardar", false}, {"borrar", true}};
    // The two cases use different CUITs because the first case's taxpayer stays in the table and
    // would make the second add throw CuitRepetido.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString cuit =
            c.borrar ? QStringLiteral("27-00000000-6") : QStringLiteral("20-12345678-6");
        reloj.setHora(QTime(9, 0));
        const auto id = agregar(QStringLiteral("ORIGINAL"), cuit);
        const Contribuyente leidoA = *LeerContribuyente(db(), id);
        Contribuyente leidoB = *LeerContribuyente(*mesaB, id);

        reloj.setHora(QTime(10, 42));
        leidoB.nombre = QStringLiteral("DE LA MESA B");
        // ModificarContribuyente returns the row's new version: 1 after B's save, 2 after A's save
        // on a fresh read.
        EXPECT_EQ(ModificarContribuyente(*mesaB, id, leidoB, QString()), 1);

        reloj.setHora(QTime(11, 0));
        Contribuyente cambioA = leidoA;
        cambioA.nombre = QStringLiteral("DE LA MESA A");
        // A still holds the version from its first read, so the store must throw GuardadoPorOtro.
        // Reaching ADD_FAILURE means it did not.
        try {
            if (c.borrar)
                BorrarContribuyente(db(), id, leidoA.version);
            else
                ModificarContribuyente(db(), id, cambioA, QString());
            ADD_FAILURE() << "not refused";
        } catch (const GuardadoPorOtro& e) {
            // The exception carries B's identity and the 10:42 stamp. OtroUsuarioGuardo writes
            // them as 15/12/2026 and 10:42.
            EXPECT_EQ(e.ultimo(), (UltimoGuardado{mesaB->quien(),
                                                  QDateTime(QDate(2026, 12, 15), QTime(10, 42))}));
            EXPECT_EQ(OtroUsuarioGuardo(e.ultimo(), QStringLiteral("este contribuyente")),
                      QStringLiteral("Otro usuario (%1) guardó este contribuyente el 15/12/2026 a "
                                     "las 10:42")
                          .arg(mesaB->quien()));
        }
        // The row is read raw: B's name, version 1 and the stamp "2026-12-15 10:42:00" stand after
        // A's refusal.
        const auto fila =
            LeerFila(db(), tabla::CMD, columnas::CMD, {columnaValor(col::CMD_ID, id)});
        ASSERT_TRUE(fila);
        EXPECT_EQ(fila->texto(col::CMD_Contribuyente), QStringLiteral("DE LA MESA B"));
        EXPECT_EQ(fila->entero(col::CMD_Version), 1);
        EXPECT_EQ(fila->texto(col::CMD_GuardadoEn), QStringLiteral("2026-12-15 10:42:00"));

        // Read again, the taxpayer is the first desk's to change.
        const Contribuyente releido = *LeerContribuyente(db(), id);
        if (c.borrar) {
            BorrarContribuyente(db(), id, releido.version);
            EXPECT_FALSE(LeerContribuyente(db(), id));
        } else {
            // Taking the version of the fresh read makes A's save the next version, 2, which B's
            // connection then reads.
            cambioA.version = releido.version;
            EXPECT_EQ(ModificarContribuyente(db(), id, cambioA, QString()), 2);
            EXPECT_EQ(LeerContribuyente(*mesaB, id)->nombre, QStringLiteral("DE LA MESA A"));
        }
    }
}

// A modification of a taxpayer another desk deleted meanwhile stores nothing, not even a new row.
TEST_F(ContribuyentesTest, ModifyingATaxpayerDeletedMeanwhileStoresNothing) {
    const auto id = agregar(QStringLiteral("A"), QStringLiteral("20-12345678-6"));
    const Contribuyente leido = *LeerContribuyente(db(), id);
    auto mesaB = test::otraMesa(rutaBase());
    // B deletes the row after A read it. A's modification throws ContribuyenteInexistente, and the
    // count of 0 shows no new row was inserted.
    BorrarContribuyente(*mesaB, id, 0);
    EXPECT_THROW(ModificarContribuyente(db(), id, leido, QString()), ContribuyenteInexistente);
    EXPECT_EQ(contar(tabla::CMD), 0);
}

// Two desks add the same CUIT through the store: the second is refused, the CUIT is stored once.
TEST_F(ContribuyentesTest, TwoDesksAddingOneCuitStoreItOnce) {
    auto mesaB = test::otraMesa(rutaBase());
    AgregarContribuyente(
        *mesaB, Contribuyente{0, QStringLiteral("MESA B"), {}, {}, QStringLiteral("20-12345678-6")},
        QString());
    // The CUIT is given with blanks around it and matches B's after trimming. A search by that
    // CUIT then finds only B's taxpayer.
    EXPECT_THROW(
        AgregarContribuyente(
            db(),
            Contribuyente{0, QStringLiteral("MESA A"), {}, {}, QStringLiteral(" 20-12345678-6 ")},
            QString()),
        CuitRepetido);
    EXPECT_EQ(nombres(QStringLiteral("20-12345678-6")), QStringList{QStringLiteral("MESA B")});
}

}  // namespace
}  // namespace orve
