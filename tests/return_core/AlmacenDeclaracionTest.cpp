/*
 * Tests how tax returns are written to, read from and cleaned out of the database. Each test uses
 * a fresh fixture database and its helpers that insert and count rows. A new return is saved as
 * provisional with exactly ten activity lines and becomes non-provisional once modified.
 * Modifications replace header and lines in place, and a failure part-way leaves everything as it
 * was. Loading combines several stored rows into one Declaracion depending on the mode. A cleanup
 * task run on opening the database removes provisional returns left behind.
 */
#include <gtest/gtest.h>

#include "db/BaseDatos.h"
#include "db/Esquema.h"
#include "return_core/AlmacenDeclaracion.h"
#include "return_core/Fixtura.h"

namespace orve::ibg001 {
namespace {

using test::ent;
using test::filaGrilla;
using test::imp;
using test::kCuit;
using test::txt;

// Short builder for an amount from its text.
Importe I(const char* texto) {
    return Importe::de(texto);
}
// A line's tax as the grid holds it: exact, with more decimals than an amount.
ImporteExacto X(const char* texto) {
    // Reads with '.' as decimal point and no grouping character; the result is dereferenced, so
    // the text must parse.
    return *ImporteExacto::leer(QString::fromLatin1(texto), QLatin1Char('.'), QChar());
}

// A return of 03/2005 with every box filled and three activity lines.
Declaracion completa(Operacion operacion = kDeclaracionJuradaYPago) {
    Declaracion d;
    // Padded with blanks to show that the stored CUIT is trimmed.
    d.cuit = QStringLiteral(" %1 ").arg(QString::fromLatin1(kCuit));
    d.tramite = kAnticipo;
    d.anio = QStringLiteral("2005");
    d.mes = QStringLiteral("03");
    d.fechaVto = QDate(2005, 4, 11);
    d.operacion = operacion;
    d.totalGravado = I("1200");
    d.totalNoGravado = I("50");
    d.totalExento = I("300");
    d.totalImpuesto = I("41.5");
    d.minimoComputable = I("30");
    d.bonifImpuesto = I("5");
    d.bonifMinimo = I("2");
    for (int i = 0; i < kCajasSaldo; ++i)
        if (i != 15) d.txtdato[std::size_t(i)] = EsCantidad(i) ? Importe::entero(i) : I("0.5") * i;
    d.fechaPago = QDate(2005, 4, 20);
    d.capital = I("36.5");
    d.interes = I("0.2168");
    d.totalDepositar = I("36.72");
    d.importeDepositado = I("36.72");
    d.formaPago = kCheque;
    d.chequeNro = QStringLiteral("000123");
    d.chequeBanco = QStringLiteral("BANCO XARVENTIA");
    d.chequeSucursal = QStringLiteral("CENTRO");
    d.actividades = {
        filaGrilla("11", "CULTIVO DE CEREALES", 2, I("3.5"), I("1000"), I("35"), I("5"), I("30"),
                   false),
        filaGrilla("33", "FABRICACION DE MUEBLES", {}, I("3"), I("200.005"), X("6.00495"), {},
                   X("6.00495"), false),
        filaGrilla("44", "SERVICIOS EXENTOS", 1, I("0"), I("300"), I("0"), I("0"), I("0"), true),
    };
    return d;
}

class Almacen : public test::BaseDeclaraciones {
  protected:
    // Fields in order: registration id, return id, base return id, voucher number and version. The
    // defaults are what the tests pass for a brand-new return.
    DestinoDeclaracion destino(std::int32_t id = 0, std::int32_t base = 0,
                               const char* numComp = "5012345", std::int64_t version = 0) {
        return {cp01, id, base, QString::fromLatin1(numComp), version};
    }
    std::int64_t lineas(std::int64_t zup) { return filas(tabla::Form_Zup3_Act, zup); }
    // Counts every return in the table; each test starts from its own database, so this counts
    // only what the test wrote.
    std::int64_t declaracionesDelContribuyente() {
        return test::contar(db(), QStringLiteral("SELECT COUNT(*) FROM Form_Zup3"));
    }
    // The stored lines of a return, in id order, one text per line.
    QStringList lineasGuardadas(std::int64_t zup) {
        Statement st = db().prepare(
            "SELECT ZupAct_Codigo, ZupAct_Codigo_t, ZupAct_Denominacion, ZupAct_Exento, "
            "ZupAct_Unidades, ZupAct_Alicuota, ZupAct_BaseImp, ZupAct_Impuesto, ZupAct_Bonif, "
            "ZupAct_ImpoNeto FROM Form_Zup3_Act WHERE Zup_ID = ?1 ORDER BY ZupAct_ID");
        st.bind(1, zup);
        // Each value as SQL writes it: NULL, a number, or a text in quotes.
        const auto escrito = [&st](int i) {
            const Valor v = st.valor(i);
            if (std::holds_alternative<std::monostate>(v)) return QStringLiteral("NULL");
            if (const auto* n = std::get_if<std::int64_t>(&v)) return QString::number(*n);
            return QLatin1Char('\'') + st.text(i) + QLatin1Char('\'');
        };
        QStringList r;
        while (st.step()) {
            QStringList celdas;
            // Ten cells, matching the ten columns of the query.
            for (int i = 0; i < 10; ++i) celdas << escrito(i);
            r << celdas.join(QLatin1Char('|'));
        }
        return r;
    }
    // Every column of a stored return but its voucher number, as one text.
    QString filaGuardada(std::int64_t zup) {
        Statement st = db().prepare("SELECT * FROM Form_Zup3 WHERE Zup_ID = ?1");
        st.bind(1, zup);
        if (!st.step()) return QStringLiteral("<no row>");
        QStringList r;
        for (int i = 0; i < st.columnCount(); ++i) r << st.columnName(i) + '=' + st.text(i);
        return r.join(QLatin1Char(' '));
    }
};

TEST_F(Almacen, UnAnticipoProvisionalGuardaDiezLineasYSeQuitaConTodoLoSuyo) {
    // A return of another period with one line, to prove the delete touches only the given id.
    const std::int32_t otra = declaracion(0, "2005", "02", 0, 0);
    linea(otra, "11", "CULTIVO DE CEREALES");

    // A new advance is stored as provisional, with order 0, and padded to ten lines.
    const std::int32_t id = GrabarDeclaracion(db(), kNuevoAnticipo, completa(), destino());
    EXPECT_EQ(columna(id, col::Zup_Provisional), ent(1));
    EXPECT_EQ(columna(id, col::Zup_Orden), ent(0));
    EXPECT_EQ(lineas(id), 10);
    // The withholdings dialog may have added rows under the provisional id.
    registro(tabla::Retenciones, id, "F-1", "10");
    registro(tabla::Percepciones, id, "F-2", "20");

    // Deleting removes the return, its lines and the withholding and perception rows under its id.
    // A second call finds nothing and returns false.
    EXPECT_TRUE(EliminarDeclaracionProvisional(db(), id));
    for (const char* t :
         {tabla::Form_Zup3, tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones})
        EXPECT_EQ(filas(t, id), 0) << t;
    EXPECT_EQ(filas(tabla::Form_Zup3, otra), 1);
    EXPECT_EQ(lineas(otra), 1);
    EXPECT_FALSE(EliminarDeclaracionProvisional(db(), id));
}

TEST_F(Almacen, DosGrabacionesDejanUnaFilaConDiezLineasYElUltimoComprobante) {
    const std::int32_t id = GrabarDeclaracion(db(), kNuevoAnticipo, completa(), destino());
    Declaracion d = completa();
    d.actividades.pop_back();
    // Both modifications return the same id. The return now has two activities yet still stores
    // ten lines, and the voucher of the last save wins.
    EXPECT_EQ(GrabarDeclaracion(db(), kModificar, d, destino(id, 0, "1111111")), id);
    EXPECT_EQ(GrabarDeclaracion(db(), kModificar, d, destino(id, 0, "2222222", 1)), id);
    EXPECT_EQ(declaracionesDelContribuyente(), 1);
    EXPECT_EQ(lineas(id), 10);
    EXPECT_EQ(columna(id, col::Zup_NumComp), txt("2222222"));
    EXPECT_EQ(columna(id, col::Zup_Provisional), ent(0));
    // A saved return is no longer provisional: closing the form must not remove it.
    EXPECT_FALSE(EliminarDeclaracionProvisional(db(), id));
    EXPECT_EQ(declaracionesDelContribuyente(), 1);
}

TEST_F(Almacen, UnaRectificativaNuevaSeNumeraYCopiaRetencionesYPercepciones) {
    const std::int32_t anticipo = declaracion(0, "2005", "03", 0, 0, 0);
    declaracion(0, "2005", "03", 1, 1, 1);
    // The 04 period does not count toward numbering: the new rectificativa gets order 2 within 03.
    declaracion(0, "2005", "04", 1, 1, 7);  // another period
    registro(tabla::Retenciones, anticipo, "F-1", "10");
    registro(tabla::Retenciones, anticipo, "F-2", "12.5");
    registro(tabla::Percepciones, anticipo, "F-3", "20");

    Declaracion d = completa();
    d.tramite = kRectificativa;
    // A new rectificativa copies every withholding and perception row of its base, all nine
    // columns, to its own id; the base keeps its own rows.
    const std::int32_t id = GrabarDeclaracion(db(), kNuevaRectificativa, d, destino(0, anticipo));
    EXPECT_EQ(columna(id, col::Zup_Orden), ent(2));
    EXPECT_EQ(columna(id, col::Zup_Tramite_Descrip), txt("Rectificativa"));
    EXPECT_EQ(columna(id, col::Zup_Provisional), ent(1));

    auto registros = [this](const char* t, std::int64_t zup) {
        Statement st = db().prepare(
            QStringLiteral("SELECT Per_Concepto, Per_Fecha, Per_Mes, Per_Año, Per_Monto, "
                           "Per_Monto1, Per_Responsable, Per_CUIT, Per_NumAgenteRet FROM %1 "
                           "WHERE Zup_ID = ?1 ORDER BY Per_ID")
                .arg(QString::fromUtf8(t)));
        st.bind(1, zup);
        QStringList r;
        while (st.step()) {
            QStringList c;
            for (int i = 0; i < 9; ++i) c << st.text(i);
            r << c.join(QLatin1Char('|'));
        }
        return r;
    };
    for (const char* t : {tabla::Retenciones, tabla::Percepciones}) {
        EXPECT_EQ(registros(t, id), registros(t, anticipo)) << t;
        EXPECT_FALSE(registros(t, anticipo).isEmpty());
    }
    EXPECT_EQ(filas(tabla::Retenciones, anticipo), 2);

    // Its later saves neither renumber it nor copy again.
    GrabarDeclaracion(db(), kModificar, d, destino(id, anticipo));
    EXPECT_EQ(columna(id, col::Zup_Orden), ent(2));
    EXPECT_EQ(filas(tabla::Retenciones, id), 2);
}

TEST_F(Almacen, CabeceraYLineasComoLasMuestraElFormulario) {
    Declaracion d = completa();
    // The extra lines test the edges: a missing code is stored as '' in both code columns, and a
    // 60-character name is cut to 49.
    d.actividades.push_back(
        filaGrilla("", "SIN CODIGO", 5, I("2"), I("100"), I("2"), I("1"), I("1"), false));
    d.actividades.push_back(
        filaGrilla("22", QString(60, QLatin1Char('X')), {}, {}, {}, {}, {}, {}, false));
    // The rate 3.127 and base 1.005 are stored rounded to two decimals, 31300 and 10100. Missing
    // units and rate stay NULL, while missing amounts become 0.
    d.actividades.push_back(
        filaGrilla("22", "TASA", {}, I("3.127"), I("1.005"), {}, {}, {}, false));
    const std::int32_t id = GrabarDeclaracion(db(), kNuevoAnticipo, d, destino());

    // Dates are stored as ISO text, the 0.2168 interest is rounded to 0.22, a cheque stores
    // payment method 1, and the advance stores tramite 0.
    const std::pair<const char*, Valor> cabecera[] = {
        {col::Zup_CUIT, txt(kCuit)},          {col::CP01_ID, ent(cp01)},
        {col::Zup_Anio, txt("2005")},         {col::Zup_Mes, txt("03")},
        {col::Zup_Tramite, ent(0)},           {col::Zup_Tramite_Descrip, txt("Anticipo")},
        {col::Zup_operacion, ent(0)},         {col::Zup_Fh_Vto, txt("2005-04-11")},
        {col::Zup_Tasa_Mes, imp("0.066")},    {col::Zup_NumEmpleado, ent(0)},
        {col::Zup_NumComp, txt("5012345")},   {col::Zup_Gravado, imp("1200")},
        {col::Zup_Retencion_NumReg, ent(6)},  {col::Zup_Retenciones, imp("3.5")},
        {col::Zup_Percepcion_NumReg, ent(9)}, {col::Zup_Saldo_Contrib, imp("6.5")},
        {col::Zup_SubTotal_QIV, imp("9")},    {col::Zup_Fecha_Pago, txt("2005-04-20")},
        {col::Zup_Interes, imp("0.22")},      {col::Zup_FormaPago, ent(1)},
        {col::Zup_NroCheque, txt("000123")},  {col::Zup_Sucursal, txt("CENTRO")},
        {col::Zup_TasaCero, Valor()},
    };
    for (const auto& [c, v] : cabecera) EXPECT_EQ(columna(id, c), v) << c;

    // Line 2's tax 6,00495 is rounded once, to 6,00 (not 6,0050 and then 6,01).
    const QStringList esperadas = {
        "'11'|'11'|'CULTIVO DE CEREALES'|0|2|35000|10000000|350000|50000|300000",
        "'33'|'33'|'FABRICACION DE MUEBLES'|0|NULL|30000|2000100|60000|0|60000",
        "'44'|'44'|'SERVICIOS EXENTOS'|1|1|0|3000000|0|0|0",
        "''|''|'SIN CODIGO'|0|NULL|NULL|0|0|0|0",
        "'22'|'22'|'" + QString(49, QLatin1Char('X')) + "'|0|NULL|NULL|0|0|0|0",
        "'22'|'22'|'TASA'|0|NULL|31300|10100|0|0|0",
        "''|'ZZZZZZZ'|''|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
        "''|'ZZZZZZZ'|''|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
        "''|'ZZZZZZZ'|''|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
        "''|'ZZZZZZZ'|''|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
    };
    EXPECT_EQ(lineasGuardadas(id), esperadas);
}

TEST_F(Almacen, LoQueCadaOperacionNoLlevaQuedaVacio) {
    // A payment-only return stores no declaration columns, and its ten lines are entirely NULL,
    // without even the padding marker.
    const std::int32_t pago = GrabarDeclaracion(db(), kNuevoAnticipo, completa(kPago), destino());
    for (const char* c : {col::Zup_Gravado, col::Zup_TotalImpuesto, col::Zup_BonifMin,
                          col::Zup_Ant_contr, col::Zup_Retencion_NumReg, col::Zup_SubTotal_QIV,
                          col::Zup_TasaCero, col::Zup_Compensaciones_NumReg, col::Zup_Otros_NumReg})
        EXPECT_EQ(columna(pago, c), Valor()) << c;
    EXPECT_EQ(columna(pago, col::Zup_Total_Depositar), imp("36.72"));
    EXPECT_EQ(columna(pago, col::Zup_FormaPago), ent(1));
    EXPECT_EQ(lineasGuardadas(pago),
              QStringList(10, "NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL"));

    const std::int32_t declaracion =
        GrabarDeclaracion(db(), kNuevoAnticipo, completa(kDeclaracionJurada), destino());
    // A declaration-only return stores no payment columns, but keeps the declared amounts.
    for (const char* c : {col::Zup_Fecha_Pago, col::Zup_Saldo_QIV, col::Zup_Interes,
                          col::Zup_Total_Depositar, col::Zup_Importe_Pagado, col::Zup_FormaPago,
                          col::Zup_NroCheque, col::Zup_CBanco, col::Zup_Sucursal})
        EXPECT_EQ(columna(declaracion, c), Valor()) << c;
    EXPECT_EQ(columna(declaracion, col::Zup_Gravado), imp("1200"));

    Declaracion efectivo = completa();
    efectivo.formaPago = kEfectivo;
    efectivo.chequeNro.clear();
    const std::int32_t id = GrabarDeclaracion(db(), kNuevoAnticipo, efectivo, destino());
    // Cash stores payment method 0, and the cleared cheque number is stored as empty text rather
    // than NULL.
    EXPECT_EQ(columna(id, col::Zup_FormaPago), ent(0));
    EXPECT_EQ(columna(id, col::Zup_NroCheque), txt(""));
}

// Emptying a box and saving stores the empty box: a stored value left behind would print
// and reload as if the box still held it.
TEST_F(Almacen, UnaCajaVaciadaSeGuardaVacia) {
    const std::int32_t id = GrabarDeclaracion(db(), kNuevoAnticipo, completa(), destino());
    Declaracion d = completa();
    d.txtdato[1].reset();
    d.txtdato[16].reset();
    d.minimoComputable.reset();
    d.fechaPago.reset();
    GrabarDeclaracion(db(), kModificar, d, destino(id));
    for (const char* c :
         {col::Zup_Ant_contr, col::Zup_Otros, col::Zup_MinComp, col::Zup_Fecha_Pago})
        EXPECT_EQ(columna(id, c), Valor()) << c;
}

TEST_F(Almacen, ModificarUnaDeclaracionQueYaNoEstaEsUnaFalla) {
    const std::int32_t id = GrabarDeclaracion(db(), kNuevoAnticipo, completa(), destino());
    const QString antes = filaGuardada(id);
    const QStringList lineasAntes = lineasGuardadas(id);
    // Another registration's id does not find it either.
    DestinoDeclaracion ajeno = destino(id);
    // A return id paired with another registration's id is treated as missing, and nothing of the
    // stored return changes.
    ajeno.idCP01 = cp01 + 1;
    EXPECT_THROW(GrabarDeclaracion(db(), kModificar, completa(kPago), ajeno),
                 DeclaracionInexistente);
    EXPECT_EQ(filaGuardada(id), antes);
    EXPECT_EQ(lineasGuardadas(id), lineasAntes);

    // Only the headers are deleted, so the failed modification must not have reached the lines,
    // which still number ten.
    db().prepare("DELETE FROM Form_Zup3").run();
    EXPECT_THROW(GrabarDeclaracion(db(), kModificar, completa(), destino(id)),
                 DeclaracionInexistente);
    EXPECT_EQ(declaracionesDelContribuyente(), 0);
    EXPECT_EQ(lineas(id), 10) << "the old lines were not touched";
}

TEST_F(Almacen, UnaFallaEnLaQuintaLineaDejaLaDeclaracionComoEstaba) {
    const std::int32_t id = GrabarDeclaracion(db(), kNuevoAnticipo, completa(), destino());
    GrabarDeclaracion(db(), kModificar, completa(), destino(id));
    const QString antes = filaGuardada(id);
    const QStringList lineasAntes = lineasGuardadas(id);
    // The temporary trigger aborts the fifth line insert for any return, which fails the save
    // mid-way through its lines.
    db().exec(
        "CREATE TEMP TRIGGER quinta BEFORE INSERT ON Form_Zup3_Act WHEN (SELECT COUNT(*) FROM "
        "Form_Zup3_Act WHERE Zup_ID = NEW.Zup_ID) = 4 BEGIN SELECT RAISE(ABORT, 'disco "
        "lleno'); END");

    Declaracion otra = completa(kDeclaracionJurada);
    otra.totalGravado = I("999");
    // The failed modification leaves header and lines exactly as they were, though the header
    // would have changed.
    EXPECT_THROW(GrabarDeclaracion(db(), kModificar, otra, destino(id, 0, "7777777", 1)), DbError);
    EXPECT_EQ(filaGuardada(id), antes);
    EXPECT_EQ(lineasGuardadas(id), lineasAntes);

    // A new return that fails leaves no row behind.
    EXPECT_THROW(GrabarDeclaracion(db(), kNuevoAnticipo, completa(), destino()), DbError);
    EXPECT_EQ(declaracionesDelContribuyente(), 1);
}

TEST_F(Almacen, ConsultarNuncaGraba) {
    // Query mode is refused with std::logic_error before anything is written.
    EXPECT_THROW(GrabarDeclaracion(db(), kConsultar, completa(), destino()), std::logic_error);
    EXPECT_EQ(declaracionesDelContribuyente(), 0);
}

// ---- Loading -----------------------------------------------------------------------------

// What the load gives back of a saved return: everything but the boxes it leaves alone.
Declaracion comoSeCarga(Declaracion d) {
    d.cuit = d.cuit.trimmed();
    for (int i : {0, 3, 8, 11, 12, 14, 15, 17, 19}) d.txtdato[std::size_t(i)].reset();
    for (auto* i : {&d.totalGravado, &d.totalNoGravado, &d.totalExento, &d.totalImpuesto,
                    &d.minimoComputable, &d.bonifImpuesto, &d.bonifMinimo, &d.capital, &d.interes,
                    &d.totalDepositar, &d.importeDepositado})
        if (*i) *i = i->value().redondear(2);
    for (auto& c : d.txtdato)
        if (c) c = c->redondear(2);
    d.actividades.clear();
    return d;
}

TEST_F(Almacen, ModificarYConsultarMuestranLoGuardado) {
    Declaracion d = completa();
    d.tramite = kRectificativa;
    const std::int32_t id = GrabarDeclaracion(db(), kNuevoAnticipo, d, destino());
    for (ModoDeclaracion modo : {kModificar, kConsultar}) {
        // The four ids are passed as in the later tests; here the first two name the return
        // itself.
        const ValoresApertura ids{id, id, 0, 0};
        const auto cargada = CargarDeclaracion(db(), modo, id, cp01, ids);
        ASSERT_TRUE(cargada) << modo;
        EXPECT_EQ(*cargada, comoSeCarga(d)) << modo;
    }
    // Nothing loads for another registration's id, for a first id that does not exist, or in
    // new-advance mode.
    EXPECT_FALSE(CargarDeclaracion(db(), kConsultar, id, cp01 + 1, {id, id, 0, 0}));
    EXPECT_FALSE(CargarDeclaracion(db(), kModificar, id, cp01, {id + 1, id, 0, 0}));
    EXPECT_FALSE(CargarDeclaracion(db(), kNuevoAnticipo, id, cp01, {id, id, 0, 0}));
}

TEST_F(Almacen, ModificarUnPagoTomaLaBaseSoloParaLoDeclarado) {
    const std::int32_t base = GrabarDeclaracion(db(), kNuevoAnticipo, completa(), destino());
    Declaracion pago = completa(kPago);
    pago.tramite = kRectificativa;
    pago.fechaVto = QDate(2005, 4, 12);
    pago.formaPago = kEfectivo;
    pago.chequeNro.clear();
    pago.capital = I("77");
    const std::int32_t id = GrabarDeclaracion(db(), kNuevoAnticipo, pago, destino());

    // Modifying a payment-only return reads the declared amounts and boxes from the base row given
    // as the return id. Due date, payment, operation and tramite come from the payment row, the
    // first of the four ids.
    const auto d = CargarDeclaracion(db(), kModificar, base, cp01, {id, base, 0, 0});
    ASSERT_TRUE(d);
    const Declaracion b = completa();
    // From the base: what the declaration computed.
    EXPECT_EQ(d->totalImpuesto, b.totalImpuesto);
    EXPECT_EQ(d->minimoComputable, b.minimoComputable);
    EXPECT_EQ(d->bonifImpuesto, b.bonifImpuesto);
    EXPECT_EQ(d->bonifMinimo, b.bonifMinimo);
    for (int i : {1, 2, 4, 5, 6, 9, 13})
        EXPECT_EQ(d->txtdato[std::size_t(i)], b.txtdato[std::size_t(i)]) << i;
    // From the payment-only return itself: its own due date and payment method too.
    EXPECT_EQ(d->fechaVto, QDate(2005, 4, 12));
    EXPECT_EQ(d->formaPago, kEfectivo);
    EXPECT_EQ(d->operacion, kPago);
    EXPECT_EQ(d->tramite, kRectificativa);
    EXPECT_EQ(d->capital, I("77"));
    // Declaration columns the payment row lacks stay empty rather than falling back to the base.
    EXPECT_EQ(d->totalGravado, std::nullopt);
    EXPECT_EQ(d->txtdato[7], std::nullopt);
}

TEST_F(Almacen, UnaRectificativaNuevaTomaDatosImportesYBase) {
    Declaracion anticipo = completa();
    anticipo.fechaVto = QDate(2005, 4, 11);
    const std::int32_t base = GrabarDeclaracion(db(), kNuevoAnticipo, anticipo, destino());
    Declaracion pago = completa(kPago);
    pago.capital = I("500");
    pago.interes = I("1.2");
    pago.totalDepositar = I("501.2");
    pago.fechaPago = QDate(2005, 4, 25);
    const std::int32_t importes = GrabarDeclaracion(db(), kNuevoAnticipo, pago, destino());
    Declaracion datos = completa(kDeclaracionJurada);
    datos.totalGravado = I("4321");
    datos.fechaVto = QDate(2005, 4, 13);
    const std::int32_t ultima = GrabarDeclaracion(db(), kNuevoAnticipo, datos, destino());

    // A new rectificativa takes declared data from the third id (declaration only, so no payment
    // date). Payment amounts come from the fourth id, and the due date from the base.
    const auto d =
        CargarDeclaracion(db(), kNuevaRectificativa, base, cp01, {base, base, ultima, importes});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->tramite, kRectificativa);
    EXPECT_EQ(d->operacion, kDeclaracionJurada);
    EXPECT_EQ(d->totalGravado, I("4321"));
    EXPECT_EQ(d->fechaPago, std::nullopt) << "the data row is declaration only";
    EXPECT_EQ(d->capital, I("500"));
    EXPECT_EQ(d->interes, I("1.2"));
    EXPECT_EQ(d->totalDepositar, I("501.2"));
    EXPECT_EQ(d->fechaVto, QDate(2005, 4, 11)) << "from the base row";
    // Cash with no cheque number is loaded, although the base and payment rows were saved with a
    // cheque.
    EXPECT_EQ(d->formaPago, kEfectivo);
    EXPECT_EQ(d->chequeNro, QString());
    EXPECT_EQ(d->periodo(), QStringLiteral("200503"));
    // A fourth id that does not exist makes the whole load fail.
    EXPECT_FALSE(
        CargarDeclaracion(db(), kNuevaRectificativa, base, cp01, {base, base, ultima, ultima + 1}));
}

TEST_F(Almacen, ElPeriodoSeArmaSinBlancos) {
    // Year and month are stored with blanks around them; periodo() joins them without blanks.
    const std::int32_t id =
        declaracion(0, " 2005", "03 ", 0, 0, 0, {{col::Zup_Fh_Vto, txt("2005-04-11")}});
    const auto d = CargarDeclaracion(db(), kConsultar, id, cp01, {id, id, 0, 0});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->periodo(), QStringLiteral("200503"));
    EXPECT_EQ(d->formaPago, kCheque) << "a Null payment method reads as cheque";
}

