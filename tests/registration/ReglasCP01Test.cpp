/*
 * Tests the registration form's field rules and its save check against a fixed "today". Each field
 * rule takes the box text and returns an optional Aviso or a Resultado whose avisos carry text,
 * kind and title. Some rules also read or write a flag the caller keeps between calls.
 * ChequearGuardar runs the rules in a fixed order and reports only the first failure, with the
 * tab, focus widget and grid row to show. The order tests check that order by breaking two fields
 * at once and expecting the earlier check's message.
 */
#include <gtest/gtest.h>

#include "registration/ReglasCP01.h"
#include "support/Veredictos.h"

namespace orve::cp01 {
namespace {

// Fixed reference date so the limits are deterministic: 12/06/2024 plus 60 days is 11/08/2024, the
// last registry date accepted.
const QDate kHoy(2024, 6, 12);

// Maps "no notice" to an empty string so a passing rule and a failing one can be compared through
// the same text assertion.
QString textoDe(const std::optional<Aviso>& a) {
    return a ? a->texto : QString();
}

// By these cases a comma ends the number while a dot is a decimal point ("0,5" reads 0, "2,5"
// reads 2). Leading blanks are skipped, and only the leading number counts ("1 2" reads 1). A
// number must start with a digit (".0" fails).
TEST(NumeroInicial, LeeComoElFormularioOriginal) {
    const struct {
        const char* texto;
        bool positivo;
    } casos[] = {{"0", false},   {"0,5", false}, {"0.5", true},  {"2,5", true},
                 {"12", true},   {"-3", false},  {"", false},    {" 7", true},
                 {"abc", false}, {".0", false},  {"0007", true}, {"1 2", true}};
    for (const auto& c : casos)
        EXPECT_EQ(NumeroInicialPositivo(QString::fromUtf8(c.texto)), c.positivo) << c.texto;
    // An empty box raises no notice here, although NumeroInicialPositivo("") is false, so the
    // check only judges text that was typed.
    EXPECT_FALSE(ChequearNumeroPositivo(QString()));
    EXPECT_EQ(textoDe(ChequearNumeroPositivo(QStringLiteral("0,5"))),
              QStringLiteral("El número debe ser mayor a cero"));
}

TEST(ReglasSalida, AnioDelRegistro) {
    // A year of other than four digits gets a plain notice with no title; an out-of-range year
    // gets an Error.
    EXPECT_EQ(*ChequearAnio(QStringLiteral("199"), kHoy),
              Plano(QStringLiteral("El Año debe tener 4 digitos YYYY")));
    const Aviso rango = Error(
        QStringLiteral("El año debe estar comprendido entre 1901 y la fecha actual"), QString());
    EXPECT_EQ(*ChequearAnio(QStringLiteral("1900"), kHoy), rango);
    EXPECT_EQ(*ChequearAnio(QStringLiteral("2025"), kHoy), rango);
    // The range error carries a title that is present but empty, which compares unequal to an
    // Error with no title at all.
    EXPECT_TRUE(rango.titulo.has_value() && rango.titulo->isEmpty());
    // 1901 and the current year are both inside the range, and an empty box is not checked.
    for (const char* ok : {"1901", "2024", ""})
        EXPECT_FALSE(ChequearAnio(QString::fromLatin1(ok), kHoy)) << ok;
}

TEST(ReglasSalida, DiaYMesDeCierre) {
    // With no year in the mask, 29 February is rejected; a partly typed day such as "3_" is
    // rejected too.
    for (const char* malo : {"29/02", "31/04", "3_/12", "00/01"})
        EXPECT_EQ(textoDe(ChequearDiaMes(QString::fromLatin1(malo))),
                  QStringLiteral("Debe ingresar un día y un mes válido"))
            << malo;
    // A fully blank mask "__/__" counts as empty and passes, like "".
    for (const char* bueno : {"28/02", "31/12", "__/__", ""})
        EXPECT_FALSE(ChequearDiaMes(QString::fromLatin1(bueno))) << bueno;
}

TEST(ReglasSalida, FechaDelRegistroHasta60Dias) {
    // The limit is inclusive: +60 days passes, +61 days (12/08/2024) fails with an Error as the
    // first notice.
    EXPECT_TRUE(ChequearFechaRegistro(QStringLiteral("11/08/2024"), kHoy).ok());  // +60
    const Resultado r61 = ChequearFechaRegistro(QStringLiteral("12/08/2024"), kHoy);
    ASSERT_FALSE(r61.ok());
    EXPECT_EQ(r61.avisos.at(0),
              Error(QStringLiteral("La fecha no debe superar los 60 día de la fecha de hoy")));
    // There is no lower bound on the registry date, and an empty mask passes.
    EXPECT_TRUE(ChequearFechaRegistro(QStringLiteral("01/01/1950"), kHoy).ok());
    EXPECT_TRUE(ChequearFechaRegistro(kFechaVacia, kHoy).ok());
    // Impossible calendar dates and partly typed dates give the same validity message.
    EXPECT_EQ(ChequearFechaRegistro(QStringLiteral("31/04/2024"), kHoy).avisos.at(0).texto,
              QStringLiteral("Debe ingresar una fecha válida"));
    EXPECT_EQ(ChequearFechaRegistro(QStringLiteral("12/0_/2024"), kHoy).avisos.at(0).texto,
              QStringLiteral("Debe ingresar una fecha válida"));
}

TEST(ReglasSalida, InicioDeActividadesPersonaFisica) {
    bool modificada = false;
    // Fields in order: box text, today, whether an existing registration is being edited, the
    // natural-person flag, and the creation date (empty here).
    EntradaFechaIni e{QStringLiteral("31/12/1899"), kHoy, false, true, {}};
    // On the natural-person form 1900 is the lowest year allowed: 31/12/1899 fails and 01/01/1900
    // passes.
    Resultado r = ChequearFechaIni(e, modificada);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.avisos.at(0),
              Error(QStringLiteral("El año de inicio de Actividades no ser menor al 1900")));
    e.texto = QStringLiteral("01/01/1900");
    EXPECT_TRUE(ChequearFechaIni(e, modificada).ok());
    e.texto = QStringLiteral("12/08/2024");
    EXPECT_EQ(
        ChequearFechaIni(e, modificada).avisos.at(0),
        Error(QStringLiteral(
            "La fecha de inicio de Actividades no debe superar los 60 día de la fecha de hoy")));
}

// The flag records that the start date was typed since the last notice. A valid date clears it and
// yields one notice; an out-of-range date leaves it set.
TEST(ReglasSalida, AvisoUnaVezPorTandaDeTecleoAlEditar) {
    bool modificada = true;
    EntradaFechaIni e{QStringLiteral("12/08/2024"), kHoy, true, false, {}};
    // Beyond 60 days: the limit, not the notice, and the flag stays.
    EXPECT_EQ(
        ChequearFechaIni(e, modificada).avisos.at(0).texto,
        QStringLiteral(
            "La fecha de inicio de Actividades no debe superar los 60 día de la fecha de hoy"));
    EXPECT_TRUE(modificada);
    e.texto = QStringLiteral("01/06/2024");
    Resultado r = ChequearFechaIni(e, modificada);
    // ok() stays true with a Noticia in avisos, so a notice does not block the field.
    EXPECT_TRUE(r.ok());
    ASSERT_EQ(r.avisos.size(), 1u);
    EXPECT_EQ(r.avisos[0],
              Noticia(QStringLiteral("Aviso: \r\nsi modifico la fecha de inicio de actividades "
                                     "verifique las fechas de inicio en la solapa Actividades ")));
    EXPECT_FALSE(modificada);
    // With the flag now cleared, the same valid date raises nothing.
    EXPECT_TRUE(ChequearFechaIni(e, modificada).avisos.empty());
    // A new registration never gets the notice; an empty box neither.
    modificada = true;
    e.editando = false;
    EXPECT_TRUE(ChequearFechaIni(e, modificada).avisos.empty());
    e.editando = true;
    e.texto = kFechaVacia;
    // An empty mask neither raises the notice nor clears the flag.
    EXPECT_TRUE(ChequearFechaIni(e, modificada).avisos.empty());
    EXPECT_TRUE(modificada);
}

TEST(ReglasSalida, InicioYCreacionPersonaJuridica) {
    bool modificada = false;
    // On the legal-person form the start date is compared with the creation date: one day earlier
    // fails with a plain notice, and the same day passes.
    EntradaFechaIni e{QStringLiteral("09/03/2020"), kHoy, false, false,
                      QStringLiteral("10/03/2020")};
    Resultado r = ChequearFechaIni(e, modificada);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.avisos.at(0),
              Plano(QStringLiteral(
                  "La fecha de inicio de actividades debe ser mayor o igual a la de creación")));
    e.texto = QStringLiteral("10/03/2020");
    EXPECT_TRUE(ChequearFechaIni(e, modificada).ok());
    e.texto = QStringLiteral("31/12/1899");  // no 1900 limit on this form
    // With an empty creation date the comparison is skipped.
    e.fechaCreacion = kFechaVacia;
    EXPECT_TRUE(ChequearFechaIni(e, modificada).ok());

