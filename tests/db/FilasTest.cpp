#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "db/Filas.h"

namespace orve {
namespace {

class FilasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db = Database::create(dir.filePath("x.db"), "k");
        db->exec(
            "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, texto TEXT, monto INTEGER, "
            "marca INTEGER, resto TEXT DEFAULT 'sin tocar');"
            "CREATE TABLE registro (n INTEGER PRIMARY KEY, nota TEXT);"
            // A trigger's own insert must not be taken for the new row's id.
            "CREATE TRIGGER anotar AFTER INSERT ON t BEGIN "
            "INSERT INTO registro (n, nota) VALUES (1000 + NEW.id, 'alta'); END;");
    }

    Valor leer(std::int64_t id, const char* columna) {
        auto st = db->prepare(QStringLiteral("SELECT %1 FROM t WHERE id = ?1").arg(columna));
        st.bind(1, id);
        EXPECT_TRUE(st.step());
        return st.valor(0);
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(FilasTest, InsertaConLosValoresEnlazadosYDevuelveElIdDeLaFila) {
    const std::optional<Importe> sinMonto;
    const QString peligroso = QStringLiteral("x'); DROP TABLE t; --");
    const std::int64_t primero =
        InsertarFila(*db, "t",
                     {columnaValor("texto", peligroso), columnaValor("monto", Importe::de("12.5")),
                      columnaValor("marca", true)});
    const std::int64_t segundo =
        InsertarFila(*db, "t",
                     {columnaValor("texto", std::optional<QString>()),
                      columnaValor("monto", sinMonto), columnaValor("marca", false)});
    EXPECT_EQ(primero, 1);
    EXPECT_EQ(segundo, 2);
    EXPECT_EQ(leer(primero, "texto"), Valor(peligroso));
    EXPECT_EQ(leer(primero, "monto"), Valor(std::int64_t(125000)));
    EXPECT_EQ(leer(primero, "marca"), Valor(std::int64_t(1)));
    EXPECT_EQ(leer(primero, "resto"), Valor(QStringLiteral("sin tocar")));  // left out: default
    EXPECT_EQ(leer(segundo, "texto"), Valor());
    EXPECT_EQ(leer(segundo, "monto"), Valor());
    EXPECT_EQ(leer(segundo, "marca"), Valor(std::int64_t(0)));

    // The id is the insert's own even when the highest id was deleted before it.
    db->exec("DELETE FROM t WHERE id = 2");
    EXPECT_EQ(InsertarFila(*db, "t", {}), 3);
    EXPECT_EQ(leer(3, "resto"), Valor(QStringLiteral("sin tocar")));
}

// The prepared form binds every row afresh: a Null after a value and a value after a Null in
// the same column, a quote as data, the columns it does not name left to their defaults.
TEST_F(FilasTest, ElInsertadorEnlazaCadaFilaDeNuevoSobreLaMismaSentencia) {
    constexpr const char* kColumnas[] = {"texto", "monto", "marca"};
    InsertadorFilas filas(*db, "t", kColumnas);
    const QString peligroso = QStringLiteral("x'); DROP TABLE t; --");
    const struct {
        Valor texto, monto, marca;
    } casos[] = {
        {QStringLiteral("uno"), comoValor(Importe::de("12.5")), comoValor(true)},
        {Valor(), Valor(), comoValor(false)},
        {peligroso, comoValor(Importe::de("-0.01")), Valor()},
        {QString(), std::int64_t(0), comoValor(true)},
    };
    std::int64_t esperado = 0;
    for (const auto& c : casos) EXPECT_EQ(filas.agregar({c.texto, c.monto, c.marca}), ++esperado);
    for (std::int64_t id = 1; id <= esperado; ++id) {
        const auto& c = casos[std::size_t(id - 1)];
        EXPECT_EQ(leer(id, "texto"), c.texto) << id;
        EXPECT_EQ(leer(id, "monto"), c.monto) << id;
        EXPECT_EQ(leer(id, "marca"), c.marca) << id;
        EXPECT_EQ(leer(id, "resto"), Valor(QStringLiteral("sin tocar"))) << id;
    }
    // An empty text is stored as text, not as Null.
    auto vacio = db->prepare("SELECT typeof(texto) FROM t WHERE id = 4");
    ASSERT_TRUE(vacio.step());
    EXPECT_EQ(vacio.text(0), "text");

    // A row that does not fit the columns writes nothing, and the statement goes on serving.
    EXPECT_THROW(filas.agregar({QStringLiteral("corta")}), std::invalid_argument);
    EXPECT_EQ(filas.agregar({QStringLiteral("cinco"), Valor(), Valor()}), 5);
    auto cuenta = db->prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(cuenta.step());
    EXPECT_EQ(cuenta.integer(0), 5);

    // A refused row (the engine's failure) leaves the next one to be written.
    db->exec(
        "CREATE TRIGGER sinNegativos BEFORE INSERT ON t WHEN NEW.monto < 0 "
        "BEGIN SELECT RAISE(ABORT, 'negativo'); END;");
    InsertadorFilas conControl(*db, "t", kColumnas);
    EXPECT_THROW(conControl.agregar({QStringLiteral("seis"), std::int64_t(-1), Valor()}), DbError);
    EXPECT_EQ(conControl.agregar({QStringLiteral("seis"), std::int64_t(1), Valor()}), 6);
    constexpr const char* kFalta[] = {"falta"};
    EXPECT_THROW(InsertadorFilas(*db, "t", kFalta), DbError);
}

TEST_F(FilasTest, ActualizaSoloLasColumnasDadasYCuentaLasFilasCambiadas) {
    const std::int64_t id = InsertarFila(
        *db, "t", {columnaValor("texto", "uno"), columnaValor("monto", Importe::de("1"))});
    EXPECT_EQ(ActualizarFila(*db, "t", "id", id,
                             {columnaValor("texto", std::optional<QString>("dos")),
                              columnaValor("monto", std::optional<Importe>())}),
              1);
    EXPECT_EQ(leer(id, "texto"), Valor(QStringLiteral("dos")));
    EXPECT_EQ(leer(id, "monto"), Valor());
    EXPECT_EQ(leer(id, "resto"), Valor(QStringLiteral("sin tocar")));
    // Writing the values it already holds still counts the row.
    EXPECT_EQ(ActualizarFila(*db, "t", "id", id, {columnaValor("texto", "dos")}), 1);

    // No such row: nothing changes, and the caller can tell.
    EXPECT_EQ(ActualizarFila(*db, "t", "id", id + 1, {columnaValor("texto", "tres")}), 0);
    EXPECT_EQ(ActualizarFila(*db, "t", "id", id + 1, {}), 0);
    EXPECT_EQ(ActualizarFila(*db, "t", "id", id, {}), 1);
    auto cuenta = db->prepare("SELECT count(*) FROM t WHERE texto = 'tres'");
    ASSERT_TRUE(cuenta.step());
    EXPECT_EQ(cuenta.integer(0), 0);
}

TEST_F(FilasTest, UnaColumnaQueNoExisteFallaSinEscribir) {
    EXPECT_THROW(InsertarFila(*db, "t", {columnaValor("falta", "x")}), DbError);
    EXPECT_THROW(ActualizarFila(*db, "t", "id", 1, {columnaValor("falta", "x")}), DbError);
    auto cuenta = db->prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(cuenta.step());
    EXPECT_EQ(cuenta.integer(0), 0);
}

TEST_F(FilasTest, EnlazaOpcionalesComoNuloYBooleanosComoUnoOCero) {
    db->prepare("INSERT INTO t (texto, monto, marca) VALUES (?1, ?2, ?3)")
        .bindAll(std::optional<QString>(), std::optional<Importe>(Importe::de("0.5")), true)
        .run();
    EXPECT_EQ(leer(1, "texto"), Valor());
    EXPECT_EQ(leer(1, "monto"), Valor(std::int64_t(5000)));
    EXPECT_EQ(leer(1, "marca"), Valor(std::int64_t(1)));
}

constexpr const char* kColumnasT[] = {"id", "texto", "monto", "marca", "resto"};

TEST_F(FilasTest, LeeLasFilasQueCumplenLaClaveEnOrdenConSusValoresPorNombre) {
    db->exec(
        "INSERT INTO t (id, texto, monto, marca) VALUES (5, 'cinco', 125000, 1);"
        "INSERT INTO t (id, texto, monto, marca) VALUES (2, '2024-03-31', NULL, 1);"
        "INSERT INTO t (id, texto, monto, marca) VALUES (3, ' 42 ', 7, 0);");

    const std::vector<FilaLeida> marcadas =
        LeerFilas(*db, "t", kColumnasT, {columnaValor("marca", 1)});
    ASSERT_EQ(marcadas.size(), 2u);          // in rowid order
    EXPECT_EQ(marcadas[0].entero("ID"), 2);  // names compare ignoring case
    EXPECT_EQ(marcadas[1].entero("id"), 5);
    EXPECT_EQ(marcadas[1].importe("monto"), Importe::de("12.5"));
    EXPECT_EQ(marcadas[0].importe("monto"), std::nullopt);
    EXPECT_TRUE(marcadas[0].esNulo("monto"));
    EXPECT_EQ(marcadas[0].fecha("texto"), QDate(2024, 3, 31));
    EXPECT_EQ(marcadas[1].fecha("texto"), std::nullopt);
    EXPECT_EQ(marcadas[1].texto("resto"), QStringLiteral("sin tocar"));
    // Null reads as an empty text, or as no text; a number as its digits.
    EXPECT_EQ(marcadas[0].texto("monto"), QString());
    EXPECT_EQ(marcadas[0].optTexto("monto"), std::nullopt);
    EXPECT_EQ(marcadas[1].texto("monto"), QStringLiteral("125000"));
    // A column the read did not select is Null.
    EXPECT_TRUE(marcadas[1].esNulo("falta"));

    const std::optional<FilaLeida> tres = LeerFila(*db, "t", kColumnasT, {columnaValor("id", 3)});
    ASSERT_TRUE(tres);
    EXPECT_EQ(tres->entero("texto"), 42);  // a whole number stored as text
    EXPECT_EQ(tres->entero("resto"), std::nullopt);
    EXPECT_EQ(LeerFila(*db, "t", kColumnasT, {})->entero("id"), 2);  // the first in rowid order

    // Key values are bound: a quote is only data.
    EXPECT_EQ(LeerFila(*db, "t", kColumnasT, {columnaValor("texto", "x' OR '1'='1")}),
              std::nullopt);
    EXPECT_THROW(LeerFila(*db, "t", kColumnasT, {columnaValor("falta", 1)}), DbError);
}

}  // namespace
}  // namespace orve
