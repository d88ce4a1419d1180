/*
 * Exercises the activities section of CP01 registration at three levels: the plain rules applied
 * to each edited grid cell, Enter navigation and whole-grid validation; writing and reading
 * CP01_Actividades rows per CUIT; and GrillaActividades attached to a test form with a grid, two
 * buttons and the start-of-activities date box. The rule tests call free functions directly with a
 * fixed today. The storage tests use the temporary database from BaseTemporal and read with raw
 * SQL to see how values were stored. The form tests drive real widgets with key and mouse events
 * and check the dialogs the harness records.
 */
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <memory>

#include "db/Columnas.h"
#include "db/Database.h"
#include "registration/GrillaActividades.h"
#include "registration/ModifAct.h"
#include "registration/ReglasCP01.h"
#include "support/Drivers.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "support/Veredictos.h"
#include "widgets/Grilla.h"
#include "widgets/MaskedEdit.h"

namespace orve {
namespace {

using namespace actividades;
using test::escribirCelda;
using test::procesarEventos;

// Fixed "today" given to every rule case and to the clock in the grid tests. Sixty days after
// 12/06/2024 is 11/08/2024 (18 days left in June, 31 in July, 11 in August), which is where the
// accepted/refused boundary in the cases falls.
const QDate kHoy(2024, 6, 12);
// CUIT whose rows the storage and grid tests write and read; a second CUIT is used to show that
// writes for one do not touch the other.
const QString kCuit = QStringLiteral("20-12345678-6");

// ---- cell rules ------------------------------------------------------------------------------

struct CasoRegla {
    const char* nombre;
    // columna is the cell being edited. The text fields are the current contents of the row's
    // units, start and end cells and of the start-of-activities box, so a rule can compare the
    // edited cell with its neighbours.
    int columna;
    const char* unidades;
    const char* inicio;
    const char* cese;
    const char* fechaIni;
    // cancelar is the expected volver flag, true when the edit is refused; mensajes are the
    // expected error texts in the order the rule must produce them.
    bool cancelar;
    QStringList mensajes;
};

TEST(ActividadesReglas, CadaCeldaEditada) {
    const QString F = QStringLiteral("Debe ingresar una fecha válida"),
                  C = QStringLiteral("La Fecha de Inicio debe ser menor a la Fecha de Cese"),
                  I = QStringLiteral(
                      "La Fecha de Inicio debe ser mayor a la Fecha de inicio de actividades"),
                  D = QStringLiteral("La fecha no debe superar los 60 día de la fecha de hoy");
    // Dates are dd/MM/yyyy with underscores marking untyped mask positions, and a partly typed or
    // marker-only date counts as invalid. The cases show that a start equal to the end date is
    // refused, while a start equal to the start of activities is allowed. An unreadable end date
    // or a half-typed start of activities skips the comparisons that need it. Units outside
    // 0..100000, or not a number, are refused with no message, while blank units pass.
    const CasoRegla casos[] = {
        {"mes 13", kFechaInicio, "", "01/13/2024", "", "01/01/2020", true, {F}},
        {"dia imposible", kFechaCese, "", "01/01/2024", "31/04/2024", "01/01/2020", true, {F}},
        {"solo marcadores", kFechaInicio, "", "__/__/____", "", "01/01/2020", true, {F}},
        {"a medio escribir", kFechaCese, "", "01/01/2024", "12/0_/____", "01/01/2020", true, {F}},
        {"inicio igual al cese",
         kFechaInicio,
         "",
         "10/05/2024",
         "10/05/2024",
         "01/01/2020",
         true,
         {C}},
        {"inicio un dia antes del cese",
         kFechaInicio,
         "",
         "09/05/2024",
         "10/05/2024",
         "01/01/2020",
         false,
         {}},
        {"cese antes del inicio",
         kFechaCese,
         "",
         "10/05/2024",
         "09/05/2024",
         "01/01/2020",
         true,
         {C}},
        {"cese vaciado", kFechaCese, "", "10/05/2024", "", "01/01/2020", false, {}},
        {"inicio igual al de actividades",
         kFechaInicio,
         "",
         "01/01/2020",
         "",
         "01/01/2020",
         false,
         {}},
        {"inicio un dia antes del de actividades",
         kFechaInicio,
         "",
         "31/12/2019",
         "",
         "01/01/2020",
         true,
         {I}},
        {"dos mensajes en orden",
         kFechaInicio,
         "",
         "31/12/2019",
         "01/12/2019",
         "01/01/2020",
         true,
         {C, I}},
        {"hoy mas 60", kFechaInicio, "", "11/08/2024", "", "01/01/2020", false, {}},
        {"hoy mas 61", kFechaInicio, "", "12/08/2024", "", "01/01/2020", true, {D}},
        {"cese ilegible salta el resto",
         kFechaInicio,
         "",
         "31/12/2019",
         "99/99/9999",
         "01/01/2020",
         false,
         {}},
        {"inicio de actividades a medias",
         kFechaInicio,
         "",
         "31/12/2019",
         "",
         "01/0_/____",
         false,
         {}},
        {"unidades 0", kUnidades, "0", "", "", "", false, {}},
        {"unidades 100000", kUnidades, "100000", "", "", "", false, {}},
        {"unidades vacias", kUnidades, "  ", "", "", "", false, {}},
        {"unidades -1", kUnidades, "-1", "", "", "", true, {}},
        {"unidades 100001", kUnidades, "100001", "", "", "", true, {}},
        {"unidades sin numero", kUnidades, "-", "", "", "", true, {}},
    };
    for (const CasoRegla& c : casos) {
        // kHoy goes in as the last field, so the 60-day rule is measured from 12/06/2024.
        const EdicionActividad e{c.columna,
                                 QString::fromUtf8(c.unidades),
                                 QString::fromUtf8(c.inicio),
                                 QString::fromUtf8(c.cese),
                                 QString::fromUtf8(c.fechaIni),
                                 kHoy};
        Resultado esperado;
        // Each expected message becomes an Error in avisos. The comparison is exact, so the order
        // of messages and the volver flag both matter.
        for (const QString& m : c.mensajes) esperado.avisos.push_back(Error(m));
        esperado.volver = c.cancelar;
        EXPECT_EQ(ReglasCeldaActividad(e), esperado) << c.nombre;
    }
}

// An all-marker mask and an empty text both count as having no start of activities. The rejection
// names the "txtFechaIni" widget so the form can send the user there.
TEST(ActividadesReglas, SinInicioDeActividadesMandaACargarlo) {
    for (const char* vacio : {"__/__/____", ""}) {
        EXPECT_EQ(
            ReglasCeldaActividad({kFechaInicio,
                                  {},
                                  QStringLiteral("01/03/2024"),
                                  {},
                                  QString::fromUtf8(vacio),
                                  kHoy}),
            Rechazo(Error(QStringLiteral("Debe cargar primero fecha de inicio de Actividades")),
                    kSinSolapa, QStringLiteral("txtFechaIni")))
            << vacio;
    }
}

// Cells are {row, column}. Enter steps through columns 1 to 4 and then to column 1 of the next
// row. On the last row, column 4 wraps to column 1 of that same row, and a column past 4 behaves
// the same way. For example, from {0,4} with 3 rows Enter goes to {1,1}; from {2,4} it stays on
// row 2 at {2,1}; and {0,0} goes to {0,1}.
TEST(ActividadesReglas, EnterRecorreLasCeldas) {
    const struct {
        Celda desde;
        int filas;
        Celda hacia;
    } casos[] = {
        {{0, 1}, 3, {0, 2}}, {{0, 2}, 3, {0, 3}}, {{0, 3}, 3, {0, 4}}, {{0, 4}, 3, {1, 1}},
        {{2, 4}, 3, {2, 1}}, {{1, 5}, 3, {2, 1}}, {{0, 0}, 1, {0, 1}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SiguienteCeldaEnter(c.desde, c.filas), c.hacia)
            << c.desde.fila << "," << c.desde.columna;
}

// Fills only the code and dates; units and exento keep the FilaActividad defaults, which the
// storage test shows end up stored as NULL and 0.
FilaActividad fila(const char* codigo, const char* inicio, const char* cese = "") {
    FilaActividad f;
    f.codigo = QString::fromLatin1(codigo);
    f.fechaInicio = QString::fromLatin1(inicio);
    f.fechaCese = QString::fromLatin1(cese);
    return f;
}

// The rejection carries the index of the first failing row. In the first call row 1 has no start
// date; in the second, row 1 has an impossible 31 February. So row order decides which row is
// reported, and that row's fault decides the message.
TEST(ActividadesValidacion, FechaDeInicioDeCadaFilaYAlMenosUna) {
    EXPECT_EQ(ValidarFilasActividades(
                  {fila("011111", "01/01/2024"), fila("011112", ""), fila("011121", "31/02/2024")}),
              Rechazo(Error(QStringLiteral("Debe ingresar la fechas de inicio de actividades")),
                      kSinSolapa, {}, 1));
    EXPECT_EQ(ValidarFilasActividades(
                  {fila("011111", "01/01/2024"), fila("011121", "31/02/2024"), fila("011112", "")}),
              Rechazo(Error(QStringLiteral("Debe ingresar una fecha válida")), kSinSolapa, {}, 1));
    // A date made only of mask markers counts as missing, reported for row 0.
    EXPECT_EQ(ValidarFilasActividades({fila("011111", "__/__/____")}),
              Rechazo(Error(QStringLiteral("Debe ingresar la fechas de inicio de actividades")),
                      kSinSolapa, {}, 0));
    // An empty list is refused with its own message and no row index.
    EXPECT_EQ(ValidarFilasActividades({}),
              Rechazo(Error(QStringLiteral("Debe ingresar las actividades"))));
    EXPECT_EQ(ValidarFilasActividades({fila("011111", "01/01/2024", "02/01/2024")}), Aprobado());
}

// ---- storage ---------------------------------------------------------------------------------

class ActividadesBase : public test::BaseTemporal {
  protected:
    // One stored row as the database holds it. Valor is compared against std::monostate for NULL,
    // std::int64_t for integers and QString for text, so the tests check the stored type as well
    // as the value.
    struct Guardada {
        QString codigo;
        Valor unidades, inicio, cese, exento;
    };
    // Reads the CUIT's rows straight from CP01_Actividades in code order, bypassing
    // LeerActividades, so the stored form (ISO dates, NULLs, 0/1 flags) stays visible.
    std::vector<Guardada> guardadas(const QString& cuit) {
        Statement st = db().prepare(
            "SELECT Id_actividad, Unidades, FechaInicio, FechaCese, Exento FROM CP01_Actividades "
            "WHERE Cuit = ?1 ORDER BY Id_actividad");
        st.bind(1, cuit);
        std::vector<Guardada> out;
        while (st.step())
            out.push_back({st.text(0), st.valor(1), st.valor(2), st.valor(3), st.valor(4)});
        return out;
    }
};

// The second write for kCuit replaces both earlier rows, so 011112 and 999999 disappear, while the
// other CUIT's single row survives. Units " 25 " are stored as the integer 25, empty units and end
// dates as NULL, dates as yyyy-MM-dd, and exento as 0 or 1.
TEST_F(ActividadesBase, GuardarReemplazaLasDelCuitYLeerLasDevuelve) {
    const QString otro = QStringLiteral("30-11111111-1");
    {
        Transaction t(db());
        EscribirActividades(db(), otro, {fila("011111", "01/01/2020")});
        EscribirActividades(db(), kCuit,
                            {fila("011112", "01/01/2020"), fila("999999", "01/01/2020")});
        t.commit();
    }
    FilaActividad maiz = fila("011121", "15/03/2021", "31/12/2023");
    maiz.unidades = QStringLiteral(" 25 ");
    maiz.exento = true;
    {
        Transaction t(db());
        EscribirActividades(db(), kCuit, {maiz, fila("011111", "02/01/2020")});
        t.commit();
    }

    const auto filas = guardadas(kCuit);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].codigo, QStringLiteral("011111"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(filas[0].unidades));
    EXPECT_EQ(filas[0].inicio, Valor(QStringLiteral("2020-01-02")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(filas[0].cese));
    EXPECT_EQ(filas[0].exento, Valor(std::int64_t(0)));
    EXPECT_EQ(filas[1].unidades, Valor(std::int64_t(25)));
    EXPECT_EQ(filas[1].inicio, Valor(QStringLiteral("2021-03-15")));
    EXPECT_EQ(filas[1].cese, Valor(QStringLiteral("2023-12-31")));
    EXPECT_EQ(filas[1].exento, Valor(std::int64_t(1)));
    EXPECT_EQ(guardadas(otro).size(), 1u);

    // Read back by code, with the nomenclature's description; dates typed-style again.
    const auto leidas = LeerActividades(db(), kCuit);
    // LeerActividades returns rows in code order with the nomenclature description joined in,
    // dates back as dd/MM/yyyy, and a NULL unit as an empty string.
    ASSERT_EQ(leidas.size(), 2u);
    EXPECT_EQ(leidas[0].denominacion, QStringLiteral("Cultivo de arroz"));
    EXPECT_EQ(leidas[0].fechaInicio, QStringLiteral("02/01/2020"));
    EXPECT_EQ(leidas[0].unidades, QString());
    EXPECT_EQ(leidas[1].codigo, QStringLiteral("011121"));
    EXPECT_EQ(leidas[1].denominacion, QStringLiteral("Cultivo de maíz"));
    EXPECT_EQ(leidas[1].unidades, QStringLiteral("25"));
    EXPECT_EQ(leidas[1].fechaCese, QStringLiteral("31/12/2023"));
    EXPECT_TRUE(leidas[1].exento);
}

// A code absent from the nomenclature is stored but left out when reading, so 999999 is written
// yet only 011111 comes back.
TEST_F(ActividadesBase, UnaCodigoFueraDeLaNomenclaturaNoSeMuestra) {
    {
        Transaction t(db());
        EscribirActividades(db(), kCuit,
                            {fila("999999", "01/01/2020"), fila("011111", "01/01/2020")});
        t.commit();
    }
    const auto leidas = LeerActividades(db(), kCuit);
    ASSERT_EQ(leidas.size(), 1u);
    EXPECT_EQ(leidas[0].codigo, QStringLiteral("011111"));
}

// The second transaction ends without commit. Its whole replacement is undone, including the
// removal of the already committed 011111 row, which therefore remains.
TEST_F(ActividadesBase, GuardarSinConfirmarNoDejaNada) {
    {
        Transaction t(db());
        EscribirActividades(db(), kCuit, {fila("011111", "01/01/2020")});
        t.commit();
    }
    {
        Transaction t(db());
        EscribirActividades(db(), kCuit,
                            {fila("011112", "01/01/2020"), fila("011121", "01/01/2020")});
        // no commit: the caller's failure later in the save rolls everything back
    }
    const auto filas = guardadas(kCuit);
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].codigo, QStringLiteral("011111"));
}

// ---- the grid on a form ----------------------------------------------------------------------

// The activities tab as both CP01 forms lay it out.
struct FormularioPrueba {
    // ventana is the only owner: the tab widget is its child, and the date box, grid and buttons
    // are reparented into its tabs. Destroying the form therefore destroys them all.
    QWidget ventana;
    QTabWidget* SSTab1 = new QTabWidget(&ventana);
    MaskedEdit* txtFechaIni = new MaskedEdit(QStringLiteral("99/99/9999"));
    Grilla* grilla = new Grilla;
    QPushButton* agregar = new QPushButton;
    QPushButton* borrar = new QPushButton;
    // Created in the constructor once the grid, buttons and date box are in place, with the window
    // as its parent.
    GrillaActividades* act;

