#pragma once

#include <QString>

namespace orve {

// The order of texts a Spanish reader expects, the same whatever the system's locale: letters
// compared without regard to case or accents (Á files with A, é with e), ñ after every n and
// before o. The roster, the period overview and the database's collation all sort by it.
//
//   claveDeOrden(texto)      the key whose plain code-unit order is that order
//   compararTextos(a, b)     <0, 0 or >0 by the key; texts with the same key by their exact
//                            text, so two different texts never compare equal
QString claveDeOrden(const QString& texto);
int compararTextos(const QString& a, const QString& b);

}  // namespace orve
