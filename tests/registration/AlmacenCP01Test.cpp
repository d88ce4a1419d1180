#include <gtest/gtest.h>

#include "db/Columnas.h"
#include "db/Versiones.h"
#include "registration/AlmacenCP01.h"
#include "shell/Contribuyentes.h"
#include "support/FixedClock.h"
#include "support/Harness.h"

namespace orve::cp01 {
namespace {

class AlmacenCP01Test : public test::BaseTemporal {
  protected:
    static FilaActividad actividad(const char* codigo, const char* inicio) {
        FilaActividad f;
        f.codigo = QString::fromLatin1(codigo);
        f.fechaInicio = QString::fromLatin1(inicio);
        return f;
    }
    static QStringList codigos(const RegistroCP01& r) {
        QStringList l;
        for (const FilaActividad& f : r.actividades) l << f.codigo;
        return l;
    }
};

TEST_F(AlmacenCP01Test, AltaYModificacionDeLaFila) {
    const std::int64_t idContribuyente = 1;
    RegistroCP01 nuevo;
    nuevo.idContribuyente = idContribuyente;
    nuevo.ingBrut = QStringLiteral("1234567");
    const std::int64_t id = GuardarCP01(db(), nuevo).id;
    auto leido = LeerCP01(db(), idContribuyente);
    ASSERT_TRUE(leido);
    EXPECT_EQ(leido->id, id);
    EXPECT_EQ(leido->ingBrut, QStringLiteral("1234567"));

    leido->ingBrut = QStringLiteral("7654321");
    EXPECT_EQ(GuardarCP01(db(), *leido).id, id);
    EXPECT_EQ(LeerCP01(db(), idContribuyente)->ingBrut, QStringLiteral("7654321"));
}

// Dates and numbers stored as text another program wrote, that their fields cannot hold, are
// written back as they were by a save that did not touch them; a value put into the field
// replaces them.
TEST_F(AlmacenCP01Test, LoGuardadoQueNoEsFechaNiNumeroVuelveIgualAlGuardar) {
    RegistroCP01 nuevo;
    nuevo.idContribuyente = 1;
    nuevo.ingBrut = QStringLiteral("1234567");
    const std::int64_t id = GuardarCP01(db(), nuevo).id;
    // The server's column of employees is an integer: text fits there only on the file.
    const bool numeroComoTexto = !test::pruebaEnServidor();
    db().prepare(QStringLiteral("UPDATE %1 SET %2 = ?1, %3 = ?2, %4 = ?3 WHERE %5 = ?4")
                     .arg(nombreSql(tabla::Form_Cp01), nombreSql(col::CP01_PerFis_FhNacim),
                          nombreSql(col::CP01_Activ_FhInicio),
                          nombreSql(numeroComoTexto ? col::CP01_NumEmp : col::CP01_IngBrut),
                          nombreSql(col::CP01_ID)))
        .bindAll(QStringLiteral("1975-02-30"), QStringLiteral("sin fecha"), QStringLiteral("doce"),
                 id)
        .run();

    auto leido = LeerCP01(db(), 1);
    ASSERT_TRUE(leido);
    EXPECT_FALSE(leido->fechaNacimiento);
    leido->fechaCreacion = QDate(2001, 5, 4);
    GuardarCP01(db(), *leido);

    auto texto = [&](const char* columna) {
        Statement st = db().prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                .arg(nombreSql(columna), nombreSql(tabla::Form_Cp01), nombreSql(col::CP01_ID)));
        st.bindAll(id);
        EXPECT_TRUE(st.step());
        return st.text(0);
    };
    EXPECT_EQ(texto(col::CP01_PerFis_FhNacim), QStringLiteral("1975-02-30"));
    EXPECT_EQ(texto(col::CP01_Activ_FhInicio), QStringLiteral("sin fecha"));
    EXPECT_EQ(texto(numeroComoTexto ? col::CP01_NumEmp : col::CP01_IngBrut),
              QStringLiteral("doce"));
    EXPECT_EQ(texto(col::CP01_PerJur_FechaCreac), QStringLiteral("2001-05-04"));