    // origen picks the form kind (kJuridica by default); the column test shows it changes the
    // first column's width. Five tabs are added, with the date box on the second and the grid and
    // buttons on the fifth. The tests expect these positions to match cp01::kInfComplementaria and
    // cp01::kActividades.
    explicit FormularioPrueba(short origen = GrillaActividades::kJuridica) {
        for (const char* t : {"Personas Jurídicas", "Inf. Complementaria", "Domicilio Fiscal",
                              "Comercio", "Actividades"})
            SSTab1->addTab(new QWidget, QString::fromUtf8(t));
        txtFechaIni->setObjectName(QStringLiteral("txtFechaIni"));
        txtFechaIni->setParent(SSTab1->widget(1));
        QWidget* tab4 = SSTab1->widget(4);
        grilla->setParent(tab4);
        agregar->setParent(tab4);
        borrar->setParent(tab4);
        grilla->setGeometry(0, 0, 600, 300);
        agregar->move(0, 310);
        borrar->move(200, 310);
        act = new GrillaActividades(grilla, agregar, borrar, txtFechaIni, origen, &ventana);
        ventana.resize(700, 400);
        ventana.show();
        // Gives the grid a start of activities of 01/01/2020 to compare typed start dates against.
        txtFechaIni->setText(QStringLiteral("01/01/2020"));
        SSTab1->setCurrentIndex(cp01::kActividades);
        // Runs pending events so the show, geometry and tab change take effect before a test
        // starts typing.
        procesarEventos();
    }

