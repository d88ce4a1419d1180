/*
 * Checks how the activity grid is filled. ActivaEnPeriodo decides whether a registration covers a
 * month. CargarGrillaActividades builds the grid rows for a taxpayer, a return and the period
 * 200503 in the new advance, new correction, modify and consult modes. The Llenado fixture
 * registers activities with start, end, exemption and units, stores returns and lines, and fills
 * the grid through llenar. Small tests cover the exemption and line lookups and TextosFila, which
 * turns a row into its cell texts.
 */
#include <gtest/gtest.h>

#include "return_core/Fixtura.h"
#include "return_core/LlenadoActividades.h"

namespace orve::ibg001 {
namespace {

using test::filaGrilla;
using test::imp;
using test::kCuit;

// A null pointer stands for a missing start or end date.
std::optional<QDate> d(const char* iso) {
    if (!iso) return std::nullopt;
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Any day of the month counts: a start on 31 March or an end on 1 March still covers 2005/03,
// while an end on 28 February or a start on 1 April does not. A registration without a start is
// never active.
TEST(ActivaEnPeriodo, CuentaMesesNoDias) {
    const struct {
        const char* inicio;
        const char* cese;
        bool activa;
    } casos[] = {
        {"2005-03-31", nullptr, true},       {"2004-01-01", "2005-03-01", true},
        {"2004-01-01", "2005-02-28", false}, {"2005-04-01", nullptr, false},
        {"1990-05-05", nullptr, true},       {nullptr, nullptr, false},
        {"2005-03-15", "2005-03-15", true},  {"2999-12-31", nullptr, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ActivaEnPeriodo(d(c.inicio), d(c.cese), 2005, 3), c.activa)
            << (c.inicio ? c.inicio : "-") << " " << (c.cese ? c.cese : "-");
}

class Llenado : public test::BaseDeclaraciones {
  protected:
    std::vector<FilaActividad> llenar(int modo, std::int32_t id = 0,
                                      const char* periodo = "200503") {
        auto r = CargarGrillaActividades(db(), modo, QString::fromLatin1(kCuit), id,
                                         QString::fromLatin1(periodo));
        // On failure an empty list is returned after the failed expectation, so the test's later
        // checks still run.
        EXPECT_TRUE(r.has_value());
        return r.value_or(std::vector<FilaActividad>{});
    }
    static QStringList codigos(const std::vector<FilaActividad>& filas) {
        QStringList r;
        for (const auto& f : filas) r << f.codigo;
        return r;
    }
    // A stored line with its amounts.
    void lineaConImportes(std::int32_t zup, const char* codigo, const char* nombre,
                          const char* alic, const char* base, bool exento = false) {
        // Units, tax, bonus and net are the same fixed values whatever rate and base are given.
        linea(zup, codigo, nombre,
              {{col::ZupAct_Exento, test::ent(exento ? 1 : 0)},
               {col::ZupAct_Unidades, test::ent(2)},
               {col::ZupAct_Alicuota, imp(alic)},
               {col::ZupAct_BaseImp, imp(base)},
               {col::ZupAct_Impuesto, imp("35")},
               {col::ZupAct_Bonif, imp("5")},
               {col::ZupAct_ImpoNeto, imp("30")}});
    }
};

TEST_F(Llenado, NuevoAnticipoMuestraLasActividadesActivasPorCodigo) {
    registrar("33", "2005-03-31", nullptr, false, 4);
    registrar("11", "2000-01-01");
    registrar("22", "2004-01-01", "2005-02-28");   // ended before the period
    registrar("44", "2004-01-01", nullptr, true);  // exempt
    registrar("99", "2004-01-01");                 // not in the nomenclature
    const auto filas = llenar(kNuevoAnticipo);
    // The rows come in code order even though "33" was registered first. The ended registration
    // and the code missing from the nomenclature are dropped.
    EXPECT_EQ(codigos(filas), (QStringList{"11", "33", "44"}));
    ASSERT_EQ(filas.size(), 3u);
    // A new advance brings the name and a rate of 3,5 but no amounts. Units come from the
    // registration, as with "33" and its 4.
    EXPECT_EQ(filas[0], filaGrilla("11", "CULTIVO DE CEREALES", std::nullopt, Importe::de("3.5"),
                                   {}, {}, {}, {}, false));
    EXPECT_EQ(filas[1].unidades, std::optional<std::int64_t>(4));
    // An exempt activity shows a zero rate rather than an empty one.
    EXPECT_EQ(filas[2].alicuota, std::optional(Importe()));
    EXPECT_TRUE(filas[2].exento);
    // Nobody else's activities.
    EXPECT_TRUE(CargarGrillaActividades(db(), kNuevoAnticipo, QStringLiteral("20-12345678-6"), 0,
                                        QStringLiteral("200503"))
                    ->empty());
}

TEST_F(Llenado, NuevaRectificativaAgregaLasRegistradasQueFaltan) {
    for (const char* c : {"11", "22", "33"}) registrar(c, "2004-01-01");
    registrar("44", "2005-04-01");  // not yet active
    const std::int32_t base = declaracion(0, "2005", "03", 0, 0);
    lineaConImportes(base, "33", "FABRICACION DE MUEBLES", "1.75", "200");
    lineaConImportes(base, "11", "CULTIVO DE CEREALES", "3.5", "1000");
    for (int i = 0; i < 8; ++i) linea(base, "");
    const auto filas = llenar(kNuevaRectificativa, base);
    // The base return's stored lines come first, sorted by code, with their amounts. Then active
    // registered codes missing from it are appended without amounts, while the blank filler lines
    // and the not-yet-active "44" are left out.
    EXPECT_EQ(codigos(filas), (QStringList{"11", "33", "22"}));
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0],
              filaGrilla("11", "CULTIVO DE CEREALES", 2, Importe::de("3.5"), Importe::de("1000"),
                         Importe::de("35"), Importe::de("5"), Importe::de("30"), false));
    EXPECT_EQ(filas[2].baseImponible, std::nullopt);
}

TEST_F(Llenado, RectificativaDeUnPagoMuestraSoloLasActivas) {
    registrar("22", "2004-01-01");
    registrar("11", "2004-01-01");
    const std::int32_t pago = declaracion(0, "2005", "03", 1, 2, 1);
    lineasDePago(pago);
    // Lines without codes give nothing to copy, so only the active registrations appear, in code
    // order.
    EXPECT_EQ(codigos(llenar(kNuevaRectificativa, pago)), (QStringList{"11", "22"}));
}

TEST_F(Llenado, UnaLineaSinDescripcionNoSeMuestraNiSeAgrega) {
    registrar("11", "2004-01-01");
    const std::int32_t base = declaracion(0, "2005", "03", 0, 0);
    linea(base, "11", "");
    // Although "11" is registered and active, its line with no description keeps it from being
    // appended as a missing code.
    EXPECT_TRUE(llenar(kNuevaRectificativa, base).empty());
}

TEST_F(Llenado, ModificarSigueLaInscripcionActualYConsultarLaMarcaGuardada) {
    registrar("11", "2004-01-01", nullptr, true);  // registered exempt since the return
    registrar("22", "2004-01-01");                 // never declared: not added
    const std::int32_t id = declaracion(0, "2005", "03", 0, 0);
    lineaConImportes(id, "11", "CULTIVO DE CEREALES", "3.5", "1000");
    for (int i = 0; i < 9; ++i) linea(id, "");

    // Modify keeps the stored amounts but takes the rate and flag from the current registration,
    // and adds no registered code the return never declared.
    const auto modificar = llenar(kModificar, id);
    ASSERT_EQ(modificar.size(), 1u);
    EXPECT_EQ(modificar[0].alicuota, std::optional(Importe()));
    EXPECT_TRUE(modificar[0].exento);
    EXPECT_EQ(modificar[0].impuesto, Importe::de("35"));

    // Consult shows the rate and exemption flag exactly as stored.
    const auto consultar = llenar(kConsultar, id);
    ASSERT_EQ(consultar.size(), 1u);
    EXPECT_EQ(consultar[0].alicuota, Importe::de("3.5"));
    EXPECT_FALSE(consultar[0].exento);
}

TEST_F(Llenado, ConsultarUnaLineaGuardadaExenta) {
    const std::int32_t id = declaracion(0, "2005", "03", 0, 0);
    lineaConImportes(id, "44", "SERVICIOS EXENTOS", "3", "500", true);
    const auto filas = llenar(kConsultar, id);
    ASSERT_EQ(filas.size(), 1u);
    // Even in consult mode, a line stored as exempt shows a zero rate instead of its stored 3.
    EXPECT_EQ(filas[0].alicuota, std::optional(Importe()));
    EXPECT_TRUE(filas[0].exento);
}

TEST_F(Llenado, LasLineasDeOtroContribuyenteNoSeLeen) {
    const std::int32_t ajena =
        declaracion(0, "2005", "03", 0, 0, 0, {{col::Zup_CUIT, test::txt("20-12345678-6")}});
    lineaConImportes(ajena, "11", "CULTIVO DE CEREALES", "3.5", "1000");
    // The list is empty rather than absent: llenar also asserts that a value came back.
    EXPECT_TRUE(llenar(kModificar, ajena).empty());
}

TEST_F(Llenado, OtroModoDejaLaGrillaComoEsta) {
    // Any mode other than the four named ones gives no value at all.
    EXPECT_FALSE(
        CargarGrillaActividades(db(), 7, QString::fromLatin1(kCuit), 0, QStringLiteral("200503")));
}

TEST_F(Llenado, ExencionYLineasDeUnaDeclaracion) {
    registrar("11", "2004-01-01", nullptr, true);
    registrar("22", "2004-01-01");
    EXPECT_TRUE(EsActividadExenta(db(), QString::fromLatin1(kCuit), QStringLiteral("11")));
    EXPECT_FALSE(EsActividadExenta(db(), QString::fromLatin1(kCuit), QStringLiteral("22")));
    EXPECT_FALSE(EsActividadExenta(db(), QString::fromLatin1(kCuit), QStringLiteral("33")));
    const std::int32_t id = declaracion(0, "2005", "03", 0, 0);
    // The lookup finds a line by its code alone, even with an empty description.
    linea(id, "11", "");
    EXPECT_TRUE(ExisteActividadEnDeclaracion(db(), QStringLiteral("11"), id));
    EXPECT_FALSE(ExisteActividadEnDeclaracion(db(), QStringLiteral("22"), id));
}

TEST(TextosFila, ComoLasGuardaLaGrilla) {
    const FilaActividad f = filaGrilla("11", "CULTIVO", 3, Importe::de("3.5"), Importe::de("1000"),
                                       Importe::de("9.9999"), {}, Importe::de("-0.25"), true);
    // Nine texts in column order: code, name, units, rate, base, tax, bonus, net and "1" or "0"
    // for exempt. An empty optional gives an empty text, and amounts keep their own decimals with
    // the given separator and no grouping.
    EXPECT_EQ(TextosFila(f, QLatin1Char(',')),
              (QStringList{"11", "CULTIVO", "3", "3,5", "1000", "9,9999", "", "-0,25", "1"}));
    EXPECT_EQ(TextosFila(FilaActividad{}, QLatin1Char('.')),
              (QStringList{"", "", "", "", "", "", "", "", "0"}));
}

}  // namespace
}  // namespace orve::ibg001
