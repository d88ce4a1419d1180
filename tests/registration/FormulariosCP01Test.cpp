// The two CP01 registration forms driven through their widgets against a seeded database.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "datos/Seleccion.h"
#include "db/Columnas.h"
#include "db/Semilla.h"
#include "registration/AbrirCP01.h"
#include "registration/BaseCP01.h"
#include "registration/Frm_CP01_Fisica.h"
#include "registration/Frm_CP01_Juridica.h"
#include "support/AbridorDeAyuda.h"
#include "support/ContribuyenteDePrueba.h"
#include "support/Drivers.h"
#include "support/FixedClock.h"
#include "support/Harness.h"
#include "widgets/Grilla.h"
#include "widgets/LeaveChecks.h"
#include "widgets/MaskedEdit.h"

namespace orve {
namespace {

using test::escribir;
using test::foco;
using test::hijo;
using test::nombreFoco;
using test::procesarEventos;
using test::tecla;
using test::teclear;
using test::textoDe;

// Fixture for driving either CP01 form through its widgets. It puts taxpayers into CMD, opens
// forms on them, and reads back what a save left in Form_Cp01 and CP01_Actividades. It also works
// the activities picker and the grid's cells as a user would. Each test starts from BaseCP01's
// reset shared state, with the clock fixed at 12/06/2024, which the date rules below measure
// against.
class FormulariosCP01 : public test::BaseCP01 {
  protected:
    // Every taxpayer gets the same address "SAN MARTIN 100" and phone "155123456". Several tests
    // expect exactly these in txtDomFisc1, txtNumTel1 and the saved columns, so changing them here
    // changes those expectations.
    std::int32_t contribuyente(const QString& nombre, const QString& cuit) {
        db().prepare(
                "INSERT INTO CMD (CMD_Contribuyente, CMD_Domicilio, CMD_Te, CMD_NumRef) "
                "VALUES (?1, 'SAN MARTIN 100', '155123456', ?2)")
            .bindAll(nombre, cuit)
            .run();
        // The new CMD row's id, narrowed to the 32-bit width that abrir and EstablecerSeleccion
        // are given.
        return std::int32_t(db().lastInsertId());
    }

    // The tests pass tipoCuit 20 for a natural person and 30 for a legal entity. They pass alta 1
    // for a registration not yet stored and 0 to reopen a stored one.
    template <typename Form>
    std::unique_ptr<Form> abrir(std::int32_t id, std::int16_t tipoCuit, std::int16_t alta) {
        // The selection is established before the form is built, so the form finds the taxpayer
        // already chosen when it loads.
        EstablecerSeleccion(id, tipoCuit, alta);
        auto f = std::make_unique<Form>();
        // Shown modelessly rather than through exec, so the test keeps control and can click and
        // type into it.
        f->show();
        orve::test::activar(f.get());
        // EXPECT rather than ASSERT: gtest's fatal assertions only work in functions returning
        // void, and this one returns the form.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        return f;
    }

    // A taxpayer's registration row as the database holds it, column by column.
    Valor columna(std::int32_t id, const char* nombre) {
        // A column name cannot be a bound parameter, so it is spliced in and quoted as an
        // identifier; only the taxpayer id is bound. The result is the raw Valor, so Null, text
        // and integer stay distinguishable through esNulo and comoTexto.
        Statement st = db().prepare(QStringLiteral("SELECT \"%1\" FROM Form_Cp01 WHERE Cmd_ID = ?1")
                                        .arg(QString::fromUtf8(nombre)));
        st.bind(1, std::int64_t(id));
        // With no registration row for the id this expectation fails, which is how a test notices
        // the row is missing.
        EXPECT_TRUE(st.step());
        return st.valor(0);
    }
    // Counts every row in Form_Cp01, whatever its taxpayer. Tests use 0 for "nothing was stored"
    // and 1 for "the save updated rather than added".
    int filasCP01() {
        Statement st = db().prepare("SELECT COUNT(*) FROM Form_Cp01");
        st.step();
        return int(st.integer(0));
    }
    // Returns each activity of one CUIT as "code|units|start|cease|exempt", ordered by code so the
    // comparison does not depend on insertion order.
    QStringList actividades(const QString& cuit) {
        Statement st = db().prepare(
            "SELECT Id_actividad, Unidades, FechaInicio, FechaCese, Exento FROM CP01_Actividades "
            "WHERE Cuit = ?1 ORDER BY Id_actividad");
        st.bind(1, cuit);
        // Only units and the two dates go through celda and turn Null into "NULL". Code and Exento
        // are read as plain text, so a Null Exento comes out empty. For example, a row inserted
        // with only Cuit, Id_actividad and FechaInicio '2019-01-01' reads
        // "011111|NULL|2019-01-01|NULL|".
        const auto celda = [&st](int i) {
            return st.isNull(i) ? QStringLiteral("NULL") : st.text(i);
        };
        QStringList filas;
        while (st.step())
            filas << QStringList{st.text(0), celda(1), celda(2), celda(3), st.text(4)}.join('|');
        return filas;
    }

