#pragma once

#include <QDialog>
#include <vector>

#include "return_core/SituacionPeriodo.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace orve {

// Where a batch of returns goes: one PDF per return in a folder, one PDF holding them all, or
// a printer. It tells which returns the batch holds (`alcance`); it does not choose them.
class frmImprimirLote : public QDialog {
    Q_OBJECT
  public:
    enum class Destino { Carpeta, Archivo, Impresora };

    explicit frmImprimirLote(const QString& alcance, QWidget* parent = nullptr);
    Destino destino() const;

    QLabel* lblAlcance;
    QRadioButton *optCarpeta, *optArchivo, *optImpresora;
    QPushButton *cmdAceptar, *cmdCancelar;
};

// Prints or exports in one go, from the period overview `parent`: the latest filed return of
// each row of `elegidas` (a row not filed has none), or, when no row is chosen, every filed
// return of `periodo`, of every order. Asks the destination (frmImprimirLote), then the folder,
// the file or the printer; names at once the files of the folder that would be replaced and
// writes nothing unless the user agrees; shows the progress with "Cancelar" (finished files are
// kept) and tells the outcome.
void ImprimirLote(QWidget* parent, Periodo periodo, const std::vector<FilaSituacion>& elegidas);

}  // namespace orve
