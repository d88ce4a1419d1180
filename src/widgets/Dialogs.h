#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "domain/Aviso.h"

namespace orve {

// Icono and Titulo, which every message carries, are in domain/Aviso.h.
enum class Botones { Aceptar, AceptarCancelar, SiNo, SiNoPorDefectoNo };
enum class Respuesta { Aceptar, Cancelar, Si, No };

inline const QString kTituloAplicacion = QStringLiteral("ORVE-TAMBRILO");

// Every message, question, input box and file dialog of the program goes through here, so
// tests can answer them from a script and see what was asked.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    virtual Respuesta mensaje(const QString& texto, Botones botones = Botones::Aceptar,
                              Icono icono = Icono::Ninguno, const Titulo& titulo = {}) = 0;
    // The same box with an "Ayuda" button too, which runs `ayuda` and leaves the box open for
    // the answer. A service without such a button asks the plain box.
    virtual Respuesta mensajeConAyuda(const QString& texto, Botones botones, Icono icono,
                                      const Titulo& titulo, const std::function<void()>& ayuda) {
        (void)ayuda;
        return mensaje(texto, botones, icono, titulo);
    }
    // An input box; cancel gives an empty text, as the desktop's own input box does.
    virtual QString entrada(const QString& texto, const Titulo& titulo = {},
                            const QString& inicial = {}) = 0;
    // The same for a secret: what is typed shows as "*".
    virtual QString entradaClave(const QString& texto, const Titulo& titulo = {}) = 0;
    // File dialogs; the filter is in the "Description (*.ext)|*.ext" form. Cancel gives
    // nullopt.
    virtual std::optional<QString> abrirArchivo(const QString& titulo, const QString& filtro,
                                                const QString& inicial = {}) = 0;
    virtual std::optional<QString> guardarArchivo(const QString& titulo, const QString& filtro,
                                                  const QString& inicial = {}) = 0;
    // A folder dialog: an existing folder, or nullopt on cancel.
    virtual std::optional<QString> elegirCarpeta(const QString& titulo,
                                                 const QString& inicial = {}) = 0;

    static Dialogs& instancia();
    // Replaces the service (tests); the previous one is returned and not deleted.
    static Dialogs* instalar(Dialogs* dialogs);
};

// Shorthands for the two most common boxes of the program.
inline void mensajeError(const QString& texto, const Titulo& titulo = {}) {
    Dialogs::instancia().mensaje(texto, Botones::Aceptar, Icono::Critico, titulo);
}
inline bool preguntaSiNo(const QString& texto, const Titulo& titulo = {},
                         Icono icono = Icono::Pregunta) {
    return Dialogs::instancia().mensaje(texto, Botones::SiNo, icono, titulo) == Respuesta::Si;
}
// The same question with "No" as its default button, where a careless Enter would throw away
// what the user typed.
inline bool preguntaSiNoPorDefectoNo(const QString& texto, const Titulo& titulo = {},
                                     Icono icono = Icono::Pregunta) {
    return Dialogs::instancia().mensaje(texto, Botones::SiNoPorDefectoNo, icono, titulo) ==
           Respuesta::Si;
}

// Every modal window - a box of this service, a dialog or a form shown with exec() - gives the
// keyboard back when it closes: the window it leaves on top (the next modal one, else the one it
// was opened over) becomes the active window again, with its focus where it was, so the next key
// acts there. A desktop's window manager may leave no window active at all (a form that closes
// right after its own question is enough), and every key would then go nowhere until a click.
// Installed once for the application, before the first window: the program's main, the tests'.
void DevolverTecladoAlCerrar();

// The Qt boxes shown to the user.
class QtDialogs : public Dialogs {
  public:
    Respuesta mensaje(const QString& texto, Botones botones, Icono icono,
                      const Titulo& titulo) override;
    Respuesta mensajeConAyuda(const QString& texto, Botones botones, Icono icono,
                              const Titulo& titulo, const std::function<void()>& ayuda) override;
    QString entrada(const QString& texto, const Titulo& titulo, const QString& inicial) override;
    QString entradaClave(const QString& texto, const Titulo& titulo) override;
    std::optional<QString> abrirArchivo(const QString& titulo, const QString& filtro,
                                        const QString& inicial) override;
    std::optional<QString> guardarArchivo(const QString& titulo, const QString& filtro,
                                          const QString& inicial) override;
    std::optional<QString> elegirCarpeta(const QString& titulo, const QString& inicial) override;

    // "Access (*.mdb)|*.mdb|All (*.*)|*.*" -> "Access (*.mdb);;All (*.*)"
    static QString filtroQt(const QString& filtro);
};

}  // namespace orve
