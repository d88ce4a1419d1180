// The start-up sequence, Qt's own texts in Spanish, and what the first `make run` builds.
#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include "domain/Importe.h"
#include "platform/RegionalSettings.h"
#include "shell/Arranque.h"
#include "shell/Frm_Principal.h"
#include "shell/Inicia.h"
#include "shell/OtraCopia.h"
#include "shell/RegistryKey.h"
#include "shell/frmlogin.h"
#include "support/Harness.h"

namespace orve {
namespace {

class Arranque : public test::BaseTemporal {
  protected:
    // Plays the user through the start-up: a key on the splash, then `enElLogin` on the login;
    // `pasos` records what showed, in order.
    void jugar(std::function<void(frmlogin*)> enElLogin) {
        auto* sondeo = new QTimer;
        QObject::connect(sondeo, &QTimer::timeout, [this, sondeo, enElLogin] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* splash = qobject_cast<Inicia*>(w);
                if (splash && splash->isVisible() && !pasos.contains("splash")) {
                    pasos << "splash";
                    QTest::keyClick(splash, Qt::Key_Space);
                    return;
                }
            }
            if (auto* login = qobject_cast<frmlogin*>(QApplication::activeModalWidget())) {
                pasos << "login";
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (qobject_cast<Inicia*>(w) && w->isVisible()) pasos << "splash abierto";
                sondeo->stop();
                sondeo->deleteLater();
                enElLogin(login);
            }
        });
        sondeo->start(10);
    }
    QStringList pasos;
};

TEST_F(Arranque, SplashLuegoLoginLuegoLaVentanaPrincipal) {
    jugar([this](frmlogin* login) {
        login->txtBase->setText(rutaBase());
        login->txtUsuario->setText(QStringLiteral("admin"));
        login->txtContrasena->setText(QStringLiteral("admin"));
        QTest::mouseClick(login->cmdAceptar, Qt::LeftButton);
    });
    std::unique_ptr<Frm_Principal> principal = Arrancar();
    EXPECT_EQ(pasos, (QStringList{"splash", "login"}));
    // Qt's own texts were put in Spanish on the way.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sí"));
    ASSERT_TRUE(principal);
    EXPECT_EQ(principal->windowTitle(), Frm_Principal::Titulo());  // loaded, to be shown
    EXPECT_TRUE(dialogs().mensajes().isEmpty());
    principal->close();
}

// The key that closes the splash is the splash's, all of it: its repeats while it is held and
// its release reach whatever has the focus by then, and the login takes none of them.
TEST_F(Arranque, LaTeclaQueCierraElSplashNoLlegaAlLogin) {
    const struct {
        Qt::Key tecla;
        const char* texto;
    } casos[] = {{Qt::Key_Space, " "}, {Qt::Key_X, "x"}, {Qt::Key_Return, "\r"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        dialogs().limpiar();
        QString base, usuario, clave, foco;
        bool apretada = false;
        auto* sondeo = new QTimer;
        QObject::connect(sondeo, &QTimer::timeout, [&, sondeo] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* splash = qobject_cast<Inicia*>(w);
                if (apretada || !splash || !splash->isVisible()) continue;
                splash->Timer1()->stop();  // it closes by the key, not by the clock
                if (!splash->isActiveWindow()) return;
                QTest::keyPress(splash, c.tecla);
                apretada = true;
                return;
            }
            auto* login = qobject_cast<frmlogin*>(QApplication::activeModalWidget());
            if (!apretada || !login || !login->isActiveWindow()) return;
            sondeo->stop();
            sondeo->deleteLater();
            const QString texto = QString::fromLatin1(c.texto);
            for (int i = 0; i < 2; ++i) {
                QKeyEvent suelta(QEvent::KeyRelease, c.tecla, Qt::NoModifier, texto, true);
                QApplication::sendEvent(QApplication::focusWidget(), &suelta);
                QKeyEvent repetida(QEvent::KeyPress, c.tecla, Qt::NoModifier, texto, true);
                QApplication::sendEvent(QApplication::focusWidget(), &repetida);
            }
            QTest::keyRelease(QApplication::focusWidget(), c.tecla);
            base = login->txtBase->text();
            usuario = login->txtUsuario->text();
            clave = login->txtContrasena->text();
            foco = QApplication::focusWidget()->objectName();
            login->reject();
        });
        sondeo->start(10);
        EXPECT_FALSE(Arrancar());
        EXPECT_TRUE(apretada);
        EXPECT_EQ(base, CarpetaPrograma() + QStringLiteral("impuest.db"));
        EXPECT_EQ(usuario, QString());
        EXPECT_EQ(clave, QString());
        EXPECT_EQ(foco, QStringLiteral("txtUsuario"));
        EXPECT_TRUE(dialogs().mensajes().isEmpty()) << dialogs().ultimoMensaje().toStdString();
    }
}