// ---- Leftovers ---------------------------------------------------------------------------

TEST_F(Almacen, UnaProvisionalQueQuedoDeUnCorteSeQuitaAlAbrirLaBase) {
    // The task runs each time a database is opened, so reopening the file below triggers the
    // cleanup.
    const TareaDeApertura limpieza([](Database& db) { EliminarDeclaracionesProvisionales(db); });
    // Saved and then modified, so no longer provisional; it must survive the cleanup.
    const std::int32_t guardada = GrabarDeclaracion(db(), kNuevoAnticipo, completa(), destino());
    GrabarDeclaracion(db(), kModificar, completa(), destino(guardada));
    const std::int32_t huerfana = GrabarDeclaracion(db(), kNuevoAnticipo, completa(), destino());
    registro(tabla::Retenciones, huerfana, "F-1", "10");
    registro(tabla::Percepciones, huerfana, "F-2", "20");

    // The program ends without closing the form; the next run opens the file again.
    EstablecerBaseDatos(nullptr);
    EstablecerBaseDatos(Database::open(rutaBase(), QString::fromLatin1(test::kClavePrueba)));
    // The orphan provisional return goes with its lines and its withholding and perception rows.
    for (const char* t :
         {tabla::Form_Zup3, tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones})
        EXPECT_EQ(filas(t, huerfana), 0) << t;
    EXPECT_EQ(filas(tabla::Form_Zup3, guardada), 1);
    EXPECT_EQ(lineas(guardada), 10);
    // The cleanup returns how many returns it removed; none remain on this second run.
    EXPECT_EQ(EliminarDeclaracionesProvisionales(db()), 0);
}

}  // namespace
}  // namespace orve::ibg001