    // Adds an activity through "&Agregar Actividad" and the picker, then types its start date.
    static void agregarActividad(FormCP01Base* form, const QString& codigo, const QString& inicio) {
        // Brings forward tab 4, the tab holding the activities grid, before clicking its button.
        form->SSTab1->setCurrentIndex(4);
        // The picker opens modally and the click below blocks inside it, so the reaction has to be
        // registered first. It filters by the code, takes the first row of the filtered list and
        // confirms, so the code must be the list's first match.
        test::alAbrirModal([codigo](QWidget* picker) {
            QTest::keyClicks(hijo<QLineEdit>(picker, QStringLiteral("MiActividad")), codigo);
            hijo<Grilla>(picker, QStringLiteral("Lvlist"))->setFilaActual(0);
            QTest::mouseClick(hijo<QPushButton>(picker, QStringLiteral("Command1")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(form->cmdAgreAct, Qt::LeftButton);
        // The offscreen platform has no window manager to give the form its activation back.
        orve::test::activar(form);
        Grilla* g = form->SSDBGrid1;
        // The date goes into the last row, the one the picker just added. An empty `inicio` leaves
        // that row without a start date, which the missing-start tests rely on.
        g->setValor(g->cantidadFilas() - 1, actividades::kFechaInicio, inicio);
    }

    // Opens the grid's cell (fila, col) by typing into it, as the user would; the cell stays open.
    static void teclearEnCelda(Grilla* g, int fila, int col, const QString& texto) {
        // Current row and column are set before typing so the first key opens the intended cell.
        g->setFocus();
        g->setFilaActual(fila);
        g->setColumnaActual(col);
        // The first key goes to the grid itself, which opens the cell's editor with that
        // character. The rest go to whatever then has the focus, the open editor. The text must
        // therefore be non-empty and its first character Latin-1.
        QTest::keyClick(g, texto.at(0).toLatin1());
        QTest::keyClicks(QApplication::focusWidget(), texto.mid(1));
    }
    // Fills what a save requires, with no activity yet. The dates are typed as bare digits into
    // masked boxes, so "01022020" shows as 01/02/2020 and is stored as 2020-02-01.
    static void completarObligatorios(QWidget* form) {
        escribir(form, "txtIngBrut", QStringLiteral("12345679"));
        escribir(form, "txtFechaIni", QStringLiteral("01022020"));
        escribir(form, "txtNumDomFisc", QStringLiteral("100"));
        escribir(form, "txtCodPost1", QStringLiteral("5000"));
        escribir(form, "txtLocalidad1", QStringLiteral("CAPITAL"));
        // "Copiar del Fiscal" copies the fiscal address block into the commercial one; tests later
        // read the copied phone and address.
        QTest::mouseClick(hijo<QPushButton>(form, QStringLiteral("cmdCopiar")), Qt::LeftButton);
    }
};

// A Null column comes back as the empty monostate alternative of Valor.
bool esNulo(const Valor& v) {
    return std::holds_alternative<std::monostate>(v);
}
// Text is returned as stored and integers in decimal; anything else, Null included, reads "NULL".
// This keeps a stored empty string ("") apart from Null ("NULL") in the expected tables.
QString comoTexto(const Valor& v) {
    if (auto* t = std::get_if<QString>(&v)) return *t;
    if (auto* n = std::get_if<std::int64_t>(&v)) return QString::number(*n);
    return QStringLiteral("NULL");
}

// "&Ayuda" opens the guide at the registration's section, on either form, and the form stays.
TEST_F(FormulariosCP01, AyudaAbreLaGuiaEnLaInscripcion) {
    const auto id = contribuyente(QStringLiteral("PEREZ JUAN"), QStringLiteral("20-12345678-6"));
    // String-literal concatenation places the expected page under the test binaries' directory,
    // known at build time.
    const QString pagina = QStringLiteral(ORVE_TEST_BIN_DIR "/guia/seccion-cp01.html");
    {
        // Scoped so the first recorder is gone before the second starts. The second recorder then
        // holds only the legal-entity form's page and can be compared to a one-element list.
        test::AbridorDeAyuda abridor;
        auto f = abrir<Frm_CP01_Fisica>(id, 20, 1);
        QTest::mouseClick(f->Com_Help, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(abridor.abiertas, QList<QUrl>{QUrl::fromLocalFile(pagina)});
        f->close();
    }
    test::AbridorDeAyuda abridor;
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    QTest::mouseClick(f->Com_Help, Qt::LeftButton);
    EXPECT_EQ(abridor.abiertas, QList<QUrl>{QUrl::fromLocalFile(pagina)});
    // Opening the help shows no message box on the second form.
    EXPECT_TRUE(dialogs().preguntas().empty());
}

TEST_F(FormulariosCP01, PersonaFisicaSeRegistraReabreYCambia) {
    const auto id = contribuyente(QStringLiteral("PEREZ JUAN"), QStringLiteral("20-12345678-6"));
    auto f = abrir<Frm_CP01_Fisica>(id, 20, 1);
    // The natural person's title ends in a space; the legal entity's (checked in the next test)
    // does not.
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Actualización de Datos "));
    EXPECT_EQ(f->SSTab1->currentIndex(), 0);
    EXPECT_EQ(f->SSTab1->tabText(0), QStringLiteral("Personas Físicas"));
    const struct {
        const char* caja;
        const char* valor;
    } iniciales[] = {{"cbTipoDoc", "DNI"},        {"cbSexo", "M"},
                     {"cbPais", "Argentina"},     {"cbEstadoCivil", "Casado"},
                     {"cbCondIva", "REG. GRAL."}, {"cbPcia1", "VALDORA"},
                     {"cbPcia", "VALDORA"},       {"txtCuit", "20-12345678-6"},
                     {"txtDNI", "12345678"},      {"txtDomFisc1", "SAN MARTIN 100"},
                     {"txtNumTel1", "155123456"}, {"txtApelNombre", "PEREZ JUAN"},
                     {"txtNumEmp", "1"},          {"txtFechaNac", "__/__/____"},
                     {"txtDiaMes", "__/__"}};
    // Each failure is tagged with the box's name, since the loop otherwise hides which box
    // differed.
    for (const auto& c : iniciales)
        EXPECT_EQ(textoDe(f.get(), c.caja), QString::fromUtf8(c.valor)) << c.caja;
    // The fiscal province is not choosable on this form, yet the saved row still gets VALDORA for
    // it.
    EXPECT_FALSE(f->cbPcia1->isEnabled());

    completarObligatorios(f.get());
    escribir(f.get(), "TxtCorreoElect1", QStringLiteral("juan@correo.com"));
    agregarActividad(f.get(), QStringLiteral("011111"), QStringLiteral("01/03/2020"));
    ASSERT_EQ(f->SSDBGrid1->cantidadFilas(), 1);
    // A successful save shows no message at all and closes the form as Accepted.
    QTest::mouseClick(f->Guardar, Qt::LeftButton);
    EXPECT_EQ(dialogs().mensajes(), QStringList());
    EXPECT_EQ(f->result(), QDialog::Accepted);

    // Column by column as stored. Dates typed as digits are stored ISO (01022020 becomes
    // 2020-02-01), while an untouched closing day/month is stored as its mask text "__/__". Empty
    // full dates are Null, an empty register number is "" but an empty year is Null, and the
    // e-mail lands in CP01_PerJur_Resp1_Domicilio.
    const struct {
        const char* columna;
        const char* valor;
    } guardados[] = {{col::CP01_Contribuyente, "PEREZ JUAN"},
                     {col::CP01_PerFis_TipoDoc, "DNI"},
                     {col::CP01_PerFis_NumDoc, "12345678"},
                     {col::CP01_PerFis_FhNacim, "NULL"},
                     {col::CP01_PerFis_Sexo, "M"},
                     {col::CP01_IngBrut, "12345679"},
                     {col::CP01_RegPubCom_Numero, ""},
                     {col::CP01_RegPubCom_Anio, "NULL"},
                     {col::CP01_RegPubCom_Fecha, "NULL"},
                     {col::CP01_RegPubCom_FechaCierre, "__/__"},
                     {col::CP01_NumEmp, "1"},
                     {col::CP01_PerJur_Resp1_Domicilio, "juan@correo.com"},
                     {col::CP01_DomFisc_Telefono, "155123456"},
                     {col::CP01_Activ_Telefono, "155123456"},
                     {col::CP01_Activ_Domicilio, "SAN MARTIN 100"},
                     {col::CP01_DomFisc_Provincia, "VALDORA"},
                     {col::CP01_Activ_FhInicio, "2020-02-01"},
                     {col::CP01_PerJur_Nat_Juridica, "NULL"},
                     {col::CP01_PerJur_FechaCreac, "NULL"}};
    for (const auto& g : guardados)
        EXPECT_EQ(comoTexto(columna(id, g.columna)), QString::fromUtf8(g.valor)) << g.columna;
    // The activity is stored with its start date in ISO form, no units, no cease and exempt 0.
    EXPECT_EQ(actividades(QStringLiteral("20-12345678-6")),
              QStringList{QStringLiteral("011111|NULL|2020-03-01|NULL|0")});

    // Reopened: the stored values come back; emptying the employees keeps the stored number.
    auto g = abrir<Frm_CP01_Fisica>(id, 20, 0);
    // Stored ISO dates come back in the boxes as dd/MM/yyyy.
    EXPECT_EQ(textoDe(g.get(), "txtFechaIni"), QStringLiteral("01/02/2020"));
    EXPECT_EQ(textoDe(g.get(), "TxtCorreoElect1"), QStringLiteral("juan@correo.com"));
    EXPECT_EQ(g->SSDBGrid1->valor(0, actividades::kFechaInicio), QStringLiteral("01/03/2020"));
    hijo<QLineEdit>(g.get(), QStringLiteral("txtNumEmp"))->clear();
    escribir(g.get(), "txtAnio", QStringLiteral("2001"));
    // Day and month are typed as "3112" and stored as the text "31/12" with its slash, not
    // converted like full dates.
    escribir(g.get(), "txtDiaMes", QStringLiteral("3112"));
    // A birth date typed 05111980 is stored as 1980-11-05.
    escribir(g.get(), "txtFechaNac", QStringLiteral("05111980"));
    QTest::mouseClick(g->Guardar, Qt::LeftButton);
    // On failure, the messages shown are printed so the reason can be read in the test log.
    EXPECT_EQ(g->result(), QDialog::Accepted) << dialogs().mensajes().join('\n').toStdString();
    // The second save of the same taxpayer updated its row instead of adding one.
    EXPECT_EQ(filasCP01(), 1);
    // The employees box was emptied, yet the stored 1 survives this form's save.
    EXPECT_EQ(comoTexto(columna(id, col::CP01_NumEmp)), QStringLiteral("1"));
    EXPECT_EQ(comoTexto(columna(id, col::CP01_RegPubCom_Anio)), QStringLiteral("2001"));
    EXPECT_EQ(comoTexto(columna(id, col::CP01_RegPubCom_FechaCierre)), QStringLiteral("31/12"));
    EXPECT_EQ(comoTexto(columna(id, col::CP01_PerFis_FhNacim)), QStringLiteral("1980-11-05"));

    // A stored closing day/month reopens as typed, and an emptied box shows "1" for the employees
    // only when the stored number is Null.
    auto h = abrir<Frm_CP01_Fisica>(id, 20, 0);
    EXPECT_EQ(textoDe(h.get(), "txtDiaMes"), QStringLiteral("31/12"));
    EXPECT_EQ(textoDe(h.get(), "txtNumEmp"), QStringLiteral("1"));
}

TEST_F(FormulariosCP01, PersonaJuridicaSeRegistraReabreYCambia) {
    // The pre-inserted activity 'X' belongs to this CUIT and stands outside the picker's list. It
    // lets the test show that a save replaces the whole list.
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    db().prepare("INSERT INTO CP01_Actividades (Cuit, Id_actividad) VALUES ('30-12345678-1', 'X')")
        .run();
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Actualización de Datos"));
    // On the legal-entity form the nature combo starts with no item chosen, and the creation date
    // shows its empty mask.
    EXPECT_EQ(textoDe(f.get(), "cbNatJurid"), QString());
    EXPECT_EQ(textoDe(f.get(), "txtFecCre"), QStringLiteral("__/__/____"));
    // At least two items are needed so that one Down press lands on a real nature.
    ASSERT_GT(f->cbNatJurid->count(), 1);
    EXPECT_EQ(hijo<QLineEdit>(f.get(), QStringLiteral("txtNomFant"))->maxLength(), 30);

    f->cbNatJurid->setFocus();
    QTest::keyClick(f->cbNatJurid, Qt::Key_Down);
    // The chosen text is read back rather than written into the test, so the test does not depend
    // on the seed's order.
    const QString naturaleza = f->cbNatJurid->currentText();
    EXPECT_FALSE(naturaleza.isEmpty());
    escribir(f.get(), "txtFecCre", QStringLiteral("10012020"));
    completarObligatorios(f.get());
    // On this form an emptied employees box is stored as Null (checked below), unlike the
    // natural-person form.
    hijo<QLineEdit>(f.get(), QStringLiteral("txtNumEmp"))->clear();
    f->cbPcia1->setCurrentIndex(0);
    agregarActividad(f.get(), QStringLiteral("011112"), QStringLiteral("01/03/2020"));
    QTest::mouseClick(f->Guardar, Qt::LeftButton);
    ASSERT_EQ(f->result(), QDialog::Accepted) << dialogs().mensajes().join('\n').toStdString();
    EXPECT_EQ(comoTexto(columna(id, col::CP01_PerJur_Nat_Juridica)), naturaleza);
    EXPECT_EQ(comoTexto(columna(id, col::CP01_PerJur_FechaCreac)), QStringLiteral("2020-01-10"));
    // Empty employees and the natural person's columns are stored Null for a legal entity.
    EXPECT_TRUE(esNulo(columna(id, col::CP01_NumEmp)));
    EXPECT_TRUE(esNulo(columna(id, col::CP01_Contribuyente)));
    EXPECT_TRUE(esNulo(columna(id, col::CP01_PerFis_TipoDoc)));
    EXPECT_EQ(comoTexto(columna(id, col::CP01_DomFisc_Provincia)), f->cbPcia1->itemText(0));
    // The whole list is rewritten: the old activity missing from the nomenclature is gone.
    EXPECT_EQ(actividades(QStringLiteral("30-12345678-1")),
              QStringList{QStringLiteral("011112|NULL|2020-03-01|NULL|0")});

    // Reopened: a Null number shows an empty box; emptied dates keep their stored values.
    auto g = abrir<Frm_CP01_Juridica>(id, 30, 0);
    // This form shows a stored Null employee count as an empty box.
    EXPECT_EQ(textoDe(g.get(), "txtNumEmp"), QString());
    EXPECT_EQ(textoDe(g.get(), "cbNatJurid"), naturaleza);
    EXPECT_EQ(textoDe(g.get(), "cbPcia"), QStringLiteral("VALDORA"));
    EXPECT_EQ(textoDe(g.get(), "txtFecCre"), QStringLiteral("10/01/2020"));
    // Emptying the creation date on reopening does not erase the stored date, as the next save
    // shows.
    g->txtFecCre->clear();
    escribir(g.get(), "txtNumEmp", QStringLiteral("25"));
    QTest::mouseClick(g->Guardar, Qt::LeftButton);
    ASSERT_EQ(g->result(), QDialog::Accepted) << dialogs().mensajes().join('\n').toStdString();
    EXPECT_EQ(comoTexto(columna(id, col::CP01_PerJur_FechaCreac)), QStringLiteral("2020-01-10"));
    EXPECT_EQ(comoTexto(columna(id, col::CP01_NumEmp)), QStringLiteral("25"));
    // Still one row: reopening and saving updated it.
    EXPECT_EQ(filasCP01(), 1);
}

// The taxpayer's phone and address are longer than their boxes: they are shown, copied and
// stored whole, and come back whole; only typing is held to the boxes' lengths.
TEST_F(FormulariosCP01, LosValoresPuestosPorElProgramaNoSeCortan) {
    const QString telefono = QStringLiteral("0381-4999999");
    // The address is padded with X to exactly 60 characters (the text is 54 long, so six X are
    // added), longer than the box allows for typing.
    const QString domicilio =
        QStringLiteral("AVENIDA PRESIDENTE NESTOR KIRCHNER 1234 - BARRIO NORTE")
            .leftJustified(60, QLatin1Char('X'));
    const auto id = contribuyente(QStringLiteral("PEREZ JUAN"), QStringLiteral("20-12345678-6"));
    db().prepare("UPDATE CMD SET CMD_Te = ?1, CMD_Domicilio = ?2 WHERE CMD_ID = ?3")
        .bindAll(telefono, domicilio, std::int64_t(id))
        .run();
    // The same checks run once per form, each time as a new registration.
    for (bool juridica : {false, true}) {
        SCOPED_TRACE(juridica ? "legal entity" : "natural person");
        // The first pass leaves a registration row behind; removing it makes the second form load
        // from CMD again rather than from that row.
        db().exec("DELETE FROM Form_Cp01");
        // Held through the common base, so the rest of the loop needs no branch per form.
        std::unique_ptr<FormCP01Base> f;
        if (juridica)
            f = abrir<Frm_CP01_Juridica>(id, 30, 1);
        else
            f = abrir<Frm_CP01_Fisica>(id, 20, 1);
        EXPECT_EQ(textoDe(f.get(), "txtNumTel1"), telefono);
        EXPECT_EQ(textoDe(f.get(), "txtDomFisc1"), domicilio);
        // Typing adds nothing to a value already longer than the box.
        escribir(f.get(), "txtNumTel1", QStringLiteral("5"));
        // A single typed character is refused because the value already exceeds the box's length.
        EXPECT_EQ(textoDe(f.get(), "txtNumTel1"), telefono);

        completarObligatorios(f.get());  // "Copiar del Fiscal" included
        EXPECT_EQ(textoDe(f.get(), "txtNumTel2"), telefono);
        EXPECT_EQ(textoDe(f.get(), "txtDomFisc2"), domicilio);
        // Only the legal-entity form gets a creation date before saving.
        if (juridica) escribir(f.get(), "txtFecCre", QStringLiteral("10012020"));
        agregarActividad(f.get(), QStringLiteral("011111"), QStringLiteral("01/03/2020"));
        QTest::mouseClick(f->Guardar, Qt::LeftButton);
        ASSERT_EQ(f->result(), QDialog::Accepted) << dialogs().mensajes().join('\n').toStdString();
        for (const char* c : {col::CP01_DomFisc_Telefono, col::CP01_Activ_Telefono})
            EXPECT_EQ(comoTexto(columna(id, c)), telefono) << c;
        for (const char* c : {col::CP01_DomFisc_Domicilio, col::CP01_Activ_Domicilio})
            EXPECT_EQ(comoTexto(columna(id, c)), domicilio) << c;

        // Loaded back from the registration, still whole.
        db().exec("UPDATE CMD SET CMD_Te = '', CMD_Domicilio = ''");
        std::unique_ptr<FormCP01Base> g;
        if (juridica)
            g = abrir<Frm_CP01_Juridica>(id, 30, 0);
        else
            g = abrir<Frm_CP01_Fisica>(id, 20, 0);
        EXPECT_EQ(textoDe(g.get(), "txtNumTel2"), telefono);
        EXPECT_EQ(textoDe(g.get(), "txtDomFisc2"), domicilio);
        EXPECT_EQ(textoDe(g.get(), "txtNumTel1"), telefono);
        // Puts CMD back, so the next pass, which starts as a new registration, again loads the
        // long values from the taxpayer.
        db().prepare("UPDATE CMD SET CMD_Te = ?1, CMD_Domicilio = ?2")
            .bindAll(telefono, domicilio)
            .run();
    }
}

TEST_F(FormulariosCP01, CargaDeUnaFilaConNulosYTextosFueraDeLista) {
    const auto id = contribuyente(QStringLiteral("PEREZ JUAN"), QStringLiteral("20-12345678-6"));
    // A row holding only a few columns, the rest Null. Its IVA condition is not in the combo's
    // list, its closing day/month is the empty mask text, its fiscal address is an empty string
    // and its document number is "999".
    db().prepare(
            "INSERT INTO Form_Cp01 (Cmd_ID, CP01_RegPubCom_CondIVA, "
            "CP01_RegPubCom_FechaCierre, CP01_DomFisc_Domicilio, CP01_PerFis_NumDoc) "
            "VALUES (?1, 'OTRA CONDICION', '__/__', '', '999')")
        .bind(1, std::int64_t(id))
        .run();
    auto f = abrir<Frm_CP01_Fisica>(id, 20, 0);
    EXPECT_EQ(textoDe(f.get(), "txtNumEmp"), QStringLiteral("1"));  // Null keeps the load's "1"
    // A Null document type shows the combo's first item.
    EXPECT_EQ(textoDe(f.get(), "cbTipoDoc"), QStringLiteral("DNI"));
    // A stored value outside the list is still shown as the combo's text.
    EXPECT_EQ(textoDe(f.get(), "cbCondIva"), QStringLiteral("OTRA CONDICION"));
    EXPECT_EQ(textoDe(f.get(), "txtDiaMes"), QStringLiteral("__/__"));
    EXPECT_EQ(textoDe(f.get(), "txtDomFisc1"), QString());  // stored empty beats the taxpayer's
    EXPECT_EQ(textoDe(f.get(), "txtDNI"), QStringLiteral("999"));
    // The name comes from the taxpayer, since the row has no value for it.
    EXPECT_EQ(textoDe(f.get(), "txtApelNombre"), QStringLiteral("PEREZ JUAN"));

    // The same row opened with the legal-entity form, whose handling of Null differs.
    auto g = abrir<Frm_CP01_Juridica>(id, 30, 0);
    EXPECT_EQ(textoDe(g.get(), "txtNumEmp"), QString());  // this form empties a Null box
    // A Null start of activities shows the empty mask.
    EXPECT_EQ(textoDe(g.get(), "txtFechaIni"), QStringLiteral("__/__/____"));
}

TEST_F(FormulariosCP01, GuardarFallidoDeshaceTodoYDejaElFormularioAbierto) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    // An activity already stored, so the test can see whether the failed save's rewrite of the
    // list was undone.
    db().prepare(
            "INSERT INTO CP01_Actividades (Cuit, Id_actividad, FechaInicio) "
            "VALUES ('30-12345678-1', '011111', '2019-01-01')")
        .run();
    // Every insert into the activities table aborts with this text. The form's row gets written
    // first and then has to be taken back, together with the deletion of the old activity.
    db().exec(
        "CREATE TRIGGER falla BEFORE INSERT ON CP01_Actividades "
        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END;");
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    completarObligatorios(f.get());
    agregarActividad(f.get(), QStringLiteral("011112"), QStringLiteral("01/03/2020"));
    QTest::mouseClick(f->Guardar, Qt::LeftButton);

    // The failure is shown once, in a single message box.
    ASSERT_EQ(dialogs().preguntas().size(), 1u);
    // The form's own text, then the database's description of the failure.
    EXPECT_TRUE(dialogs().ultimoMensaje().startsWith(QStringLiteral(
        "No se pudieron guardar los datos del CP01; no se guardó ningún cambio.\r\n")));
    EXPECT_TRUE(dialogs().ultimoMensaje().contains(QStringLiteral("disco lleno")));
    EXPECT_EQ(dialogs().preguntas()[0].icono, Icono::Critico);
    EXPECT_TRUE(f->isVisible());
    // No override cursor is left set after the failed save.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The registration row the save inserted before the failure is gone.
    EXPECT_EQ(filasCP01(), 0);
    // The old activity is still there with its empty Exento: the list's replacement was undone as
    // a whole.
    EXPECT_EQ(actividades(QStringLiteral("30-12345678-1")),
              QStringList{QStringLiteral("011111|NULL|2019-01-01|NULL|")});
    // What the user typed is still on screen for another try.
    EXPECT_EQ(textoDe(f.get(), "txtIngBrut"), QStringLiteral("12345679"));

    // Once the fault is gone the same form saves, as a new registration still.
    db().exec("DROP TRIGGER falla;");
    // Forgets the failure's message, so the check below sees only the second save's.
    dialogs().limpiar();
    QTest::mouseClick(f->Guardar, Qt::LeftButton);
    EXPECT_EQ(f->result(), QDialog::Accepted) << dialogs().mensajes().join('\n').toStdString();
    // The retry inserts the row the failed save could not keep.
    EXPECT_EQ(filasCP01(), 1);
}

// A registration deleted (by another instance, say) while its form was open: the save updates no
// row, which is a failure like any other. Nothing is stored, not even the activities, and the
// form stays open with everything typed.
TEST_F(FormulariosCP01, EditarUnaInscripcionBorradaMientrasTantoNoGuardaNada) {
    // The same scenario for each form; the CUIT type chooses which form opens below.
    const struct {
        const char* nombre;
        const char* cuit;
        std::int16_t tipoCuit;
    } casos[] = {{"PEREZ JUAN", "20-12345678-6", 20}, {"ACME SA", "30-12345678-1", 30}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuit);
        dialogs().limpiar();
        const QString cuit = QString::fromLatin1(c.cuit);
        const auto id = contribuyente(QString::fromLatin1(c.nombre), cuit);
        // A stored registration and one stored activity, so the form opens in reopening mode with
        // one grid row.
        db().prepare(
                "INSERT INTO Form_Cp01 (Cmd_ID, CP01_DomFisc_Domicilio) "
                "VALUES (?1, 'SAN MARTIN 100')")
            .bind(1, std::int64_t(id))
            .run();
        db().prepare(
                "INSERT INTO CP01_Actividades (Cuit, Id_actividad, FechaInicio) "
                "VALUES (?1, '011111', '2020-03-01')")
            .bind(1, cuit)
            .run();
        std::unique_ptr<FormCP01Base> f;
        if (c.tipoCuit < 30)
            f = abrir<Frm_CP01_Fisica>(id, c.tipoCuit, 0);
        else
            f = abrir<Frm_CP01_Juridica>(id, c.tipoCuit, 0);
        // The grid loaded the stored activity before anything is typed.
        ASSERT_EQ(f->SSDBGrid1->cantidadFilas(), 1);
        completarObligatorios(f.get());
        escribir(f.get(), "txtNomFant", QStringLiteral("LA ESQUINA"));
        agregarActividad(f.get(), QStringLiteral("011112"), QStringLiteral("01/03/2020"));

        // The row disappears while the form is open, removed through the same connection.
        db().prepare("DELETE FROM Form_Cp01 WHERE Cmd_ID = ?1").bind(1, std::int64_t(id)).run();
        // Messages raised while typing are dropped, so only the save's messages are counted.
        dialogs().limpiar();
        QTest::mouseClick(f->Guardar, Qt::LeftButton);

        ASSERT_EQ(dialogs().preguntas().size(), 1u);
        // Unlike a database error, the message is the form's text alone, with no "\r\n" and no
        // detail after it.
        EXPECT_EQ(dialogs().preguntas()[0].texto,
                  QStringLiteral("No se pudieron guardar los datos del CP01; no se guardó "
                                 "ningún cambio."));
        EXPECT_EQ(dialogs().preguntas()[0].icono, Icono::Critico);
        EXPECT_TRUE(f->isVisible());
        EXPECT_NE(f->result(), QDialog::Accepted);
        EXPECT_EQ(filasCP01(), 0);  // not added back either
        // The stored activity is untouched even though the save would have replaced the list with
        // two rows.
        EXPECT_EQ(actividades(cuit), QStringList{QStringLiteral("011111|NULL|2020-03-01|NULL|")});
        EXPECT_EQ(textoDe(f.get(), "txtNomFant"), QStringLiteral("LA ESQUINA"));
        EXPECT_EQ(textoDe(f.get(), "txtIngBrut"), QStringLiteral("12345679"));
        // Both grid rows, the loaded one and the added one, are still in the form.
        EXPECT_EQ(f->SSDBGrid1->cantidadFilas(), 2);
    }
}

// Another desk saves the registration while this form has it open: the save is refused with who
// saved it and when, nothing of this form is stored, and the form stays open with everything
// typed, the added activity too.
TEST_F(FormulariosCP01, GuardadaPorOtraMesaMientrasTantoNoGuardaYConservaLoTecleado) {
    const QString cuit = QStringLiteral("30-12345678-1");
    const auto id = contribuyente(QStringLiteral("ACME SA"), cuit);
    // The first save goes straight through the store, without a form, so the row and its version
    // exist before the form reads them.
    cp01::RegistroCP01 inicial;
    inicial.idContribuyente = id;
    inicial.cuit = cuit;
    inicial.fiscalCalle = QStringLiteral("SAN MARTIN 100");
    inicial.actividades = {
        FilaActividad{QStringLiteral("011111"), {}, {}, QStringLiteral("01/03/2020"), {}, false}};
    cp01::GuardarCP01(db(), inicial);
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 0);
    ASSERT_EQ(f->SSDBGrid1->cantidadFilas(), 1);
    completarObligatorios(f.get());
    escribir(f.get(), "txtNomFant", QStringLiteral("LA ESQUINA"));
    agregarActividad(f.get(), QStringLiteral("011112"), QStringLiteral("01/03/2020"));

    // A second connection on the same database file. With the fixed clock set to 10:42 it reads
    // the current row and saves it, which gives the row a newer version than the one the form
    // read.
    auto mesaB = test::otraMesa(rutaBase());
    reloj.setHora(QTime(10, 42));
    cp01::RegistroCP01 deB = *cp01::LeerCP01(*mesaB, id);
    deB.ingBrut = QStringLiteral("7654321");
    cp01::GuardarCP01(*mesaB, deB);
    dialogs().limpiar();
    QTest::mouseClick(f->Guardar, Qt::LeftButton);

    // The refusal names the other connection's user and the time of its save, taken from the fixed
    // clock: 12/06/2024 at 10:42.
    EXPECT_EQ(
        dialogs().mensajes(),
        QStringList{QStringLiteral("Otro usuario (%1) guardó esta inscripción el 12/06/2024 a "
                                   "las 10:42, después de que usted la abrió. Sus datos "
                                   "siguen en pantalla: ciérrela sin grabar y vuelva a "
                                   "abrirla para ver los cambios.")
                        .arg(mesaB->quien())});
    EXPECT_TRUE(f->isVisible());
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(textoDe(f.get(), "txtNomFant"), QStringLiteral("LA ESQUINA"));
    EXPECT_EQ(textoDe(f.get(), "txtIngBrut"), QStringLiteral("12345679"));
    EXPECT_EQ(f->SSDBGrid1->cantidadFilas(), 2);
    // The stored registration number is the other connection's.
    EXPECT_EQ(comoTexto(columna(id, col::CP01_IngBrut)), QStringLiteral("7654321"));
    // CP01_Activ_Nombre, left Null by both earlier saves, is still Null: nothing of this form's
    // save got into the row.
    EXPECT_EQ(comoTexto(columna(id, col::CP01_Activ_Nombre)), QStringLiteral("NULL"));
    // The activities are still the first save's single row, with exempt 0 for its false flag.
    EXPECT_EQ(actividades(cuit), QStringList{QStringLiteral("011111|NULL|2020-03-01|NULL|0")});
}

TEST_F(FormulariosCP01, GuardarMuestraElPrimerErrorConSuSolapaYFoco) {
    const auto id = contribuyente(QStringLiteral("PEREZ JUAN"), QStringLiteral("20-12345678-6"));
    auto f = abrir<Frm_CP01_Fisica>(id, 20, 1);
    // The birth date is wrong too, but the save reports only its first failure, the missing
    // registration number.
    escribir(f.get(), "txtFechaNac", QStringLiteral("12062024"));  // today: refused at saving too
    dialogs().limpiar();
    // Moving the focus to the button leaves the birth date box, whose own check may speak.
    // Clearing after this keeps only the save's message in view.
    f->Guardar->setFocus();
    dialogs().limpiar();
    QTest::mouseClick(f->Guardar, Qt::LeftButton);
    ASSERT_EQ(dialogs().preguntas().size(), 1u);
    EXPECT_EQ(dialogs().preguntas()[0].texto,
              QStringLiteral("Debe cargar el Nro de Ingresos Brutos"));
    EXPECT_EQ(dialogs().preguntas()[0].titulo, Titulo(QStringLiteral("Validación")));
    // The save brings forward the tab holding the failing box (1 for the registration number) and
    // focuses that box.
    EXPECT_EQ(f->SSTab1->currentIndex(), 1);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtIngBrut"));

    escribir(f.get(), "txtIngBrut", QStringLiteral("12345679"));
    f->Guardar->setFocus();
    dialogs().limpiar();
    QTest::mouseClick(f->Guardar, Qt::LeftButton);
    // With the number filled in, the next failure in the save's order is the birth date, on tab 0.
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("La fecha debe ser inferior a la fecha de hoy"));
    EXPECT_EQ(f->SSTab1->currentIndex(), 0);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtFechaNac"));
    EXPECT_TRUE(f->isVisible());
    // Neither refused save stored anything.
    EXPECT_EQ(filasCP01(), 0);
}

TEST_F(FormulariosCP01, ReglasDeSalidaRetienenODevuelvenElFoco) {
    const auto id = contribuyente(QStringLiteral("PEREZ JUAN"), QStringLiteral("20-12345678-6"));
    auto f = abrir<Frm_CP01_Fisica>(id, 20, 1);

    // Holding: the focus stays, the text stays.
    escribir(f.get(), "txtAnio", QStringLiteral("199"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(dialogs().preguntas().back().texto,
              QStringLiteral("El Año debe tener 4 digitos YYYY"));
    // The year's message box shows no icon.
    EXPECT_EQ(dialogs().preguntas().back().icono, Icono::Ninguno);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtAnio"));
    EXPECT_EQ(textoDe(f.get(), "txtAnio"), QStringLiteral("199"));
    QTest::keyClick(foco(), Qt::Key_Backspace);
    // After Backspace the box holds "19", and typing "99" makes it 1999.
    QTest::keyClicks(foco(), QStringLiteral("99"));  // 1999
    dialogs().limpiar();
    tecla(Qt::Key_Tab);
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    EXPECT_NE(nombreFoco(), QStringLiteral("txtAnio"));

    // Returning: the message, then tab 1 and the focus back in the box.
    escribir(f.get(), "txtFecha", QStringLiteral("12082024"));  // today + 61
    f->Guardar->setFocus();
    // The returning check runs only once pending events are processed, after the focus has already
    // moved to the button.
    procesarEventos();
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("La fecha no debe superar los 60 día de la fecha de hoy"));
    // The message is followed by tab 1 brought forward and the focus put back in the date box.
    EXPECT_EQ(f->SSTab1->currentIndex(), 1);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtFecha"));

    // The registration number takes digits only; the keys typed elsewhere become capitals.
    hijo<MaskedEdit>(f.get(), QStringLiteral("txtFecha"))->clear();
    // Letters, "." and "," are dropped as they are typed, leaving "1234".
    escribir(f.get(), "txtIngBrut", QStringLiteral("1a2.3,4"));
    EXPECT_EQ(textoDe(f.get(), "txtIngBrut"), QStringLiteral("1234"));
    dialogs().limpiar();
    f->Guardar->setFocus();
    procesarEventos();
    // "1234" is refused as a registration number once the box is left.
    EXPECT_EQ(dialogs().ultimoMensaje(), QStringLiteral("Número de Ingresos Brutos erroneo "));
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtIngBrut"));

    // The natural person's employee number must be positive.
    hijo<QLineEdit>(f.get(), QStringLiteral("txtIngBrut"))->clear();
    auto* numEmp = hijo<QLineEdit>(f.get(), QStringLiteral("txtNumEmp"));
    numEmp->clear();
    escribir(f.get(), "txtNumEmp", QStringLiteral("0"));
    dialogs().limpiar();
    // Return leaves the box the same way Tab does, running its check.
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogs().ultimoMensaje(), QStringLiteral("El número debe ser mayor a cero"));
    EXPECT_EQ(f->SSTab1->currentIndex(), 1);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtNumEmp"));
}

TEST_F(FormulariosCP01, AvisoDeInicioModificadoYFechaDeCreacion) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    // A stored legal entity whose start of activities is 01/02/2020. Later steps compare the
    // creation date against it.
    db().prepare(
            "INSERT INTO Form_Cp01 (Cmd_ID, CP01_IngBrut, CP01_Activ_FhInicio) "
            "VALUES (?1, '12345679', '2020-02-01')")
        .bind(1, std::int64_t(id))
        .run();
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 0);
    auto* ini = hijo<MaskedEdit>(f.get(), QStringLiteral("txtFechaIni"));
    focusInItsTab(ini);
    // Selecting everything makes the typed digits replace the masked date instead of being
    // inserted into it.
    ini->selectAll();
    QTest::keyClicks(ini, QStringLiteral("01032020"));
    tecla(Qt::Key_Return);
    // A changed start date produces one warning and then lets the Return go on to cbCondIva.
    ASSERT_EQ(dialogs().preguntas().size(), 1u);
    EXPECT_EQ(dialogs().preguntas()[0].texto,
              QStringLiteral("Aviso: \r\nsi modifico la fecha de inicio de actividades verifique "
                             "las fechas de inicio en la solapa Actividades "));
    EXPECT_EQ(dialogs().preguntas()[0].icono, Icono::Exclamacion);
    EXPECT_EQ(nombreFoco(), QStringLiteral("cbCondIva"));
    // Leaving again without typing gives no second notice.
    focusInItsTab(ini);
    tecla(Qt::Key_Return);
    // No new warning, because the value was not changed again.
    EXPECT_EQ(dialogs().preguntas().size(), 1u);

