#pragma once

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include "widgets/Grilla.h"

namespace orve {

// A one-line label that shows as much of its text as its width allows, ending in "...": a long
// name never widens the window. text() keeps the whole text.
class EtiquetaRecortada : public QLabel {
  public:
    explicit EtiquetaRecortada(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* e) override;
};

// The main window: the taxpayer roster with its search and commands. The selected taxpayer is
// kept in the selection values of shell/Seleccion.h.
class Frm_Principal : public QWidget {
    Q_OBJECT
  public:
    explicit Frm_Principal(QWidget* parent = nullptr);

    // The load: date separator, caption, the grid, the barcode font. A database failure
    // reaches the caller as DbError.
    void Form_Load();
    // Runs each time the window becomes active again (also after each modal dialog).
    void Form_Activate();
    // Refills the grid under the search text and takes the selection from the current row.
    void CargarGrilla();
    // Reads the registration state of the current taxpayer; the value serves nothing yet.
    void Estado_CP01();
    // Opens rutaBaseFija into the shared connection; on failure tells the user and keeps the
    // previous connection. The login opens the database the user names; this one has no caller.
    bool Conectar_Base();
    // The fixed file Conectar_Base opens: impuest.db in the program's folder.
    QString rutaBaseFija;

    static QString Titulo();

    QLabel* lblIdentificacion;
    QLineEdit* Txt_Buscar;
    QPushButton* Cmd_BuscarGrilla;
    Grilla* Lvlist;
    QPushButton* Cmd_Alta;
    QPushButton* Cmd_BajaContrib;
    QPushButton* Cmd_ModifContrib;
    QPushButton* cmdContrasena;
    QPushButton* Cmd_Cp01;
    QPushButton* Cmd_Zup3;
    QPushButton* Cmd_Cp02;
    QPushButton* Com_Help;
    QPushButton* Salir;
    QLabel* Pict_Ojos[2];
    QTimer* Timer1;
    QFrame* Frame1;
    // Beside the eyes at the foot: what runs behind the window (the start's automatic copy).
    QStatusBar* barraEstado;
    // "&Archivo": the copies of the database and the way out.
    QMenuBar* mnuPrincipal;
    QAction* mnuCopia;
    QAction* mnuRestaurar;
    QAction* mnuSituacion;
    QAction* mnuClaveBase;
    QAction* mnuSalir;

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void construir();
    void conectar();
    void actualizarSeleccion(bool cambioDeFila);
    void tomarSeleccionDeFilaActual();
    void actualizarBotonesCP01();
    void Timer1_Timer();
    void Cmd_Alta_Click();
    void Cmd_ModifContrib_Click();
    void Cmd_BajaContrib_Click();
    void Cmd_Cp01_Click();
    void Cmd_Zup3_Click();
    void cmdContrasena_Click();
    void Salir_Click();
    void mnuCopia_Click();
    void mnuRestaurar_Click();
    void mnuSituacion_Click();
    // After a modal dialog closes the window is active again.
    void trasDialogo();

    // Each listed taxpayer's version as the grid's load read it, by id: a delete names it.
    QHash<std::int64_t, std::int64_t> versiones_;
    bool unloaded_ = false;
    bool activada_ = false;
    // Set once the load has made "/" the separator: only then is there one to give back.
    bool separadorCambiado_ = false;
};

}  // namespace orve