// ... and only its own keystroke: when its release never comes (on a desktop it can reach no
// window of ours, the splash closed and the login not yet active), the next press of the same key
// is a new keystroke and types in the login as any other.
TEST_F(Arranque, LaTeclaSiguienteDelSplashActuaAunqueNoLlegueSuSuelta) {
    const struct {
        Qt::Key tecla;
        const char* texto;
    } casos[] = {{Qt::Key_Space, " "}, {Qt::Key_A, "a"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        dialogs().limpiar();
        QString usuario;
        bool apretada = false;
        auto* sondeo = new QTimer;
        QObject::connect(sondeo, &QTimer::timeout, [&, sondeo] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* splash = qobject_cast<Inicia*>(w);
                if (apretada || !splash || !splash->isVisible()) continue;
                splash->Timer1()->stop();
                if (!splash->isActiveWindow()) return;
                QTest::keyPress(splash, c.tecla);  // its release is lost
                apretada = true;
                return;
            }
            auto* login = qobject_cast<frmlogin*>(QApplication::activeModalWidget());
            if (!apretada || !login || !login->isActiveWindow()) return;
            sondeo->stop();
            sondeo->deleteLater();
            for (int i = 0; i < 2; ++i) QTest::keyClick(QApplication::focusWidget(), c.tecla);
            usuario = login->txtUsuario->text();
            login->reject();
        });
        sondeo->start(10);
        EXPECT_FALSE(Arrancar());
        EXPECT_TRUE(apretada);
        EXPECT_EQ(usuario, QString::fromLatin1(c.texto).repeated(2));
    }
}

TEST_F(Arranque, CancelarElLoginTerminaSinVentanaPrincipal) {
    jugar([](frmlogin* login) { QTest::mouseClick(login->cmdCancelar, Qt::LeftButton); });
    EXPECT_FALSE(Arrancar());
    EXPECT_EQ(pasos, (QStringList{"splash", "login"}));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<Frm_Principal*>(w)) << "a main window exists";
    EXPECT_TRUE(dialogs().preguntas().empty());
}

// Separators that cannot be used are told at every start, before the login, naming the file to
// correct and the separators used meanwhile.
TEST_F(Arranque, SeparadoresInserviblesSeAvisanAlIniciar) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("regional.conf"));
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    archivo.write("decimal=.\nthousands=.\n");
    archivo.close();
    RegionalSettings leidos(QStringLiteral("en_US.UTF-8"), QStringLiteral("en_US.UTF-8"), ruta);
    RegionalSettings* anteriores = RegionalSettings::install(&leidos);
    const auto restaurar = qScopeGuard([anteriores] { RegionalSettings::install(anteriores); });
    const QString aviso =
        QStringLiteral(
            "Los separadores de números en uso no sirven (decimal \".\", miles \".\"). "
            "Corríjalos en el archivo %1. Mientras tanto se usan \",\" para los "
            "decimales, \".\" para los miles y \"/\" para las fechas.")
            .arg(ruta);
    for (int inicio = 0; inicio < 2; ++inicio) {
        SCOPED_TRACE(inicio);
        dialogs().limpiar();
        pasos.clear();
        jugar([](frmlogin* login) { QTest::mouseClick(login->cmdCancelar, Qt::LeftButton); });
        dialogs().alPreguntar([this](const test::Pregunta&) { pasos << "aviso"; });
        EXPECT_FALSE(Arrancar());
        EXPECT_EQ(pasos, (QStringList{"splash", "aviso", "login"}));
        EXPECT_EQ(dialogs().mensajes(), QStringList{aviso});
        ASSERT_EQ(dialogs().preguntas().size(), 1u);
        EXPECT_EQ(dialogs().preguntas()[0].icono, Icono::Exclamacion);
    }
    // What stands meanwhile: an amount reads back as the number it shows.
    EXPECT_EQ(Importe::leer(Importe::entero(150000).formatear(2)), Importe::entero(150000));
}