    // A creation date after the start of activities: the plain box and the focus back.
    dialogs().limpiar();
    // 02/03/2020 is after the start of activities, 01/03/2020 since the change above, so it is
    // refused.
    escribir(f.get(), "txtFecCre", QStringLiteral("02032020"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(dialogs().preguntas().size(), 1u);
    EXPECT_EQ(
        dialogs().preguntas()[0].texto,
        QStringLiteral("La fecha de creación debe ser menor o igual al inicio de actividades"));
    EXPECT_EQ(f->SSTab1->currentIndex(), 0);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtFecCre"));

    // An impossible creation date bounces back with one message only.
    f->txtFecCre->clear();
    // 31/02/2020 fits the mask but is not a real date.
    QTest::keyClicks(f->txtFecCre, QStringLiteral("31022020"));
    dialogs().limpiar();
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogs().mensajes(), QStringList{QStringLiteral("Debe ingresar una fecha válida")});
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtFecCre"));
    // The date's own refusal leaves the flag set in the form's shared state. Compare the bounce
    // test below, where the flag is consumed.
    EXPECT_TRUE(Frm_CP01_Juridica::estado().FechaCreInvalida);
}

TEST_F(FormulariosCP01, TecladoMayusculasEnterYCombos) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    focusInItsTab(hijo(f.get(), QStringLiteral("txtLocalidad1")));
    // Lower-case letters, accented ones and ñ included, arrive as capitals.
    teclear(foco(), QStringLiteral("córdoba ñ"));
    EXPECT_EQ(textoDe(f.get(), "txtLocalidad1"), QStringLiteral("CÓRDOBA Ñ"));
    escribir(f.get(), "TxtCorreoElect1", QStringLiteral("a@b.com"));
    // The e-mail box is exempt from the capitals rule.
    EXPECT_EQ(textoDe(f.get(), "TxtCorreoElect1"), QStringLiteral("a@b.com"));
    // Enter in the e-mail shows "Comercio" and moves on to the next box.
    tecla(Qt::Key_Return);
    EXPECT_EQ(f->SSTab1->currentIndex(), 3);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtNomFant"));
    EXPECT_EQ(textoDe(f.get(), "TxtCorreoElect1"), QStringLiteral("a@b.com"));

