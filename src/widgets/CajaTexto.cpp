#include "widgets/CajaTexto.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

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
    const int largo = largoTecleo(caja);
    caja->setMaxLength(std::max(largo, int(texto.size())));
    caja->setText(texto);
}

void MostrarAsteriscos(QLineEdit* caja) {
    caja->setEchoMode(QLineEdit::Password);
    caja->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

void SinCaracteresDeControl(QLineEdit* caja) {
    caja->setValidator(new ValidadorSinControl(caja));
}

}  // namespace orve
