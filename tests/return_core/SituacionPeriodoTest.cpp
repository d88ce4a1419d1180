/*
 * Checks the overview of one period across taxpayers, the 24-period series, and the helpers that
 * display and export them. SituacionPeriodo queries the database and returns one row per obliged
 * taxpayer with its latest return, plus totals. SeriePeriodos returns a taxpayer's figures month
 * by month. PasaFiltro and CompararSituacion filter and sort rows, CsvSituacion and EscribirCsv
 * export them, and EscalaDeMontos lays out the chart's money axis. The fixture helpers insert
 * taxpayers, registrations and returns before each query.
 */
#include <gtest/gtest.h>

#include <map>

#include "return_core/Fixtura.h"
#include "return_core/SituacionPeriodo.h"

namespace orve {
namespace {

using namespace test;

// Wraps Importe::de in an optional so expected figures compare directly with the rows' optional
// fields.
std::optional<Importe> importe(const char* texto) {
    return Importe::de(texto);
}

class SituacionDelPeriodoTest : public BaseDeclaraciones {
  protected:
    // Another taxpayer with one registration; returns its CP01_ID.
    std::int64_t contribuyente(const char* nombre, const char* cuit, const char* inicio,
                               const char* condIva = nullptr) {
        // Adds the name and CUIT to CMD, then a Form_Cp01 registration linked to it through
        // Cmd_ID. A null start date or VAT condition is stored as an empty Valor.
        const std::int64_t id =
            insertar(db(), tabla::CMD,
                     {{col::CMD_Contribuyente, txt(nombre)}, {col::CMD_NumRef, txt(cuit)}});
        // The id of the Form_Cp01 row is what returns refer to as CP01_ID.
        return insertar(db(), tabla::Form_Cp01,
                        {{col::Cmd_ID, ent(id)},
                         {col::CP01_Activ_FhInicio, inicio ? txt(inicio) : Valor()},
                         {col::CP01_RegPubCom_CondIVA, condIva ? txt(condIva) : Valor()}});
    }
    // Adds CP01_ID and Zup_CUIT so the return belongs to this other taxpayer instead of the
    // fixture's. The flag is 1 for any nonzero orden and 0 for the advance.
    std::int32_t declaracionDe(std::int64_t idCP01, const char* cuit, const char* anio,
                               const char* mes, int operacion, std::int64_t orden, Fila mas = {}) {
        mas.emplace_back(col::CP01_ID, ent(idCP01));
        mas.emplace_back(col::Zup_CUIT, txt(cuit));
        return declaracion(0, anio, mes, orden ? 1 : 0, operacion, orden, std::move(mas));
    }

