/*
 * Checks the reading and deleting of stored returns against a database that the BaseDeclaraciones
 * fixture fills. The tests cover the taxpayer's list of returns, whether an advance exists, and
 * the walks over one period that find its last return, its last return with lines and its first
 * payment return. They also cover the values a correction opens with, deletion across four tables,
 * and the confirmation question. In these calls, declaracion takes id, year, month, procedure (0
 * advance, 1 correction), operation (0 declaration and payment, 1 declaration, 2 payment) and
 * order, then column overrides, and it returns the row's id.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "return_core/Fixtura.h"
#include "return_core/ListaDeclaraciones.h"
#include "return_core/ReglasDeclaracion.h"

namespace orve {
namespace {

using namespace test;

class ListaDeclaraciones : public BaseDeclaraciones {};

// The newest period comes first, and within a period the highest order comes first, even though
// the second correction was stored before the first. The March row belongs to another taxpayer and
// is left out.
TEST_F(ListaDeclaraciones, ElPeriodoMasNuevoPrimeroYDentroDelPeriodoLaUltimaRectificativa) {
    const std::int32_t abril = declaracion(0, "2004", "04", 0, 0);
    const std::int32_t mayo = declaracion(0, "2004", "05", 0, 0, 0);
    const std::int32_t segunda = declaracion(0, "2004", "05", 1, 2, 2);
    const std::int32_t primera = declaracion(0, "2004", "05", 1, 1, 1);
    declaracion(0, "2004", "03", 0, 0, 0, {{col::Zup_CUIT, txt("20-12345678-6")}});

    const auto filas = ListarDeclaraciones(db(), QString::fromLatin1(kCuit));
    ASSERT_EQ(filas.size(), 4u);
    const struct {
        std::int32_t id;
        const char* periodo;
        const char* sec;
        const char* tramite;
        std::int64_t codigoTramite;
    } esperadas[] = {{segunda, "200405", "2", "Pago", 1},
                     {primera, "200405", "1", "DDJJ", 1},
                     {mayo, "200405", "0", "DDJJ/Pago", 0},
                     {abril, "200404", "0", "DDJJ/Pago", 0}};
    for (std::size_t i = 0; i < filas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(filas[i].idDeclaracion, esperadas[i].id);
        EXPECT_EQ(filas[i].idCP01, cp01);
        EXPECT_EQ(filas[i].periodo, QString::fromLatin1(esperadas[i].periodo));
        EXPECT_EQ(filas[i].orden, QString::fromLatin1(esperadas[i].sec));
        EXPECT_EQ(filas[i].operacion, QString::fromLatin1(esperadas[i].tramite));
        // The procedure code comes back as an optional, holding 1 for corrections and 0 for
        // advances.
        EXPECT_EQ(filas[i].tramite, std::optional(esperadas[i].codigoTramite));
    }
    EXPECT_TRUE(ListarDeclaraciones(db(), QStringLiteral("20-99999999-9")).empty());
}

// A taxpayer of many years has hundreds of returns: the list is read with one statement, not
// one more per return. A row without a registration is listed without order and operation.
TEST_F(ListaDeclaraciones, UnaSolaConsultaPorMasDeclaracionesQueHaya) {
    for (const char* mes : {"01", "02", "03", "04", "05"}) declaracion(0, "2004", mes, 0, 0, 0);
    // A null registration id stands for a return whose registration row does not exist.
    const std::int32_t sinInscripcion =
        declaracion(0, "2004", "06", 0, 1, 0, {{col::CP01_ID, Valor()}});
    int sentencias = 0;
    // Every statement SQLite starts calls this callback, which counts it through the context
    // pointer.
    sqlite3_trace_v2(
        archivo(db()).handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* cuenta, void*, void*) {
            ++*static_cast<int*>(cuenta);
            return 0;
        },
        &sentencias);
    const auto filas = ListarDeclaraciones(db(), QString::fromLatin1(kCuit));
    // Tracing is switched off before the assertions so that later queries are not counted against
    // this pointer.
    sqlite3_trace_v2(archivo(db()).handle(), 0, nullptr, nullptr);
    EXPECT_EQ(sentencias, 1);
    ASSERT_EQ(filas.size(), 6u);
    // June is the newest period, so the row without a registration sorts first, with empty order
    // and operation.
    EXPECT_EQ(filas[0].idDeclaracion, sinInscripcion);
    EXPECT_EQ(filas[0].orden, QString());
    EXPECT_EQ(filas[0].operacion, QString());
    EXPECT_EQ(filas[1].orden, QStringLiteral("0"));
    EXPECT_EQ(filas[1].operacion, QStringLiteral("DDJJ/Pago"));
}

// Only a procedure of 0 counts as an advance: the May correction alone is not enough, and
// January's advance is found although it is not the newest period.
TEST_F(ListaDeclaraciones, HayAnticipoEnCualquierPeriodo) {
    EXPECT_FALSE(HayAnticipo(db(), QString::fromLatin1(kCuit)));
    declaracion(0, "2004", "05", 1, 0, 1);
    EXPECT_FALSE(HayAnticipo(db(), QString::fromLatin1(kCuit)));
    declaracion(0, "2004", "01", 0, 0);
    EXPECT_TRUE(HayAnticipo(db(), QString::fromLatin1(kCuit)));
    EXPECT_FALSE(HayAnticipo(db(), QStringLiteral("20-12345678-6")));
}

// A provisional row is a return still being typed, or one an interrupted run left behind that
// could not be removed yet (a read-only file, a file another copy held): never a filed return.
TEST_F(ListaDeclaraciones, UnaFilaProvisionalNoEsUnaDeclaracionPresentada) {
    const struct {
        Valor provisional;
        bool presentada;
    } casos[] = {{ent(0), true}, {Valor(), true}, {ent(1), false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.presentada);
        // The table is emptied each time so that each case's row stands alone.
        db().exec("DELETE FROM Form_Zup3");
        const std::int32_t id =
            declaracion(0, "2004", "05", 0, 0, 0, {{col::Zup_Provisional, c.provisional}});
        const auto filas = ListarDeclaraciones(db(), QString::fromLatin1(kCuit));
        // A provisional flag of 0 or null lists the row; 1 hides it from the list and from the
        // advance search alike.
        EXPECT_EQ(filas.size(), c.presentada ? 1u : 0u);
        if (!filas.empty()) {
            EXPECT_EQ(filas[0].idDeclaracion, id);
        }
        EXPECT_EQ(HayAnticipo(db(), QString::fromLatin1(kCuit)), c.presentada);
    }
}

// The returns of one period, by id: 'A' advance with declaration and payment, 'P' payment-only
// correction, 'D' declaration-only correction. Declarations carry lines with codes (fillers
// included), payment-only returns lines without.
class FuentesRectificativa : public BaseDeclaraciones {
  protected:
    // Orders run from 0 in the order the pairs are given. Every return is in 2005/03, with
    // procedure 0 for 'A' and 1 otherwise.
    void periodo(std::initializer_list<std::pair<std::int64_t, char>> devoluciones) {
        std::int64_t orden = 0;
        for (const auto& [id, tipo] : devoluciones) {
            const int operacion = tipo == 'A' ? 0 : tipo == 'D' ? 1 : 2;
            declaracion(id, "2005", "03", tipo == 'A' ? 0 : 1, operacion, orden++);
            if (tipo == 'P') {
                lineasDePago(id);
            } else {
                linea(id, "11", "CULTIVO DE CEREALES");
                for (int i = 0; i < 9; ++i) linea(id, "");
            }
        }
        // Another period of the same taxpayer, which no walk may reach.
        declaracion(99, "2005", "02", 0, 2);
    }
};

// From any starting id, the last return is the newest of the period. The last with lines skips
// payment-only returns, and the first payment is the earliest payment-only one. When no return
// fits, the last two walks give back the starting id, as in the rows with no 'D', or with no 'P'.
// EsSoloPago judges only the starting return itself.
TEST_F(FuentesRectificativa, LosCuatroBuscadoresPorPeriodo) {
    const struct {
        std::initializer_list<std::pair<std::int64_t, char>> devoluciones;
        std::int32_t desde;
        std::int32_t ultima, conActividades, primeraPago;
        bool soloPago;
    } casos[] = {
        {{{10, 'A'}, {12, 'P'}, {15, 'D'}}, 10, 15, 15, 12, false},
        {{{10, 'A'}, {12, 'P'}, {15, 'D'}}, 12, 15, 15, 12, true},
        {{{10, 'A'}, {12, 'P'}, {15, 'D'}}, 15, 15, 15, 12, false},
        {{{10, 'A'}, {12, 'P'}}, 10, 12, 10, 12, false},
        {{{10, 'A'}, {12, 'P'}, {14, 'P'}}, 14, 14, 10, 12, true},
        {{{10, 'A'}}, 10, 10, 10, 10, false},
        {{{12, 'P'}, {14, 'P'}}, 12, 14, 12, 12, true},
        {{{12, 'P'}, {14, 'P'}}, 14, 14, 14, 12, true},
    };
    for (const auto& c : casos) {
        // Both tables are cleared so that each case's ids and lines start fresh.
        db().exec("DELETE FROM Form_Zup3; DELETE FROM Form_Zup3_Act");
        periodo(c.devoluciones);
        SCOPED_TRACE(testing::Message() << "from " << c.desde);
        EXPECT_EQ(UltimaDeclaracionPeriodo(db(), c.desde), c.ultima);
        EXPECT_EQ(UltimaDeclaracionConActividades(db(), c.desde), c.conActividades);
        EXPECT_EQ(PrimeraDeclaracionPago(db(), c.desde), c.primeraPago);
        EXPECT_EQ(EsSoloPago(db(), c.desde), c.soloPago);
    }
}

TEST_F(FuentesRectificativa, UnaFilaProvisionalDelPeriodoNoEsLaUltima) {
    periodo({{10, 'A'}, {12, 'P'}});
    // A provisional correction with a higher order is not taken as the last return or the first
    // payment.
    declaracion(20, "2005", "03", 1, 2, 2, {{col::Zup_Provisional, ent(1)}});
    lineasDePago(20);
    EXPECT_EQ(UltimaDeclaracionPeriodo(db(), 10), 12);
    EXPECT_EQ(PrimeraDeclaracionPago(db(), 10), 12);
}

// Id 13 is in no table: the last-return walk gives 0, the other two walks give 13 back, and the
// return is not payment-only.
TEST_F(FuentesRectificativa, UnIdBorradoMientras) {
    periodo({{10, 'A'}, {12, 'P'}});
    EXPECT_EQ(UltimaDeclaracionPeriodo(db(), 13), 0);
    EXPECT_EQ(UltimaDeclaracionConActividades(db(), 13), 13);
    EXPECT_EQ(PrimeraDeclaracionPago(db(), 13), 13);
    EXPECT_FALSE(EsSoloPago(db(), 13));
}

TEST_F(FuentesRectificativa, ValoresDeApertura) {
    periodo({{10, 'A'}, {12, 'P'}, {15, 'D'}});
    // These ids match the walks above: the amounts come from the first payment (12), the data from
    // the last return (15) and the base from the last return with lines (15).
    const ValoresApertura r = ValoresNuevaRectificativa(db(), 10);
    EXPECT_EQ(r.idDeclaracionImportes, 12);
    EXPECT_EQ(r.idDeclaracionDatos, 15);
    EXPECT_EQ(r.idDeclaracionBase, 15);
    EXPECT_EQ(r.idDeclaracion, 10);

    // For a saved payment-only return the base is the period's last return with lines, while a
    // return with lines is its own base, even with a newer one in the period.
    const ValoresApertura pago = ValoresDeclaracionGuardada(db(), 12);
    EXPECT_EQ(pago.idDeclaracionBase, 15);
    EXPECT_EQ(pago.idDeclaracion, 12);
    const ValoresApertura propia = ValoresDeclaracionGuardada(db(), 10);
    EXPECT_EQ(propia.idDeclaracionBase, 10);
    EXPECT_EQ(propia.idDeclaracion, 10);
}

TEST_F(FuentesRectificativa, NuevaRectificativaConSoloAnticipoYPago) {
    periodo({{10, 'A'}, {12, 'P'}});
    const ValoresApertura r = ValoresNuevaRectificativa(db(), 10);
    EXPECT_EQ(r.idDeclaracionImportes, 12);
    EXPECT_EQ(r.idDeclaracionDatos, 12);
    EXPECT_EQ(r.idDeclaracionBase, 10);
    EXPECT_EQ(r.idDeclaracion, 10);
    // Modifying the payment-only return builds on the period's last return with lines.
    EXPECT_EQ(ValoresDeclaracionGuardada(db(), 12).idDeclaracionBase, 10);
}

TEST_F(ListaDeclaraciones, EliminarSeLlevaLineasRetencionesYPercepcionesDeEsaSola) {
    const std::int32_t borrada = declaracion(0, "2005", "03", 0, 0);
    const std::int32_t queda = declaracion(0, "2005", "03", 1, 0, 1);
    for (std::int32_t id : {borrada, queda}) {
        linea(id, "11", "CULTIVO DE CEREALES");
        registro(tabla::Retenciones, id, "F-1", "10");
        registro(tabla::Percepciones, id, "F-2", "20");
    }
    // The third argument is 0 in every call shown.
    EliminarDeclaracion(db(), borrada, 0);
    for (const char* t :
         {tabla::Form_Zup3, tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones}) {
        EXPECT_EQ(filas(t, borrada), 0) << t;
        EXPECT_EQ(filas(t, queda), 1) << t;
    }
}

TEST_F(ListaDeclaraciones, EliminarQueFallaNoBorraNada) {
    const std::int32_t id = declaracion(0, "2005", "03", 0, 0);
    linea(id, "11", "CULTIVO DE CEREALES");
    registro(tabla::Retenciones, id, "F-1", "10");
    // The trigger fires only on delete, so the insert of the Percepciones row that follows still
    // works.
    db().exec(
        "CREATE TEMP TRIGGER falla BEFORE DELETE ON Percepciones BEGIN SELECT RAISE(ABORT, "
        "'disco lleno'); END");
    registro(tabla::Percepciones, id, "F-2", "20");
    // The abort raised while deleting from Percepciones surfaces as DbError.
    EXPECT_THROW(EliminarDeclaracion(db(), id, 0), DbError);
    for (const char* t :
         {tabla::Form_Zup3, tabla::Form_Zup3_Act, tabla::Retenciones, tabla::Percepciones})
        EXPECT_EQ(filas(t, id), 1) << t;
}

TEST(PreguntaEliminar, NombraElTramiteYElPeriodo) {
    // Procedure 1 names a correction; 0 or no value names an advance. The period text "200405" is
    // shown as "2004/05".
    EXPECT_EQ(ibg001::PreguntaEliminar(1, QStringLiteral("200405")),
              QStringLiteral("Está seguro de eliminar la Rectificativa 2004/05"));
    EXPECT_EQ(ibg001::PreguntaEliminar(0, QStringLiteral("200405")),
              QStringLiteral("Está seguro de eliminar el Anticipo 2004/05"));
    EXPECT_EQ(ibg001::PreguntaEliminar(std::nullopt, QStringLiteral("200412")),
              QStringLiteral("Está seguro de eliminar el Anticipo 2004/12"));
}

}  // namespace
}  // namespace orve
