#pragma once

#include <QPixmap>

namespace orve::Imagenes {

// The program's own pictures, drawn at run time so no asset file can go missing.
QPixmap splash();              // 508 x 379
QPixmap panelContribuyente();  // 77 x 101
QPixmap ojos(bool abiertos);   // 32 x 32, the two alternating images
QPixmap emblema(int lado);     // square emblem

}  // namespace orve::Imagenes