    // Bonus 10, withholdings 120 and prior balance 20 are fixed, so the taxpayer's column always
    // sums to 150. In TAMBRILO's case, a tax of 453.51 leaves 453.51 - 150 = 303.51 for the
    // agency.
    static Fila declarado(const char* impuesto, const char* subtotalXar) {
        return {{col::Zup_TotalImpuesto, imp(impuesto)},   {col::Zup_Bon_Cont, imp("10")},
                {col::Zup_Retenciones, imp("120")},        {col::Zup_Saldo_Contrib, imp("20")},
                {col::Zup_SubTotal_QIV, imp(subtotalXar)}, {col::Zup_Fh_Vto, txt("2005-04-20")}};
    }
    // Payment columns use the same due date as declarado, so a joined row carries Zup_Fh_Vto twice
    // with one value.
    static Fila pagado(const char* depositar, const char* interes, const char* fecha) {
        return {{col::Zup_Total_Depositar, imp(depositar)},
                {col::Zup_Interes, imp(interes)},
                {col::Zup_Fecha_Pago, txt(fecha)},
                {col::Zup_Fh_Vto, txt("2005-04-20")}};
    }
    // Appends b after a, letting one return carry both declared and paid columns.
    static Fila junto(Fila a, const Fila& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(SituacionDelPeriodoTest, UnaFilaPorContribuyenteObligadoConSuUltimaDeclaracion) {
    // TAMBRILO SA (the fixture's, started 2004-06-20): advance paid, then a declaration-only
    // correction that is past due and unpaid; a provisional correction above it is no return.
    declaracion(0, "2005", "03", 0, 0, 0,
                junto(declarado("400", "400"), pagado("250", "0", "2005-04-19")));
    // A declaration-only correction, orden 1, made after the paid advance. It is the one the row
    // must report.
    declaracion(0, "2005", "03", 1, 1, 1, declarado("453.51", "453.51"));
    // Orden 2 is provisional, so it must not become the latest return.
    declaracion(0, "2005", "03", 1, 0, 2,
                junto(declarado("999", "999"), {{col::Zup_Provisional, ent(1)}}));
    // A different period, so its 777 must not reach any figure.
    declaracion(0, "2005", "04", 1, 0, 3, declarado("777", "777"));  // another period

    // Without returns in the period.
    contribuyente("ANCLA SRL", "30-22222222-2", "2005-03-31");
    // A payment-only correction: its stored declared columns are not its figures; the tax is
    // still the one its advance declared.
    const std::int64_t bruma =
        contribuyente("BRUMA SA", "30-33333333-3", "2001-01-01", "REG. GRAL.");
    // The advance declares 80. The row's tax comes from here, not from the payment-only
    // correction's stored 50.
    declaracionDe(bruma, "30-33333333-3", "2005", "03", 0, 0, declarado("80", "20"));
    // Operation 2 is the payment-only kind: the deposit 501.20, interest 1.20 and payment date
    // come from this correction.
    declaracionDe(bruma, "30-33333333-3", "2005", "03", 2, 2,
                  junto(declarado("50", "50"), pagado("501.20", "1.20", "2005-05-02")));
    // The correction's order, not its id, decides the latest return.
    const std::int64_t cedro = contribuyente("CEDRO SA", "30-44444444-4", nullptr, "reg. simp.");
    // Inserted before its advance, so the row only reports it if orden decides. Its missing agency
    // subtotal leaves saldoXar empty.
    declaracionDe(cedro, "30-44444444-4", "2005", "03", 1, 1,
                  {{col::Zup_TotalImpuesto, imp("1")}, {col::Zup_Fh_Vto, txt("2005-05-10")}});
    // CEDRO's lowercase "reg. simp." is still listed, while DUNA's uppercase "REG. SIMP." is left
    // out.
    declaracionDe(cedro, "30-44444444-4", "2005", "03", 0, 0, declarado("2", "0"));
    // Not obliged: the simplified regime, a start after the period, no registration.
    contribuyente("DUNA SA", "30-55555555-5", "2001-01-01", "REG. SIMP.");
    // Starts after 2005-03-31, the period's last day, so ESTERO is excluded.
    contribuyente("ESTERO SA", "30-66666666-6", "2005-04-01");
    // FARO has a CMD row but no Form_Cp01 registration, so it gives no row.
    insertar(db(), tabla::CMD,
             {{col::CMD_Contribuyente, txt("FARO SA")}, {col::CMD_NumRef, txt("30-77777777-7")}});

    // "Today" is 2005-05-10, the same day CEDRO falls due.
    const SituacionDelPeriodo s = SituacionPeriodo(db(), Periodo{2005, 3}, QDate(2005, 5, 10));

    // Rows are expected in this order, alphabetical by taxpayer name.
    const struct {
        const char* nombre;
        EstadoPeriodo estado;
        const char* textoEstado;
        std::optional<QDate> vto;
        std::optional<Importe> impuesto, saldoContrib, saldoXar, depositar, interes;
        std::optional<QDate> pago;
        bool vencida;
    } esperadas[] = {
        {"ANCLA SRL",
         EstadoPeriodo::NoPresentada,
         "No presentada",
         {},
         {},
         {},
         {},
         {},
         {},
         {},
         false},
        {"BRUMA SA",
         EstadoPeriodo::Rectificativa,
         "Rectificativa 2",
         QDate(2005, 4, 20),
         importe("80"),
         {},
         {},
         importe("501.20"),
         importe("1.20"),
         QDate(2005, 5, 2),
         false},
        // Due the day the overview is looked at: not overdue yet.
        {"CEDRO SA",
         EstadoPeriodo::Rectificativa,
         "Rectificativa 1",
         QDate(2005, 5, 10),
         importe("1"),
         importe("0"),
         std::nullopt,
         {},
         {},
         {},
         false},
        // 453.51 against 150 already paid: 303.51 for the agency.
        {"TAMBRILO SA",
         EstadoPeriodo::Rectificativa,
         "Rectificativa 1",
         QDate(2005, 4, 20),
         importe("453.51"),
         importe("0"),
         importe("303.51"),
         {},
         {},
         {},
         true},
    };
    // Exactly four rows: DUNA, ESTERO and FARO are dropped.
    ASSERT_EQ(s.filas.size(), std::size(esperadas));
    for (std::size_t i = 0; i < std::size(esperadas); ++i) {
        const auto& e = esperadas[i];
        const FilaSituacion& f = s.filas[i];
        SCOPED_TRACE(e.nombre);
        EXPECT_EQ(f.contribuyente, QString::fromUtf8(e.nombre));
        EXPECT_EQ(f.estado, e.estado);
        EXPECT_EQ(TextoEstado(f), QString::fromUtf8(e.textoEstado));
        EXPECT_EQ(f.vencimiento, e.vto);
        EXPECT_EQ(f.impuesto, e.impuesto);
        EXPECT_EQ(f.saldoContribuyente, e.saldoContrib);
        EXPECT_EQ(f.saldoXar, e.saldoXar);
        EXPECT_EQ(f.depositar, e.depositar);
        EXPECT_EQ(f.interes, e.interes);
        EXPECT_EQ(f.fechaPago, e.pago);
        EXPECT_EQ(f.vencida, e.vencida);
        // Only a not-presented row lacks a return id.
        EXPECT_EQ(f.idDeclaracion.has_value(), e.estado != EstadoPeriodo::NoPresentada);
    }
    // Where each row's figures come from, as its tool tip names them.
    const struct {
        std::size_t fila;
        const char* origenes;
    } origenes[] = {
        {0, ""},
        {1, "Total impuesto: Anticipo, DDJJ/Pago\nLas demás cifras: Rectificativa 2, Pago"},
        {2, "Total impuesto: Rectificativa 1, DDJJ\nLas demás cifras: Rectificativa 1, DDJJ"},
    };
    // ANCLA has no return, so its tool tip text is empty. The other rows name operation 0 as
    // "DDJJ/Pago", 1 as "DDJJ" and 2 as "Pago".
    for (const auto& o : origenes)
        EXPECT_EQ(TextoOrigenes(s.filas[o.fila]), QString::fromUtf8(o.origenes)) << o.fila;
    // BRUMA's tax comes from its advance, a different return from the correction the row points
    // to.
    ASSERT_TRUE(s.filas[1].origenImpuesto.has_value());
    EXPECT_NE(s.filas[1].origenImpuesto->id, s.filas[1].idDeclaracion);
    // The fixture's own taxpayer sorts last and keeps its CUIT and registration id.
    EXPECT_EQ(s.filas[3].cuit, QString::fromLatin1(kCuit));
    EXPECT_EQ(s.filas[3].idCP01, cp01);

    // The tax total is 80 + 1 + 453.51 = 534.51. Only TAMBRILO adds to saldoXar and to the overdue
    // count, and only BRUMA has a deposit and interest.
    TotalesSituacion t;
    t.filas = 4;
    t.noPresentadas = 1;
    t.vencidas = 1;
    t.impuesto = Importe::de("534.51");
    t.saldoXar = Importe::de("303.51");
    t.depositar = Importe::de("501.20");
    t.interes = Importe::de("1.20");
    EXPECT_EQ(s.totales, t);
}

// With a start of 2004-06-20, period 2004-06 qualifies because its last day, the 30th, is not
// before the start. 2004-05 and 2003-12 do not qualify.
TEST_F(SituacionDelPeriodoTest, ElInicioDeActividadesSeComparaConElUltimoDiaDelPeriodo) {
    // The fixture's taxpayer started 2004-06-20.
    const struct {
        Periodo periodo;
        bool incluido;
    } casos[] = {{{2004, 5}, false}, {{2004, 6}, true}, {{2004, 7}, true}, {{2003, 12}, false}};
    for (const auto& c : casos) {
        // The trace shows the period as YYYYMM, for example 200406.
        SCOPED_TRACE(c.periodo.anio * 100 + c.periodo.mes);
        EXPECT_EQ(SituacionPeriodo(db(), c.periodo, QDate(2024, 1, 1)).filas.size(),
                  c.incluido ? 1u : 0u);
    }
}

// "Today" is 2005-04-21, so a due date of 2005-04-21 is not yet overdue. Any payment date, even a
// late one, clears the flag.
TEST_F(SituacionDelPeriodoTest, VencidaSoloLaPresentadaSinFechaDePagoPasadoSuVencimiento) {
    const struct {
        int operacion;
        const char* vto;
        const char* pago;
        bool vencida;
    } casos[] = {
        {1, "2005-04-20", nullptr, true},        // declaration only: nothing paid
        {0, "2005-04-20", nullptr, true},        // payment without a date
        {0, "2005-04-20", "2005-04-25", false},  // paid late, but paid
        {1, "2005-04-21", nullptr, false},       // due today
        {1, nullptr, nullptr, false},            // no due date
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.vto ? c.vto : "sin vencimiento");
        // Clears the returns so each case leaves exactly one return for the single row.
        db().exec("DELETE FROM Form_Zup3");
        declaracion(0, "2005", "03", 0, c.operacion, 0,
                    {{col::Zup_Fh_Vto, c.vto ? txt(c.vto) : Valor()},
                     {col::Zup_Fecha_Pago, c.pago ? txt(c.pago) : Valor()}});
        const auto s = SituacionPeriodo(db(), Periodo{2005, 3}, QDate(2005, 4, 21));
        ASSERT_EQ(s.filas.size(), 1u);
        EXPECT_EQ(s.filas[0].vencida, c.vencida);
    }
}

// Runs SQLite's query plan over the overview's SQL instead of timing it with large data.
TEST_F(SituacionDelPeriodoTest, LaConsultaBuscaPorIndicesSinRecorrerLasDeclaraciones) {
    // What keeps the period fast with thousands of taxpayers and returns: every table is reached
    // through an index except the taxpayer roster itself, the returns through the one by period
    // first (a period's entries together, however many years the file holds).
    Statement plan = db().prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + SqlSituacionPeriodo());
    QStringList pasos;
    while (plan.step()) pasos << plan.text(3);
    const QString texto = pasos.join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("Form_Zup3_PorPeriodo_idx"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Form_Cp01_Cmd_ID_idx"))) << texto.toStdString();
    for (const QString& paso : pasos) {
        // A full-table SCAN is tolerated only on CMD. Any other scanned table fails the test.
        if (paso.startsWith(QStringLiteral("SCAN"))) {
            EXPECT_TRUE(paso.contains(QStringLiteral("CMD"))) << texto.toStdString();
        }
    }
}

// Counting back from 2005-03, the 24th period is 2003-04, so the 2003-03 return falls outside the
// series. The provisional 2004-11 return is ignored.
TEST_F(SituacionDelPeriodoTest, LaSerieTomaLaUltimaDeclaracionDeCadaUnoDeLosPeriodos) {
    declaracion(0, "2005", "03", 0, 0, 0,
                junto(declarado("10", "10"), pagado("7", "0", "2005-04-01")));
    declaracion(0, "2005", "03", 1, 2, 1, pagado("8", "0", "2005-04-02"));
    declaracion(0, "2004", "12", 0, 1, 0, declarado("5", "5"));
    declaracion(0, "2003", "04", 0, 0, 0, declarado("4", "4"));  // the 24th period back
    declaracion(0, "2003", "03", 0, 0, 0, declarado("3", "3"));  // one too far
    declaracion(0, "2004", "11", 0, 0, 0,
                junto(declarado("99", "99"), {{col::Zup_Provisional, ent(1)}}));

    const auto serie = SeriePeriodos(db(), QString::fromLatin1(kCuit), Periodo{2005, 3});
    // Every month appears, including ones without returns.
    ASSERT_EQ(serie.size(), 24u);
    EXPECT_EQ(serie.front().periodo, (Periodo{2003, 4}));
    EXPECT_EQ(serie.back().periodo, (Periodo{2005, 3}));
    std::map<std::pair<int, int>, std::pair<std::optional<Importe>, std::optional<Importe>>>
        valores;
    // Only months with a tax or deposit are collected, so empty months stay out of the comparison
    // map.
    for (const PuntoSerie& p : serie)
        if (p.impuesto || p.depositar)
            valores[{p.periodo.anio, p.periodo.mes}] = {p.impuesto, p.depositar};
    const decltype(valores) esperados = {
        {{2003, 4}, {importe("4"), std::nullopt}},
        {{2004, 12}, {importe("5"), std::nullopt}},
        // The payment-only correction's deposit, under the tax its advance declared.
        {{2005, 3}, {importe("10"), importe("8")}},
    };
    EXPECT_EQ(valores, esperados);
}

TEST(SituacionPeriodoVista, FiltrosYOrdenPorValor) {
    // `no` keeps the default state, which the filters below treat as not presented.
    FilaSituacion no, ant, r2, r10;
    no.contribuyente = QStringLiteral("b");
    ant.estado = EstadoPeriodo::Anticipo;
    ant.impuesto = Importe::de("9");
    ant.contribuyente = QStringLiteral("A");
    r2.estado = EstadoPeriodo::Rectificativa;
    r2.orden = 2;
    r2.impuesto = Importe::de("10");
    r2.vencida = true;
    r10.estado = EstadoPeriodo::Rectificativa;
    r10.orden = 10;
    r10.impuesto = Importe::de("-1");
    const std::vector<FilaSituacion> filas = {no, ant, r2, r10};

    // Presentadas takes both advances and corrections. Vencidas takes only r2, the row flagged
    // overdue.
    const struct {
        FiltroEstado filtro;
        std::vector<bool> pasan;
    } filtros[] = {
        {FiltroEstado::Todas, {true, true, true, true}},
        {FiltroEstado::NoPresentadas, {true, false, false, false}},
        {FiltroEstado::Anticipos, {false, true, false, false}},
        {FiltroEstado::Rectificativas, {false, false, true, true}},
        {FiltroEstado::Presentadas, {false, true, true, true}},
        {FiltroEstado::Vencidas, {false, false, true, false}},
    };
    for (const auto& c : filtros) {
        SCOPED_TRACE(int(c.filtro));
        std::vector<bool> pasan;
        for (const auto& f : filas) pasan.push_back(PasaFiltro(f, c.filtro));
        EXPECT_EQ(pasan, c.pasan);
    }

    // Numbers as numbers (9 before 10, -1 first), empty first; corrections by number.
    const struct {
        // Impuesto orders the empty row first, then -1, 9 and 10 by value. Estado puts correction
        // 2 before correction 10 by number. r2 and r10 have empty names, so they lead the
        // Contribuyente order.
        ColumnaSituacion columna;
        std::vector<int> orden;  // indexes into filas, ascending
    } ordenes[] = {
        {ColumnaSituacion::Impuesto, {0, 3, 1, 2}},
        {ColumnaSituacion::Estado, {0, 1, 2, 3}},
        {ColumnaSituacion::Contribuyente, {2, 3, 1, 0}},
    };
    for (const auto& c : ordenes) {
        SCOPED_TRACE(int(c.columna));
        std::vector<int> idx = {0, 1, 2, 3};
        // stable_sort keeps equal rows in their original order, which the expected index lists
        // rely on.
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
            return CompararSituacion(filas[a], filas[b], c.columna) < 0;
        });
        EXPECT_EQ(idx, c.orden);
    }
}

// Under a decimal comma the separator is ';', and under a decimal point it is ','. Cells starting
// with =, +, -, @ or a tab get a leading apostrophe, except those marked true like "-3,10". Cells
// holding the separator, a quote or a newline are quoted, with inner quotes doubled.
TEST(SituacionPeriodoCsv, SeparadoresRegionalesComillasYCeldasQueNoSonFormulas) {
    const QList<FilaCsv> filas = {
        {{QStringLiteral("Año")}, {QStringLiteral("1234,50"), true}},
        {{QStringLiteral("=HYPERLINK(\"x\")")}, {QStringLiteral("-3,10"), true}},
        {{QStringLiteral("+54")}, {QStringLiteral("-Ñandú")}},
        {{QStringLiteral("@SUM(A1)")}, {QStringLiteral("a;b")}},
        {{QStringLiteral("\tx")}, {QStringLiteral("dos\nlíneas")}},
    };
    const struct {
        QChar decimal;
        const char* esperado;
    } casos[] = {
        {QLatin1Char(','),
         "\xEF\xBB\xBF"
         "Año;1234,50\r\n"
         "\"'=HYPERLINK(\"\"x\"\")\";-3,10\r\n"
         "'+54;'-Ñandú\r\n"
         "'@SUM(A1);\"a;b\"\r\n"
         "'\tx;\"dos\nlíneas\"\r\n"},
        {QLatin1Char('.'),
         "\xEF\xBB\xBF"
         "Año,\"1234,50\"\r\n"
         "\"'=HYPERLINK(\"\"x\"\")\",\"-3,10\"\r\n"
         "'+54,'-Ñandú\r\n"
         "'@SUM(A1),a;b\r\n"
         "'\tx,\"dos\nlíneas\"\r\n"},
    };
    // Both outputs start with the UTF-8 byte order mark and end each line with CRLF.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.decimal.toLatin1());
        EXPECT_EQ(EscribirCsv(filas, c.decimal), QByteArray(c.esperado));
    }
}

