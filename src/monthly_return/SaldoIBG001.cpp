#include "monthly_return/SaldoIBG001.h"

#include <QLineEdit>
#include <QPushButton>

#include "monthly_return/EnlaceIBG001.h"
#include "widgets/EnterMueve.h"
#include "widgets/FiltroNumerico.h"
#include "withholdings/frmRetenciones.h"

namespace orve {

using namespace ibg001;

SaldoIBG001::SaldoIBG001(QObject* padre, VistaSaldo vista, EnlaceIBG001& enlace, EnterMueve& enter)
    : QObject(padre), v_(std::move(vista)), enlace_(enlace) {
    // Only the earlier credit (13) and the other payments (16) are typed; Enter in the second
    // goes nowhere.
    const std::pair<QLineEdit*, int> tipeados[] = {{v_.creditoAnterior, 13}, {v_.otrosPagos, 16}};
    for (const auto& [caja, i] : tipeados)
        filtrarNumerico(caja, {.decimales = true, .aSeparadorDecimal = true});
    enter.hacia(v_.creditoAnterior, v_.otrosPagos);
    for (const auto& [caja, i] : tipeados)
        enlace_.alSalir(caja,
                        [this, i](const QString& t) { return enlace_.modelo().salirSaldo(i, t); });
    enlace_.comando(v_.retenciones, [this] { abrirRetenciones(retenciones::Tipo::Retencion); });
    enlace_.comando(v_.percepciones, [this] { abrirRetenciones(retenciones::Tipo::Percepcion); });
}

// The dialog hands back its count and total at every close; they flow into the balance at
// once, and the return counts as changed whatever was done there.
void SaldoIBG001::abrirRetenciones(retenciones::Tipo tipo) {
    const EdicionDeclaracion::Cabecera& c = enlace_.modelo().cabecera();
    const QString periodo = c.periodo;
    EdicionDeclaracion& modelo = enlace_.modelo();
    frmRetenciones dialogo(tipo,
                           {v_.idDeclaracion(), c.cuit.trimmed(), periodo.left(4), periodo.right(2),
                            modelo.versionLeida()},
                           v_.ventana);
    const bool retencion = tipo == retenciones::Tipo::Retencion;
    connect(&dialogo, &frmRetenciones::PasarTotales, this,
            [this, retencion](const retenciones::Totales& t) {
                calculando([&] {
                    enlace_.modelo().ponerRetenciones(retencion, t.textoCantidad(), t.textoTotal());
                });
            });
    dialogo.exec();
    // Each write of the dialog took the return to its next version, which the form's save names.
    modelo.setVersionLeida(dialogo.version());
    enlace_.modelo().marcarCambios();
    calculando([this] { enlace_.modelo().recalcular(); });
}

}  // namespace orve
