#include "monthly_return/LargoEscritura.h"

#include <QLineEdit>
#include <algorithm>
#include <memory>

namespace orve {

void LimitarEscritura(QLineEdit* caja, int largo) {
    caja->setProperty("largoMaximo", largo);
    // The text before the user's edit: textEdited comes before textChanged.
    auto anterior = std::make_shared<QString>(caja->text());
    QObject::connect(caja, &QLineEdit::textEdited, caja, [caja, largo, anterior](const QString& t) {
        const auto crecio = t.size() - anterior->size();
        if (t.size() > largo && crecio > 0) {
            const int cursor = int(caja->cursorPosition() - crecio);
            caja->setText(*anterior);
            caja->setCursorPosition(std::max(0, cursor));
        }
    });
    // The box's own text, not the signal's: after an undone edit the signal still carries the
    // edited text.
    QObject::connect(caja, &QLineEdit::textChanged, caja,
                     [caja, anterior] { *anterior = caja->text(); });
}

}  // namespace orve
