#include "widgets/Botones.h"

#include <QBoxLayout>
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

}  // namespace orve
