#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace orve {

// An error of the font installer: an application-defined number (0x80040000 + code) and its
// Spanish description.
class ErrorInstalarFuente : public std::runtime_error {
  public:
    ErrorInstalarFuente(std::uint32_t numero, const QString& descripcion)
        : std::runtime_error(descripcion.toStdString()),
          numero_(numero),
          descripcion_(descripcion) {}
    std::uint32_t numero() const { return numero_; }
    QString descripcion() const { return descripcion_; }

  private:
    std::uint32_t numero_;
    QString descripcion_;
};

// Copies a TrueType font into the user's fonts folder ($XDG_DATA_HOME/fonts, where every
// program of the desktop finds it) and registers it for this program's own drawing and printing.
class vqInstalarFuente {
  public:
    static constexpr std::uint32_t kErrorBase = 0x80040000;
    enum Codigo : std::uint32_t {
        kSinDirectorioFuentes = 1,
        kSinNombreFichero = 3,
        kSinPath = 4,
        kFicheroNoEncontrado = 5,
        kErrorRegistro = 6,
        kNoDesinstalada = 8,
    };

    // Finds the user's fonts folder; throws ErrorInstalarFuente (code 1) when there is none.
    vqInstalarFuente();
    // The same over a given fonts folder (tests); an empty folder is error 1.
    explicit vqInstalarFuente(const QString& directorioFuentes);

    QString DirectorioFuentesSistema() const { return directorioFuentes_; }

    // Removes the font's registration, and deletes its copy in the fonts folder when
    // BorrarFichero is true. Throws errors 3 (no file name) and 8 (not registered).
    void Desinstalar(bool BorrarFichero);

    // Copies and registers the font. Never throws: a failing step is skipped, a failed check
    // ends it; the outcome is the error of that check, or none.
    std::optional<ErrorInstalarFuente> Instalar();

    // Trimmed, with a final "/" appended unless there is one; an empty text stores "/", which
    // names no folder: Instalar then does nothing.
    void setPathTTF(const QString& path);
    QString PathTTF() const { return pathTTF_; }
    // Trimmed file name without folder, e.g. "i2of5txt.ttf".
    void setFicheroTTF(const QString& fichero) { ficheroTTF_ = fichero.trimmed(); }
    QString FicheroTTF() const { return ficheroTTF_; }

  private:
    QString ficheroTTF_;
    QString pathTTF_;
    QString directorioFuentes_;
};

// Error descriptions, shared by the installer and its callers.
ErrorInstalarFuente errorInstalarFuente(vqInstalarFuente::Codigo codigo,
                                        const QString& detalle = {});

// What the main window runs at every load: installs the payment barcode font from the
// program's folder. Whatever fails, it reports nothing and the window carries on; only the
// printed barcodes would suffer.
void InstalarFuenteCodigoBarras();
// The same from a given program folder into a given fonts folder (tests).
void InstalarFuenteCodigoBarras(const QString& carpetaPrograma, const QString& carpetaFuentes);

}  // namespace orve
