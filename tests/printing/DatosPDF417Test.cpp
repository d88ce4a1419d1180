/*
 * Checks the text placed in the return's PDF417 symbol: nine header items, ten activity slots of
 * six items and twenty-two amounts, each followed by '|', then a closing run of zeros, 900
 * characters for the complete example. Slot order comes from LineasOrdenPDF417, and the balance
 * amounts come from the declaration's balance columns through SubtotalContribuyente and
 * SaldoResultante. A fixture stores a return with SQL so that ibg001::LeerDeclaracion can be shown
 * to read back a declaration that encodes identically. Fields are zero-padded and never cut, so an
 * oversized amount lengthens the text.
 */
#include <gtest/gtest.h>

#include "db/Database.h"
#include "printing/DatosPDF417.h"
#include "return_core/AlmacenDeclaracion.h"
#include "support/Harness.h"

namespace orve {
namespace {

using ibg001::Declaracion;
using ibg001::FilaActividad;

// A slot for a row that exists but has no activity code: six zeroed fields, each followed by its
// separator, 57 characters in all.
const QString kFiller = QStringLiteral("0000000|0000|0000000000|0000000000|0000000000|0000000000|");
// A slot with no row behind it: 51 zeros and no separators, which is the filler's 57 characters
// less its six separators.
const QString kSlotAusente(51, QLatin1Char('0'));
// The zeros that close every text after the last amount.
const QString kCierre(38, QLatin1Char('0'));
const QString kCero = QStringLiteral("0000000000");

// An activity line whose order key is its own code; amounts print as ten digits and the rate as
// four, each with two implied decimals, so 3.5 becomes 0350.
FilaActividad linea(const char* codigo, const char* alicuota, const char* base,
                    const char* impuesto, const char* bonif, const char* neto) {
    FilaActividad l;
    l.codigo = QString::fromLatin1(codigo);
    l.codigoOrden = l.codigo;
    l.actividad = QStringLiteral("ACTIVIDAD ") + l.codigo;
    l.alicuota = Importe::de(alicuota);
    l.baseImponible = Importe::de(base);
    l.impuesto = Importe::de(impuesto);
    l.bonificacion = Importe::de(bonif);
    l.impuestoNeto = Importe::de(neto);
    return l;
}

// A stored filler row: empty code, order key ZZZZZZZ and no amounts; it encodes as kFiller.
FilaActividad rellenoDeclaracion() {
    FilaActividad l;
    l.codigo = QString();
    l.codigoOrden = QStringLiteral("ZZZZZZZ");
    l.actividad = QString();
    return l;
}

// An advance carrying declaration and payment, three activity lines stored out of code order
// and seven fillers. Its period tax sits in the agency column only, as the return form stores
// it, so the taxpayer subtotal is the bonus, withholdings and earlier credit.
Declaracion declaracionCompleta() {
    Declaracion d;
    d.contribuyente = QStringLiteral("TAMBRILO SA");
    d.nroInscripcion = QStringLiteral("1234567");
    d.cuit = QStringLiteral("30-71234567-1");
    d.anio = QStringLiteral("2024");
    d.mes = QStringLiteral("05");
    d.tramite = ibg001::kAnticipo;
    d.operacion = ibg001::kDeclaracionJuradaYPago;
    d.fechaVto = QDate(2024, 6, 20);
    d.numComp = QStringLiteral("5012345");
    d.totalGravado = Importe::de("15200.40");
    d.totalNoGravado = Importe::de("0");
    d.totalExento = Importe::de("0");
    d.totalImpuesto = Importe::de("453.51");
    d.minimoComputable = Importe::de("0");
    d.bonifImpuesto = Importe::de("10");
    d.bonifMinimo = Importe::de("0");
    d.txtdato[4] = Importe::de("10");
    d.txtdato[6] = Importe::entero(3);
    d.txtdato[7] = Importe::de("120");
    d.txtdato[13] = Importe::de("20");
    d.txtdato[18] = Importe::de("453.51");
    d.capital = Importe::de("303.51");
    d.interes = Importe::de("1.20");
    d.totalDepositar = Importe::de("304.71");
    d.fechaPago = QDate(2024, 6, 18);
    d.formaPago = ibg001::kEfectivo;
    d.actividades = {linea("11111", "3.5", "10000", "350", "0", "350"),
                     linea("52100", "2", "5000", "100", "10", "90"),
                     linea("30000", "1.75", "200.40", "3.51", "0", "3.51")};
    for (int i = 0; i < 7; ++i) d.actividades.push_back(rellenoDeclaracion());
    return d;
}

// 21, the voucher in ten digits, the registration in nine, the period as AAMM, the due date,
// operation code 3 for declaration with payment, the CUIT without dashes, 00 for an advance, then
// the payment date.
const QString kCabeceraCompleta =
    QStringLiteral("21|0005012345|001234567|2405|240620|3|30712345671|00|240618|");
// Slots run by descending code, 52100, 30000, 11111, although the lines are stored in another
// order, and the seven fillers follow.
const QString kSlotsCompleta = QStringLiteral(
                                   "0052100|0200|0000500000|0000010000|0000001000|0000009000|"
                                   "0030000|0175|0000020040|0000000351|0000000000|0000000351|"
                                   "0011111|0350|0001000000|0000035000|0000000000|0000035000|") +
                               kFiller.repeated(7);
// Here the taxpayer subtotal, amount 16, is 10 + 120 + 20 = 150.00, the agency subtotal, amount
// 17, is 453.51, and amount 19 is their difference 303.51; amounts 10 and 12 are counts written in
// five digits.
const QString kImportesCompleta = QStringLiteral(
    "0001520040|0000000000|0000000000|0000045351|0000000000|0000001000|0000000000|"
    "0000045351|0000001000|00003|0000012000|00000|0000000000|0000002000|0000000000|"
    "0000015000|0000045351|0000000000|0000030351|0000030351|0000000120|0000030471|");

// Item n (from 1) of a text whose slots all have rows.
QString item(const QString& datos, int n) {
    // Splitting on '|' gives the n-th field only while every slot has separators; absent slots of
    // bare zeros would shift the count.
    return datos.split(QLatin1Char('|')).at(n - 1);
}
// Amount n (from 1) of such a text.
QString importe(const QString& datos, int n) {
    // Amounts follow the nine header items and sixty slot items, so amount 1 is item 70.
    return item(datos, 9 + 60 + n);
}

TEST(DatosPDF417Test, DeclaracionYPagoCompleta) {
    const QString datos = DatosPDF417(declaracionCompleta());
    EXPECT_EQ(datos, kCabeceraCompleta + kSlotsCompleta + kImportesCompleta + kCierre);
    EXPECT_EQ(datos.size(), 900);
    // 9 header, 60 slot and 22 amount items each end in a separator; the closing zeros add none.
    EXPECT_EQ(datos.count(QLatin1Char('|')), 91);
}

TEST(DatosPDF417Test, SoloPago) {
    Declaracion d;
    d.nroInscripcion = QStringLiteral("1234567");
    d.cuit = QStringLiteral("30-71234567-1");
    d.anio = QStringLiteral("2024");
    d.mes = QStringLiteral("05");
    d.tramite = ibg001::kAnticipo;
    d.operacion = ibg001::kPago;
    d.fechaVto = QDate(2024, 6, 20);
    d.numComp = QStringLiteral("5012345");
    d.capital = Importe::de("500");
    d.interes = Importe::de("5");
    d.totalDepositar = Importe::de("505");
    d.fechaPago = QDate(2024, 6, 25);
    d.formaPago = ibg001::kCheque;
    // A payment-only return's lines hold nothing but their return id.
    d.actividades.resize(10);
    // Rows marked as codeless encode as fillers, so all ten slots are kFiller.
    for (FilaActividad& l : d.actividades) l.sinCodigo = true;

    EXPECT_EQ(SubtotalContribuyente(d.balance()), Importe());
    EXPECT_EQ(SaldoResultante(d.balance()), Importe());
    // Only payment amounts 20 to 22 carry values: capital 500, interest 5 and total 505; the two
    // count fields stay five zeros, and the header's operation code is 2.
    const QString importes = (kCero + QLatin1Char('|')).repeated(9) + QStringLiteral("00000|") +
                             kCero + QStringLiteral("|00000|") +
                             (kCero + QLatin1Char('|')).repeated(7) +
                             QStringLiteral("0000050000|0000000500|0000050500|");
    EXPECT_EQ(DatosPDF417(d),
              QStringLiteral("21|0005012345|001234567|2405|240620|2|30712345671|00|240625|") +
                  kFiller.repeated(10) + importes + kCierre);
}

TEST(DatosPDF417Test, SoloDeclaracion) {
    Declaracion d = declaracionCompleta();
    d.operacion = ibg001::kDeclaracionJurada;
    d.capital.reset();
    d.interes.reset();
    d.totalDepositar.reset();
    d.fechaPago.reset();
    d.formaPago = ibg001::kSinFormaPago;
    const QString datos = DatosPDF417(d);
    // Without a payment the operation code is 1 and the payment date is zeros, yet amount 19 is
    // still computed from the balance.
    EXPECT_EQ(item(datos, 6), QStringLiteral("1"));
    EXPECT_EQ(item(datos, 9), QStringLiteral("000000"));
    EXPECT_EQ(importe(datos, 20), kCero);
    EXPECT_EQ(importe(datos, 21), kCero);
    EXPECT_EQ(importe(datos, 22), kCero);
    EXPECT_EQ(importe(datos, 19), QStringLiteral("0000030351"));
    EXPECT_EQ(datos.size(), 900);
}

TEST(DatosPDF417Test, SinFilasDeActividadElPrimerSlotEsRellenoYElRestoCeros) {
    Declaracion d = declaracionCompleta();
    // With no rows the first slot is still a filler carrying separators; the other nine are absent
    // slots.
    d.actividades.clear();
    EXPECT_EQ(DatosPDF417(d),
              kCabeceraCompleta + kFiller + kSlotAusente.repeated(9) + kImportesCompleta + kCierre);
}

TEST(DatosPDF417Test, UnaDeclaracionConMenosDeDiezLineasCompletaConCeros) {
    Declaracion d = declaracionCompleta();
    // The first three stored rows are the three activity lines, which still encode in descending
    // code order, followed by seven absent slots.
    d.actividades.resize(3);
    EXPECT_EQ(DatosPDF417(d), kCabeceraCompleta + kSlotsCompleta.left(3 * 57) +
                                  kSlotAusente.repeated(7) + kImportesCompleta + kCierre);
}

TEST(DatosPDF417Test, ValoresDeCabecera) {
    Declaracion d = declaracionCompleta();
    // No registration leaves its item empty, an operation code outside the known ones writes 0, a
    // rectification writes 01, and month 5 is padded to 05.
    d.nroInscripcion.reset();
    d.tramite = ibg001::kRectificativa;
    d.operacion = ibg001::Operacion(7);
    d.mes = QStringLiteral("5");
    const QString datos = DatosPDF417(d);
    EXPECT_TRUE(datos.startsWith(QStringLiteral("21|0005012345||2405|240620|0|30712345671|01|")))
        << datos.left(60).toStdString();

    // No operation also writes 0, no procedure leaves its item empty, and blanks around the CUIT
    // are dropped along with the dashes.
    d.operacion = ibg001::kSinOperacion;
    d.tramite = ibg001::kSinTramite;
    d.cuit = QStringLiteral("30-71234567-1  ");  // as a fixed-width import may store it
    EXPECT_TRUE(
        DatosPDF417(d).startsWith(QStringLiteral("21|0005012345||2405|240620|0|30712345671||")));
}

TEST(DatosPDF417Test, NadaSeCortaYElTextoCrece) {
    Declaracion d = declaracionCompleta();
    // 123456789.00 needs eleven digits in a ten-digit field; it is written whole, and the text
    // grows by one character.
    d.totalGravado = Importe::de("123456789");
    const QString datos = DatosPDF417(d);
    EXPECT_EQ(importe(datos, 1), QStringLiteral("12345678900"));
    EXPECT_EQ(datos.size(), 901);
}

TEST(DatosPDF417Test, CantidadesDeRetencionesYPercepciones) {
    Declaracion d = declaracionCompleta();
    d.txtdato[6] = Importe::entero(3);
    // A missing count column writes five zeros.
    d.txtdato[9].reset();
    const QString datos = DatosPDF417(d);
    EXPECT_EQ(importe(datos, 10), QStringLiteral("00003"));
    EXPECT_EQ(importe(datos, 12), QStringLiteral("00000"));
}

// One balance case: the agency and taxpayer subtotals as decimal text, and the expected amounts 18
// and 19.
struct CasoSaldo {
    const char* subtotalXar;  // nullptr: empty column
    const char* subtotalContribuyente;
    const char* importe18;
    const char* importe19;
};

// Names the case in the test listing.
void PrintTo(const CasoSaldo& c, std::ostream* os) {
    *os << (c.subtotalXar ? c.subtotalXar : "vacío") << " / " << c.subtotalContribuyente;
}

class SaldoResultanteTest : public ::testing::TestWithParam<CasoSaldo> {};

TEST_P(SaldoResultanteTest, ImportesDieciochoYDiecinueve) {
    const CasoSaldo& c = GetParam();
    Declaracion d = declaracionCompleta();
    // Clearing the other taxpayer columns the example sets leaves column 7 as the whole taxpayer
    // subtotal, so each case's numbers reach the balance unchanged.
    d.txtdato[1].reset();
    d.txtdato[4].reset();
    d.txtdato[13].reset();
    d.txtdato[7] = Importe::de(c.subtotalContribuyente);
    d.txtdato[18] =
        c.subtotalXar ? std::optional<Importe>(Importe::de(c.subtotalXar)) : std::nullopt;
    const QString datos = DatosPDF417(d);
    EXPECT_EQ(importe(datos, 18), QString::fromLatin1(c.importe18));
    EXPECT_EQ(importe(datos, 19), QString::fromLatin1(c.importe19));
}

// An agency excess over 0.50 goes to amount 19, and a taxpayer excess goes to amount 18; an agency
// excess up to 0.50, as with 0.30 or 1000.50 against 1000, goes to amount 18 with a minus sign.
INSTANTIATE_TEST_SUITE_P(
    Casos, SaldoResultanteTest,
    ::testing::Values(CasoSaldo{"1000", "400", "0000000000", "0000060000"},
                      CasoSaldo{"400", "1000", "0000060000", "0000000000"},
                      CasoSaldo{"0.30", "0", "-0000000030", "0000000000"},
                      CasoSaldo{"0.50", "0", "-0000000050", "0000000000"},
                      CasoSaldo{"0.51", "0", "0000000000", "0000000051"},
                      CasoSaldo{"1000.50", "1000", "-0000000050", "0000000000"},
                      CasoSaldo{"1.50", "0", "0000000000", "0000000150"},
                      CasoSaldo{"0", "0.50", "0000000050", "0000000000"},
                      CasoSaldo{"0", "0", "0000000000", "0000000000"},
                      // No agency subtotal: the balance is 0 and both amounts are zeros.
                      CasoSaldo{nullptr, "400", "0000000000", "0000000000"}));

// The stored row's columns reach the balance in their places.
TEST(DatosPDF417Test, ElBalanceSeCalculaConLasColumnasGuardadas) {
    Declaracion d;
    // Powers of two give each column a distinct value, so any column read into the wrong field
    // shows up.
    d.txtdato[1] = Importe::de("1");
    d.txtdato[4] = Importe::de("2");
    d.txtdato[7] = Importe::de("4");
    d.txtdato[10] = Importe::de("8");
    d.txtdato[13] = Importe::de("16");
    d.txtdato[16] = Importe::de("32");
    d.txtdato[18] = Importe::de("100");
    const ColumnasBalance b = d.balance();
    EXPECT_EQ(b.contribuyente.impuesto, Importe::de("1"));
    EXPECT_EQ(b.contribuyente.bonificacion, Importe::de("2"));
    EXPECT_EQ(b.contribuyente.retenciones, Importe::de("4"));
    EXPECT_EQ(b.contribuyente.percepciones, Importe::de("8"));
    EXPECT_EQ(b.contribuyente.saldoAnterior, Importe::de("16"));
    EXPECT_EQ(b.contribuyente.otros, Importe::de("32"));
    EXPECT_EQ(b.subtotalXar, Importe::de("100"));
}

TEST(OrdenLineasTest, DatosPorCodigoDescendente) {
    Declaracion d;
    // A line without a code is marked sinCodigo and may also lack an order key.
    const auto conCodigos = [](std::optional<QString> codigo, std::optional<QString> orden,
                               std::int64_t id) {
        FilaActividad l;
        l.id = id;
        l.codigo = codigo.value_or(QString());
        l.sinCodigo = !codigo;
        l.codigoOrden = std::move(orden);
        return l;
    };
    d.actividades = {conCodigos(QStringLiteral("11111"), QStringLiteral("11111"), 1),
                     conCodigos(QString(), QStringLiteral("ZZZZZZZ"), 2),
                     conCodigos(std::nullopt, std::nullopt, 3),
                     conCodigos(QStringLiteral("52100"), QStringLiteral("52100"), 4),
                     conCodigos(QString(), QStringLiteral("ZZZZZZZ"), 5)};
    const auto ids = [](const std::vector<FilaActividad>& lineas) {
        std::vector<std::int64_t> v;
        for (const auto& l : lineas) v.push_back(l.id);
        return v;
    };
    // Coded lines come first by descending code, 52100 before 11111; lines with empty codes follow
    // in their stored order, and the line with neither code nor order key comes last.
    EXPECT_EQ(ids(LineasOrdenPDF417(d)), (std::vector<std::int64_t>{4, 1, 2, 5, 3}));
}

// Reading a stored return by its id, with its own registration and taxpayer.
class LeerDeclaracionTest : public test::BaseTemporal {
  protected:
    // Stores a taxpayer row and then its registration row, returning the registration's id, which
    // returns reference.
    std::int64_t insertarContribuyente(const QString& cuit, const QString& nombre,
                                       const QString& ingBrut) {
        db().prepare("INSERT INTO CMD (CMD_Contribuyente, CMD_NumRef) VALUES (?1, ?2)")
            .bindAll(nombre, cuit)
            .run();
        const std::int64_t cmd = db().lastInsertId();
        db().prepare("INSERT INTO Form_Cp01 (Cmd_ID, CP01_IngBrut) VALUES (?1, ?2)")
            .bindAll(cmd, ingBrut)
            .run();
        return db().lastInsertId();
    }

