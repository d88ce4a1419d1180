#include "monthly_return/SaldoIBG001.h"

#include "monthly_return/EnlaceIBG001.h"
#include "monthly_return/frmIBG001.h"
#include "widgets/EnterMueve.h"
#include "widgets/FiltroNumerico.h"
#include "withholdings/frmRetenciones.h"

namespace orve {

using namespace ibg001;

SaldoIBG001::SaldoIBG001(frmIBG001& form, EnlaceIBG001& enlace, EnterMueve& enter)
    : QObject(&form), f_(form), enlace_(enlace) {
    // Only the earlier credit (13) and the other payments (16) are typed; Enter in the second
    // goes nowhere.
    for (int i : {13, 16})
        filtrarNumerico(f_.txtdato(i), {.decimales = true, .aSeparadorDecimal = true});
    enter.hacia(f_.txtdato(13), f_.txtdato(16));
    for (int i : {13, 16})
        enlace_.alSalir(f_.txtdato(i),
                        [this, i](const QString& t) { return enlace_.modelo().salirSaldo(i, t); });
    enlace_.comando(f_.cmdRetenciones, [this] { abrirRetenciones(retenciones::Tipo::Retencion); });
    enlace_.comando(f_.cmdPercepciones,
                    [this] { abrirRetenciones(retenciones::Tipo::Percepcion); });
}

// The dialog hands back its count and total at every close; they flow into the balance at
// once, and the return counts as changed whatever was done there.
void SaldoIBG001::abrirRetenciones(retenciones::Tipo tipo) {
    const EdicionDeclaracion::Cabecera& c = enlace_.modelo().cabecera();
    const QString periodo = c.periodo;
    frmRetenciones dialogo(
        tipo, {f_.IdDeclaracion, c.cuit.trimmed(), periodo.left(4), periodo.right(2)}, &f_);
    const bool retencion = tipo == retenciones::Tipo::Retencion;
    connect(&dialogo, &frmRetenciones::PasarTotales, this,
            [this, retencion](const retenciones::Totales& t) {
                calculando([&] {
                    enlace_.modelo().ponerRetenciones(retencion, t.textoCantidad(), t.textoTotal());
                });
            });
    dialogo.exec();
    f_.MarcarCambios();
    calculando([this] { enlace_.modelo().recalcular(); });
}

}  // namespace orve
