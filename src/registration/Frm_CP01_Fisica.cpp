/*
 * Builds the natural-person CP01 form on the shared base. The constructor passes this form's
 * differences (natural person, its titles and a 50-character trade name) and the single shared
 * state, then builds the first tab, chains the focus through its controls ahead of the shared
 * ones, installs its field rules and Enter jumps, and loads. Loading fills the lists with their
 * defaults and puts in the taxpayer's CUIT, document, address, phone and name. The stored
 * registration is read last. The save takes this tab's columns first and the shared ones after,
 * and the save checks also get the birth date.
 */
#include "registration/Frm_CP01_Fisica.h"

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

Frm_CP01_Fisica::Frm_CP01_Fisica(QWidget* parent)
    : FormCP01Base(Variante{.personaFisica = true,
                            .titulo = cp01::rotulos::TituloFisica,
                            .solapaPersona = cp01::rotulos::SolapaFisica,
                            .etiquetaNumEmp = cp01::rotulos::NumEmpFisica,
                            .largoNomFant = 50},
                   estado(), parent) {
    setObjectName(QStringLiteral("Frm_CP01_Fisica"));
    construirPersonasFisicas();
    completar({txtApelNombre, cbTipoDoc, txtDNI, txtFechaNac, cbSexo, cbPais, cbEstadoCivil});
    instalarReglas();
    Form_Load();
}

// A function-local static, created on the first call and shared by every instance, so the rule
// flags and the first size outlive each closing of the form.
EstadoFormularioCP01& Frm_CP01_Fisica::estado() {
    static EstadoFormularioCP01 e;
    return e;
}

void Frm_CP01_Fisica::construirPersonasFisicas() {
    QWidget* pagina = paginaPersona();
    auto* g = new QGridLayout(pagina);
    txtApelNombre = caja("txtApelNombre", 80);
    // The name cannot be typed: it comes from the taxpayer record at the load and is only written
    // by the save (SoloGuardar).
    txtApelNombre->setEnabled(false);
    cbTipoDoc = combo("cbTipoDoc");
    txtDNI = caja("txtDNI", 10);
    txtFechaNac = cajaMascara("txtFechaNac", kMascaraFecha);
    cbSexo = combo("cbSexo");
    cbPais = combo("cbPais");
    cbEstadoCivil = combo("cbEstadoCivil");
    // Puts the first tab's controls on that tab's page.
    for (QWidget* w : std::initializer_list<QWidget*>{txtApelNombre, cbTipoDoc, txtDNI, txtFechaNac,
                                                      cbSexo, cbPais, cbEstadoCivil})
        w->setParent(pagina);
    ubicar(g, 0, 0, cp01::rotulos::ApelNombre, txtApelNombre, 4);
    ubicar(g, 1, 0, cp01::rotulos::TipoDoc, cbTipoDoc);
    ubicar(g, 1, 1, cp01::rotulos::NumeroDoc, txtDNI);
    ubicar(g, 1, 2, cp01::rotulos::FechaNacimiento, txtFechaNac);
    ubicar(g, 2, 0, cp01::rotulos::Sexo, cbSexo);
    ubicar(g, 2, 1, cp01::rotulos::Nacionalidad, cbPais);
    ubicar(g, 2, 2, cp01::rotulos::EstadoCivil, cbEstadoCivil);
    g->setRowStretch(6, 1);
    // This form shows the provinces but does not let them be chosen.
    cbPcia1->setEnabled(false);
    cbPcia->setEnabled(false);
}

void Frm_CP01_Fisica::instalarReglas() {
    // The employee count must be a positive number when it is left, and the birth date is checked
    // against today's date.
    retener(chequeos(), txtNumEmp,
            [this] { return cp01::ChequearNumeroPositivo(txtNumEmp->text()); });
    devolver(chequeos(), txtFechaNac,
             [this] { return cp01::ChequearFechaNacimiento(txtFechaNac->text(), hoy()); });
    // Enter in the document type jumps over the document number, which the load fills from the
    // taxpayer, straight to the birth date.
    enter().hacia(cbTipoDoc, txtFechaNac);
    enter().hacia(cbSexo, cbPais);
    enter().hacia(cbPais, cbEstadoCivil);
    // "Inf. Complementaria" comes up with the registration number.
    enter().hacia(cbEstadoCivil, txtIngBrut);
}

void Frm_CP01_Fisica::Form_Load() {
    Database& db = BaseAbierta();
    // The defaults when nothing is stored: "DNI", "M", "Argentina" and "Casado".
    llenarCombo(cbTipoDoc, cp01::LeerLista(db, tabla::TipoDoc, col::TipoDoc),
                QStringLiteral("DNI"));
    llenarCombo(cbSexo, {QStringLiteral("M"), QStringLiteral("F")}, QStringLiteral("M"));
    llenarCombo(cbPais, cp01::LeerLista(db, tabla::Paises, col::Pais, true),
                QStringLiteral("Argentina"));
    llenarCombo(cbEstadoCivil, cp01::LeerLista(db, tabla::EstadoCivil, col::EstadoCivil),
                QStringLiteral("Casado"));
    llenarCondIvaYProvincias(db);

    const std::int64_t id = IdContribuyente();
    PonerTexto(txtCuit, ObtenerCuit(db, id));
    PonerTexto(txtDNI, ObtenerNroDocumento(db, id));
    PonerTexto(txtDomFisc1, ObtenerDomicilio(db, id));
    PonerTexto(txtNumTel1, ObtenerTelefono(db, id));
    PonerTexto(txtApelNombre, ObtenerContribuyente(db, id));
    cargarRegistroGuardado(db);
}

std::vector<Vinculo> Frm_CP01_Fisica::vinculos() const {
    using namespace col;
    std::vector<Vinculo> v = {
        {CP01_Contribuyente, txtApelNombre, Clase::SoloGuardar},
        {CP01_PerFis_TipoDoc, cbTipoDoc, Clase::Combo},
        {CP01_PerFis_NumDoc, txtDNI, Clase::Texto},
        {CP01_PerFis_FhNacim, txtFechaNac, Clase::Fecha},
        {CP01_PerFis_Sexo, cbSexo, Clase::Combo},
        {CP01_PerFis_Nacionalidad, cbPais, Clase::Combo},
        {CP01_PerFis_EstadoCivil, cbEstadoCivil, Clase::Combo},
    };
    // The shared columns go after this form's seven, keeping the order in which the save writes
    // them.
    for (const Vinculo& c : vinculosComunes()) v.push_back(c);
    return v;
}

cp01::DatosGuardar Frm_CP01_Fisica::datosGuardar() const {
    cp01::DatosGuardar d = FormCP01Base::datosGuardar();
    d.fechaNac = txtFechaNac->text();
    return d;
}

}  // namespace orve
