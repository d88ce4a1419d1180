#pragma once

// Pantalla: the font the program draws with, and the sizes of boxes and windows taken from it.
//
// The program draws with one font chosen on purpose: Liberation Sans (Arial's metrics) at
// kPuntosFuente points, set once for the application before any window is made. Every size
// below comes from that font's metrics for the longest value a control must show; the sizes a
// form was designed with (twips, 1/1440 inch) are the least a control gets.
//
//   EstablecerFuenteAplicacion()   makes FuenteAplicacion() the application's font
//   EstablecerPaletaAplicacion()   the application's palette with the text of a disabled control
//                                  (a box that shows data the user may not change) readable:
//                                  at least kContrasteLegible against its background
//   Contraste(a, b)                the contrast ratio of two colours (1 to 21), as the WCAG
//                                  reckon it from their relative luminance
//   FuenteAplicacion()             Liberation Sans, or a sans-serif substitute when it is missing
//   kMuestraImporte, kMuestraFecha, kMuestraCuit: the longest texts of those kinds;
//   MuestraTexto(n, mayusculas)    a stored text of n characters: n capitals "N" (wider than
//                                  most), or n "n" for a text in small letters and capitals
//   PixelesDeTwips(w, twips)       a designed size in the widget's pixels
//   AnchoParaMostrar(caja, texto)  the least width at which a line edit shows the text whole
//   AnchoMinimo(caja, texto, twips = 0)  gives the box that width as its least (and no less
//                                  than twips); the layout may give it more
//   AjustarAPantalla(ventana, deseado)  resizes a top-level window to `deseado` (its size
//                                  hint when empty), bounded by the available area of its
//                                  screen less the window frame, and moves it inside that area
//   MantenerEnPantalla(ventana)    does that every time the window is shown, before it appears,
//                                  and once more where the window manager placed and framed it
//   ContenidoDesplazable(ventana)  a widget to build the window's content on, inside a scroll
//                                  area filling the window: a form that may not fit the screen
//                                  scrolls inside it instead of opening past it

#include <QFont>
#include <QSize>
#include <QString>

class QColor;
class QLineEdit;
class QWidget;

namespace orve {

inline constexpr double kPuntosFuente = 9.0;

inline const QString kMuestraImporte = QStringLiteral("999.999.999,99");
inline const QString kMuestraFecha = QStringLiteral("99/99/9999");
inline const QString kMuestraCuit = QStringLiteral("99-99999999-9");

QFont FuenteAplicacion();
void EstablecerFuenteAplicacion();

inline constexpr double kContrasteLegible = 4.5;
void EstablecerPaletaAplicacion();
double Contraste(const QColor& a, const QColor& b);

QString MuestraTexto(int caracteres, bool mayusculas = true);
int PixelesDeTwips(const QWidget* w, int twips);

int AnchoParaMostrar(const QLineEdit* caja, const QString& texto);
void AnchoMinimo(QLineEdit* caja, const QString& texto, int twips = 0);

void AjustarAPantalla(QWidget* ventana, QSize deseado = {});
void MantenerEnPantalla(QWidget* ventana);
QWidget* ContenidoDesplazable(QWidget* ventana);

}  // namespace orve
