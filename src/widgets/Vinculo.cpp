/*
 * Moves values between a row and a form's bound controls, in both directions. cargarVinculos asks
 * valorDe for each column, turns the Valor into text with comoTexto, and hands it to cargar, which
 * writes it as the control's Clase requires. valoresVinculos reads every control through
 * textoDeControl and turns its text into the column's value, leaving out a column whose text does
 * not convert. The Clase alone decides which control type the static_casts assume, so each
 * binding's class must match its control.
 */
#include "widgets/Vinculo.h"

#include <QComboBox>
#include <QLineEdit>

#include "domain/Fecha.h"
#include "widgets/CajaTexto.h"
#include "widgets/MaskedEdit.h"

namespace orve {

// Tried in this order. A widget of none of the three types reads as an empty QString, so its
// column is saved as "" for the text classes.
QString textoDeControl(const QWidget* w) {
    if (auto* m = qobject_cast<const MaskedEdit*>(w)) return m->text();
    if (auto* l = qobject_cast<const QLineEdit*>(w)) return l->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return {};
}

// findText gives -1 for a text the list lacks, and setCurrentIndex(-1) leaves no item current.
// Matching is exact and case-sensitive, so "abc" does not select an item "ABC".
void ponerTextoCombo(QComboBox* c, const QString& texto) {
    // No current item for a text the list lacks; an editable box shows the text all the same.
    c->setCurrentIndex(c->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (c->isEditable()) c->setEditText(texto);
}

namespace {

// An integer becomes its decimal text, so 42 becomes "42". A Null, or any alternative other than
// these two, becomes an empty string, which is what empties the control in cargar.
QString comoTexto(const Valor& valor) {
    if (auto* n = std::get_if<std::int64_t>(&valor)) return QString::number(*n);
    if (auto* t = std::get_if<QString>(&valor)) return *t;
    return {};
}

void cargar(const Vinculo& v, const QString& texto) {
    using C = Vinculo::Clase;
    switch (v.clase) {
        case C::Texto:
        case C::Numero:
            // Shown and kept whole: the box's length limits only what is typed.
            PonerTexto(static_cast<QLineEdit*>(v.control), texto);
            break;
        case C::Combo:
            ponerTextoCombo(static_cast<QComboBox*>(v.control), texto);
            break;
        // The stored ISO text is turned into the box's day/month/year order for Fecha; DiaMes is
        // written as stored.
        case C::Fecha:
        case C::DiaMes: {
            // Written without the mask, which comes back keeping the text.
            auto* m = static_cast<MaskedEdit*>(v.control);
            m->clearMask();
            m->setText(v.clase == C::Fecha ? Fecha::isoADDMMAAAA(texto) : texto);
            m->restoreMask();
            m->setCursorPosition(0);
            break;
        }
        case C::SoloGuardar:
            break;
    }
}

}  // namespace

void cargarVinculos(const std::vector<Vinculo>& vinculos,
                    const std::function<Valor(const char* columna)>& valorDe,
                    bool nuloConservaElControl) {
    for (const Vinculo& v : vinculos) {
        // These bindings are never loaded, so valorDe is not even asked for their column.
        if (v.clase == Vinculo::Clase::SoloGuardar) continue;
        const Valor valor = valorDe(v.columna);
        // Without the flag a Null falls through to cargar as "" and empties the control.
        if (std::holds_alternative<std::monostate>(valor) && nuloConservaElControl) continue;
        cargar(v, comoTexto(valor));
    }
}

ValoresFila valoresVinculos(const std::vector<Vinculo>& vinculos) {
    using C = Vinculo::Clase;
    ValoresFila valores;
    for (const Vinculo& v : vinculos) {
        const QString columna = QString::fromUtf8(v.columna);  // Columnas.h spells names in UTF-8
        const QString texto = textoDeControl(v.control);
        switch (v.clase) {
            case C::Texto:
            case C::Combo:
            case C::DiaMes:
            case C::SoloGuardar:
                valores.emplace_back(columna, texto);
                break;
            case C::Numero:
                // An empty box adds no pair, so the column keeps its stored value. A filled box
                // such as "120" is saved as the integer 120.
                if (!texto.isEmpty()) valores.emplace_back(columna, texto.toLongLong());
                break;
            case C::Fecha:
                // When the text does not read as a date, ddmmaaaaAISO gives nothing and the column
                // is left out of the values.
                if (const auto iso = Fecha::ddmmaaaaAISO(texto))
                    valores.emplace_back(columna, *iso);
                break;
        }
    }
    return valores;
}

}  // namespace orve
