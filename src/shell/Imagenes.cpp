/*
 * Draws the program's pictures with QPainter, painting a new pixmap on each call, so nothing is
 * cached between callers. splash places emblema inside its own drawing; the other functions stand
 * alone, and all of them share the two colours defined below.
 */
#include "shell/Imagenes.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace orve::Imagenes {
namespace {
const QColor kGranate(128, 64, 64);
const QColor kCrema(250, 240, 220);
}  // namespace

QPixmap emblema(int lado) {
    QPixmap pm(lado, lado);
    // Filled transparent first because a new QPixmap's contents are undefined, and only the circle
    // is painted over it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kGranate, lado / 20.0));
    p.setBrush(kCrema);
    p.drawEllipse(QRectF(lado * 0.05, lado * 0.05, lado * 0.9, lado * 0.9));
    p.setBrush(kGranate);
    // Four bars rise from left to right and share one baseline at 0.8 of the side: for lado 140, b
    // is 16.8, the bars start at x 30.8, 51.8, 72.8 and 93.8, their tops climb by 11.76 from 86.8,
    // and every bar ends at y 112.
    const double b = lado * 0.12;
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(lado * 0.22 + i * b * 1.25, lado * 0.62 - i * b * 0.7, b,
                          lado * 0.18 + i * b * 0.7));
    return pm;
}

QPixmap splash() {
    QPixmap pm(508, 379);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fondo(0, 0, 0, 379);
    fondo.setColorAt(0, kCrema);
    fondo.setColorAt(1, QColor(230, 205, 180));
    p.fillRect(pm.rect(), fondo);
    p.setPen(QPen(kGranate, 4));
    // Inset by 2 and 3 pixels so the 4-pixel border stays inside the picture.
    p.drawRect(pm.rect().adjusted(2, 2, -3, -3));
    p.drawPixmap(40, 60, emblema(140));
    p.setPen(kGranate);
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 24, QFont::Bold));
    p.drawText(QRect(200, 70, 290, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ORVE-TAMBRILO"));
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 13));
    p.drawText(QRect(200, 130, 290, 80), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("Impuesto sobre los Ingresos Brutos\nContribuyentes directos"));
    p.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    p.drawText(QRect(0, 320, 508, 30), Qt::AlignCenter,
               QStringLiteral("Formularios CP01 e IBG001"));
    return pm;
}

QPixmap panelContribuyente() {
    QPixmap pm(77, 101);
    pm.fill(kCrema);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kGranate, 2));
    p.setBrush(Qt::white);
    p.drawRect(8, 6, 60, 88);
    // Seven lines, at y 22 to 82 in steps of 10, all within the white rectangle.
    for (int y = 22; y < 86; y += 10) p.drawLine(16, y, 60, y);
    p.setBrush(kGranate);
    p.drawEllipse(QPointF(38, 14), 5, 5);
    return pm;
}

QPixmap ojos(bool abiertos) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    for (int x : {9, 23}) {
        if (abiertos) {
            p.drawEllipse(QPointF(x, 16), 6, 8);
            p.setBrush(Qt::black);
            p.drawEllipse(QPointF(x + 1, 17), 2.5, 2.5);
            // The brush goes back to white after each pupil, or the second eye would be filled
            // black.
            p.setBrush(Qt::white);
        } else {
            p.drawLine(x - 6, 17, x + 6, 17);
        }
    }
    return pm;
}

}  // namespace orve::Imagenes
