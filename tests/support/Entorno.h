#pragma once

#include <QByteArray>
#include <optional>

namespace orve::test {

// The environment variable `nombre` set to `valor` (or unset, with no value) for one scope; as it
// was afterwards, unset included.
class ConVariable {
  public:
    ConVariable(const char* nombre, const std::optional<QByteArray>& valor)
        : nombre_(nombre),
          antes_(qEnvironmentVariableIsSet(nombre) ? std::optional(qgetenv(nombre))
                                                   : std::nullopt) {
        poner(valor);
    }
    ~ConVariable() { poner(antes_); }
    ConVariable(const ConVariable&) = delete;
    ConVariable& operator=(const ConVariable&) = delete;

  private:
    void poner(const std::optional<QByteArray>& valor) {
        if (valor)
            qputenv(nombre_, *valor);
        else
            qunsetenv(nombre_);
    }
    const char* nombre_;
    std::optional<QByteArray> antes_;
};

// The environment variable `nombre` unset for one scope (the test main sets ORVE_DB_KEY).
class SinVariable : public ConVariable {
  public:
    explicit SinVariable(const char* nombre) : ConVariable(nombre, std::nullopt) {}
};

}  // namespace orve::test
