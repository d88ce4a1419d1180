/*
 * Layout checks for tests: whether a window lies on its screen, whether labels, buttons, combos,
 * boxes and tab bars get the width their text needs, whether grid columns fit their captions, rows
 * or given texts, and how strongly a control's text contrasts with its background. Each check
 * returns readable failure lines and an empty list or string when all fits, so a test can report
 * every fault at once. muestraEntero probes a box by temporarily replacing its text with signals
 * blocked, then restores the text and cursor. capturar saves a screenshot only when ORVE_CAPTURAS
 * names a folder.
 */
#include "support/Encuadre.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QWindow>
#include <cmath>

#include "support/Harness.h"
#include "widgets/Grilla.h"
#include "widgets/MaskedEdit.h"

namespace orve::test {

namespace {

// Unnamed widgets are reported by their class name so the message still points somewhere.
QString nombre(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QString rectangulo(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Inside a scrolling area, where standing past the visible part is the area's business.
bool seDesplaza(const QWidget* w) {
    // The loop climbs the ancestors up to the window. The widget scrolls when some ancestor is a
    // scroll area's viewport, the widget that the area moves.
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            area && area->viewport() == p)
            return true;
    return false;
}

QString textoDeCaja(const QLineEdit* caja) {
    if (auto* m = qobject_cast<const MaskedEdit*>(caja)) return m->text();
    return caja->text();
}

void ponerEnCaja(QLineEdit* caja, const QString& texto) {
    if (auto* m = qobject_cast<MaskedEdit*>(caja))
        m->setText(texto);
    else
        caja->setText(texto);
}

// Where the cursor stands at `posicion`, with the box scrolled as it is for the cursor at
// `desde` (the box decides its scrolling when it paints).
int xDelCursor(QLineEdit* caja, int desde, int posicion) {
    // grab() paints the box, and the box fixes its horizontal scroll for the cursor at `desde`
    // while painting. Moving the cursor afterwards without painting leaves that scroll in place,
    // so the cursor rectangle is measured under it.
    caja->setCursorPosition(desde);
    caja->grab();
    caja->setCursorPosition(posicion);
    return caja->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

}  // namespace

QString fueraDePantalla(const QWidget* ventana) {
    const QScreen* pantalla = ventana->screen();
    // A window without a screen cannot be placed, and this is reported rather than treated as
    // fitting.
    if (!pantalla) return nombre(ventana) + QStringLiteral(": sin pantalla");
    const QRect area = pantalla->availableGeometry();
    // The frame the window system reports; the widget's own idea of it may lag behind.
    const QWindow* w = ventana->windowHandle();
    // Frame margins stay null until the window manager has decorated the window. In that case the
    // widget's own frame geometry is used.
    const QRect marco = w && !w->frameMargins().isNull()
                            ? ventana->geometry().marginsAdded(w->frameMargins())
                            : ventana->frameGeometry();
    if (area.contains(marco)) return {};
    return QStringLiteral("%1 (%2) fuera de la pantalla (%3)")
        .arg(nombre(ventana), rectangulo(marco), rectangulo(area));
}

bool esperarMarco(const QWidget* ventana) {
    // The offscreen platform has no window manager and a frameless window has no frame, so there
    // is nothing to wait for.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        (ventana->windowFlags() & Qt::FramelessWindowHint))
        return true;
    return esperarHasta([ventana] {
        const QWindow* w = ventana->windowHandle();
        // Exposed: mapped, so placed by the manager, whose placement came before.
        return w && w->isExposed() && !w->frameMargins().isNull();
    });
}

bool muestraEntero(QLineEdit* caja, const QString& texto) {
    // Signals are blocked so that textChanged handlers do not react to the probe texts.
    const QSignalBlocker sinSenales(caja);
    const QString antes = textoDeCaja(caja);
    const int cursor = caja->cursorPosition();
    ponerEnCaja(caja, texto);
    // A text that fits is drawn at one place wherever the cursor stands; one that does not is
    // scrolled to keep the cursor in view, hiding its start or its end.
    const int largo = int(caja->displayText().size());
    const int inicio = xDelCursor(caja, 0, 0);
    const int inicioConCursorAlFinal = xDelCursor(caja, largo, 0);
    const int fin = xDelCursor(caja, largo, largo);
    const int finConCursorAlInicio = xDelCursor(caja, 0, largo);
    ponerEnCaja(caja, antes);
    caja->setCursorPosition(cursor);
    // For example, a text 50 px wider than the box: with the cursor at the end the box scrolls
    // left to show it, so position 0 lands 50 px left of where it stood with the cursor at 0, and
    // the result is false.
    return inicio == inicioConCursorAlFinal && fin == finConCursorAlInicio;
}

QStringList cajasCortas(QWidget* raiz, const QList<std::pair<QString, QString>>& textos) {
    QStringList fallas;
    for (const auto& [objeto, texto] : textos) {
        auto* caja = raiz->findChild<QLineEdit*>(objeto);
        // A missing or hidden box is reported rather than measured, since a hidden box has no
        // useful width.
        if (!caja)
            fallas << objeto + QStringLiteral(": no existe");
        else if (!caja->isVisible())
            fallas << objeto + QStringLiteral(": no se ve");
        else if (!muestraEntero(caja, texto))
            fallas << QStringLiteral("%1 (%2 px) no muestra \"%3\"")
                          .arg(objeto)
                          .arg(caja->width())
                          .arg(texto);
    }
    return fallas;
}

QStringList textosCortados(QWidget* raiz) {
    QStringList fallas;
    for (QWidget* w : raiz->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const bool control = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w);
        // Only these controls are checked against the window's bounds. Windows and widgets inside
        // scroll areas are exempt.
        if (control && !w->isWindow() && !seDesplaza(w)) {
            QWidget* ventana = w->window();
            // The widget's rectangle in the window's coordinates, to compare with the window's own
            // rect.
            const QRect donde(w->mapTo(ventana, QPoint(0, 0)), w->size());
            if (!ventana->rect().contains(donde))
                fallas << QStringLiteral("%1 (%2) fuera de %3")
                              .arg(nombre(w), rectangulo(donde), nombre(ventana));
        }
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label that wraps, or that chose a width below its text's (it elides), is
            // not cut by the layout.
            if (l->text().isEmpty() || l->wordWrap()) continue;
            if (l->minimumWidth() > 0 && l->minimumWidth() < l->sizeHint().width()) continue;
            if (l->width() < l->sizeHint().width())
                fallas << QStringLiteral("%1 \"%2\": %3 px < %4")
                              .arg(nombre(l), l->text())
                              .arg(l->width())
                              .arg(l->sizeHint().width());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (qobject_cast<QToolButton*>(b)) continue;
            // Buttons are held to their minimum size hint, while labels and combos are held to
            // their full size hint.
            if (b->width() < b->minimumSizeHint().width())
                fallas << QStringLiteral("%1 \"%2\": %3 px < %4")
                              .arg(nombre(b), b->text())
                              .arg(b->width())
                              .arg(b->minimumSizeHint().width());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->width() < c->sizeHint().width())
                fallas << QStringLiteral("%1: %2 px < %3")
                              .arg(nombre(c))
                              .arg(c->width())
                              .arg(c->sizeHint().width());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // A combo's built-in line edit is skipped, because the combo itself is measured in the
            // branch above.
            if (qobject_cast<QComboBox*>(e->parentWidget())) continue;
            if (!e->displayText().isEmpty() && !muestraEntero(e, textoDeCaja(e)))
                fallas << QStringLiteral("%1 no muestra \"%2\"").arg(nombre(e), e->displayText());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            // A tab bar shows its scroll arrows only when its tabs do not fit, so any visible
            // arrow counts as a failure.
            for (QToolButton* flecha : t->findChildren<QToolButton*>())
                if (flecha->isVisible())
                    fallas << nombre(t->parentWidget()) + QStringLiteral(": flechas de solapas");
            for (int i = 0; i < t->count(); ++i) {
                const QRect r = t->tabRect(i);
                QString texto = t->tabText(i);
                // The '&' mnemonic markers are not drawn, so they are removed before the text is
                // measured.
                texto.remove(QLatin1Char('&'));
                if (r.width() < t->fontMetrics().horizontalAdvance(texto) || !t->rect().contains(r))
                    fallas << QStringLiteral("%1: solapa \"%2\" cortada")
                                  .arg(nombre(t->parentWidget()), t->tabText(i));
            }
        }
    }
    return fallas;
}