// Amounts print with two decimals and the regional comma, and dates print as dd/MM/yyyy. Overdue
// prints as "Sí". The totals row counts overdue rows (1), and sums interest to 0,00 although no
// row has one.
TEST(SituacionPeriodoCsv, LaVistaConSusTotales) {
    FilaSituacion f;
    f.contribuyente = QStringLiteral("-MALO; SA");
    f.cuit = QStringLiteral("30-71234567-1");
    f.estado = EstadoPeriodo::Rectificativa;
    f.orden = 1;
    f.vencimiento = QDate(2005, 4, 20);
    f.impuesto = Importe::de("1234.5");
    f.saldoContribuyente = Importe::de("0");
    f.saldoXar = Importe::de("-2");
    f.vencida = true;
    FilaSituacion g;
    g.contribuyente = QStringLiteral("ÑANDÚ SRL");
    g.cuit = QStringLiteral("20-12345678-6");
    g.depositar = Importe::de("10");
    g.fechaPago = QDate(2005, 5, 2);
    const std::vector<FilaSituacion> filas = {f, g};

    EXPECT_EQ(CsvSituacion(filas, Totalizar(filas), QLatin1Char(',')),
              QByteArray("\xEF\xBB\xBF"
                         "Contribuyente;CUIT;Estado;Vencimiento;Total impuesto;Total a depositar;"
                         "Vencida;Saldo a favor Contrib.;Saldo a favor XAR;Interés;"
                         "Fecha de pago\r\n"
                         "\"'-MALO; SA\";30-71234567-1;Rectificativa 1;20/04/2005;1234,50;;Sí;"
                         "0,00;-2,00;;\r\n"
                         "ÑANDÚ SRL;20-12345678-6;No presentada;;;10,00;;;;;02/05/2005\r\n"
                         "Totales;;;;1234,50;10,00;1;0,00;-2,00;0,00;\r\n"));
}

