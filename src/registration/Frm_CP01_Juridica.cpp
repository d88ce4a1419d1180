#include "registration/Frm_CP01_Juridica.h"

#include <QApplication>
#include <QGridLayout>

#include "datos/Consultas.h"
#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "db/Columnas.h"
#include "registration/MensajesCP01.h"
#include "widgets/Aviso.h"
#include "widgets/CajaTexto.h"
#include "widgets/EnterMueve.h"

namespace orve {

Frm_CP01_Juridica::Frm_CP01_Juridica(QWidget* parent)
    : FormCP01Base(Variante{.personaFisica = false,
                            .titulo = cp01::rotulos::TituloJuridica,
                            .solapaPersona = cp01::rotulos::SolapaJuridica,
                            .etiquetaNumEmp = cp01::rotulos::NumEmpJuridica,
                            .largoNomFant = 30},
                   estado(), parent) {
    setObjectName(QStringLiteral("Frm_CP01_Juridica"));
    construirPersonasJuridicas();
    completar({cbNatJurid, txtFecCre});
    instalarReglas();
    Form_Load();
}

EstadoFormularioCP01& Frm_CP01_Juridica::estado() {
    static EstadoFormularioCP01 e;
    return e;
}

void Frm_CP01_Juridica::construirPersonasJuridicas() {
    QWidget* pagina = paginaPersona();
    auto* g = new QGridLayout(pagina);
    cbNatJurid = combo("cbNatJurid");
    txtFecCre = cajaMascara("txtFecCre", kMascaraFecha);
    cbNatJurid->setParent(pagina);
    txtFecCre->setParent(pagina);
    ubicar(g, 0, 0, cp01::rotulos::NatJuridica, cbNatJurid, 3);
    ubicar(g, 0, 3, cp01::rotulos::FechaCreacion, txtFecCre);
    g->setRowStretch(2, 1);
}

void Frm_CP01_Juridica::instalarReglas() {
    devolver(chequeos(), txtFecCre, [this] {
        const bool desdeIngBrut = QApplication::focusWidget() == txtIngBrut;
        Resultado r = cp01::ChequearFechaCreacion(txtFecCre->text(), txtFechaIni->text(), hoy(),
                                                  estado_.FechaCreInvalida);
        // Pulling the focus back out of the registration number is that box's leaving: no
        // check of its own runs during this one, and the flag it would consume is used up.
        if (r.volver && desdeIngBrut) estado_.FechaCreInvalida = false;
        return r;
    });
    // Enter in the creation date shows "Inf. Complementaria" through the move to its next
    // control; Enter in "Tomo" goes to "Folio", and the form's Enter then moves on from there.
    enter().alPresionar(txtTomo, [this] {
        irHacia(txtFolio);
        return true;
    });
    enter().hacia(cbNatJurid, txtFecCre);
    // The registration number always shows its own tab when it gets the focus. (The base's
    // destructor disconnects it before the teardown moves the focus.)
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
        if (ahora == txtIngBrut) SSTab1->setCurrentIndex(cp01::kInfComplementaria);
    });
}

void Frm_CP01_Juridica::Form_Load() {
    Database& db = BaseAbierta();
    llenarCondIvaYProvincias(db);
    CargarNatJuridica(db);
    const std::int64_t id = IdContribuyente();
    PonerTexto(txtCuit, ObtenerCuit(db, id));
    PonerTexto(txtDomFisc1, ObtenerDomicilio(db, id));
    PonerTexto(txtNumTel1, ObtenerTelefono(db, id));
    cargarRegistroGuardado(db);
}

void Frm_CP01_Juridica::CargarNatJuridica(Database& db) {
    llenarCombo(cbNatJurid, cp01::LeerLista(db, tabla::Nat_Juridica, col::Nat_Juridica), QString());
}

std::vector<Vinculo> Frm_CP01_Juridica::vinculos() const {
    using namespace col;
    std::vector<Vinculo> v = {
        {CP01_PerJur_Nat_Juridica, cbNatJurid, Clase::Combo},
        {CP01_PerJur_FechaCreac, txtFecCre, Clase::Fecha},
    };
    for (const Vinculo& c : vinculosComunes()) v.push_back(c);
    return v;
}

cp01::DatosGuardar Frm_CP01_Juridica::datosGuardar() const {
    cp01::DatosGuardar d = FormCP01Base::datosGuardar();
    d.fecCre = txtFecCre->text();
    return d;
}

}  // namespace orve
