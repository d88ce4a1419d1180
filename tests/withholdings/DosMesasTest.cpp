#include <gtest/gtest.h>

#include <QSysInfo>
#include <functional>
#include <memory>

#include "db/BorrarDeclaraciones.h"
#include "db/Columnas.h"
#include "db/Database.h"
#include "return_core/AlmacenDeclaracion.h"
#include "return_core/Fixtura.h"
#include "return_core/ListaDeclaraciones.h"
#include "support/Entorno.h"
#include "support/FixedClock.h"
#include "withholdings/AlmacenRetenciones.h"

// Two desks on one return: two connections to one file, each writing what it read.
namespace orve {
namespace {

using namespace ibg001;
using retenciones::Tipo;

// A return of 03/2005 with `lineas` activity lines; `numComp` tells the desks' saves apart.
Declaracion conLineas(int lineas) {
    Declaracion d;
    d.cuit = QString::fromLatin1(test::kCuit);
    d.anio = QStringLiteral("2005");
    d.mes = QStringLiteral("03");
    d.fechaVto = QDate(2005, 4, 11);
    d.operacion = kDeclaracionJurada;
    for (int i = 0; i < lineas; ++i)
        d.actividades.push_back(
            test::filaGrilla(QString::number(11 * (i + 1)), QStringLiteral("ACTIVIDAD"), 1,
                             Importe::de("3"), Importe::de("100"), ImporteExacto(), {}, {}, false));
    return d;
}

class DosMesas : public test::BaseDeclaraciones {
  protected:
    void SetUp() override {
        BaseDeclaraciones::SetUp();
        otra_ = test::otraMesa(rutaBase());
    }
    void TearDown() override {
        otra_.reset();
        BaseDeclaraciones::TearDown();
    }
    Database& mesaA() { return db(); }
    Database& mesaB() { return *otra_; }

    // A saved advance, at version 1.
    std::int32_t guardada() {
        const std::int32_t id =
            GrabarDeclaracion(mesaA(), kNuevoAnticipo, conLineas(1), {cp01, 0, 0, "1000000"});
        GrabarDeclaracion(mesaA(), kModificar, conLineas(1), {cp01, id, 0, "1000001"});
        return id;
    }

    // What is stored of the return: its voucher, version, lines with a code, withholdings.
    QString estado(std::int32_t id) {
        auto leer = [this, id](const char* sql) {
            return test::contar(db(), QString::fromLatin1(sql), id);
        };
        Statement st =
            db().prepare("SELECT Zup_NumComp, Zup_Version FROM Form_Zup3 WHERE Zup_ID = ?1");
        st.bind(1, std::int64_t(id));
        if (!st.step()) return QStringLiteral("borrada");
        return QStringLiteral("%1 v%2, %3 líneas, %4 retenciones")
            .arg(st.text(0))
            .arg(st.integer(1))
            .arg(leer(
                "SELECT COUNT(*) FROM Form_Zup3_Act WHERE Zup_ID = ?1 AND ZupAct_Codigo <> ''"))
            .arg(leer("SELECT COUNT(*) FROM Retenciones WHERE Zup_ID = ?1"));
    }