    // Enter in a masked date box moves on and leaves nothing behind.
    escribir(f.get(), "txtFecha", QStringLiteral("01012020"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtTomo"));
    // Return commits the masked date and leaves it formatted.
    EXPECT_EQ(textoDe(f.get(), "txtFecha"), QStringLiteral("01/01/2020"));
    // Enter in "Tomo" goes to "Folio", and the form's Enter on from there.
    tecla(Qt::Key_Return);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtDiaMes"));

    // Combo boxes: letters are ignored, Enter jumps by the table.
    focusInItsTab(f->cbCondIva);
    // Letters typed into a combo do not change its choice, which stays on its first item.
    QTest::keyClicks(f->cbCondIva, QStringLiteral("xyz"));
    EXPECT_EQ(f->cbCondIva->currentText(), QStringLiteral("REG. GRAL."));
    tecla(Qt::Key_Return);
    // Each combo's Return goes to a fixed target: IVA condition to txtNumero, nature to txtFecCre,
    // commercial province to tab 4.
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtNumero"));
    focusInItsTab(f->cbNatJurid);
    tecla(Qt::Key_Return);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtFecCre"));
    focusInItsTab(f->cbPcia);
    tecla(Qt::Key_Return);
    EXPECT_EQ(f->SSTab1->currentIndex(), 4);

    // Employees 0: no message on this form, and Enter does not show "Domicilio Fiscal".
    auto* numEmp = hijo<QLineEdit>(f.get(), QStringLiteral("txtNumEmp"));
    numEmp->clear();
    // On the legal-entity form an employee count of 0 passes without a message. The focus stays in
    // the box on tab 1 instead of moving to the fiscal address tab.
    escribir(f.get(), "txtNumEmp", QStringLiteral("0"));
    dialogs().limpiar();
    tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    EXPECT_EQ(f->SSTab1->currentIndex(), 1);
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtNumEmp"));

    // Number boxes: digits, and "." and "," where decimals are allowed.
    escribir(f.get(), "txtNumero", QStringLiteral("1a.2,3-"));
    EXPECT_EQ(textoDe(f.get(), "txtNumero"), QStringLiteral("1.2,3"));
    // The year keeps digits only: "2,0x01" becomes "2001".
    escribir(f.get(), "txtAnio", QStringLiteral("2,0x01"));
    EXPECT_EQ(textoDe(f.get(), "txtAnio"), QStringLiteral("2001"));

    // The registration number gets its tab whenever it gets the focus; letters are refused.
    f->SSTab1->setCurrentIndex(0);
    f->txtIngBrut->setFocus();
    // Focusing the registration number brings its tab 1 forward even when started from tab 0.
    EXPECT_EQ(f->SSTab1->currentIndex(), 1);
    QTest::keyClicks(f->txtIngBrut, QStringLiteral("a1"));
    // The letter is refused and the digit kept.
    EXPECT_EQ(textoDe(f.get(), "txtIngBrut"), QStringLiteral("1"));
}

TEST_F(FormulariosCP01, CombosDeLaPersonaFisica) {
    const auto id = contribuyente(QStringLiteral("PEREZ JUAN"), QStringLiteral("20-12345678-6"));
    auto f = abrir<Frm_CP01_Fisica>(id, 20, 1);
    // The Return target of each natural-person combo, in focus order; the last one leads to tab 1.
    const struct {
        QComboBox* combo;
        const char* destino;
    } saltos[] = {{f->cbTipoDoc, "txtFechaNac"},
                  {f->cbSexo, "cbPais"},
                  {f->cbPais, "cbEstadoCivil"},
                  {f->cbEstadoCivil, "txtIngBrut"}};
    for (const auto& s : saltos) {
        focusInItsTab(s.combo);
        tecla(Qt::Key_Return);
        EXPECT_EQ(nombreFoco(), QString::fromLatin1(s.destino))
            << s.combo->objectName().toStdString();
    }
    EXPECT_EQ(f->SSTab1->currentIndex(), 1);
}

TEST_F(FormulariosCP01, CopiarDelFiscalYSalir) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    // Values put into the commercial block and elsewhere before the copy, so the test can see what
    // the copy overwrites and what it leaves alone.
    escribir(f.get(), "txtDomFisc2", QStringLiteral("OTRA CALLE"));
    escribir(f.get(), "txtNomFant", QStringLiteral("FANTASIA"));
    // The fiscal address is emptied, so copying has to empty the commercial one too rather than
    // keep "OTRA CALLE".
    hijo<QLineEdit>(f.get(), QStringLiteral("txtDomFisc1"))->clear();
    escribir(f.get(), "txtNumTel1", QStringLiteral(""));  // keeps the taxpayer's nine digits
    // The fiscal province is set to item 2 so the copy carries a non-default index.
    f->cbPcia1->setCurrentIndex(2);
    escribir(f.get(), "TxtCorreoElect1", QStringLiteral("x@y"));
    QTest::mouseClick(f->cmdCopiar, Qt::LeftButton);
    EXPECT_EQ(textoDe(f.get(), "txtDomFisc2"), QString());
    EXPECT_EQ(textoDe(f.get(), "txtNumTel2"), QStringLiteral("155123456"));
    EXPECT_EQ(textoDe(f.get(), "cbPcia"), f->cbPcia1->itemText(2));
    EXPECT_EQ(textoDe(f.get(), "txtNomFant"), QStringLiteral("FANTASIA"));
    EXPECT_EQ(textoDe(f.get(), "TxtCorreoElect1"), QStringLiteral("x@y"));

    dialogs().limpiar();
    // The answer is set before the click because the question is answered as soon as it is asked.
    dialogs().responder(Respuesta::No);
    QTest::mouseClick(f->Cmd_Aceptar, Qt::LeftButton);
    ASSERT_EQ(dialogs().preguntas().size(), 1u);
    EXPECT_EQ(dialogs().preguntas()[0].texto, QStringLiteral("Está seguro que desea salir..."));
    EXPECT_EQ(dialogs().preguntas()[0].icono, Icono::Pregunta);
    // "No" is the default: a careless Enter keeps what was typed.
    EXPECT_EQ(dialogs().preguntas()[0].botones, Botones::SiNoPorDefectoNo);
    // Answered No, nothing closes.
    EXPECT_TRUE(f->isVisible());
    dialogs().responder(Respuesta::Si);
    QTest::mouseClick(f->Cmd_Aceptar, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    // Leaving with Sí closes the form as Rejected and stores nothing.
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(filasCP01(), 0);
}

TEST_F(FormulariosCP01, TamanoBloqueadoSoloConLineaDeComandos) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    const QSize inicial = f->size();
    f->resize(inicial + QSize(100, 100));
    // Without a command line the form resizes freely.
    EXPECT_EQ(f->size(), inicial + QSize(100, 100));

    // Switched on while the form is already open; the fixture's TearDown switches it back to
    // unforced.
    FormCP01Base::forzarLineaDeComandos(true);
    f->resize(inicial + QSize(50, 50));
    // With a command line the form cannot grow past its initial size, but it can shrink (checked
    // next).
    EXPECT_EQ(f->size(), inicial);
    f->resize(inicial - QSize(50, 50));
    EXPECT_EQ(f->size(), inicial - QSize(50, 50));
    f->showMaximized();
    procesarEventos();
    // Maximizing is refused too, and the size stays the initial one.
    EXPECT_FALSE(f->isMaximized());
    EXPECT_EQ(f->size(), inicial);
}

TEST_F(FormulariosCP01, ListasDesdeLasTablasSembradas) {
    const auto id = contribuyente(QStringLiteral("PEREZ JUAN"), QStringLiteral("20-12345678-6"));
    auto f = abrir<Frm_CP01_Fisica>(id, 20, 1);
    auto items = [](QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    };
    // Each list equals its seeded table item for item, order included.
    EXPECT_EQ(items(f->cbCondIva), SemillaCondIva());
    EXPECT_EQ(items(f->cbTipoDoc), SemillaTipoDoc());
    EXPECT_EQ(items(f->cbEstadoCivil), SemillaEstadoCivil());
    EXPECT_EQ(items(f->cbPcia1), SemillaProvincias());
    QStringList paises = SemillaPaises();
    // Countries are compared only by count and one member, not by order.
    EXPECT_EQ(items(f->cbPais).size(), paises.size());
    EXPECT_TRUE(items(f->cbPais).contains(QStringLiteral("Argentina")));
    EXPECT_EQ(items(f->cbSexo), (QStringList{QStringLiteral("M"), QStringLiteral("F")}));
}

TEST_F(FormulariosCP01, ElMnemonicoNoSaltaLosChequeosDeLaCaja) {
    const auto id = contribuyente(QStringLiteral("PEREZ JUAN"), QStringLiteral("20-12345678-6"));
    auto f = abrir<Frm_CP01_Fisica>(id, 20, 1);
    completarObligatorios(f.get());
    agregarActividad(f.get(), QStringLiteral("011111"), QStringLiteral("01/03/2020"));

    // A holding check: Alt+G shows the box's message and saves nothing.
    escribir(f.get(), "txtAnio", QStringLiteral("199"));
    dialogs().limpiar();
    // Alt+G reaches "&Guardar" without moving the focus out of the year box. The box's holding
    // check still runs and blocks the save.
    QTest::keyClick(foco(), Qt::Key_G, Qt::AltModifier);
    procesarEventos();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{QStringLiteral("El Año debe tener 4 digitos YYYY")});
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtAnio"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(filasCP01(), 0);