    bool invalida = false;
    // The out-flag is set when the creation date is not a real date and cleared by a date that
    // parses, even one that fails a later rule.
    r = ChequearFechaCreacion(QStringLiteral("31/02/2020"), kFechaVacia, kHoy, invalida);
    EXPECT_EQ(r.avisos.at(0), Error(QStringLiteral("Debe ingresar una fecha válida")));
    EXPECT_TRUE(invalida);
    // The creation date must be strictly before today: today fails and yesterday passes.
    r = ChequearFechaCreacion(QStringLiteral("12/06/2024"), kFechaVacia, kHoy, invalida);
    EXPECT_EQ(r.avisos.at(0),
              Error(QStringLiteral("La fecha debe ser inferior a la fecha de hoy")));
    EXPECT_FALSE(invalida);
    EXPECT_TRUE(
        ChequearFechaCreacion(QStringLiteral("11/06/2024"), kFechaVacia, kHoy, invalida).ok());
    // The second argument is the start of activities; a creation date after it gets a plain, not
    // an Error, notice.
    r = ChequearFechaCreacion(QStringLiteral("11/03/2020"), QStringLiteral("10/03/2020"), kHoy,
                              invalida);
    EXPECT_EQ(r.avisos.at(0),
              Plano(QStringLiteral(
                  "La fecha de creación debe ser menor o igual al inicio de actividades")));
}