    // Appends n rows with consecutive codes 011111, 011112 and so on and "Actividad <number>"
    // descriptions; only the code and description cells are filled.
    void agregarFilas(int n) {
        for (int i = 0; i < n; ++i)
            grilla->agregarFila({QStringLiteral("0%1").arg(11111 + i),
                                 QStringLiteral("Actividad %1").arg(11111 + i)});
        procesarEventos();
    }
    // The current cell as {row, column}, so it can be compared with Celda values.
    Celda actual() const { return {grilla->filaActual(), grilla->columnaActual()}; }
};

class ActividadesGrilla : public test::BaseTemporal {
  protected:
    // Pins the clock at kHoy so the grid's 60-day rule gives the same boundary as the rule tests.
    test::FixedClock reloj{kHoy};
};

// Under kFisica the first column is 2090 wide and under kJuridica 1429. Code and description are
// locked, and Exento is a checkbox column.
TEST_F(ActividadesGrilla, ColumnasYBotones) {
    FormularioPrueba f(GrillaActividades::kFisica);
    EXPECT_EQ(f.grilla->objectName(), QStringLiteral("SSDBGrid1"));
    EXPECT_EQ(f.agregar->text(), QStringLiteral("&Agregar Actividad"));
    EXPECT_EQ(f.borrar->text(), QStringLiteral("&Borrar Actividad"));
    const QStringList titulos{"Actividad",    "Denominación", "Unidades",
                              "Fecha Inicio", "Fecha Cese",   "Exento"};
    ASSERT_EQ(f.grilla->cantidadColumnas(), 6);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(f.grilla->columna(c).titulo, titulos[c]);
    EXPECT_TRUE(f.grilla->columna(kActividad).bloqueada);
    EXPECT_TRUE(f.grilla->columna(kDenominacion).bloqueada);
    EXPECT_EQ(f.grilla->columna(kActividad).ancho, 2090);
    EXPECT_TRUE(f.grilla->columna(kExento).casilla);
    EXPECT_EQ(FormularioPrueba(GrillaActividades::kJuridica).grilla->columna(0).ancho, 1429);
}

// Digits typed into the masked cell become a dd/MM/yyyy date. A refused date shows a critical
// message with no title, clears the cell and keeps it current; an accepted one moves to the next
// column. Units above 100000 are cleared with no message, and accepted units move on to the
// start-date column.
TEST_F(ActividadesGrilla, FechaTecleadaPasaPorLasReglas) {
    FormularioPrueba f;
    f.agregarFilas(2);

    escribirCelda(f.grilla, 0, kFechaInicio, QStringLiteral("12082024"));  // today + 61
    EXPECT_EQ(
        dialogs().mensajes(),
        QStringList{QStringLiteral("La fecha no debe superar los 60 día de la fecha de hoy")});
    EXPECT_EQ(dialogs().preguntas().at(0).icono, Icono::Critico);
    EXPECT_FALSE(dialogs().preguntas().at(0).titulo.has_value());
    EXPECT_EQ(f.grilla->valor(0, kFechaInicio), QString());
    EXPECT_EQ(f.actual(), (Celda{0, kFechaInicio}));  // stays on the refused cell

    dialogs().limpiar();
    escribirCelda(f.grilla, 0, kFechaInicio, QStringLiteral("11082024"));  // today + 60
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    EXPECT_EQ(f.grilla->valor(0, kFechaInicio), QStringLiteral("11/08/2024"));
    EXPECT_EQ(f.actual(), (Celda{0, kFechaCese}));

    escribirCelda(f.grilla, 0, kFechaCese, QStringLiteral("13"));  // partly typed
    EXPECT_EQ(dialogs().mensajes(), QStringList{QStringLiteral("Debe ingresar una fecha válida")});
    EXPECT_EQ(f.grilla->valor(0, kFechaCese), QString());

    dialogs().limpiar();
    escribirCelda(f.grilla, 1, kUnidades, QStringLiteral("100001"));
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    EXPECT_EQ(f.grilla->valor(1, kUnidades), QString());
    escribirCelda(f.grilla, 1, kUnidades, QStringLiteral("100000"));
    EXPECT_EQ(f.grilla->valor(1, kUnidades), QStringLiteral("100000"));
    EXPECT_EQ(f.actual(), (Celda{1, kFechaInicio}));
}

// With the start-of-activities box emptied, typing a start date clears it again, switches to the
// tab holding that box and gives the box focus.
TEST_F(ActividadesGrilla, SinInicioDeActividadesVaASuSolapa) {
    FormularioPrueba f;
    f.agregarFilas(1);
    f.txtFechaIni->setText(QString());
    escribirCelda(f.grilla, 0, kFechaInicio, QStringLiteral("01032024"));
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{QStringLiteral("Debe cargar primero fecha de inicio de Actividades")});
    EXPECT_EQ(f.SSTab1->currentIndex(), cp01::kInfComplementaria);
    EXPECT_EQ(QApplication::focusWidget(), f.txtFechaIni);
    EXPECT_EQ(f.grilla->valor(0, kFechaInicio), QString());
}

