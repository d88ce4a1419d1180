#pragma once

// MaskedEdit: a masked edit box whose text is what the user sees.
//
//   MaskedEdit box("99/99/9999");          // or setMask(); '#' in a mask is read as '9'
//   box.text()        -> "__/__/____" empty, "12/0_/____" partly typed, "12/03/2024" full
//   box.setText("12/03/2024");             // literals in the text are matched, not doubled
//   box.emptyText()   -> "__/__/____"      (the text of the empty mask)
//   box.isBlank()     -> text() is "" or emptyText()
//   box.clearMask();  box.setText("12/03/2024");   // the load convention: while the mask is
//                     // cleared text() is the plain text; the next focus-in puts the mask
//                     // back, keeping the text (restoreMask() does it at once)
//   box.setPromptChar('_');                // '_' by default
//   box.firstBlank()  -> 3 for "12/__/____": the first position still to type (0 when full)
//   box.setMaxLength(n);                   // plain QLineEdit limit (unmasked boxes)
//
// A masked box that gets the focus, whatever brings it there (Tab, code, a click), puts its
// cursor at firstBlank(), so typing goes on where it is missing; a click left of that position
// keeps the cursor where it landed, to correct what is typed. Only the focus coming back with
// its window (a message box closed, another program left) keeps the cursor as it was.
//
// Masks use Qt's characters with 9 for a digit (never '#', which also takes signs).
// text() and setText() hide QLineEdit's: call them through a MaskedEdit (findChild<MaskedEdit*>),
// since QLineEdit::text() drops the prompt characters.

#include <QLineEdit>

namespace orve {

class MaskedEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit MaskedEdit(QWidget* parent = nullptr);
    explicit MaskedEdit(const QString& mask, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    void setMask(const QString& mask);
    QString mask() const { return mask_; }
    void clearMask();
    void restoreMask();
    bool maskActive() const { return !inputMask().isEmpty(); }

    void setPromptChar(QChar c);
    QChar promptChar() const { return prompt_; }

    QString emptyText() const;
    bool isBlank() const;
    int firstBlank() const;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void applyMask();
    int blankAt() const;  // the first position still to type, -1 when none is left

    QString mask_;
    QChar prompt_ = QLatin1Char('_');
    bool cleared_ = false;
    bool keepsCursor_ = false;    // the focus left with its window: it comes back as it was
    bool clickEntering_ = false;  // the focus came with a click, whose press is still to come
};

// The text an input mask shows when nothing is typed: "99/99/9999" -> "__/__/____".
QString emptyMaskText(const QString& mask, QChar prompt = QLatin1Char('_'));

}  // namespace orve