    // Inserts the return row, bound column by column from the declaration, then one activity row
    // per line in vector order, and returns the return's id.
    std::int64_t insertarDeclaracion(std::int64_t cp01, const Declaracion& d) {
        auto s = db().prepare(
            "INSERT INTO Form_Zup3 (CP01_ID, Zup_CUIT, Zup_Año, Zup_Mes, Zup_Tramite, "
            "Zup_Tramite_Descrip, Zup_operacion, Zup_Fh_Vto, Zup_NumComp, Zup_Gravado, "
            "Zup_No_Gravado, Zup_Excento, Zup_TotalImpuesto, Zup_MinComp, Zup_BonifSobr, "
            "Zup_BonifMin, Zup_ant_XAR, Zup_Bon_Cont, Zup_Retencion_NumReg, Zup_Retenciones, "
            "Zup_Saldo_Contrib, Zup_SubTotal_QIV, Zup_Saldo_QIV, Zup_Interes, "
            "Zup_Total_Depositar, Zup_Importe_Pagado, Zup_Fecha_Pago, Zup_FormaPago, "
            "Zup_NroCheque, Zup_CBanco, Zup_Sucursal) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
            "?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, "
            "?25, ?26, ?27, ?28, ?29, ?30, ?31)");
        // Dereferences a balance column; only columns the complete example sets (4, 6, 7, 13 and
        // 18) go through it, and the count in column 6 is stored as whole units by dividing by
        // Importe::kEscala.
        const auto caja = [&d](int i) { return *d.txtdato[std::size_t(i)]; };
        // The period tax sits in the agency column; the payment is the whole total.
        s.bindAll(cp01, d.cuit, d.anio, d.mes, std::int64_t(d.tramite), QStringLiteral("Anticipo"),
                  std::int64_t(d.operacion), QStringLiteral("2024-06-20"), d.numComp,
                  *d.totalGravado, *d.totalNoGravado, *d.totalExento, *d.totalImpuesto,
                  *d.minimoComputable, *d.bonifImpuesto, *d.bonifMinimo, *d.totalImpuesto, caja(4),
                  caja(6).unidades() / Importe::kEscala, caja(7), caja(13), caja(18), *d.capital,
                  *d.interes, *d.totalDepositar, *d.totalDepositar, QStringLiteral("2024-06-18"),
                  std::int64_t(d.formaPago), QString(), QString(), QString());
        s.run();
        const std::int64_t id = db().lastInsertId();
        for (const FilaActividad& l : d.actividades) {
            auto a = db().prepare(
                "INSERT INTO Form_Zup3_Act (Zup_ID, ZupAct_Codigo, ZupAct_Codigo_t, "
                "ZupAct_Denominacion, ZupAct_Alicuota, ZupAct_BaseImp, ZupAct_Impuesto, "
                "ZupAct_Bonif, ZupAct_ImpoNeto) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
            // Amounts bind as their raw units, or as null when missing.
            const auto importe = [](const std::optional<Importe>& i) {
                return i ? Valor(i->unidades()) : Valor();
            };
            // Tax amounts carry extra precision and are rounded to four decimals before their
            // units are stored.
            const auto exacto = [](const std::optional<ImporteExacto>& i) {
                return i ? Valor(i->redondear(4).unidades()) : Valor();
            };
            // The order key is dereferenced, so every line stored here must have one; linea and
            // rellenoDeclaracion both set it.
            a.bindAll(id, l.codigo, *l.codigoOrden, l.actividad, importe(l.alicuota),
                      importe(l.baseImponible), exacto(l.impuesto), importe(l.bonificacion),
                      exacto(l.impuestoNeto));
            a.run();
        }
        return id;
    }
};

TEST_F(LeerDeclaracionTest, LeeLaDeclaracionConSuContribuyenteYSusLineas) {
    const Declaracion esperada = declaracionCompleta();
    const std::int64_t cp01 =
        insertarContribuyente(esperada.cuit, esperada.contribuyente, *esperada.nroInscripcion);
    const std::int64_t id = insertarDeclaracion(cp01, esperada);

    // Reading by id fills the ids, the taxpayer name and the due date from the stored rows;
    // columns never stored, like 1 and 9, and the cheque number come back empty.
    const std::optional<Declaracion> leida = ibg001::LeerDeclaracion(db(), id);
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->idDeclaracion, id);
    EXPECT_EQ(leida->idCP01, cp01);
    EXPECT_EQ(leida->contribuyente, QStringLiteral("TAMBRILO SA"));
    EXPECT_EQ(leida->fechaVto, QDate(2024, 6, 20));
    EXPECT_EQ(leida->txtdato[1], std::nullopt);
    EXPECT_EQ(leida->txtdato[9], std::nullopt);
    EXPECT_EQ(leida->chequeNro, QString());
    // Lines come back in insertion order: the 11111 line first and a filler without amounts last.
    ASSERT_EQ(leida->actividades.size(), 10u);
    EXPECT_EQ(leida->actividades[0].codigo, QStringLiteral("11111"));
    EXPECT_EQ(leida->actividades[9].codigoOrden, QStringLiteral("ZZZZZZZ"));
    EXPECT_EQ(leida->actividades[9].baseImponible, std::nullopt);
    // The declaration read back must encode to the same PDF417 text as the one that was stored.
    EXPECT_EQ(DatosPDF417(*leida), DatosPDF417(esperada));
    EXPECT_EQ(DatosPDF417(*leida),
              kCabeceraCompleta + kSlotsCompleta + kImportesCompleta + kCierre);
}

// The taxpayer and registration are the return's own, whichever others exist; a return that
// does not exist, or whose CUIT is not its taxpayer's, is not read.
TEST_F(LeerDeclaracionTest, ConSuPropioContribuyenteEInscripcion) {
    // A second taxpayer inserted first, so its ids differ from those of the return under test.
    const std::int64_t otro = insertarContribuyente(
        QStringLiteral("20-12345678-6"), QStringLiteral("OTRO"), QStringLiteral("7654321"));
    const Declaracion d = declaracionCompleta();
    const std::int64_t cp01 = insertarContribuyente(d.cuit, d.contribuyente, *d.nroInscripcion);
    const std::int64_t id = insertarDeclaracion(cp01, d);
    Declaracion ajena = d;  // another period: a saved return's order is unique in its period
    ajena.mes = QStringLiteral("06");
    // Stored under the other registration but with the first taxpayer's CUIT, which is why reading
    // it by id + 1 gives nothing.
    insertarDeclaracion(otro, ajena);

    const auto leida = ibg001::LeerDeclaracion(db(), id);
    ASSERT_TRUE(leida);
    EXPECT_EQ(leida->idCP01, cp01);
    EXPECT_EQ(leida->contribuyente, QStringLiteral("TAMBRILO SA"));
    EXPECT_EQ(leida->nroInscripcion, QStringLiteral("1234567"));
    // No return was stored with this id.
    EXPECT_EQ(ibg001::LeerDeclaracion(db(), id + 2), std::nullopt);
    EXPECT_EQ(ibg001::LeerDeclaracion(db(), id + 1), std::nullopt);  // CUIT not its taxpayer's
    // The CUIT is compared without surrounding blanks.
    db().prepare("UPDATE Form_Zup3 SET Zup_CUIT = ' 30-71234567-1 ' WHERE Zup_ID = ?1")
        .bindAll(id)
        .run();
    EXPECT_TRUE(ibg001::LeerDeclaracion(db(), id));
}

}  // namespace
}  // namespace orve
