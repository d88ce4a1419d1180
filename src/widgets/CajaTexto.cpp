#include "widgets/CajaTexto.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <memory>

namespace orve {
namespace {

// The length the box was built with, kept aside the first time the program writes into it.
constexpr const char* kLargoTecleo = "orveLargoTecleo";

int largoTecleo(QLineEdit* caja) {
    const QVariant guardado = caja->property(kLargoTecleo);
    if (guardado.isValid()) return guardado.toInt();
    const int largo = caja->maxLength();
    caja->setProperty(kLargoTecleo, largo);
    return largo;
}

class ValidadorSinControl : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& texto, int& posicion) const override {
        for (qsizetype i = texto.size() - 1; i >= 0; --i) {
            if (texto.at(i).category() != QChar::Other_Control) continue;
            texto.remove(i, 1);
            if (i < posicion) --posicion;
        }
        return Acceptable;
    }
};

}  // namespace

void PonerTexto(QLineEdit* caja, const QString& texto) {
    // A longer value raises the limit to its own length, so a typo in it can still be mended
    // (a character deleted and another typed); the next value the program writes sets it anew.
    const int largo = std::max(largoTecleo(caja), int(texto.size()));
    // Setting the limit lays the text out again, even when it does not change.
    if (caja->maxLength() != largo) caja->setMaxLength(largo);
    caja->setText(texto);
}

void MostrarAsteriscos(QLineEdit* caja) {
    caja->setEchoMode(QLineEdit::Password);
    caja->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

void SinCaracteresDeControl(QLineEdit* caja) {
    caja->setValidator(new ValidadorSinControl(caja));
}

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
