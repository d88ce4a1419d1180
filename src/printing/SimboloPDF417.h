#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

class QPainter;
struct zint_symbol;

namespace orve {

// A PDF417 symbol encoded by zint with pinned settings, kept as its dark rectangles in module
// units so that it can be drawn as vectors at any size.
class SimboloPDF417 {
  public:
    static constexpr int kNivelSeguridad = 6;
    // 0.3 mm, the narrowest module the bank's readers take.
    static constexpr double kModuloMinimoTwips = 0.3 / 25.4 * 1440.0;

    // Encodes the data with the given number of data columns. nullopt when zint refuses it.
    static std::optional<SimboloPDF417> codificar(const QString& datos, int columnas,
                                                  int nivelSeguridad = kNivelSeguridad);
    // Encodes the data with the column count whose symbol fills the area (twips) with the
    // widest module (of equals, the fewest columns); nullopt when zint refuses the data.
    // Safe to call from several threads at once.
    static std::optional<SimboloPDF417> ajustado(const QString& datos, const QSizeF& area,
                                                 int nivelSeguridad = kNivelSeguridad);
    // The same found by encoding every column count; what ajustado must agree with.
    static std::optional<SimboloPDF417> ajustadoProbandoTodas(const QString& datos,
                                                              const QSizeF& area,
                                                              int nivelSeguridad = kNivelSeguridad);

    // The symbol's data columns and rows.
    int columnas() const { return columnas_; }
    int filas() const { return filas_; }

    // The module width (in the area's units) at which the symbol fits the area.
    double modulo(const QSizeF& area) const;
    // Draws the symbol in black, as large as fits, centred in the area.
    void dibujar(QPainter& painter, const QRectF& area) const;
    // A black and white picture with the given pixels per module and a two-module margin.
    QImage imagen(int pixelesPorModulo) const;

  private:
    static std::optional<SimboloPDF417> desdeZint(zint_symbol* z);

    QSizeF modulos_;
    std::vector<QRectF> barras_;
    int columnas_ = 0, filas_ = 0;
};

// The PDF417 control of a form or of the report: the data text and the symbol's settings
// (security level; data columns, 0 to fit them to the symbol's area).
class ControlPDF417 {
  public:
    void setDatos(const QString& datos) { datos_ = datos; }
    QString datos() const { return datos_; }
    void setAjustes(int nivelSeguridad, int columnas) {
        nivelSeguridad_ = nivelSeguridad;
        columnas_ = columnas;
    }

    // The symbol for an area (twips); nullopt when the data cannot be encoded.
    std::optional<SimboloPDF417> simbolo(const QSizeF& area) const;
    // Writes the symbol, sized for the report's symbol area, as a bitmap into a new file that
    // only its owner may read; false when the data cannot be encoded, the file exists already
    // or cannot be written.
    bool escribirImagen(const QString& archivo) const;

  private:
    QString datos_;
    int nivelSeguridad_ = SimboloPDF417::kNivelSeguridad;
    int columnas_ = 0;
};

}  // namespace orve
