#include "widgets/MaskedEdit.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

namespace orve {
namespace {

bool isInputChar(QChar c) {
    static const QString kInput = QStringLiteral("AaNnXx90Dd#HhBb");
    return kInput.contains(c);
}

bool isCaseModifier(QChar c) {
    return c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!');
}

// Our masks write a digit as 9; a '#' (Qt: digit or sign) is taken as the digit it means here.
QString normalise(QString mask) {
    bool escaped = false;
    for (auto& c : mask) {
        if (escaped) {
            escaped = false;
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
        } else if (c == QLatin1Char('#')) {
            c = QLatin1Char('9');
        }
    }
    return mask;
}

}  // namespace

QString emptyMaskText(const QString& mask, QChar prompt) {
    QString out;
    bool escaped = false;
    for (QChar c : mask) {
        if (escaped) {
            out += c;
            escaped = false;
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
        } else if (isInputChar(c)) {
            out += prompt;
        } else if (!isCaseModifier(c)) {
            out += c;
        }
    }
    return out;
}

MaskedEdit::MaskedEdit(QWidget* parent) : QLineEdit(parent) {}

MaskedEdit::MaskedEdit(const QString& mask, QWidget* parent) : QLineEdit(parent) {
    setMask(mask);
}

QString MaskedEdit::text() const {
    return maskActive() ? QLineEdit::displayText() : QLineEdit::text();
}

void MaskedEdit::setText(const QString& text) {
    // A text holding only the mask's prompts means "empty": Qt would otherwise try to fit the
    // prompt characters into the input positions.
    if (maskActive() && text == emptyText()) {
        QLineEdit::setText(QString());
        return;
    }
    QLineEdit::setText(text);
}

void MaskedEdit::setMask(const QString& mask) {
    mask_ = normalise(mask);
    cleared_ = false;
    applyMask();
}

void MaskedEdit::clearMask() {
    if (mask_.isEmpty() || !maskActive()) return;
    const QString shown = text();
    cleared_ = true;
    setInputMask(QString());
    QLineEdit::setText(shown == emptyText() ? QString() : shown);
}

void MaskedEdit::restoreMask() {
    if (!cleared_) return;
    cleared_ = false;
    const QString kept = QLineEdit::text();
    applyMask();
    setText(kept);
}

void MaskedEdit::setPromptChar(QChar c) {
    prompt_ = c;
    if (maskActive()) {
        const QString kept = QLineEdit::text();
        applyMask();
        QLineEdit::setText(kept);
    }
}

QString MaskedEdit::emptyText() const {
    return mask_.isEmpty() ? QString() : emptyMaskText(mask_, prompt_);
}

bool MaskedEdit::isBlank() const {
    const QString t = text();
    return t.isEmpty() || t == emptyText();
}

int MaskedEdit::firstBlank() const {
    return std::max(blankAt(), 0);
}

int MaskedEdit::blankAt() const {
    if (!maskActive()) return -1;
    const QString t = text();
    const QString vacio = emptyText();
    for (int i = 0; i < t.size() && i < vacio.size(); ++i)
        if (vacio.at(i) == prompt_ && t.at(i) == prompt_) return i;
    return -1;
}

void MaskedEdit::focusInEvent(QFocusEvent* event) {
    restoreMask();
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    const bool withItsWindow =
        reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (!maskActive() || (withItsWindow && keepsCursor_)) return;
    // Qt puts the cursor at the first input position only for Tab, and leaves it where it was
    // otherwise (after the mask when the box was emptied by code): typed keys would go nowhere.
    clickEntering_ = reason == Qt::MouseFocusReason;
    deselect();
    setCursorPosition(firstBlank());
}

void MaskedEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    keepsCursor_ = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    clickEntering_ = false;
    QLineEdit::focusOutEvent(event);
}

void MaskedEdit::mousePressEvent(QMouseEvent* event) {
    const bool entering = std::exchange(clickEntering_, false);
    QLineEdit::mousePressEvent(event);
    // The click that brought the focus: past the first free position nothing could be typed.
    const int blank = blankAt();
    if (entering && blank >= 0 && cursorPosition() > blank) {
        deselect();
        setCursorPosition(blank);
    }
}

void MaskedEdit::applyMask() {
    if (mask_.isEmpty()) {
        setInputMask(QString());
        return;
    }
    setInputMask(mask_ + QLatin1Char(';') + prompt_);
}

}  // namespace orve