QStringList columnasAngostas(const Grilla* grilla, const QList<std::pair<int, QString>>& textos,
                             bool filas) {
    QStringList fallas;
    // The focus-frame margin is the space the cell keeps on each side of its text.
    const int margen = grilla->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grilla);
    const int linea = grilla->showGrid() ? 1 : 0;
    for (int col = 0; col < grilla->cantidadColumnas(); ++col) {
        if (grilla->isColumnHidden(col)) continue;
        const int ancho = grilla->columnWidth(col);
        const QString titulo = grilla->columna(col).titulo;
        // The caption as the header draws it, and the rows the grid holds as its delegate
        // draws them.
        const int cabecera = grilla->horizontalHeader()->sectionSizeHint(col);
        const int celdas =
            filas ? static_cast<const QAbstractItemView*>(grilla)->sizeHintForColumn(col) : 0;
        if (ancho < cabecera || ancho < celdas)
            fallas << QStringLiteral("%1 columna %2 \"%3\": %4 px < título %5, filas %6")
                          .arg(nombre(grilla))
                          .arg(col)
                          .arg(titulo)
                          .arg(ancho)
                          .arg(cabecera)
                          .arg(celdas);
    }
    for (const auto& [col, texto] : textos) {
        // For example, a 60 px text with a 2 px margin and the grid lines shown needs 60 + 2 × 3 +
        // 1 = 67 px.
        const int necesario =
            grilla->fontMetrics().horizontalAdvance(texto) + 2 * (margen + 1) + linea;
        // A hidden column cannot show the text, so it fails whatever its width.
        if (grilla->isColumnHidden(col) || grilla->columnWidth(col) < necesario)
            fallas << QStringLiteral("%1 columna %2 \"%3\": %4 px no muestran \"%5\" (%6)")
                          .arg(nombre(grilla))
                          .arg(col)
                          .arg(grilla->columna(col).titulo)
                          .arg(grilla->columnWidth(col))
                          .arg(texto)
                          .arg(necesario);
    }
    return fallas;
}

