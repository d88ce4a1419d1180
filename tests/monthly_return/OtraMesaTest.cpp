#include <gtest/gtest.h>

#include <QSysInfo>
#include <memory>

#include "db/Database.h"
#include "monthly_return/FormularioAbierto.h"
#include "return_core/AlmacenDeclaracion.h"
#include "support/Drivers.h"
#include "support/Entorno.h"
#include "support/FixedClock.h"

namespace orve {
namespace {

using namespace ibg001;

constexpr int kBase = 4;  // the grid's taxable base column

class OtraMesaTest : public test::FormularioAbierto {
  protected:
    // The stored row's figures, voucher and version, and its lines with a code.
    QString guardado(std::int32_t id) {
        Statement st = db().prepare(
            "SELECT Zup_Gravado, Zup_NumComp, Zup_Version, (SELECT COUNT(*) FROM "
            "Form_Zup3_Act a WHERE a.Zup_ID = z.Zup_ID AND a.ZupAct_BaseImp <> 0) "
            "FROM Form_Zup3 z WHERE Zup_ID = ?1");
        st.bind(1, std::int64_t(id));
        st.step();
        // Null apart from an empty or zero value.
        const auto escrito = [&st](int i) {
            return st.isNull(i) ? QStringLiteral("NULL") : st.text(i);
        };
        return QStringList{escrito(0), escrito(1), st.text(2), st.text(3)}.join('|');
    }
};

// Another desk saves the return while this one types; this desk's save is refused with who and
// when, and everything typed stays on screen with the form open, ready to be saved elsewhere.
TEST_F(OtraMesaTest, ElRechazoDejaLoTipeadoEnPantalla) {
    test::RegionalFijo regional;
    auto& f = confirmado();
    const std::int32_t id = f.IdDeclaracion;
    celda(0, kBase, "1000");
    dejarGrilla();
    cajas(f).SSTab1->setCurrentIndex(2);
    escribirYSalir(cajas(f).txtfecha1, "15032024");

    {
        const test::ConVariable usuario("USER", "ana");
        test::FixedClock reloj(QDate(2026, 12, 15));
        reloj.setHora(QTime(10, 42, 30));
        auto otra = test::otraMesa(rutaBase());
        Transaction t(*otra);
        SellarVersion(*otra, id, 0);
        t.commit();
    }
    const QString deAna = guardado(id);
    ASSERT_TRUE(deAna.endsWith(QStringLiteral("|1|0"))) << deAna.toStdString();

    QTest::mouseClick(cajas(f).cmdAceptar, Qt::LeftButton);
    procesar();
    EXPECT_EQ(dialogs().mensajes(),
              QStringList{QStringLiteral("Otro usuario (%1) guardó esta declaración el "
                                         "15/12/2026 a las 10:42, después de que usted la abrió. "
                                         "Sus datos siguen en pantalla: ciérrela sin grabar y "
                                         "vuelva a abrirla para ver los cambios.")
                              .arg(test::pruebaEnServidor()
                                       ? QStringLiteral("postgres (otra-mesa)")
                                       : QStringLiteral("ana@") + QSysInfo::machineHostName())});
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.HuboCambios());
    EXPECT_EQ(cajas(f).SSDBGrid1->texto(0, kBase), QStringLiteral("1.000,00"));
    EXPECT_EQ(cajas(f).txtfecha1->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(f.modelo().declaracion().totalGravado, Importe::de("1000"));
    // Nothing of this desk's save reached the row.
    EXPECT_EQ(guardado(id), deAna);
}

}  // namespace
}  // namespace orve
