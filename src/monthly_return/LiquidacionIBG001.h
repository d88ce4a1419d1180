#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orve {

class Database;
class EnlaceIBG001;
class EnterMueve;
class Grilla;

// The widgets of the first tab, handed over by the form that owns them.
struct VistaLiquidacion {
    QTabWidget* solapas;
    Grilla* grilla;
    QPushButton* borrar;
    QLineEdit *totIngeGrav, *totalIngrNGrav, *minComp, *bonMin, *totalExt;
};

// The return form's first tab, "Liquidación de impuesto": the activity grid (its keys, the
// rules of a value about to be taken, the line's tax as it is typed, "&Borrar Acitvidad") and
// the declared totals under it (the minimum and its bonus included).
class LiquidacionIBG001 : public QObject {
    Q_OBJECT
  public:
    LiquidacionIBG001(QObject* padre, const VistaLiquidacion& vista, EnlaceIBG001& enlace,
                      EnterMueve& enter);

    // The taxpayer's activity lines for the period into the model and the grid (nothing when
    // the core finds none to show), read from `db`, which the grid's later checks read too (the
    // form is modal: its connection stays while it is open). Throws on a read failure.
    void cargar(Database& db, int modo, const QString& cuit, std::int32_t idDeclaracion,
                const QString& periodo);

  private:
    void conectarGrilla();
    void conectarTotales(EnterMueve& enter);
    void antesDeActualizarCelda(int columna, const QString& anterior, bool& cancelar);
    void verLineaEnEdicion(int fila, int columna);
    void borrarActividad();

    VistaLiquidacion v_;
    EnlaceIBG001& enlace_;
    Database* db_ = nullptr;
};

}  // namespace orve
