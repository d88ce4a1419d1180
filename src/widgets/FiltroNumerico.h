#pragma once

// FiltroNumerico: the numeric key filter of a text box, one rule for typed keys and pastes.
//
//   filtrarNumerico(txtAnio);                                          // digits only
//   filtrarNumerico(txtNumero, {.decimales = true});                  // "." and "," as typed
//   filtrarNumerico(txtImporte, {.decimales = true, .aSeparadorDecimal = true});
//
// Typed keys: backspace and the digits 0-9 pass; "." and "," pass when `decimales`, and with
// `aSeparadorDecimal` both are typed as the user's decimal separator (RegionalSettings); any
// other character is discarded. Keys that type no character (arrows, Delete, Enter, Tab,
// Ctrl+V) are not the filter's business.
// Pastes (Ctrl+V, the context menu, the middle button, a drop) follow the same rule over the
// whole text: a pasted text is taken only when every character of it is one the keys let
// through, otherwise the paste is refused whole and the box keeps its text. A pasted "." or ","
// is taken as it is (a copied number keeps its own marks). Text written by code is never
// filtered.
//
//   int teclaNumerica(int codigo, OpcionesNumericas o);
// The rule for one character code, for a grid cell's key event: the code to type (mapped when
// asked) or 0 to discard it.
//
//   bool EsTeclaNumerica(int keyAscii, bool permitirDecimal);
// The rule as the program's shared utility names it: backspace (8) and digits, plus "." and ","
// when decimals are allowed.

class QLineEdit;

namespace orve {

struct OpcionesNumericas {
    bool decimales = false;          // "." and "," pass
    bool aSeparadorDecimal = false;  // ... typed as the user's decimal separator
};

void filtrarNumerico(QLineEdit* caja, OpcionesNumericas opciones = {});
int teclaNumerica(int codigo, OpcionesNumericas opciones);
bool EsTeclaNumerica(int keyAscii, bool permitirDecimal);

}  // namespace orve
