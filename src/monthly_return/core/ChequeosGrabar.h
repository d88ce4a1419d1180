#pragma once

#include <QString>
#include <array>
#include <optional>

// The checks "&Grabar" runs before the return is stored, in their fixed order.
namespace orve::ibg001 {

// The most activity lines a return holds.
inline constexpr int kMaxActividades = 10;

// What the save reads of the form.
struct DatosGrabar {
    int lineasGrilla = 0;  // lines of SSDBGrid1
    QString txtFechaVto;   // "dd/mm/yyyy"
    QString txtfecha1;     // "dd/mm/yyyy" or "__/__/____"
    int operacion = 0;     // Option1
    QString txtTotIngeGrav, txtTotalIngrNGrav, txtTotalExt, txtMinComp, txtBonMin;
    std::array<QString, 10> txtdato;  // txtdato(1) to txtdato(10), in index order
    bool cheque = false;              // Option5 "Cheque" chosen
    QString nroCheque;                // txtDato1(3)
    QString banco;                    // txtDato1(4)
};

// The first failed check: its message, the tab to select first (kSinSolapa for none), the
// control to put the focus in by its name ("" to leave it) and the grid row to make current
// (-1 for none).
struct FallaGrabar {
    QString mensaje;
    int solapa = -1;
    QString foco;
    int filaGrilla = -1;
    bool operator==(const FallaGrabar&) const = default;
};
std::optional<FallaGrabar> ChequearGrabar(const DatosGrabar& datos);

}  // namespace orve::ibg001