// A backup killed midway leaves its hidden temporary file, as large as the database, in the
// folder the user chose (a USB stick): the next start removes it, and nothing else there.
TEST_F(Arranque, AlArrancarSeQuitaLoQueDejoUnaCopiaDeSeguridadCortada) {
    QTemporaryDir trabajo;
    const QString base = trabajo.filePath(QStringLiteral("impuest.db"));
    ASSERT_TRUE(QFile::copy(test::plantillaSembrada(), base));
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
    const QString usb = trabajo.filePath(QStringLiteral("usb"));
    ASSERT_TRUE(QDir().mkpath(usb));
    const auto ocultos = [&] {
        return QDir(usb).entryList({QStringLiteral(".*")},
                                   QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };
    // Killed while its temporary file is there (a round killed just after the rename leaves
    // nothing, and another is run).
    for (int vuelta = 0; vuelta < 20 && ocultos().isEmpty(); ++vuelta) {
        QProcess hijo;
        test::iniciarHijo(
            hijo, QStringLiteral("CopiaDeSeguridadHijo.CopiaSinFin"),
            {{QStringLiteral("ORVE_COPIA_HIJO"), base},
             {QStringLiteral("ORVE_COPIA_HIJO_DESTINO"), usb + QStringLiteral("/copia.db")},
             {QStringLiteral("ORVE_COPIA_HIJO_CONFIG"), qEnvironmentVariable("XDG_CONFIG_HOME")}});
        ASSERT_TRUE(hijo.waitForStarted(test::kPlazoMs));
        const QDeadlineTimer plazo(test::kPlazoMs);
        while (ocultos().isEmpty() && !hijo.waitForFinished(0) && !plazo.hasExpired()) {
        }
        ASSERT_EQ(hijo.state(), QProcess::Running) << hijo.readAllStandardError().toStdString();
        ::kill(pid_t(hijo.processId()), SIGKILL);
        hijo.waitForFinished(test::kPlazoMs);
    }
    ASSERT_FALSE(ocultos().isEmpty()) << "no backup was cut short";
    // A file of that shape the program never noted is someone else's.
    const QString ajeno = QStringLiteral(".otra.db.k3j4h5.copia");
    QFile(usb + QLatin1Char('/') + ajeno).open(QIODevice::WriteOnly);

    jugar([](frmlogin* login) { login->reject(); });
    EXPECT_FALSE(Arrancar());
    EXPECT_EQ(ocultos(), QStringList{ajeno});
    RegistryKey notas;
    notas.OpenKey(HKEY_CURRENT_USER, QStringLiteral("Software\\ORVE-TAMBRILO\\Copias sin terminar"),
                  KEY_READ);
    EXPECT_TRUE(notas.Handle() == 0 || notas.ValueNames().isEmpty())
        << notas.ValueNames().join(QLatin1Char(' ')).toStdString();
}

// The message boxes' own buttons and the input boxes speak Spanish, as the program does.
TEST(TextosDeQt, LasCajasDeMensajeDicenSiNoAceptarYCancelar) {
    ASSERT_TRUE(CargarTraduccionQt()) << "qtbase_es.qm not found (qt6-translations-l10n)";
    QtDialogs qt;
    const struct {
        Botones botones;
        QStringList textos;
    } casos[] = {{Botones::SiNo, {"No", "Sí"}},
                 {Botones::SiNoPorDefectoNo, {"No", "Sí"}},
                 {Botones::AceptarCancelar, {"Aceptar", "Cancelar"}},
                 {Botones::Aceptar, {"Aceptar"}}};
    for (const auto& c : casos) {
        QStringList vistos;
        test::alAbrirModal([&vistos](QWidget* w) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(caja, nullptr);
            for (QAbstractButton* b : caja->buttons()) vistos << b->text().remove(QLatin1Char('&'));
            caja->reject();
        });
        qt.mensaje(QStringLiteral("¿Continuar?"), c.botones, Icono::Pregunta, Titulo());
        vistos.sort();
        EXPECT_EQ(vistos, c.textos);
    }
}

// The key's confirmation shows "*" for what is typed, and its buttons are Spanish too.
TEST(TextosDeQt, LaConfirmacionDeClaveMuestraAsteriscos) {
    ASSERT_TRUE(CargarTraduccionQt());
    QtDialogs qt;
    QString visto;
    QStringList botones;
    test::alAbrirModal([&](QWidget* w) {
        auto* dialogo = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialogo, nullptr);
        auto* caja = dialogo->findChild<QLineEdit*>();
        ASSERT_NE(caja, nullptr);
        QTest::keyClicks(caja, QStringLiteral("ab1"));
        visto = caja->displayText();
        for (QPushButton* b : dialogo->findChildren<QPushButton*>())
            botones << b->text().remove(QLatin1Char('&'));
        dialogo->accept();
    });
    EXPECT_EQ(qt.entradaClave(QStringLiteral("Reingrese la clave de acceso."),
                              QStringLiteral("Confirme la clave")),
              QStringLiteral("ab1"));
    EXPECT_EQ(visto, QStringLiteral("***"));
    botones.sort();
    EXPECT_EQ(botones, (QStringList{"Aceptar", "Cancelar"}));
}

// The first start builds only what it runs: the program, its database tool and its font.
TEST(PrimerArranque, MakeRunConstruyeSoloElProgramaSuHerramientaYSuFuente) {
    QTemporaryDir build;
    QProcess make;
    make.start(QStringLiteral("make"),
               {QStringLiteral("-n"), QStringLiteral("-C"), QStringLiteral(ORVE_SOURCE_DIR),
                QStringLiteral("run"), QStringLiteral("BUILD=") + build.path()});
    ASSERT_TRUE(make.waitForFinished(30000));
    const QStringList lineas = QString::fromUtf8(make.readAllStandardOutput()).split('\n');
    int construcciones = 0;
    for (const QString& l : lineas) {
        if (!l.contains(QStringLiteral("cmake --build"))) continue;
        ++construcciones;
        EXPECT_TRUE(l.contains(QStringLiteral("--target orve-tambrilo orve-crear-base orve_font")))
            << l.toStdString();
    }
    EXPECT_EQ(construcciones, 1);
}

}  // namespace
}  // namespace orve