    // A returning check: the register date beyond 60 days is refused before the save acts.
    QTest::keyClicks(foco(), QStringLiteral("9"));
    escribir(f.get(), "txtFecha", QStringLiteral("12082024"));
    dialogs().limpiar();
    QTest::keyClick(foco(), Qt::Key_G, Qt::AltModifier);
    procesarEventos();
    // Asserted non-empty first, because the next line reads the first message.
    ASSERT_FALSE(dialogs().mensajes().isEmpty());
    EXPECT_EQ(dialogs().mensajes().first(),
              QStringLiteral("La fecha no debe superar los 60 día de la fecha de hoy"));
    EXPECT_EQ(filasCP01(), 0);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(FormulariosCP01, GrillaSinFechaDeInicioAlGuardar) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    completarObligatorios(f.get());
    agregarActividad(f.get(), QStringLiteral("011111"), QStringLiteral("01/03/2020"));
    // The second activity gets no start date.
    agregarActividad(f.get(), QStringLiteral("011112"), QString());
    agregarActividad(f.get(), QStringLiteral("011119"), QStringLiteral("01/03/2020"));
    // Tab 0 and row 0 are set beforehand, so the test can show the save moving to the grid's tab
    // and to the row lacking the date.
    f->SSTab1->setCurrentIndex(0);
    f->SSDBGrid1->setFilaActual(0);
    QTest::mouseClick(f->Guardar, Qt::LeftButton);
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("Debe ingresar la fechas de inicio de actividades"));
    EXPECT_EQ(f->SSTab1->currentIndex(), 4);
    // The current row becomes 1, the row without a start date.
    EXPECT_EQ(f->SSDBGrid1->filaActual(), 1);
    EXPECT_EQ(filasCP01(), 0);
}

// The form runs modally: a value typed in a grid cell is taken, through the cell rules, as soon
// as the focus leaves the grid, before "&Guardar" could read it.
TEST_F(FormulariosCP01, CeldaEditadaEnElFormularioModalPasaPorSusReglasAlSalir) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    // The selection is set and the form built on the stack because this test runs it with exec,
    // modally, as the application does.
    EstablecerSeleccion(id, 30, 1);
    Frm_CP01_Juridica f;
    QStringList unidades;
    // Starts true so the expectation below fails if the callback inside the modal loop never ran.
    bool editandoAlFinal = true;
    // Runs inside exec's modal loop, the only place the grid of a modal form can be reached.
    test::alAbrirModal([&](QWidget*) {
        orve::test::activar(&f);
        Grilla* g = f.SSDBGrid1;
        // The row is added to the grid directly; the picker is not involved.
        g->agregarFila({"011111", "Cultivo de arroz"});
        f.SSTab1->setCurrentIndex(4);
        for (const char* tecleado : {"77", "200001"}) {
            g->setFocus();
            g->setFilaActual(0);
            g->setColumnaActual(actividades::kUnidades);
            const QString t = QString::fromLatin1(tecleado);
            QTest::keyClick(g, t.at(0).toLatin1());
            QTest::keyClicks(QApplication::focusWidget(), t.mid(1));
            // Moving the focus to the button takes the focus out of the grid. Processing events
            // lets the cell be taken through its rules before the value is read.
            f.cmdAgreAct->setFocus();
            procesarEventos();
            unidades << g->valor(0, actividades::kUnidades);
            editandoAlFinal = g->editando();
        }
        // Ends exec so the test continues after it.
        f.reject();
    });
    f.exec();
    // 200001 is refused silently by the units rule: the cell keeps 77.
    EXPECT_EQ(unidades, (QStringList{QStringLiteral("77"), QStringLiteral("77")}));
    EXPECT_FALSE(editandoAlFinal);
}

