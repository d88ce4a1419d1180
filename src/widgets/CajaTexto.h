#pragma once

// Text boxes: what the program writes into them and what the user may type.
//
//   PonerTexto(caja, texto)     a value the program supplies (a pre-fill, a stored value, a
//                               copy from another box) is shown and kept whole. The box's
//                               length (maxLength) limits only what the user types or pastes
//                               (QLineEdit::setText alone would cut the value to it); over a
//                               longer value the user may type up to that value's length.
//   LimitarEscritura(caja, largo)  the same for a box whose limit is kept apart from maxLength
//                               (the return's amount boxes): an edit that makes the text
//                               longer than `largo` is undone, a longer text the program wrote
//                               stays whole and can be shortened; the limit is also kept as
//                               the box's "largoMaximo" property.
//   MostrarAsteriscos(caja)     a secret: every character shows as "*" (the desktop style would
//                               draw a dot). Replaces the box's style sheet.
//   SinCaracteresDeControl(caja)  typed or pasted control characters (tab, line breaks, ...)
//                               are dropped; every other character is kept as typed.

class QLineEdit;
class QString;

namespace orve {

void PonerTexto(QLineEdit* caja, const QString& texto);
void LimitarEscritura(QLineEdit* caja, int largo);
void MostrarAsteriscos(QLineEdit* caja);
void SinCaracteresDeControl(QLineEdit* caja);

}  // namespace orve