// Eight Enter presses from row 0's description cell walk columns 1 to 4 of both rows. On the last
// row, Enter wraps to its column 1 instead of adding a row. On an empty grid, typing and Enter add
// no row and show no message.
TEST_F(ActividadesGrilla, EnterCaminaLasCeldasYNadaEmpiezaUnaFila) {
    FormularioPrueba f;
    f.agregarFilas(2);
    f.grilla->setFocus();
    f.grilla->setFilaActual(0);
    f.grilla->setColumnaActual(kDenominacion);
    const Celda esperadas[] = {{0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 1}};
    for (const Celda& e : esperadas) {
        QTest::keyClick(f.grilla, Qt::Key_Return);
        EXPECT_EQ(f.actual(), e);
    }
    EXPECT_EQ(f.grilla->cantidadFilas(), 2);

    FormularioPrueba vacia;
    vacia.grilla->setFocus();
    QTest::keyClicks(vacia.grilla, QStringLiteral("12"));
    QTest::keyClick(vacia.grilla, Qt::Key_Return);
    EXPECT_EQ(vacia.grilla->cantidadFilas(), 0);
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
}

// Closes whatever modal window opens next and says whether one did.
std::shared_ptr<bool> cerrarSiSeAbre() {
    // The flag is shared with the timer lambda so it outlives this function. The zero-delay single
    // shot fires on the next event-loop pass and closes only whatever is modal at that moment, so
    // it must be armed just before the action that might open one.
    auto abierta = std::make_shared<bool>(false);
    QTimer::singleShot(0, [abierta] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            *abierta = true;
            w->close();
        }
    });
    return abierta;
}

