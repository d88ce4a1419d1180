/*
 * Maps each data column of the Form_Cp01 row to a field of RegistroCP01, so the control bindings
 * and the store can read and write the record by column name instead of by field. The kCampos
 * table pairs each column name with a member pointer, held in a variant whose alternative says
 * whether the field holds text, an integer or a date. buscar finds a column's entry, and ValorCP01
 * and PonerValorCP01 visit the member pointer to convert between the field's type and a stored
 * Valor. A stored value that the field cannot hold stays in sinInterpretar under its column and
 * reads back in the field's place.
 */
#include "registration/RegistroCP01.h"

#include <variant>

#include "db/Columnas.h"
#include "domain/Fecha.h"

namespace orve::cp01 {
namespace {

using R = RegistroCP01;
using Campo = std::variant<std::optional<QString> R::*, std::optional<std::int64_t> R::*,
                           std::optional<QDate> R::*>;

// The variant's alternative decides which conversion ValorCP01 and PonerValorCP01 apply to the
// field.
struct ColumnaCampo {
    const char* columna;
    Campo campo;
};

// Every data column of the row with its field, in the row's order.
const ColumnaCampo kCampos[] = {
    {col::CP01_Contribuyente, &R::contribuyente},
    {col::CP01_PerFis_TipoDoc, &R::tipoDoc},
    {col::CP01_PerFis_NumDoc, &R::numDoc},
    {col::CP01_PerFis_FhNacim, &R::fechaNacimiento},
    {col::CP01_PerFis_Sexo, &R::sexo},
    {col::CP01_PerFis_Nacionalidad, &R::nacionalidad},
    {col::CP01_PerFis_EstadoCivil, &R::estadoCivil},
    {col::CP01_PerJur_Nat_Juridica, &R::naturalezaJuridica},
    {col::CP01_PerJur_FechaCreac, &R::fechaCreacion},
    {col::CP01_IngBrut, &R::ingBrut},
    {col::CP01_RegPubCom_Numero, &R::registroNumero},
    {col::CP01_RegPubCom_Anio, &R::registroAnio},
    {col::CP01_RegPubCom_Fecha, &R::registroFecha},
    {col::CP01_RegPubCom_Tomo, &R::registroTomo},
    {col::CP01_RegPubCom_Folio, &R::registroFolio},
    {col::CP01_RegPubCom_CondIVA, &R::condIva},
    {col::CP01_RegPubCom_FechaCierre, &R::cierreEjercicio},
    {col::CP01_NumEmp, &R::numEmpleados},
    {col::CP01_PerJur_Resp1_Domicilio, &R::correo},
    {col::CP01_DomFisc_Domicilio, &R::fiscalCalle},
    {col::CP01_DomFisc_DomNumero, &R::fiscalNumero},
    {col::CP01_DomFisc_Monoblock, &R::fiscalMonoblock},
    {col::CP01_DomFisc_Planta, &R::fiscalPlanta},
    {col::CP01_DomFisc_Piso, &R::fiscalPiso},
    {col::CP01_DomFisc_Depto, &R::fiscalDepto},
    {col::CP01_DomFisc_Oficina, &R::fiscalOficina},
    {col::CP01_DomFisc_Te_Caract, &R::fiscalCaracteristica},
    {col::CP01_DomFisc_Telefono, &R::fiscalTelefono},
    {col::CP01_DomFisc_CodPostal, &R::fiscalCodigoPostal},
    {col::CP01_DomFisc_Localidad, &R::fiscalLocalidad},
    {col::CP01_DomFisc_Provincia, &R::fiscalProvincia},
    {col::CP01_Activ_Nombre, &R::comercioNombre},
    {col::CP01_Activ_ComerNum, &R::comercioNumero},
    {col::CP01_Activ_Domicilio, &R::comercioCalle},
    {col::CP01_Activ_DomicNumero, &R::comercioNumeroCalle},
    {col::CP01_Activ_Monoblock, &R::comercioMonoblock},
    {col::CP01_Activ_Planta, &R::comercioPlanta},
    {col::CP01_Activ_Piso, &R::comercioPiso},
    {col::CP01_Activ_Depto, &R::comercioDepto},
    {col::CP01_Activ_Oficina, &R::comercioOficina},
    {col::CP01_Activ_Te_Caract, &R::comercioCaracteristica},
    {col::CP01_Activ_Telefono, &R::comercioTelefono},
    {col::CP01_Activ_CodPostal, &R::comercioCodigoPostal},
    {col::CP01_Activ_Localidad, &R::comercioLocalidad},
    {col::CP01_Activ_FhInicio, &R::inicioActividades},
    {col::CP01_FormCP01, &R::estadoFormulario},
};

// Built once, on the first call. The vector lives to the end of the program, so the pointer
// returned here, and the span that ColumnasDatosCP01 builds on it, stay valid.
const char* const* listaColumnas() {
    static const auto lista = [] {
        std::vector<const char*> l;
        for (const ColumnaCampo& c : kCampos) l.push_back(c.columna);
        return l;
    }();
    return lista.data();
}

// Column names compare as SQL compares them, ignoring case.
const ColumnaCampo* buscar(const QString& columna) {
    // A linear scan that returns the first match, so "cp01_numemp" finds the CP01_NumEmp entry.
    for (const ColumnaCampo& c : kCampos)
        if (columna.compare(QString::fromUtf8(c.columna), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Integers become decimal text and byte arrays are read as UTF-8. Any other alternative, Null
// included, gives nullopt.
std::optional<QString> comoTexto(const Valor& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* n = std::get_if<std::int64_t>(&v)) return QString::number(*n);
    if (const auto* b = std::get_if<QByteArray>(&v)) return QString::fromUtf8(*b);
    return std::nullopt;
}

// Text is parsed after trimming, so " 42 " gives 42 while "4a" or "" gives nullopt. Byte arrays
// take the same path through comoTexto.
std::optional<std::int64_t> comoEntero(const Valor& v) {
    if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
    if (const auto t = comoTexto(v)) {
        bool ok = false;
        const qlonglong n = t->trimmed().toLongLong(&ok);
        if (ok) return std::int64_t(n);
    }
    return std::nullopt;
}

}  // namespace

// The span's length is the number of entries in kCampos, in the table's order.
std::span<const char* const> ColumnasDatosCP01() {
    return {listaColumnas(), std::size(kCampos)};
}

// A name that is not a data column, such as CP01_ID, falls through to an empty Valor.
Valor ValorCP01(const RegistroCP01& r, const char* columna) {
    const ColumnaCampo* c = buscar(QString::fromUtf8(columna));
    if (!c) return {};
    return std::visit(
        [&r, c](auto campo) -> Valor {
            const auto& v = r.*campo;
            // An empty field reads as the raw value kept for its column, or as Null when nothing
            // was kept.
            if (!v) {
                const auto crudo = r.sinInterpretar.find(c->columna);
                return crudo == r.sinInterpretar.end() ? Valor{} : crudo->second;
            }
            using T = std::decay_t<decltype(*v)>;
            // A date field is returned as "yyyy-mm-dd" text, the form the column holds.
            if constexpr (std::is_same_v<T, QDate>)
                return Fecha::aISO(*v);
            else
                return *v;
        },
        c->campo);
}

// An unknown column is ignored and leaves the record unchanged.
void PonerValorCP01(RegistroCP01& r, const QString& columna, const Valor& valor) {
    const ColumnaCampo* c = buscar(columna);
    if (!c) return;
    std::visit(
        [&](auto campo) {
            auto& v = r.*campo;
            using T = std::decay_t<decltype(*v)>;
            // A date is taken only from text. An integer or Null value leaves the date empty.
            if constexpr (std::is_same_v<T, QDate>)
                v = comoTexto(valor) ? Fecha::leerISO(*comoTexto(valor)) : std::nullopt;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                v = comoEntero(valor);
            else
                v = comoTexto(valor);
            // The raw value is kept only when the conversion failed on a non-Null value. For
            // example, "abc" put into CP01_NumEmp leaves numEmpleados empty and stores "abc" for
            // the next save. A successful value or a Null drops anything kept earlier, so the
            // field's value wins.
            if (v || std::holds_alternative<std::monostate>(valor))
                r.sinInterpretar.erase(c->columna);
            else
                r.sinInterpretar[c->columna] = valor;
        },
        c->campo);
}

}  // namespace orve::cp01
