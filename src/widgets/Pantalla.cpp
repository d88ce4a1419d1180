#include "widgets/Pantalla.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace orve {

namespace {

// The frame a window manager puts around a window before it is known: a caption bar and thin
// borders (what the usual desktops draw).
constexpr QMargins kMarcoSupuesto(4, 30, 4, 4);

// QLineEdit's own margin between its contents rectangle and the text, on each side.
constexpr int kMargenLinea = 2;

QMargins marcoDe(const QWidget* ventana) {
    if (const QWindow* w = ventana->windowHandle(); w && ventana->isVisible()) {
        const QMargins m = w->frameMargins();
        if (!m.isNull()) return m;
    }
    // A hidden window's frame geometry may be stale (even smaller than the window): only a
    // frame standing around the whole window is taken.
    const QRect marco = ventana->frameGeometry();
    const QRect cliente = ventana->geometry();
    const QMargins m(cliente.left() - marco.left(), cliente.top() - marco.top(),
                     marco.right() - cliente.right(), marco.bottom() - cliente.bottom());
    if (!m.isNull() && m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0) return m;
    return ventana->windowFlags() & Qt::FramelessWindowHint ? QMargins() : kMarcoSupuesto;
}

QStyleOptionFrame opcionesCaja(const QLineEdit* caja, const QRect& rect) {
    QStyleOptionFrame opt;
    opt.initFrom(caja);
    opt.rect = rect;
    opt.lineWidth =
        caja->hasFrame() ? caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, caja) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (caja->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
    opt.features = QStyleOptionFrame::None;
    return opt;
}

// A scroll area whose preferred size is its content's whole size (QScrollArea's own is capped),
// so a window built on it opens as large as its content where the screen allows.
class AreaDesplazable : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const int f = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(f, f) : QScrollArea::sizeHint();
    }
    void setContenido(QWidget* contenido) {
        setWidget(contenido);
        contenido->installEventFilter(this);
    }

  protected:
    // The content's size changes (a part shown or hidden) reach the window's layout, which
    // would keep its old measure of the area.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == widget() && evento->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(objeto, evento);
    }
};

void ajustar(QWidget* ventana, QSize deseado, bool colocar) {
    QScreen* pantalla = ventana->screen();
    if (!pantalla) pantalla = QGuiApplication::primaryScreen();
    if (!pantalla) return;
    const QRect area = pantalla->availableGeometry();
    const QMargins marco = marcoDe(ventana);
    // Measured afresh: a part just shown or hidden inside a scrolling area is not known yet.
    if (auto* desplazable = ventana->findChild<QScrollArea*>(QStringLiteral("AreaDesplazable"),
                                                             Qt::FindDirectChildrenOnly))
        desplazable->updateGeometry();
    const QSize maximo(area.width() - marco.left() - marco.right(),
                       area.height() - marco.top() - marco.bottom());
    if (!deseado.isValid()) deseado = ventana->sizeHint();
    QSize tamano = deseado.boundedTo(maximo);
    // Content that scrolls one way needs room for that scroll bar the other way.
    if (auto* area = ventana->findChild<QScrollArea*>(QStringLiteral("AreaDesplazable"),
                                                      Qt::FindDirectChildrenOnly)) {
        const int barra = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        if (tamano.height() < deseado.height())
            tamano.setWidth(std::min(maximo.width(), tamano.width() + barra));
        if (tamano.width() < deseado.width())
            tamano.setHeight(std::min(maximo.height(), tamano.height() + barra));
    }
    tamano = tamano.expandedTo(ventana->minimumSize()).boundedTo(ventana->maximumSize());
    if (tamano != ventana->size()) ventana->resize(tamano);
    if (!colocar) return;
    QRect exterior(ventana->geometry().marginsAdded(marco));
    if (exterior.right() > area.right()) exterior.moveRight(area.right());
    if (exterior.bottom() > area.bottom()) exterior.moveBottom(area.bottom());
    if (exterior.left() < area.left()) exterior.moveLeft(area.left());
    if (exterior.top() < area.top()) exterior.moveTop(area.top());
    if (exterior.topLeft() != ventana->frameGeometry().topLeft()) ventana->move(exterior.topLeft());
}

