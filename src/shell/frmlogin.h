#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace orve {

class Frm_Principal;

// The login: names the database file, opens it into the shared connection and checks the
// program user. Accepted only when the main window has loaded.
class frmlogin : public QDialog {
    Q_OBJECT
  public:
    explicit frmlogin(QWidget* parent = nullptr);

    // Opens the file named in txtBase into the shared connection, upgrading a file of an older
    // version; false on any failure (a file newer than the program among them), with the
    // previous connection kept, the file untouched and nothing shown.
    bool Conectar_Base();

    // The main window loaded by a successful login (owned by the caller from then on).
    std::unique_ptr<Frm_Principal> tomarVentanaPrincipal();

    QLineEdit* txtBase;
    QLineEdit* txtUsuario;
    QLineEdit* txtContrasena;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;
    QPushButton* cmdExaminar;

  protected:
    // Esc does nothing here: the login is left only by "&Cancelar" or the close box.
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void Form_Load();
    void cmdExaminar_Click();
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    // Checks the typed user against the first Usuario row; throws DbError on a read failure.
    bool verificarUsuario();

    std::unique_ptr<Frm_Principal> principal_;
};

// The folder that holds the executable, with a trailing separator.
QString CarpetaPrograma();

}  // namespace orve