TEST(ReglasSalida, NacimientoEIngresosBrutos) {
    // Birth date, like creation date, must be strictly before today; an empty mask passes.
    EXPECT_EQ(ChequearFechaNacimiento(QStringLiteral("12/06/2024"), kHoy).avisos.at(0),
              Error(QStringLiteral("La fecha debe ser inferior a la fecha de hoy")));
    EXPECT_TRUE(ChequearFechaNacimiento(QStringLiteral("11/06/2024"), kHoy).ok());
    EXPECT_TRUE(ChequearFechaNacimiento(kFechaVacia, kHoy).ok());

    // With a null flag pointer the number is always judged: 12345679 passes, 12345670 fails, empty
    // passes.
    EXPECT_TRUE(ChequearIngBrut(QStringLiteral("12345679"), nullptr).ok());
    EXPECT_TRUE(ChequearIngBrut(QString(), nullptr).ok());
    EXPECT_EQ(ChequearIngBrut(QStringLiteral("12345670"), nullptr).avisos.at(0),
              Error(QStringLiteral("Número de Ingresos Brutos erroneo ")));
    bool creInvalida = true;  // the bounce after a refused creation date is let through once
    // When the flag is set, one rejection is let through and the flag is cleared, so the very next
    // call rejects again.
    EXPECT_TRUE(ChequearIngBrut(QStringLiteral("12345670"), &creInvalida).ok());
    EXPECT_FALSE(creInvalida);
    EXPECT_FALSE(ChequearIngBrut(QStringLiteral("12345670"), &creInvalida).ok());
}

// Builds one activity grid row with a fixed code and the given start date.
FilaActividad fila(const char* inicio) {
    FilaActividad f;
    f.codigo = QStringLiteral("11111");
    f.fechaInicio = QString::fromLatin1(inicio);
    return f;
}