// Fits the window into the screen each time it is shown, before it appears. A window manager
// then places the window itself and frames it, and the frame it draws may differ from the one
// supposed: until the window is seen framed, each placement by the window system is checked
// again and a window it left partly outside the area is moved back inside.
class GuardiaPantalla : public QObject {
  public:
    explicit GuardiaPantalla(QWidget* ventana) : QObject(ventana), ventana_(ventana) {
        ventana->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto != ventana_) return false;
        const bool ampliada =
            ventana_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        switch (evento->type()) {
            case QEvent::Show:
                if (evento->spontaneous()) break;
                porUbicar_ = true;
                if (!ampliada)
                    // A dialog not placed yet is centred over its parent, inside the area, as it
                    // appears.
                    ajustar(ventana_, ventana_->size().expandedTo(ventana_->sizeHint()),
                            ventana_->testAttribute(Qt::WA_Moved));
                break;
            case QEvent::Move:
            case QEvent::Resize:
                if (!evento->spontaneous() || !porUbicar_ || ampliada) break;
                if (const QWindow* w = ventana_->windowHandle(); w && !w->frameMargins().isNull())
                    porUbicar_ = false;
                {
                    // Not a place chosen by the program: a dialog shown again is centred again.
                    const bool movida = ventana_->testAttribute(Qt::WA_Moved);
                    ajustar(ventana_, ventana_->size(), true);
                    ventana_->setAttribute(Qt::WA_Moved, movida);
                }
                break;
            case QEvent::Hide:
                porUbicar_ = false;
                break;
            default:
                break;
        }
        return false;
    }

  private:
    QPointer<QWidget> ventana_;
    bool porUbicar_ = false;
};

}  // namespace

QFont FuenteAplicacion() {
    QFont f;
    // Arial's metrics, which the layouts were designed with; where the font is missing the
    // font system's own sans-serif stands in.
    f.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(kPuntosFuente);
    return f;
}

void EstablecerFuenteAplicacion() {
    QApplication::setFont(FuenteAplicacion());
}

namespace {

double luminancia(const QColor& c) {
    const auto canal = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

// `texto` moved towards black (or white, on a dark background) until it reads on `fondo`
// with a margin over kContrasteLegible: anti-aliased strokes draw a little lighter.
QColor legibleSobre(QColor texto, const QColor& fondo) {
    const bool fondoClaro = luminancia(fondo) > 0.18;
    for (int paso = 0; paso < 64 && Contraste(texto, fondo) < kContrasteLegible + 0.5; ++paso)
        texto = fondoClaro ? texto.darker(110) : texto.lighter(110);
    return texto;
}

}  // namespace

double Contraste(const QColor& a, const QColor& b) {
    const double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The style greys a disabled control's text to about 1.6:1, unreadable; the program disables
// boxes that show data (names, CUITs, dates, amounts), which must stay readable. The text stays
// lighter than an enabled box's, so a disabled box still looks so.
void EstablecerPaletaAplicacion() {
    QPalette paleta = QApplication::palette();
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pares[] = {
        {QPalette::Text, QPalette::Base},
        {QPalette::WindowText, QPalette::Window},
        {QPalette::ButtonText, QPalette::Button}};
    for (const auto& [texto, fondo] : pares)
        paleta.setColor(QPalette::Disabled, texto,
                        legibleSobre(paleta.color(QPalette::Disabled, texto),
                                     paleta.color(QPalette::Disabled, fondo)));
    QApplication::setPalette(paleta);
}

QString MuestraTexto(int caracteres, bool mayusculas) {
    return QString(std::max(0, caracteres), QLatin1Char(mayusculas ? 'N' : 'n'));
}

int PixelesDeTwips(const QWidget* w, int twips) {
    return twips * w->logicalDpiX() / 1440;
}

int AnchoParaMostrar(const QLineEdit* caja, const QString& texto) {
    const QFontMetrics fm = caja->fontMetrics();
    // What QLineEdit needs to draw the text without scrolling it: the advance, the cursor's
    // pixel and the font's overhangs, inside its own margins.
    const int linea = fm.horizontalAdvance(texto) + 1 + std::max(0, -fm.minLeftBearing()) +
                      std::max(0, -fm.minRightBearing());
    const QMargins tm = caja->textMargins();
    const int contenido = linea + 2 * kMargenLinea + tm.left() + tm.right();
    // The style's frame and padding: the part of the box that is not its contents.
    const QRect prueba(0, 0, 1000, std::max(caja->height(), 20));
    const QStyleOptionFrame opt = opcionesCaja(caja, prueba);
    const QRect interior = caja->style()->subElementRect(QStyle::SE_LineEditContents, &opt, caja);
    const QMargins cm = caja->contentsMargins();
    return contenido + (prueba.width() - interior.width()) + cm.left() + cm.right();
}

void AnchoMinimo(QLineEdit* caja, const QString& texto, int twips) {
    caja->setMinimumWidth(std::max(AnchoParaMostrar(caja, texto), PixelesDeTwips(caja, twips)));
}

void AjustarAPantalla(QWidget* ventana, QSize deseado) {
    // A window placed already (shown, or moved by its code) is moved back inside the area.
    ajustar(ventana, deseado, ventana->isVisible() || ventana->testAttribute(Qt::WA_Moved));
}

void MantenerEnPantalla(QWidget* ventana) {
    new GuardiaPantalla(ventana);
}

QWidget* ContenidoDesplazable(QWidget* ventana) {
    auto* area = new AreaDesplazable(ventana);
    area->setObjectName(QStringLiteral("AreaDesplazable"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The window's own background shows through, as it did behind the content.
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("Contenido"));
    contenido->setAutoFillBackground(false);
    area->setContenido(contenido);
    auto* raiz = new QVBoxLayout(ventana);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(area);
    return contenido;
}

}  // namespace orve
