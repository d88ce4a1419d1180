#pragma once

class QLineEdit;

namespace orve {

// The most characters the user can type or paste into a box whose text the program also
// writes: an edit that makes the text longer than `largo` is undone, while a longer text the
// program wrote stays whole (QLineEdit's own limit would cut it) and can still be shortened.
// The limit is also kept as the box's "largoMaximo" property.
void LimitarEscritura(QLineEdit* caja, int largo);

}  // namespace orve