// With ten rows, Agregar opens no picker and adds nothing. With nine, it opens the ModifAct
// singleton with the grid's origin as FormOrigen and appends the chosen code with its nomenclature
// description, leaving units and dates empty and Exento "0".
TEST_F(ActividadesGrilla, AgregarHastaDiezFilas) {
    FormularioPrueba f;
    f.agregarFilas(10);
    const auto abierta = cerrarSiSeAbre();
    QTest::mouseClick(f.agregar, Qt::LeftButton);
    procesarEventos();
    EXPECT_FALSE(*abierta);
    EXPECT_EQ(f.grilla->cantidadFilas(), 10);

    FormularioPrueba nueve(GrillaActividades::kFisica);
    nueve.agregarFilas(9);
    // Runs inside the open picker: typing a full code and pressing Enter chooses it.
    test::alAbrirModal([](QWidget* w) {
        EXPECT_EQ(w, &ModifAct::instancia());
        auto* busqueda = test::hijo<QLineEdit>(w, QStringLiteral("MiActividad"));
        QTest::keyClicks(busqueda, QStringLiteral("011121"));
        QTest::keyClick(busqueda, Qt::Key_Return);
    });
    QTest::mouseClick(nueve.agregar, Qt::LeftButton);
    EXPECT_EQ(ModifAct::instancia().FormOrigen, GrillaActividades::kFisica);
    ASSERT_EQ(nueve.grilla->cantidadFilas(), 10);
    EXPECT_EQ(nueve.grilla->valor(9, kActividad), QStringLiteral("011121"));
    EXPECT_EQ(nueve.grilla->valor(9, kDenominacion), QStringLiteral("Cultivo de maíz"));
    for (int c : {kUnidades, kFechaInicio, kFechaCese})
        EXPECT_EQ(nueve.grilla->valor(9, c), QString()) << c;
    EXPECT_EQ(nueve.grilla->texto(9, kExento), QStringLiteral("0"));
}