// Found in review: with a cell still being edited, "&Guardar" reached by its mnemonic stored the
// half-typed value without any cell rule.
TEST_F(FormulariosCP01, GuardarPorMnemonicoTomaAntesLaCeldaAbiertaPorSusReglas) {
    const QString cuit = QStringLiteral("20-12345678-6");
    const auto id = contribuyente(QStringLiteral("PEREZ JUAN"), cuit);
    auto f = abrir<Frm_CP01_Fisica>(id, 20, 1);
    completarObligatorios(f.get());
    agregarActividad(f.get(), QStringLiteral("011111"), QStringLiteral("01/03/2020"));
    Grilla* g = f->SSDBGrid1;
    // For each case: the cell, what is typed, the messages expected, and what the cell holds after
    // the refusal.
    const struct {
        int columna;
        const char* tecleado;
        QStringList mensajes;
        const char* queda;
    } casos[] = {
        {actividades::kUnidades, "200001", {}, ""},
        {actividades::kFechaInicio,
         "01012030",
         {QStringLiteral("La fecha no debe superar los 60 día de la fecha de hoy")},
         "01/03/2020"},
        {actividades::kFechaCese,
         "31042024",
         {QStringLiteral("Debe ingresar una fecha válida")},
         ""},
        {actividades::kFechaCese, "32020", {QStringLiteral("Debe ingresar una fecha válida")}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        teclearEnCelda(g, 0, c.columna, QString::fromLatin1(c.tecleado));
        ASSERT_TRUE(g->editando());
        dialogs().limpiar();
        // The mnemonic reaches "&Guardar" while the cell editor still has the focus, so the open
        // cell has to be taken first.
        test::mnemonico(foco(), Qt::Key_G);
        EXPECT_EQ(dialogs().mensajes(), c.mensajes);
        EXPECT_EQ(filasCP01(), 0);
        // The refused cell keeps the activity list from being written at all.
        EXPECT_TRUE(actividades(cuit).isEmpty());
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(g->valor(0, c.columna), QString::fromLatin1(c.queda));
        // The user is back in the refused cell, typing.
        EXPECT_TRUE(g->editando());
        EXPECT_EQ(g->columnaActual(), c.columna);
    }

    // A click on "&Guardar" takes the cell on its way: a refusal keeps the click from the button.
    teclearEnCelda(g, 0, actividades::kUnidades, QStringLiteral("100001"));
    QTest::mouseClick(f->Guardar, Qt::LeftButton);
    procesarEventos();
    EXPECT_EQ(filasCP01(), 0);
    EXPECT_TRUE(f->isVisible());
    // 100001 units are refused, and the cell, empty before, stays empty.
    EXPECT_EQ(g->valor(0, actividades::kUnidades), QString());

    // A value the rules take is stored by the same mnemonic.
    teclearEnCelda(g, 0, actividades::kUnidades, QStringLiteral("77"));
    dialogs().limpiar();
    test::mnemonico(foco(), Qt::Key_G);
    EXPECT_EQ(dialogs().mensajes(), QStringList());
    EXPECT_EQ(actividades(cuit), QStringList{QStringLiteral("011111|77|2020-03-01|NULL|0")});
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

// A click on "&Salir" with a refused value in an open cell leaves the form, its question asked and
// no cell rule run; answered No, the form stays and the cell is taken then, its refusal sending
// the user back into it.
TEST_F(FormulariosCP01, SalirConUnClicDejaLaCeldaAbiertaSinSusReglas) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    // One pass per answer to the exit question.
    for (Respuesta r : {Respuesta::Si, Respuesta::No}) {
        SCOPED_TRACE(r == Respuesta::Si ? "Si" : "No");
        auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
        completarObligatorios(f.get());
        agregarActividad(f.get(), QStringLiteral("011111"), QStringLiteral("01/03/2020"));
        Grilla* g = f->SSDBGrid1;
        // A start date the 60-day rule would refuse, left open in its editor.
        teclearEnCelda(g, 0, actividades::kFechaInicio, QStringLiteral("01012030"));
        ASSERT_TRUE(g->editando());
        dialogs().limpiar();
        dialogs().responder(r);
        QTest::mouseClick(f->Cmd_Aceptar, Qt::LeftButton);
        procesarEventos();
        const QString pregunta = QStringLiteral("Está seguro que desea salir...");
        if (r == Respuesta::Si) {
            // Answered Sí, only the question appears: the cell's rule never runs and the form
            // closes.
            EXPECT_EQ(dialogs().mensajes(), QStringList{pregunta});
            EXPECT_FALSE(f->isVisible());
            EXPECT_EQ(f->result(), QDialog::Rejected);
        } else {
            // Answered No, the question comes first, then the cell is taken and its rule refuses
            // the date.
            EXPECT_EQ(
                dialogs().mensajes(),
                (QStringList{pregunta, QStringLiteral("La fecha no debe superar los 60 día de la "
                                                      "fecha de hoy")}));
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(g->valor(0, actividades::kFechaInicio), QStringLiteral("01/03/2020"));
            // The editor reopens some time after the message, so the test polls for it.
            ASSERT_TRUE(test::esperarHasta([&] { return g->editando(); }));
            EXPECT_EQ(g->columnaActual(), actividades::kFechaInicio);
        }
        EXPECT_EQ(filasCP01(), 0);
    }
}

// Esc first ends what is open: a cell being typed into gets its value back, a list's popup
// closes, and nothing is asked. Then it leaves as "&Salir" does: its question, No keeping the
// form with the focus where it was, Sí closing it unsaved.
TEST_F(FormulariosCP01, EscTerminaLoAbiertoYDespuesPreguntaComoSalir) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    completarObligatorios(f.get());
    agregarActividad(f.get(), QStringLiteral("011111"), QStringLiteral("01/03/2020"));
    dialogs().limpiar();
    Grilla* g = f->SSDBGrid1;
    // "0101" is only part of a date, typed into the open start-date cell.
    teclearEnCelda(g, 0, actividades::kFechaInicio, QStringLiteral("0101"));
    ASSERT_TRUE(g->editando());
    // Sent to the focused widget, the cell's editor, so Esc reaches the editor first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    procesarEventos();
    EXPECT_FALSE(g->editando());
    // Esc cancels the edit and the cell shows its previous date again.
    EXPECT_EQ(g->valor(0, actividades::kFechaInicio), QStringLiteral("01/03/2020"));
    EXPECT_TRUE(f->isVisible());

    focusInItsTab(f->cbPcia1);
    f->cbPcia1->showPopup();
    QWidget* lista = f->cbPcia1->view();
    // The popup opens asynchronously, so the test waits until it is visible.
    ASSERT_TRUE(test::esperarHasta([&] { return lista->isVisible(); }));
    QTest::keyClick(lista, Qt::Key_Escape);
    ASSERT_TRUE(test::esperarHasta([&] { return !lista->isVisible(); }));
    procesarEventos();
    EXPECT_TRUE(f->isVisible());
    // Closing the popup with Esc asks nothing.
    EXPECT_TRUE(dialogs().preguntas().empty());

    const QString pregunta = QStringLiteral("Está seguro que desea salir...");
    auto* caja = hijo<QLineEdit>(f.get(), QStringLiteral("txtNomFant"));
    focusInItsTab(caja);
    procesarEventos();
    dialogs().responder(Respuesta::No);
    // With nothing open, Esc asks the same question as "&Salir".
    QTest::keyClick(caja, Qt::Key_Escape);
    procesarEventos();
    EXPECT_EQ(dialogs().mensajes(), QStringList{pregunta});
    EXPECT_TRUE(f->isVisible());
    // Answered No, the focus stays in the box where Esc was pressed.
    EXPECT_EQ(f->focusWidget(), caja);
    dialogs().responder(Respuesta::Si);
    QTest::keyClick(caja, Qt::Key_Escape);
    procesarEventos();
    // The question appears a second time; answered Sí, the form closes as Rejected and stores
    // nothing.
    EXPECT_EQ(dialogs().mensajes(), (QStringList{pregunta, pregunta}));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(filasCP01(), 0);
}