void capturar(QWidget* ventana, const QString& nombreArchivo) {
    const QString carpeta = qEnvironmentVariable("ORVE_CAPTURAS");
    if (carpeta.isEmpty()) return;
    QDir().mkpath(carpeta);
    // Offscreen there is no screen to grab, so the widget paints itself. On a real display,
    // grabWindow(0) takes the whole screen, window frame included.
    const QPixmap foto = QGuiApplication::platformName() == QLatin1String("offscreen")
                             ? ventana->grab()
                             : ventana->screen()->grabWindow(0);
    foto.save(QDir(carpeta).filePath(nombreArchivo + QStringLiteral(".png")));
}

namespace {

// Relative luminance of an sRGB colour.
double luminanciaRelativa(QRgb c) {
    const auto lineal = [](int canal) {
        const double v = canal / 255.0;
        // Each 0–255 channel is turned into linear light: small values are divided by 12.92,
        // larger ones go through the 2.4 power curve.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineal(qRed(c)) + 0.7152 * lineal(qGreen(c)) + 0.0722 * lineal(qBlue(c));
}

double contrasteEntre(QRgb a, QRgb b) {
    const double la = luminanciaRelativa(a), lb = luminanciaRelativa(b);
    // The ratio runs from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 + 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

double contrasteDelTexto(QWidget* control) {
    // Inside the frame only: a box's border is drawn darker than its text on purpose.
    const int borde = 3;
    const QImage imagen = control->grab()
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32)
                              .copy(control->rect().adjusted(borde, borde, -borde, -borde));
    QHash<QRgb, int> cuantos;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) ++cuantos[imagen.pixel(x, y)];
    // A control 6 px or less in either dimension leaves no pixels, and it reports the lowest
    // ratio, 1.
    if (cuantos.isEmpty()) return 1;
    // The most frequent colour inside the frame is taken as the background.
    QRgb fondo = cuantos.constBegin().key();
    for (auto it = cuantos.constBegin(); it != cuantos.constEnd(); ++it)
        if (it.value() > cuantos.value(fondo)) fondo = it.key();
    double mayor = 1;
    for (auto it = cuantos.constBegin(); it != cuantos.constEnd(); ++it)
        mayor = std::max(mayor, contrasteEntre(it.key(), fondo));
    return mayor;
}

}  // namespace orve::test