// The chart's money axis over the figures of a series (a missing figure counts for none).
TEST(SituacionPeriodoGrafico, EscalaDeMontosEnPasosRedondos) {
    using Cifra = std::optional<const char*>;
    // The axis covers the smallest and largest figures in round steps. Up to 1234.56 gives steps
    // of 500 up to 1500. A -30 pulls the low end down to -30 in steps of 10. 0.07 needs steps of
    // 0.02 and two decimals. With no figures the axis defaults to 0 to 5.
    const struct {
        const char* nombre;
        std::vector<std::pair<Cifra, Cifra>> cifras;  // tax, amount to deposit
        std::vector<const char*> marcas;
        int decimales;
    } casos[] = {
        {"sin cifras: marcas de un peso", {}, {"0", "1", "2", "3", "4", "5"}, 0},
        {"solo faltantes", {{std::nullopt, std::nullopt}}, {"0", "1", "2", "3", "4", "5"}, 0},
        {"hasta 1234,56 en pasos de 500", {{"1234.56", "1000"}}, {"0", "500", "1000", "1500"}, 0},
        {"un saldo negativo baja el eje",
         {{"12.5", "-30"}, {std::nullopt, "3"}},
         {"-30", "-20", "-10", "0", "10", "20"},
         0},
        {"centavos", {{"0.07", std::nullopt}}, {"0", "0.02", "0.04", "0.06", "0.08"}, 2},
    };
    for (const auto& c : casos) {
        std::vector<PuntoSerie> serie;
        for (const auto& [impuesto, depositar] : c.cifras) {
            // Every point gets the same period, since only the figures affect the scale.
            PuntoSerie p{Periodo{2024, 1}, std::nullopt, std::nullopt};
            if (impuesto) p.impuesto = Importe::de(*impuesto);
            if (depositar) p.depositar = Importe::de(*depositar);
            serie.push_back(p);
        }
        const EscalaMontos e = EscalaDeMontos(serie);
        std::vector<Importe> esperadas;
        for (const char* m : c.marcas) esperadas.push_back(Importe::de(m));
        EXPECT_EQ(e.marcas(), esperadas) << c.nombre;
        EXPECT_EQ(e.desde, esperadas.front()) << c.nombre;
        EXPECT_EQ(e.hasta, esperadas.back()) << c.nombre;
        EXPECT_EQ(e.decimales(), c.decimales) << c.nombre;
    }
    // A missing figure plots as zero.
    EXPECT_EQ(ValorParaGrafico(std::nullopt), 0.0);
    EXPECT_EQ(ValorParaGrafico(Importe::de("-1234.5")), -1234.5);
}

}  // namespace
}  // namespace orve