    std::unique_ptr<Database> otra_;
};

// A desk's write of the return `id` it read at `version`.
using Escritura = std::function<void(Database&, std::int32_t cp01, std::int32_t id, std::int64_t)>;

const Escritura grabar = [](Database& db, std::int32_t cp01, std::int32_t id, std::int64_t v) {
    GrabarDeclaracion(db, kModificar, conLineas(3), {cp01, id, 0, "3333333", v});
};
const Escritura retencion = [](Database& db, std::int32_t, std::int32_t id, std::int64_t v) {
    retenciones::EscribirConVersion(db, id, v, [id](Database& d) {
        retenciones::Registro r;
        r.concepto = QStringLiteral("F-1");
        r.monto1 = Importe::de("10");
        retenciones::GuardarRegistro(d, Tipo::Retencion, id, r);
    });
};
const Escritura eliminar = [](Database& db, std::int32_t, std::int32_t id, std::int64_t v) {
    EliminarDeclaracion(db, id, v);
};

// Both desks read version 1; ana's write goes first, and the second desk's, whatever it is, is
// refused with her name and time, leaving exactly what she stored.
TEST_F(DosMesas, LaSegundaEscrituraDeLoMismoLeidoSeRechazaConQuienYCuando) {
    test::FixedClock reloj(QDate(2026, 12, 15));
    reloj.setHora(QTime(10, 42, 7));
    const struct {
        const char* caso;
        const Escritura& primera;
        const Escritura& segunda;
    } casos[] = {
        {"grabar, grabar", grabar, grabar},
        {"grabar, retención", grabar, retencion},
        {"grabar, eliminar", grabar, eliminar},
        {"retención, grabar", retencion, grabar},
        {"retención, retención", retencion, retencion},
        {"retención, eliminar", retencion, eliminar},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const std::int32_t id = guardada();
        QString quienB;
        {
            // Who the other connection says it is: the desk of user ana on this machine.
            test::ConVariable ana("USER", "ana");
            quienB = mesaB().quien();
            c.primera(mesaB(), cp01, id, 1);
        }
        const QString deAna = estado(id);
        try {
            c.segunda(mesaA(), cp01, id, 1);
            ADD_FAILURE() << "the second write was let through";
        } catch (const DeclaracionGuardadaPorOtro& e) {
            EXPECT_EQ(e.quien(), quienB);
            EXPECT_EQ(e.cuando(), QDateTime(QDate(2026, 12, 15), QTime(10, 42, 7)));
        }
        EXPECT_EQ(estado(id), deAna);
        // The next case's advance is of the same period.
        BorrarDeclaracion(db(), id);
    }
}

TEST_F(DosMesas, LoGuardadoPorLaOtraMesaQuedaConSusLineas) {
    const std::int32_t id = guardada();
    grabar(mesaB(), cp01, id, 1);
    EXPECT_EQ(estado(id), QStringLiteral("3333333 v2, 3 líneas, 0 retenciones"));
    EXPECT_THROW(GrabarDeclaracion(mesaA(), kModificar, conLineas(2), {cp01, id, 0, "2222222", 1}),
                 DeclaracionGuardadaPorOtro);
    EXPECT_EQ(estado(id), QStringLiteral("3333333 v2, 3 líneas, 0 retenciones"));
    // The desk that saved goes on from the version it left.
    GrabarDeclaracion(mesaB(), kModificar, conLineas(2), {cp01, id, 0, "4444444", 2});
    EXPECT_EQ(estado(id), QStringLiteral("4444444 v3, 2 líneas, 0 retenciones"));
}

TEST_F(DosMesas, GrabarLoQueOtraMesaEliminoDiceQueYaNoExiste) {
    const std::int32_t id = guardada();
    eliminar(mesaB(), cp01, id, 1);
    EXPECT_THROW(grabar(mesaA(), cp01, id, 1), DeclaracionInexistente);
    EXPECT_EQ(estado(id), QStringLiteral("borrada"));
}

// Two desks build the same new correction and, as on a server, both numbered it after the
// same highest order: the first save keeps it, the second is refused and stays provisional.
TEST_F(DosMesas, DosRectificativasConElMismoOrdenGuardanUna) {
    const std::int32_t anticipo = guardada();
    Declaracion d = conLineas(2);
    d.tramite = kRectificativa;
    const std::int32_t deA =
        GrabarDeclaracion(mesaA(), kNuevaRectificativa, d, {cp01, 0, anticipo, "5000001"});
    const std::int32_t deB =
        GrabarDeclaracion(mesaB(), kNuevaRectificativa, d, {cp01, 0, anticipo, "5000002"});
    Statement mismo = db().prepare("UPDATE Form_Zup3 SET Zup_Orden = 1 WHERE Zup_ID = ?1");
    mismo.bind(1, std::int64_t(deB));
    mismo.run();

    GrabarDeclaracion(mesaA(), kModificar, d, {cp01, deA, anticipo, "6000001", 0});
    const QString antes = estado(deB);
    try {
        GrabarDeclaracion(mesaB(), kModificar, d, {cp01, deB, anticipo, "6000002", 0});
        ADD_FAILURE() << "two saved returns got order 1";
    } catch (const OrdenRepetido& e) {
        EXPECT_EQ(e.orden(), 1);
    }
    EXPECT_EQ(estado(deB), antes);
    EXPECT_EQ(
        test::contar(db(), QStringLiteral("SELECT COUNT(*) FROM Form_Zup3 WHERE Zup_Orden = 1 "
                                          "AND Zup_Provisional = 0")),
        1);
    EXPECT_EQ(test::contar(db(),
                           QStringLiteral("SELECT Zup_Provisional FROM Form_Zup3 WHERE "
                                          "Zup_ID = ?1"),
                           deB),
              1);
}

}  // namespace
}  // namespace orve