    leido = LeerCP01(db(), 1);
    leido->fechaNacimiento = QDate(1975, 2, 28);
    PonerValorCP01(*leido, nombreSql(col::CP01_Activ_FhInicio), Valor{});
    GuardarCP01(db(), *leido);
    EXPECT_EQ(texto(col::CP01_Activ_FhInicio), QString());
    leido = LeerCP01(db(), 1);
    EXPECT_EQ(leido->fechaNacimiento, QDate(1975, 2, 28));
}

// A registration deleted while its form was open must not be reported as saved.
TEST_F(AlmacenCP01Test, ModificarUnaFilaQueYaNoExisteFalla) {
    RegistroCP01 r;
    r.id = 999;
    r.idContribuyente = 1;
    r.ingBrut = QStringLiteral("1234567");
    EXPECT_THROW(GuardarCP01(db(), r), CP01Inexistente);
}

// Two desks (two connections on one file) open one taxpayer's registration, or both start its
// first one; one saves with other activities, then the other saves what it read: refused with
// who saved it and when, and the row and the activities are the first desk's.
TEST_F(AlmacenCP01Test, ASaveOverAnotherDesksNewerSaveIsRefusedWithItsActivities) {
    test::FixedClock reloj(QDate(2026, 12, 15));
    auto mesaB = test::otraMesa(rutaBase());
    const struct {
        const char* caso;
        bool nueva;
    } casos[] = {{"modificada", false}, {"nueva en las dos mesas", true}};
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString cuit = QStringLiteral("20-1234567%1-6").arg(++n);
        const std::int64_t idCmd =
            AgregarContribuyente(db(), {0, QStringLiteral("PEREZ"), {}, {}, cuit}, QString());
        RegistroCP01 base;
        base.idContribuyente = idCmd;
        base.cuit = cuit;
        base.ingBrut = QStringLiteral("1111111");
        base.actividades = {actividad("011111", "01/01/2020")};
        if (!c.nueva) {
            reloj.setHora(QTime(9, 0));
            GuardarCP01(db(), base);
            base = *LeerCP01(db(), idCmd);
        }
        RegistroCP01 deA = base, deB = base;

        reloj.setHora(QTime(10, 42));
        deB.ingBrut = QStringLiteral("2222222");
        deB.actividades = {actividad("011112", "02/02/2020"), actividad("011121", "03/03/2020")};
        GuardarCP01(*mesaB, deB);

        reloj.setHora(QTime(11, 0));
        deA.ingBrut = QStringLiteral("3333333");
        deA.actividades = {actividad("011119", "04/04/2020")};
        try {
            GuardarCP01(db(), deA);
            ADD_FAILURE() << "not refused";
        } catch (const GuardadoPorOtro& e) {
            EXPECT_EQ(e.ultimo(), (UltimoGuardado{mesaB->quien(),
                                                  QDateTime(QDate(2026, 12, 15), QTime(10, 42))}));
        }
        const RegistroCP01 guardado = *LeerCP01(db(), idCmd);
        EXPECT_EQ(guardado.ingBrut, QStringLiteral("2222222"));
        EXPECT_EQ(codigos(guardado),
                  (QStringList{QStringLiteral("011112"), QStringLiteral("011121")}));
        EXPECT_EQ(guardado.version, c.nueva ? 0 : 1);
        Statement filas =
            db().prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?1")
                             .arg(nombreSql(tabla::Form_Cp01), nombreSql(col::Cmd_ID)));
        filas.bind(1, idCmd);
        ASSERT_TRUE(filas.step());
        EXPECT_EQ(filas.integer(0), 1);

        // Read again, the registration is the first desk's to change.
        deA.id = guardado.id;
        deA.version = guardado.version;
        EXPECT_EQ(GuardarCP01(db(), deA).version, guardado.version + 1);
        EXPECT_EQ(codigos(*LeerCP01(*mesaB, idCmd)), QStringList{QStringLiteral("011119")});
    }
}

}  // namespace
}  // namespace orve::cp01
