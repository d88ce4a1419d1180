#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;
class QPushButton;

namespace orve {

class Database;

// The program user: the first row of Usuario, which the login checks.
struct UsuarioPrograma {
    QString usuario;     // Null reads as ""
    QString contrasena;  // an Argon2id hash, or a clear password left by an older database
};

// The first row of Usuario in the shared connection, or in `db`; nullopt when the table has
// none. Throws DbError on failure.
std::optional<UsuarioPrograma> LeerUsuarioPrograma();
std::optional<UsuarioPrograma> LeerUsuarioPrograma(Database& db);
// Writes the name as given and the new password hashed into the first row, in one statement.
// Throws DbError on failure, and when there is no row to write.
void GrabarUsuarioPrograma(const QString& usuario, const QString& contrasenaNueva);

// Changes the program user's name and password, after checking the current password.
class frmContraseña : public QDialog {
  public:
    explicit frmContraseña(QWidget* parent = nullptr);

    QLineEdit* txtUsuario;
    QLineEdit* txtContAnt;
    QLineEdit* txtContNueva;
    QLineEdit* txtContConf;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

  private:
    void Form_Load();
    void cmdAceptar_Click();
    void cmdCancelar_Click();

    std::optional<UsuarioPrograma> guardado_;
};

// What the main window's "&Contraseña" does: shows the dialog modally until it closes.
void MostrarCambioContraseña(QWidget* parent);

}  // namespace orve