// Borrar with no rows asks nothing. With rows, it removes the current row without any
// confirmation, so the rows below move up and 011113 becomes row 1.
TEST_F(ActividadesGrilla, BorrarQuitaLaFilaActualYCallaSinFilas) {
    FormularioPrueba f;
    QTest::mouseClick(f.borrar, Qt::LeftButton);
    EXPECT_TRUE(dialogs().preguntas().empty());

    f.agregarFilas(3);
    f.grilla->setFilaActual(1);
    QTest::mouseClick(f.borrar, Qt::LeftButton);
    ASSERT_EQ(f.grilla->cantidadFilas(), 2);
    EXPECT_EQ(f.grilla->valor(0, kActividad), QStringLiteral("011111"));
    EXPECT_EQ(f.grilla->valor(1, kActividad), QStringLiteral("011113"));
    EXPECT_TRUE(dialogs().preguntas().empty());
}

// The rows are written with 011121 first, yet the grid shows 011111 first, so loading orders by
// code. Loading a second time replaces the rows rather than appending.
TEST_F(ActividadesGrilla, CargaValidaYGuardaDesdeLaGrilla) {
    {
        Transaction t(db());
        FilaActividad arroz = fila("011111", "01/02/2020", "01/02/2021");
        arroz.exento = true;
        arroz.unidades = QStringLiteral("3");
        EscribirActividades(db(), kCuit, {fila("011121", "01/01/2020"), arroz});
        t.commit();
    }
    FormularioPrueba f;
    f.act->CargarActividades(db(), kCuit);
    f.act->CargarActividades(db(), kCuit);  // a second load does not pile rows up
    procesarEventos();
    ASSERT_EQ(f.grilla->cantidadFilas(), 2);
    EXPECT_EQ(f.grilla->valor(0, kActividad), QStringLiteral("011111"));
    EXPECT_EQ(f.grilla->valor(0, kUnidades), QStringLiteral("3"));
    EXPECT_EQ(f.grilla->valor(0, kFechaCese), QStringLiteral("01/02/2021"));
    EXPECT_EQ(f.grilla->texto(0, kExento), QStringLiteral("1"));
    EXPECT_TRUE(ValidarFilasActividades(f.act->filas()).ok());

    // (The form makes the failing row current: FormulariosCP01.GrillaSinFechaDeInicioAlGuardar.)
    f.grilla->agregarFila({"011112", "Cultivo de trigo"});
    // The added row has no start date, so validation points at its index, 2.
    EXPECT_EQ(ValidarFilasActividades(f.act->filas()),
              Rechazo(Error(QStringLiteral("Debe ingresar la fechas de inicio de actividades")),
                      kSinSolapa, {}, 2));

    // Once row 2 has a date and row 0 (011111) is deleted, two valid rows remain.
    // GuardarActividades writes them inside the caller's transaction, and they read back in code
    // order.
    f.grilla->setValor(2, kFechaInicio, QStringLiteral("05/05/2022"));
    f.grilla->setFilaActual(0);
    QTest::mouseClick(f.borrar, Qt::LeftButton);
    {
        Transaction t(db());
        f.act->GuardarActividades(db(), kCuit);
        t.commit();
    }
    const auto leidas = LeerActividades(db(), kCuit);
    ASSERT_EQ(leidas.size(), 2u);
    EXPECT_EQ(leidas[0].codigo, QStringLiteral("011112"));
    EXPECT_EQ(leidas[0].fechaInicio, QStringLiteral("05/05/2022"));
    EXPECT_EQ(leidas[1].codigo, QStringLiteral("011121"));
}

}  // namespace
}  // namespace orve