// A data set that passes ChequearGuardar, as probarOrden first asserts; each case starts from it
// and breaks only what it names.
DatosGuardar completos(bool fisica) {
    DatosGuardar d;
    d.personaFisica = fisica;
    d.ingBrut = QStringLiteral("12345679");
    d.fechaNac = d.fecCre = d.fecha = kFechaVacia;
    d.fechaIni = QStringLiteral("01/02/2020");
    d.diaMes = kDiaMesVacio;
    d.numEmp = QStringLiteral("1");
    d.filasGrilla = {fila("01/02/2020")};
    d.domFisc1 = d.domFisc2 = QStringLiteral("CALLE");
    d.numDomFisc = d.numDomCom = QStringLiteral("1");
    d.codPost1 = d.codPost2 = QStringLiteral("5000");
    d.localidad1 = d.localidad2 = QStringLiteral("CIUDAD");
    return d;
}

// One expected rejection: message, tab index, focus widget name, grid row (kSinFila when none) and
// title (none by default).
struct CasoGuardar {
    const char* nombre;
    std::function<void(DatosGuardar&)> cambiar;
    QString mensaje;
    int solapa;
    QString foco;
    int fila = kSinFila;
    Titulo titulo = {};
};

// Most cases break two fields, so the expected message proves which check runs first. For example,
// N4 spoils both the Ingresos Brutos number and the registry date and expects the number's
// message.
void probarOrden(bool fisica, const std::vector<CasoGuardar>& casos) {
    EXPECT_EQ(ChequearGuardar(completos(fisica), kHoy), Aprobado());
    for (const auto& c : casos) {
        DatosGuardar d = completos(fisica);
        c.cambiar(d);
        EXPECT_EQ(ChequearGuardar(d, kHoy),
                  Rechazo(Error(c.mensaje, c.titulo), c.solapa, c.foco, c.fila))
            << c.nombre;
    }
}

TEST(ChequeoGuardar, OrdenPersonaFisica) {
    const QString hoy = QStringLiteral("12/06/2024");
    probarOrden(
        true,
        {
            {"N1 before everything",
             [](auto& d) {
                 // Resetting to default data leaves every field empty, so the missing-number
                 // message must come before all other checks.
                 d = DatosGuardar();
                 d.personaFisica = true;
                 d.fechaNac = d.fechaIni = kFechaVacia;
             },
             QStringLiteral("Debe cargar el Nro de Ingresos Brutos"), 1, "txtIngBrut", kSinFila,
             QStringLiteral("Validación")},
            {"N2",
             [](auto& d) {
                 // An impossible birth date is reported ahead of the malformed number "1": only an
                 // empty number precedes it.
                 d.fechaNac = "31/02/2000";
                 d.ingBrut = "1";
             },
             QStringLiteral("Debe ingresar una fecha válida"), 0, "txtFechaNac"},
            {"N3 before N6",
             [&](auto& d) {
                 // A birth date equal to today fails before the empty start date is noticed.
                 d.fechaNac = hoy;
                 d.fechaIni = kFechaVacia;
             },
             QStringLiteral("La fecha debe ser inferior a la fecha de hoy"), 0, "txtFechaNac"},
            {"N4",
             [](auto& d) {
                 d.ingBrut = "12345670";
                 d.fecha = "3_/01/2000";
             },
             QStringLiteral("Número de Ingresos Brutos erroneo "), 1, "txtIngBrut"},
            {"N5",
             [](auto& d) {
                 d.fecha = "3_/01/2000";
                 d.fechaIni = kFechaVacia;
             },
             QStringLiteral("Debe ingresar una fecha válida"), 1, "txtFecha"},
            {"N6",
             [](auto& d) {
                 // An empty start date is reported only when the grid is empty too; with grid rows
                 // it passes.
                 d.fechaIni = kFechaVacia;
                 d.filasGrilla.clear();
             },
             QStringLiteral("Debe la fecha de inicio de actividades"), 1, "txtFechaIni"},
            {"partly typed start", [](auto& d) { d.fechaIni = "01/02/20__"; },
             QStringLiteral("Debe ingresar una fecha válida"), 1, "txtFechaIni"},
            {"closing day", [](auto& d) { d.diaMes = "31/0_"; },
             QStringLiteral("Debe ingresar un día y un mes válido"), 1, "txtDiaMes"},
            {"employees beyond the column", [](auto& d) { d.numEmp = "2147483648"; },
             QStringLiteral("El número de empleados no puede superar 2147483647"), 1, "txtNumEmp"},
            {"N7",
             [](auto& d) {
                 // Rows 1 and 2 lack dates; the reported row is 1, the first empty one, counted
                 // from zero, and it comes before the address check.
                 d.filasGrilla = {fila("01/02/2020"), fila(""), fila("")};
                 d.domFisc1 = "";
             },
             QStringLiteral("Debe ingresar la fechas de inicio de actividades"), 4, "", 1},
            {"N8",
             [](auto& d) {
                 d.filasGrilla.clear();
                 d.domFisc1 = "";
             },
             QStringLiteral("Debe ingresar las actividades"), 4, ""},
            {"N9 blanks are empty",
             [](auto& d) {
                 // A box holding only blanks counts as empty, and the fiscal street is checked
                 // before the commercial one.
                 d.domFisc1 = "  ";
                 d.domFisc2 = "";
             },
             "Debe ingresar el domicilio fiscal ", 2, "txtDomFisc1"},
            {"N16", [](auto& d) { d.localidad2 = ""; },
             "Debe ingresar la localidad del domicilio comercial ", 3, "txtLocalidad2"},
        });
    DatosGuardar d = completos(true);
    // Even with everything else complete, the missing-number rejection carries the "Validación"
    // title.
    d.ingBrut.clear();
    EXPECT_EQ(ChequearGuardar(d, kHoy).avisos.at(0).titulo, Titulo(QStringLiteral("Validación")));
}

