#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "db/Database.h"
#include "db/PgDatabase.h"

namespace orve {

class Frm_Principal;

// The login: names the database file, checks the program user against it and only then takes
// it into use as the shared connection (under its lock: one running program per file).
// Accepted only when the main window has loaded.
class frmlogin : public QDialog {
    Q_OBJECT
  public:
    explicit frmlogin(QWidget* parent = nullptr);

    // Opens the file named in txtBase, at its real path (links resolved), for the user check,
    // writing nothing to it; false on any failure (a file newer than the program among them, or
    // one holding what the program never writes), with nothing shown. The shared connection does
    // not change until the password has been accepted.
    bool Conectar_Base();

    // The main window loaded by a successful login (owned by the caller from then on).
    std::unique_ptr<Frm_Principal> tomarVentanaPrincipal();

    QLineEdit* txtBase;
    QLineEdit* txtUsuario;
    QLineEdit* txtContrasena;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;
    QPushButton* cmdExaminar;
    // "Conectando con el servidor ..." while the login waits for a server; hidden otherwise.
    QLabel* lblConectando;

    // While the login waits for a server, stops the attempt and leaves the login open (Esc,
    // "&Cancelar", the close box); otherwise closes it.
    void reject() override;

  protected:
    // Esc does nothing here, but stop waiting for a server: the login is left only by
    // "&Cancelar" or the close box.
    void keyPressEvent(QKeyEvent* e) override;

  private:
    bool conectarServidor();
    // Connects on a thread of its own while the window keeps answering, within the desk's wait;
    // throws ConexionParada when the user stopped it.
    std::unique_ptr<Database> conectarEsperando(PgConnectOptions opciones);
    void Form_Load();
    void cmdExaminar_Click();
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    // Checks the typed user against the first Usuario row of the file Conectar_Base opened;
    // throws DbError on a read failure.
    bool verificarUsuario();
    // Takes the checked file into use (EstablecerBaseDatos) and stores a password still kept
    // as typed as its hash; false, with the reason told, when the file cannot be used.
    bool usarBase();

    std::unique_ptr<Database> abierta_;  // opened by Conectar_Base, not yet in use
    QString rechazo_;                    // why Conectar_Base refused the file, when it can be told
    bool parado_ = false;                // the user stopped Conectar_Base's wait for a server
    std::unique_ptr<Frm_Principal> principal_;
    std::shared_ptr<ParadaConexion> parada_;  // the attempt under way, while there is one
};

// The folder of the default database, with a trailing separator: the executable's in the build
// tree, the user's data folder when installed.
QString CarpetaPrograma();

}  // namespace orve
