/*
 * Helpers for a form's button row and for routing Esc to the window's own exit.
 */
#include "widgets/Botones.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace orve {

QPushButton* BotonEnFila(QBoxLayout* fila, QWidget* padre, const char* nombre,
                         const QString& texto) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoDefault(false);
    fila->addWidget(b);
    return b;
}

bool EscSale(QKeyEvent* e, const std::function<void()>& salir) {
    if (!e->matches(QKeySequence::Cancel)) return false;
    // Accepted, so the key does not travel on to a parent.
    e->accept();
    salir();
    return true;
}

}  // namespace orve
