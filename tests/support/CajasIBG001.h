/*
 * Finds the widgets of a return form by their object names. Constructed over a form, it looks up
 * each fixed widget once into a const pointer member, while numbered widgets such as txtdato_3 are
 * looked up again on every call. A missing widget records a non-fatal test failure and yields
 * null, so the test goes on and fails where it uses that widget. The cajas helpers build the view
 * from a widget reference, a raw pointer or an owning pointer.
 */
#pragma once

// The return form's widgets found by their names, as a user's script or an accessibility tool
// would: the tests drive the form through them and read the model, with no door into the form.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "widgets/Grilla.h"
#include "widgets/MaskedEdit.h"

namespace orve::test {

class CajasIBG001 {
    // First: every member below is found through it.
    const QWidget& form_;

  public:
    // Only a reference is kept, so the form must outlive this object: every member and accessor
    // reads through form_.
    explicit CajasIBG001(const QWidget& form) : form_(form) {}

    // For example, txtdato(3) looks for "txtdato_3" afresh on each call, so widgets created after
    // construction are still found.
    QLineEdit* txtdato(int i) const { return hijo<QLineEdit>(QStringLiteral("txtdato_%1").arg(i)); }
    QLineEdit* txtDato1(int i) const {
        return hijo<QLineEdit>(QStringLiteral("txtDato1_%1").arg(i));
    }
    QRadioButton* Option1(int i) const {
        return hijo<QRadioButton>(QStringLiteral("Option1_%1").arg(i));
    }

    // These members are filled in declaration order after form_, during construction only, so a
    // widget that appears later is not seen by them.
    QLineEdit* const txtApelNom = hijo<QLineEdit>("txtApelNom");
    QLineEdit* const txtNumEmp = hijo<QLineEdit>("txtNumEmp");
    QLineEdit* const txtCuit = hijo<QLineEdit>("txtCuit");
    QLineEdit* const txtNroInsc = hijo<QLineEdit>("txtNroInsc");
    QGroupBox* const FrameOperacion = hijo<QGroupBox>("FrameOperacion");
    QComboBox* const cbTipoTram = hijo<QComboBox>("cbTipoTram");
    MaskedEdit* const txtPeriodo = hijo<MaskedEdit>("txtPeriodo");
    MaskedEdit* const txtFechaVto = hijo<MaskedEdit>("txtFechaVto");
    QPushButton* const cmdConfirmar = hijo<QPushButton>("cmdConfirmar");
    QTabWidget* const SSTab1 = hijo<QTabWidget>("SSTab1");
    Grilla* const SSDBGrid1 = hijo<Grilla>("SSDBGrid1");
    QLineEdit* const txtTotIngeGrav = hijo<QLineEdit>("txtTotIngeGrav");
    QLineEdit* const txtTotalImp = hijo<QLineEdit>("txtTotalImp");
    QLineEdit* const txtBoniImpCalc = hijo<QLineEdit>("txtBoniImpCalc");
    QLineEdit* const txtTotalIngrNGrav = hijo<QLineEdit>("txtTotalIngrNGrav");
    QLineEdit* const txtMinComp = hijo<QLineEdit>("txtMinComp");
    QLineEdit* const txtBonMin = hijo<QLineEdit>("txtBonMin");
    QLineEdit* const txtTotalExt = hijo<QLineEdit>("txtTotalExt");
    QPushButton* const cmdRetenciones = hijo<QPushButton>("cmdRetenciones");
    QPushButton* const cmdPercepciones = hijo<QPushButton>("cmdPercepciones");
    QPushButton* const cmdAceptar1 = hijo<QPushButton>("cmdAceptar1");
    MaskedEdit* const txtfecha1 = hijo<MaskedEdit>("txtfecha1");
    QPushButton* const cmdRecalcular = hijo<QPushButton>("cmdRecalcular");
    QGroupBox* const FrameFormaPago = hijo<QGroupBox>("FrameFormaPago");
    QRadioButton* const Option4 = hijo<QRadioButton>("Option4");
    QRadioButton* const Option5 = hijo<QRadioButton>("Option5");
    QLineEdit* const txtImpDep = hijo<QLineEdit>("txtImpDep");
    QPushButton* const cmdAceptar = hijo<QPushButton>("cmdAceptar");
    QWidget* const FilaInferior = hijo<QWidget>("FilaInferior");
    QPushButton* const cmdUtilidades = hijo<QPushButton>("cmdUtilidades");
    QPushButton* const cmdBorrar = hijo<QPushButton>("cmdBorrar");
    QPushButton* const Cmd_Aceptar = hijo<QPushButton>("Cmd_Aceptar");

  private:
    template <typename T>
    T* hijo(const QString& nombre) const {
        // findChild searches every descendant of the form by default, not only its direct
        // children.
        T* w = form_.findChild<T*>(nombre);
        // EXPECT is used rather than ASSERT because gtest's fatal assertions can only appear in
        // functions that return void.
        EXPECT_NE(w, nullptr) << "no widget " << nombre.toStdString();
        return w;
    }
    template <typename T>
    T* hijo(const char* nombre) const {
        // String literals in the member initializers pick this overload and are converted as
        // Latin-1.
        return hijo<T>(QString::fromLatin1(nombre));
    }
};

inline CajasIBG001 cajas(const QWidget& form) {
    return CajasIBG001(form);
}
// Through a pointer or an owning pointer.
template <typename P>
auto cajas(const P& form) -> decltype(CajasIBG001(*form)) {
    // This overload is chosen for anything that dereferences to a widget, such as a raw pointer or
    // a unique_ptr. The decltype removes it for a widget passed by reference, which the plain
    // overload above takes instead.
    return CajasIBG001(*form);
}

}  // namespace orve::test

namespace orve {
using test::cajas;
}  // namespace orve