TEST(ChequeoGuardar, OrdenPersonaJuridica) {
    probarOrden(false,
                {
                    {"J1 empty number",
                     [](auto& d) {
                         // On the legal-person form an empty number gets the check-digit message,
                         // not the "Debe cargar" one.
                         d.ingBrut = "";
                         d.fechaIni = kFechaVacia;
                     },
                     QStringLiteral("Número de Ingresos Brutos erroneo "), 1, "txtIngBrut"},
                    {"creation date partly typed",
                     [](auto& d) {
                         d.fecCre = "01/01/2___";
                         d.fechaIni = kFechaVacia;
                     },
                     QStringLiteral("Debe ingresar una fecha válida"), 0, "txtFecCre"},
                    {"register date partly typed",
                     [](auto& d) {
                         d.fecha = "01/01/2___";
                         d.fechaIni = kFechaVacia;
                     },
                     QStringLiteral("Debe ingresar una fecha válida"), 1, "txtFecha"},
                    {"J2",
                     [](auto& d) {
                         d.fechaIni = kFechaVacia;
                         d.filasGrilla.clear();
                     },
                     QStringLiteral("Debe la fecha de inicio de actividades"), 1, "txtFechaIni"},
                    {"J3", [](auto& d) { d.filasGrilla = {fila("__/__/____")}; },
                     QStringLiteral("Debe ingresar la fechas de inicio de actividades"), 4, "", 0},
                    {"J4", [](auto& d) { d.filasGrilla.clear(); },
                     QStringLiteral("Debe ingresar las actividades"), 4, ""},
                    {"J6 alternates fiscal/commercial",
                     [](auto& d) {
                         // Fiscal and commercial boxes are checked alternately, so the commercial
                         // street fails before the fiscal number.
                         d.domFisc2 = "";
                         d.numDomFisc = "";
                     },
                     "Debe ingresar el domicilio de comercio ", 3, "txtDomFisc2"},
                    {"J9",
                     [](auto& d) {
                         // The postal code is checked before the locality.
                         d.codPost1 = "";
                         d.localidad1 = "";
                     },
                     "Debe ingresar el código postal del domicilio fiscal ", 2, "txtCodPost1"},
                });
    // No date against today on this form, and no registry date on the natural-person form's terms.
    DatosGuardar d = completos(false);
    // The save check accepts a creation date of today on this form, although ChequearFechaCreacion
    // rejects it.
    d.fecCre = QStringLiteral("12/06/2024");
    EXPECT_TRUE(ChequearGuardar(d, kHoy).ok());
}

TEST(ChequeoGuardar, FilaDeGrillaConFechaImposible) {
    DatosGuardar d = completos(true);
    // An impossible grid date is reported by row, with the validity message, tab 4 and no focus
    // widget.
    d.filasGrilla = {fila("01/02/2020"), fila("31/13/2020")};
    EXPECT_EQ(ChequearGuardar(d, kHoy),
              Rechazo(Error(QStringLiteral("Debe ingresar una fecha válida")), 4, {}, 1));
}

}  // namespace
}  // namespace orve::cp01
