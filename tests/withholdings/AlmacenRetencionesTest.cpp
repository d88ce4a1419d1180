/*
 * Exercises the withholdings store on the seeded March 2024 return: rows saved, read back, summed
 * and deleted per kind and per return, the bulk insert used by imports, how failures surface, the
 * agent look-up across returns and its query plan, and the return owner's data. Each test starts
 * from ConDeclaracion's database, and a second return made with declaracion() checks that reads
 * and deletes stay inside one return. Rows are checked both through LeerRegistros and as raw text
 * through filas(), which shows amounts in ten-thousandths.
 */
#include <limits>

#include "withholdings/Declaracion.h"

namespace orve::retenciones {
namespace {

using test::kCuitAgente;

// Builds a row with a fixed date, period, amount of 1000, name and agent CUIT, so a test varies
// only the concept, the withheld amount and the agent number; the default empty agent is stored as
// empty text, not NULL, as the expected rows ending in "|" show.
Registro fila(const char* concepto, const char* monto1, const QString& agente = {}) {
    Registro r;
    r.concepto = QString::fromLatin1(concepto);
    r.fecha = QDate(2024, 3, 15);
    r.mes = QStringLiteral("03");
    r.anio = QStringLiteral("2024");
    r.monto = Importe::de("1000");
    r.monto1 = Importe::de(monto1);
    r.responsable = QStringLiteral("AGENTE SA");
    r.cuit = kCuitAgente;
    r.nroAgente = agente;
    return r;
}

class Almacen : public test::ConDeclaracion {};

TEST_F(Almacen, AgregarBorrarUnoYTodosPorTipoYDeclaracion) {
    const std::int64_t otra = declaracion(QStringLiteral("27-11111111-0"),
                                          QStringLiteral("1000017"), QStringLiteral("2019-01-01"));
    // The id is kept to check that reads come back in insertion order and to delete this exact row
    // later.
    const std::int64_t a = GuardarRegistro(db(), Tipo::Retencion, idDeclaracion, fila("A", "45"));
    GuardarRegistro(db(), Tipo::Retencion, idDeclaracion, fila("B", "100.5"));
    GuardarRegistro(db(), Tipo::Percepcion, idDeclaracion, fila("P", "7"));
    GuardarRegistro(db(), Tipo::Retencion, otra, fila("O", "1"));

    // Only the Retencion rows of this return are read, so the Percepcion row and the other
    // return's row are left out and two rows remain.
    auto leidas = LeerRegistros(db(), Tipo::Retencion, idDeclaracion);
    ASSERT_EQ(leidas.size(), 2u);
    EXPECT_EQ(leidas[0].id, a);
    EXPECT_EQ(leidas[0].concepto, QStringLiteral("A"));
    EXPECT_EQ(leidas[0].fecha, QDate(2024, 3, 15));
    EXPECT_EQ(leidas[1].monto1, Importe::de("100.5"));
    // Raw stored text: 1000 becomes 10000000 and 45 becomes 450000, that is, amounts in
    // ten-thousandths.
    EXPECT_EQ(filas("Retenciones").at(0),
              QStringLiteral("A|2024-03-15|03|2024|10000000|450000|AGENTE SA|30-50001091-2|"));
    const Totales t = SumarTotales(leidas);
    EXPECT_EQ(t.cantidad, 2);
    {
        // RegionalFijo sets a comma decimal separator for this block, so 45 + 100.5 = 145.5 is
        // shown as "145,50", and an empty list gives "0,00".
        test::RegionalFijo coma;
        EXPECT_EQ(t.textoCantidad(), QStringLiteral("2"));
        EXPECT_EQ(t.textoTotal(), QStringLiteral("145,50"));
        EXPECT_EQ(SumarTotales({}).textoTotal(), QStringLiteral("0,00"));
    }

    // The count is the number of rows deleted: 1 the first time, 0 once the row is gone.
    EXPECT_EQ(BorrarRegistro(db(), Tipo::Retencion, a), 1);
    EXPECT_EQ(BorrarRegistro(db(), Tipo::Retencion, a), 0);
    EXPECT_EQ(LeerRegistros(db(), Tipo::Retencion, idDeclaracion).size(), 1u);
    // Only B is left of this kind in this return, so one row is deleted.
    EXPECT_EQ(BorrarTodos(db(), Tipo::Retencion, idDeclaracion), 1);
    EXPECT_TRUE(LeerRegistros(db(), Tipo::Retencion, idDeclaracion).empty());
    // The other kind of the same return and the other return keep theirs.
    EXPECT_EQ(LeerRegistros(db(), Tipo::Percepcion, idDeclaracion).size(), 1u);
    EXPECT_EQ(LeerRegistros(db(), Tipo::Retencion, otra).size(), 1u);
}

// The import's bulk insert (a server's COPY) keeps every value exactly: amounts to their fourth
// decimal and at the ends of their range, texts a copy takes for its own marks, Null apart from
// an empty text. Nothing is stored before terminar() on a server, and nothing without the commit.
TEST_F(Almacen, InsercionEnBloqueGuardaCadaValorExacto) {
    // The texts "\N" and "\" go in as plain text. The withheld amount -0.0001 is stored as -1
    // ten-thousandth. The null QString name comes back as empty text, not NULL, in the expected
    // row.
    Registro marcas = fila("\\N", "-0.0001", QStringLiteral("\\"));
    marcas.monto = Importe::de("1234.5678");
    marcas.responsable = QString();
    Registro extremos = fila("", "0");
    // The amounts sit at the int64 range: the largest value and its negation.
    extremos.monto = Importe::desdeUnidades(std::numeric_limits<std::int64_t>::max());
    extremos.monto1 = Importe::desdeUnidades(-std::numeric_limits<std::int64_t>::max());
    extremos.responsable = QString::fromUtf8("ÑANDÚ \"Ü\" 'ç' € \\.");
    // A concept with a tab, a line feed, a carriage return and a backslash. Clearing the date and
    // both amounts stores them as NULL.
    Registro nulos = fila("A\tB\nC\rD\\E", "0");
    nulos.fecha.reset();
    nulos.monto.reset();
    nulos.monto1.reset();
    const QStringList esperadas = {
        QStringLiteral("\\N|2024-03-15|03|2024|12345678|-1||30-50001091-2|\\"),
        QStringLiteral("|2024-03-15|03|2024|9223372036854775807|-9223372036854775807|") +
            QString::fromUtf8("ÑANDÚ \"Ü\" 'ç' € \\.") + QStringLiteral("|30-50001091-2|"),
        QStringLiteral("A\tB\nC\rD\\E|NULL|03|2024|NULL|NULL|AGENTE SA|30-50001091-2|"),
    };
    // The first pass is rolled back when t leaves scope without a commit. The committed pass still
    // yields exactly three rows, not six, so the rolled-back pass left nothing behind.
    for (const bool confirmar : {false, true}) {
        Transaction t(db());
        InsercionRegistros insercion(db(), Tipo::Retencion, idDeclaracion);
        for (const Registro& r : {marcas, extremos, nulos}) insercion.agregar(r);
        // The rows are compared only after terminar(), inside the open transaction.
        insercion.terminar();
        EXPECT_EQ(filas("Retenciones"), esperadas);
        if (confirmar) t.commit();
    }
    EXPECT_EQ(filas("Retenciones"), esperadas);
    const auto leidas = LeerRegistros(db(), Tipo::Retencion, idDeclaracion);
    // Reading back turns the stored units into the original amounts, including -0.0001 and the
    // negated int64 limit.
    ASSERT_EQ(leidas.size(), 3u);
    EXPECT_EQ(leidas[0].monto, Importe::de("1234.5678"));
    EXPECT_EQ(leidas[0].monto1, Importe::de("-0.0001"));
    EXPECT_EQ(leidas[1].monto1, extremos.monto1);
    EXPECT_EQ(leidas[2].concepto, nulos.concepto);
}

TEST_F(Almacen, FallasLleganComoError) {
    // With its table dropped, every call on that kind fails, and the failure reaches the caller as
    // DbError.
    db().exec("DROP TABLE Percepciones");
    EXPECT_THROW(LeerRegistros(db(), Tipo::Percepcion, idDeclaracion), DbError);
    EXPECT_THROW(GuardarRegistro(db(), Tipo::Percepcion, idDeclaracion, fila("A", "1")), DbError);
    EXPECT_THROW(BorrarTodos(db(), Tipo::Percepcion, idDeclaracion), DbError);
}

TEST_F(Almacen, AgentePorSuNumeroEnTodasLasDeclaraciones) {
    const std::int64_t otra = declaracion(QStringLiteral("27-11111111-0"),
                                          QStringLiteral("1000017"), QStringLiteral("2019-01-01"));
    // This agent is stored in the other taxpayer's return, with one trailing blank after its
    // number and 34 after its name.
    Registro importada = fila("I", "1", QStringLiteral("201000016 "));
    importada.responsable = QStringLiteral("AGENTE IMPORTADO") + QString(34, QLatin1Char(' '));
    GuardarRegistro(db(), Tipo::Retencion, otra, importada);
    Registro tecleada = fila("T", "1", QStringLiteral("201000016"));
    tecleada.responsable = QStringLiteral("AGENTE TECLEADO");
    GuardarRegistro(db(), Tipo::Retencion, idDeclaracion, tecleada);
    // A longer number that begins with the same digits, used to check that the look-up does not
    // match on a prefix.
    GuardarRegistro(db(), Tipo::Retencion, idDeclaracion,
                    fila("X", "1", QStringLiteral("2010000160")));

    // Found with its trailing blanks, from another taxpayer's return, the first one stored.
    const auto a = BuscarAgente(db(), Tipo::Retencion, QStringLiteral("201000016"));
    // The padded row is the one found: its name keeps the 34 blanks, and it was stored before the
    // typed one.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->responsable, importada.responsable);
    EXPECT_EQ(a->cuit, kCuitAgente);
    // An unknown number, the same number under the other kind, and a shorter prefix all give no
    // agent.
    EXPECT_FALSE(BuscarAgente(db(), Tipo::Retencion, QStringLiteral("201000040")));
    EXPECT_FALSE(BuscarAgente(db(), Tipo::Percepcion, QStringLiteral("201000016")));
    EXPECT_FALSE(BuscarAgente(db(), Tipo::Retencion, QStringLiteral("20100001")));
}

// An agent withholds in every return of an office, tens of thousands of rows: the look-up seeks
// the number's first entry instead of sorting them all.
TEST_F(Almacen, ElAgenteSeBuscaPorIndiceSinOrdenarSusFilas) {
    // Each kind is paired with the index its look-up is expected to use.
    for (const auto& [tipo, indice] :
         {std::pair{Tipo::Retencion, "Retenciones_AgenteSinBlancos_idx"},
          std::pair{Tipo::Percepcion, "Percepciones_AgenteSinBlancos_idx"}}) {
        // In SQLite's EXPLAIN QUERY PLAN output, column 3 holds each step's detail text.
        Statement plan =
            db().prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + SqlBuscarAgente(tipo));
        QStringList pasos;
        while (plan.step()) pasos << plan.text(3);
        const std::string texto = pasos.join(QLatin1Char('\n')).toStdString();
        // A single step means there is no extra sorting step next to the index SEARCH.
        ASSERT_EQ(pasos.size(), 1) << texto;
        EXPECT_TRUE(pasos[0].startsWith(QStringLiteral("SEARCH"))) << texto;
        EXPECT_TRUE(pasos[0].contains(QLatin1String(indice))) << texto;
    }
}

TEST_F(Almacen, DatosDelTitularDeLaDeclaracion) {
    // The date comes from the fixture's 2020-02-01; an unknown return id gives an invalid QDate.
    EXPECT_EQ(FechaInicioActividades(db(), idDeclaracion), QDate(2020, 2, 1));
    EXPECT_FALSE(FechaInicioActividades(db(), 9999).isValid());
    // Two blanks are added to every stored CUIT, yet the owner's CUIT is still read back without
    // them.
    db().exec("UPDATE CMD SET CMD_NumRef = CMD_NumRef || '  '");
    const auto t = TitularDeDeclaracion(db(), idDeclaracion);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->cuit, test::kCuitTitular);
    EXPECT_EQ(t->ingBrut, test::kIngBrutTitular);
    EXPECT_FALSE(TitularDeDeclaracion(db(), 9999));
    // Without the registration number, no owner is returned for the return.
    db().exec("UPDATE Form_Cp01 SET CP01_IngBrut = NULL");
    EXPECT_FALSE(TitularDeDeclaracion(db(), idDeclaracion));
}

}  // namespace
}  // namespace orve::retenciones