// Ctrl+Tab / Ctrl+PgDn and Ctrl+Shift+Tab / Ctrl+PgUp walk the tabs from anywhere in the form,
// an open grid cell included, going round at the ends.
TEST_F(FormulariosCP01, CtrlTabRecorreLasSolapas) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    for (bool juridica : {false, true}) {
        SCOPED_TRACE(juridica ? "juridica" : "fisica");
        // Both forms are opened on the same taxpayer; only the tab walking is compared.
        std::unique_ptr<FormCP01Base> f;
        if (juridica)
            f = abrir<Frm_CP01_Juridica>(id, 30, 1);
        else
            f = abrir<Frm_CP01_Fisica>(id, 20, 1);
        // The form has five tabs, 0 to 4. The walk starts on tab 1 and wraps at both ends: PgUp
        // from 0 goes to 4, Ctrl+Tab from 4 goes to 0.
        const struct {
            Qt::Key tecla;
            Qt::KeyboardModifiers mods;
            int solapa;
        } pasos[] = {
            {Qt::Key_Tab, Qt::ControlModifier, 2},
            {Qt::Key_PageDown, Qt::ControlModifier, 3},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 2},
            {Qt::Key_PageUp, Qt::ControlModifier, 1},
            {Qt::Key_PageUp, Qt::ControlModifier, 0},
            {Qt::Key_PageUp, Qt::ControlModifier, 4},
            {Qt::Key_Tab, Qt::ControlModifier, 0},
        };
        // From a box of the second tab.
        escribir(f.get(), "txtIngBrut", QStringLiteral("12345679"));
        ASSERT_EQ(f->SSTab1->currentIndex(), 1);
        for (const auto& p : pasos) {
            QTest::keyClick(foco(), p.tecla, p.mods);
            procesarEventos();
            EXPECT_EQ(f->SSTab1->currentIndex(), p.solapa);
        }
        agregarActividad(f.get(), QStringLiteral("011111"), QStringLiteral("01/03/2020"));
        // A value is left open in a grid cell on tab 4.
        teclearEnCelda(f->SSDBGrid1, 0, actividades::kUnidades, QStringLiteral("7"));
        ASSERT_TRUE(f->SSDBGrid1->editando());
        // Ctrl+Tab from inside the editor still changes tab, wrapping from 4 to 0.
        QTest::keyClick(foco(), Qt::Key_Tab, Qt::ControlModifier);
        procesarEventos();
        EXPECT_EQ(f->SSTab1->currentIndex(), 0);
        // The open cell's 7 is taken, not lost, on the way out.
        EXPECT_EQ(f->SSDBGrid1->valor(0, actividades::kUnidades), QStringLiteral("7"));
    }
}

// A command reached without the focus leaving the cell (a default button's Enter) calls the
// pending check, which takes the open cell the same way.
TEST_F(FormulariosCP01, ElChequeoPendienteTomaLaCeldaAbierta) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    completarObligatorios(f.get());
    agregarActividad(f.get(), QStringLiteral("011111"), QStringLiteral("01/03/2020"));
    Grilla* g = f->SSDBGrid1;
    // 100001 units stay open in the cell; no focus change or button follows.
    teclearEnCelda(g, 0, actividades::kUnidades, QStringLiteral("100001"));
    // The pending check fails on the refused value and empties the cell.
    EXPECT_FALSE(runPendingCheck(f.get()));
    EXPECT_EQ(g->valor(0, actividades::kUnidades), QString());
    // Lets the refused cell's editor open again, so the next keys go into it.
    procesarEventos();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100000"));
    // 100000 passes the units rule: the check succeeds, the value is taken and editing ends.
    EXPECT_TRUE(runPendingCheck(f.get()));
    EXPECT_EQ(g->valor(0, actividades::kUnidades), QStringLiteral("100000"));
    EXPECT_FALSE(g->editando());
}

// The message box of a refused cell takes the window's activation; once it is gone, the user
// must be back in the refused cell, typing, and not on the tab header losing every key.
TEST_F(FormulariosCP01, LaCeldaRechazadaRecuperaElFocoEnEdicion) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    // A start of activities of 01/02/2020, which the grid's start dates are compared against.
    escribir(f.get(), "txtFechaIni", QStringLiteral("01022020"));
    agregarActividad(f.get(), QStringLiteral("011111"), QString());
    QWidget caja;  // stands for the message box
    // Every question shows and activates this window, so the form loses activation while a cell
    // rule speaks.
    dialogs().alPreguntar([&](const test::Pregunta&) {
        caja.show();
        orve::test::activar(&caja);
    });
    Grilla* g = f->SSDBGrid1;
    // 01/01/2019 is earlier than the start of activities, 01/02/2020.
    teclearEnCelda(g, 0, actividades::kFechaInicio, QStringLiteral("01012019"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    caja.close();
    // Activation returns to the form as it would once the message box closes.
    orve::test::activar(f.get());
    procesarEventos();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{QStringLiteral(
                  "La Fecha de Inicio debe ser mayor a la Fecha de inicio de actividades")});
    EXPECT_EQ(f->SSTab1->currentIndex(), 4);
    ASSERT_TRUE(g->editando());
    // The focus is inside the grid, in its editor, not elsewhere in the form.
    EXPECT_TRUE(g->isAncestorOf(foco()));
    EXPECT_EQ(g->columnaActual(), actividades::kFechaInicio);

    dialogs().limpiar();
    // The editor is still open, so these digits replace the refused date and are taken.
    QTest::keyClicks(foco(), QStringLiteral("01032020"));
    QTest::keyClick(foco(), Qt::Key_Return);
    procesarEventos();
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    EXPECT_EQ(g->valor(0, actividades::kFechaInicio), QStringLiteral("01/03/2020"));

    // A rule that sends the user elsewhere keeps the focus where it sent it.
    f->txtFechaIni->clear();
    teclearEnCelda(g, 0, actividades::kFechaInicio, QStringLiteral("01042020"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    caja.close();
    orve::test::activar(f.get());
    procesarEventos();
    EXPECT_EQ(dialogs().ultimoMensaje(),
              QStringLiteral("Debe cargar primero fecha de inicio de Actividades"));
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtFechaIni"));
    EXPECT_EQ(f->SSTab1->currentIndex(), 1);
    // The grid is no longer being edited, and the focus stays where the rule put it.
    EXPECT_FALSE(g->editando());
}

// A click into a date cell puts its cursor where typing goes on, not where the click landed:
// every digit typed arrives, in its place.
TEST_F(FormulariosCP01, UnaFechaDeLaGrillaTomaCadaCifraAunqueSeHagaClicAlFinal) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    escribir(f.get(), "txtFechaIni", QStringLiteral("01022020"));
    agregarActividad(f.get(), QStringLiteral("011111"), QString());
    Grilla* g = f->SSDBGrid1;
    g->setFocus();
    g->setFilaActual(0);
    const struct {
        int columna;
        // Both ways of opening the editor are covered.
        bool dobleClic;  // opened by a double click, or by F2 and then clicked into
        const char* tecleado;
        const char* queda;
    } casos[] = {
        {actividades::kFechaInicio, true, "01032020", "01/03/2020"},
        {actividades::kFechaCese, false, "01052021", "01/05/2021"},
    };
    for (const auto& c : casos) {
        g->setColumnaActual(c.columna);
        // Scrolled into view and clipped to the viewport, so the click point lies on the visible
        // part of the cell.
        g->scrollTo(g->model()->index(0, c.columna));
        procesarEventos();
        const QRect celda =
            g->visualRect(g->model()->index(0, c.columna)).intersected(g->viewport()->rect());
        // Three pixels inside the cell's right edge, the spot where a click would leave a plain
        // cursor after the empty mask.
        const QPoint alFinal(celda.right() - 3, celda.center().y());
        if (c.dobleClic) {
            // QTest's double click sends only the double-click event, so a plain click first gives
            // the full press sequence a user makes.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, alFinal);
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, alFinal);
        } else {
            QTest::keyClick(g, Qt::Key_F2);
        }
        ASSERT_TRUE(g->editando()) << c.columna;
        QWidget* editor = foco();
        // A click near the editor's right edge must not move the cursor past the first empty
        // digit.
        QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 3, 5));
        QTest::keyClicks(editor, QString::fromLatin1(c.tecleado));
        // Tab commits the cell; all eight digits have to arrive, formatted as a date.
        QTest::keyClick(editor, Qt::Key_Tab);
        procesarEventos();
        EXPECT_EQ(g->valor(0, c.columna), QString::fromLatin1(c.queda));
    }
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
}

