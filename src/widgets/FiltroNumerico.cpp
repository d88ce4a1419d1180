#include "widgets/FiltroNumerico.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include "platform/RegionalSettings.h"

namespace orve {

bool EsTeclaNumerica(int keyAscii, bool permitirDecimal) {
    if (keyAscii == 8 || (keyAscii >= '0' && keyAscii <= '9')) return true;
    return permitirDecimal && (keyAscii == '.' || keyAscii == ',');
}

int teclaNumerica(int codigo, OpcionesNumericas o) {
    if (!EsTeclaNumerica(codigo, o.decimales)) return 0;
    if (o.aSeparadorDecimal && (codigo == '.' || codigo == ','))
        return RegionalSettings::instance().decimalSeparator().unicode();
    return codigo;
}

namespace {

// Whatever reaches the box by other ways than a key (a paste, a drop): every character must
// be one a key could type, or the whole change is refused.
class ValidadorNumerico : public QValidator {
  public:
    ValidadorNumerico(OpcionesNumericas o, QObject* parent) : QValidator(parent), o_(o) {}
    State validate(QString& texto, int&) const override {
        const QChar separador = RegionalSettings::instance().decimalSeparator();
        for (QChar c : texto) {
            const bool mapeada = o_.aSeparadorDecimal && c == separador;
            if (!mapeada && !EsTeclaNumerica(c.unicode(), o_.decimales)) return Invalid;
        }
        return Acceptable;
    }

  private:
    OpcionesNumericas o_;
};

class FiltroTeclas : public QObject {
  public:
    FiltroTeclas(OpcionesNumericas o, QLineEdit* caja) : QObject(caja), o_(o) {}

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress || reenviando_) return false;
        auto* e = static_cast<QKeyEvent*>(evento);
        const QString texto = e->text();
        // Shortcuts (Ctrl+V and the like) type nothing; what they bring is the validator's.
        const auto atajo = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (texto.isEmpty() || (e->modifiers() & atajo)) return false;
        const int codigo = e->key() == Qt::Key_Backspace ? 8 : texto.at(0).unicode();
        if (codigo != 8 && (codigo < 32 || codigo == 127)) return false;  // types no character
        const int tecleado = teclaNumerica(codigo, o_);
        if (tecleado == 0) return true;
        if (tecleado == codigo) return false;
        // The mapped mark goes in as if its own key had been typed.
        QKeyEvent mapeada(QEvent::KeyPress, e->key(), e->modifiers(), QString(QChar(tecleado)),
                          e->isAutoRepeat(), e->count());
        reenviando_ = true;
        QCoreApplication::sendEvent(objeto, &mapeada);
        reenviando_ = false;
        return true;
    }

  private:
    OpcionesNumericas o_;
    bool reenviando_ = false;
};

}  // namespace

void filtrarNumerico(QLineEdit* caja, OpcionesNumericas opciones) {
    if (!caja) return;
    caja->installEventFilter(new FiltroTeclas(opciones, caja));
    caja->setValidator(new ValidadorNumerico(opciones, caja));
}

}  // namespace orve