TEST_F(FormulariosCP01, LosCombosCarganConElElementoGuardadoComoActual) {
    const auto id = contribuyente(QStringLiteral("PEREZ JUAN"), QStringLiteral("20-12345678-6"));
    // A stored IVA condition and sex, so the combos load with items other than their first.
    db().prepare(
            "INSERT INTO Form_Cp01 (Cmd_ID, CP01_RegPubCom_CondIVA, CP01_PerFis_Sexo) "
            "VALUES (?1, 'CONV. MULT.', 'F')")
        .bind(1, std::int64_t(id))
        .run();
    auto f = abrir<Frm_CP01_Fisica>(id, 20, 0);
    focusInItsTab(f->cbCondIva);
    QTest::keyClick(f->cbCondIva, Qt::Key_Down);
    // Down from the stored CONV. MULT. lands on the item after it, EXENTO. The stored text is the
    // current item, not just its display.
    EXPECT_EQ(f->cbCondIva->currentText(), QStringLiteral("EXENTO"));
    focusInItsTab(f->cbSexo);
    QTest::keyClick(f->cbSexo, Qt::Key_Up);
    // Up from the stored F reaches M, the item before it.
    EXPECT_EQ(f->cbSexo->currentText(), QStringLiteral("M"));

    // The commercial province copied from the fiscal one is its current item too.
    const auto otro = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    auto g = abrir<Frm_CP01_Juridica>(otro, 30, 1);
    g->cbPcia1->setCurrentIndex(2);
    QTest::mouseClick(g->cmdCopiar, Qt::LeftButton);
    // After the copy, the commercial province has index 2 as its current item, not only the text.
    EXPECT_EQ(g->cbPcia->currentIndex(), 2);
}

// An invalid creation date that pulls the focus back out of the registration number is that
// box's leaving: it gives no message of its own and uses up the flag, so the next leaving of
// the registration number is checked again, also after the form is closed and opened again.
TEST_F(FormulariosCP01, ElReboteDeLaFechaDeCreacionConsumeSuMarca) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    auto f = abrir<Frm_CP01_Juridica>(id, 30, 1);
    // Left unchecked on purpose: the number is wrong, and whether its check speaks depends on the
    // flag tested here.
    escribir(f.get(), "txtIngBrut", QStringLiteral("1234"));  // a wrong number, not yet left
    escribir(f.get(), "txtFecCre", QStringLiteral("31022020"));
    dialogs().limpiar();
    // Focusing the registration number with a tab reason makes the invalid creation date refuse
    // and pull the focus back.
    f->txtIngBrut->setFocus(Qt::TabFocusReason);  // the bounce: out of txtIngBrut, back
    procesarEventos();
    // Only the date's message appears, although 1234 would be refused as a registration number.
    EXPECT_EQ(dialogs().mensajes(), QStringList{QStringLiteral("Debe ingresar una fecha válida")});
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtFecCre"));
    // The flag is consumed by that leaving, unlike the date's plain refusal earlier, which left it
    // set.
    EXPECT_FALSE(Frm_CP01_Juridica::estado().FechaCreInvalida);
    // The fixture resets the shared state only at SetUp, so the next form in this same test shows
    // whether a stale flag would silence its check.
    f->reject();

    auto g = abrir<Frm_CP01_Juridica>(id, 30, 1);
    escribir(g.get(), "txtIngBrut", QStringLiteral("1234"));
    dialogs().limpiar();
    // With no flag pending, leaving the wrong number is checked and held again.
    tecla(Qt::Key_Tab);
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{QStringLiteral("Número de Ingresos Brutos erroneo ")});
    EXPECT_EQ(nombreFoco(), QStringLiteral("txtIngBrut"));
}

// The shared fixture of a registered taxpayer reads back through the form as the form's own
// save would have left it.
TEST_F(FormulariosCP01, ElContribuyenteDePruebaSeCargaComoSiLoHubieraGuardadoElFormulario) {
    const test::ContribuyenteGuardado g = test::guardarContribuyenteConCP01(db());
    // The fixture's stored registration is opened for reopening with the legal-entity form.
    auto f = abrir<Frm_CP01_Juridica>(std::int32_t(g.idCmd), 30, 0);
    EXPECT_EQ(textoDe(f.get(), "txtCuit"), QStringLiteral("30-71234567-1"));
    EXPECT_EQ(textoDe(f.get(), "txtFechaIni"), QStringLiteral("01/03/2019"));
    EXPECT_EQ(textoDe(f.get(), "cbCondIva"), QStringLiteral("REG. GRAL."));
    QStringList filas;
    const Grilla* grilla = f->SSDBGrid1;
    for (int i = 0; i < grilla->cantidadFilas(); ++i) {
        QStringList celdas;
        // Grid columns 0, 2, 3, 4 and 5 are compared: code, units, start, cease and exempt as "1"
        // or "0". Dates appear as dd/MM/yyyy and empty cells as empty strings.
        for (int c : {0, 2, 3, 4, 5}) celdas << test::celda(grilla, i, c);
        filas << celdas.join('|');
    }
    EXPECT_EQ(filas, (QStringList{"011111||15/07/2021||1", "471110|2|01/03/2019||0",
                                  "561011||01/03/2019|31/12/2023|0", "620100||01/06/2024||0"}));
}

TEST_F(FormulariosCP01, AbrirCP01AbreElFormularioPedido) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    EstablecerSeleccion(id, 30, 1);
    for (const bool juridica : {false, true}) {
        QString abierto;
        // Records which form AbrirCP01 opened modally and rejects it, so the call returns.
        test::alAbrirModal([&abierto](QWidget* w) {
            abierto = w->objectName();
            static_cast<QDialog*>(w)->reject();
        });
        // The flag alone decides which form opens; the selection is the same in both passes.
        AbrirCP01(nullptr, juridica);
        EXPECT_EQ(abierto, juridica ? QStringLiteral("Frm_CP01_Juridica")
                                    : QStringLiteral("Frm_CP01_Fisica"));
    }
}

// Each form opens in the first field of its focus order, so the first key is not lost: an arrow
// key there already chooses in the list.
TEST_F(FormulariosCP01, CadaFormularioAbreEnSuPrimerCampo) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    EstablecerSeleccion(id, 30, 1);
    for (const bool juridica : {false, true}) {
        QString enfocado;
        // Both start at -2, so if the focus is not in a combo they stay equal and the expectation
        // below fails.
        int antes = -2, despues = -2;
        test::alAbrirModal([&](QWidget* w) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
            enfocado = nombreFoco();
            if (combo) {
                antes = combo->currentIndex();
                // On the last item Down cannot move, so Up is pressed instead; either way the
                // index has to change if the key arrived.
                const bool ultimo = antes + 1 >= combo->count();
                QTest::keyClick(combo, ultimo ? Qt::Key_Up : Qt::Key_Down);
                despues = combo->currentIndex();
            }
            static_cast<QDialog*>(w)->reject();
        });
        AbrirCP01(nullptr, juridica);
        // The natural-person form opens in the document type; the legal-entity form opens in the
        // nature.
        EXPECT_EQ(enfocado, juridica ? QStringLiteral("cbNatJurid") : QStringLiteral("cbTipoDoc"));
        EXPECT_NE(despues, antes) << juridica;
    }
}

// Without a connection (or with an unreadable one) the form is not shown: the user reads why in
// Spanish, the engine's words go to standard error.
TEST_F(FormulariosCP01, AbrirCP01SinBaseLegibleAvisaEnCastellano) {
    const auto id = contribuyente(QStringLiteral("ACME SA"), QStringLiteral("30-12345678-1"));
    EstablecerSeleccion(id, 30, 0);
    // With the registration table renamed, reading it fails even though the connection works.
    db().exec("ALTER TABLE Form_Cp01 RENAME TO Form_Cp01_Aparte;");
    for (const bool conBase : {true, false}) {
        // The second pass also removes the connection altogether.
        if (!conBase) EstablecerBaseDatos(nullptr);
        for (const bool juridica : {false, true}) {
            dialogs().limpiar();
            // gtest's internal capture collects what AbrirCP01 writes to standard error.
            testing::internal::CaptureStderr();
            AbrirCP01(nullptr, juridica);
            const std::string errores = testing::internal::GetCapturedStderr();
            // The user sees one message in Spanish, and no form is shown.
            EXPECT_EQ(dialogs().mensajes(),
                      QStringList{"No se pudieron leer los datos de la inscripción."});
            // Standard error holds the same text followed by ": " and the database engine's own
            // description.
            EXPECT_NE(errores.find("No se pudieron leer los datos de la inscripción.: "),
                      std::string::npos)
                << errores;
        }
    }
}

}  // namespace
}  // namespace orve
