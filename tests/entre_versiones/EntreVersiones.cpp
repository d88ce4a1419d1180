// entre_versiones escribir|comprobar|releer CARPETA: a firm's files carried between two builds
// of the program, each on its own Debian release (CI runs one mode with each side's build).
//   escribir   a database with taxpayers, registrations and saved returns, its automatic copy
//              and a manual backup, and the figures they hold (cifras.txt);
//   comprobar  opens and checks the three files and reads the figures back, restores the backup
//              over the database, saves a new taxpayer over it and records what it then holds
//              (cifras-guardadas.txt);
//   releer     opens the saved database again (on the writing side) and reads those figures back.
// Every file is opened as the program opens it, with the test key. Exits 0 when all matched.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "db/BloqueoBase.h"
#include "db/Copias.h"
#include "db/Database.h"
#include "db/IdentidadBase.h"
#include "db/Semilla.h"
#include "shell/Contribuyentes.h"
#include "support/DeclaracionDePrueba.h"
#include "support/Harness.h"

using namespace orve;
using namespace orve::test;

namespace {

const QString kClave = QString::fromLatin1(kClavePrueba);

[[noreturn]] void fallar(const QString& texto) {
    throw std::runtime_error(texto.toStdString());
}

// Every row of every table of the program, in key order, as text: what the file holds.
QString cifras(Database& db) {
    QStringList tablas;
    Statement lista = db.prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY name");
    while (lista.step()) tablas << lista.text(0);
    QString out;
    for (const QString& t : tablas) {
        out += QStringLiteral("== %1\n").arg(t);
        // The identity records the file it stands in (its path, device and inode), which a
        // restore replaces: only its code is the database's.
        const QString columnas =
            t == QLatin1String(tabla::Identidad) ? nombreSql(col::Ide_Codigo) : QStringLiteral("*");
        Statement filas =
            db.prepare(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY 1").arg(columnas, t));
        while (filas.step()) {
            QStringList valores;
            for (int i = 0; i < filas.columnCount(); ++i) valores << filas.text(i);
            out += valores.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

void escribirArchivo(const QString& ruta, const QString& texto) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto.toUtf8()) < 0)
        fallar(QStringLiteral("no se pudo escribir ") + ruta);
}

QString leerArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) fallar(QStringLiteral("no se pudo leer ") + ruta);
    return QString::fromUtf8(f.readAll());
}

// Opens a file as the program does, checks it as a copy and compares what it holds.
void comprobarArchivo(const QString& ruta, const QString& esperadas) {
    auto db = Database::open(ruta, kClave);
    copias::ComprobarCopia(*db);
    if (cifras(*db) != esperadas) fallar(ruta + QStringLiteral(": las cifras difieren"));
    std::printf("correcto: %s\n", qPrintable(ruta));
}

QString rutaBase(const QDir& carpeta) {
    return carpeta.filePath(QStringLiteral("impuest.db"));
}

QString carpetaCopias(const QDir& carpeta) {
    return carpeta.filePath(QStringLiteral("copias"));
}

// The single automatic copy escribir took.
QString copiaAutomatica(const QDir& carpeta) {
    const QStringList copias =
        QDir(carpetaCopias(carpeta)).entryList({QStringLiteral("*.db")}, QDir::Files);
    if (copias.size() != 1) fallar(QStringLiteral("se esperaba una copia automática"));
    return QDir(carpetaCopias(carpeta)).filePath(copias.first());
}

void escribir(const QDir& carpeta) {
    const QString base = rutaBase(carpeta);
    CrearBaseNueva(base, kClave);
    QString identidad;
    {
        BloqueoBase bloqueo(base);
        auto db = Database::open(base, kClave);
        identidad = AsignarIdentidad(*db);
        const char* nombres[] = {"TAMBRILO SA", "ÑANDÚ HNOS SRL", "ALFA Y OMEGA SA"};
        const char* cuits[] = {"30-71234567-1", "30-70000001-5", "20-12345678-6"};
        for (int i = 0; i < 3; ++i) {
            const std::int64_t cmd = insertarFila(
                *db, tabla::CMD,
                {{col::CMD_Contribuyente, txt(nombres[i])}, {col::CMD_NumRef, txt(cuits[i])}});
            const std::int64_t cp01 =
                insertarFila(*db, tabla::Form_Cp01,
                             {{col::Cmd_ID, Valor(cmd)}, {col::CP01_IngBrut, txt("1234567")}});
            guardarDeclaracion(*db, cp01, Operacion::DeclaracionYPago, QString::fromUtf8(cuits[i]),
                               0, QStringLiteral("50123%1").arg(i + 10));
            guardarDeclaracion(*db, cp01, Operacion::Declaracion, QString::fromUtf8(cuits[i]), 1,
                               QStringLiteral("50124%1").arg(i + 10));
        }
        escribirArchivo(carpeta.filePath(QStringLiteral("cifras.txt")), cifras(*db));
    }
    copias::CopiaAutomatica(base, identidad, kClave, carpetaCopias(carpeta),
                            QDateTime(QDate(2024, 6, 12), QTime(9, 0)), 7, 4);
    copias::CrearCopia(base, kClave, carpeta.filePath(QStringLiteral("respaldo.db")));
    copiaAutomatica(carpeta);
    std::printf("escrito: %s\n", qPrintable(carpeta.path()));
}

void comprobar(const QDir& carpeta) {
    const QString base = rutaBase(carpeta);
    const QString esperadas = leerArchivo(carpeta.filePath(QStringLiteral("cifras.txt")));
    const QString respaldo = carpeta.filePath(QStringLiteral("respaldo.db"));
    comprobarArchivo(base, esperadas);
    comprobarArchivo(copiaAutomatica(carpeta), esperadas);
    comprobarArchivo(respaldo, esperadas);

    BloqueoBase bloqueo(base);
    {
        copias::Restauracion restauracion(base, respaldo, kClave, kClave);
        restauracion.aplicar(QDateTime(QDate(2024, 6, 13), QTime(9, 0)));
    }
    comprobarArchivo(base, esperadas);
    auto db = Database::open(base, kClave);
    Contribuyente nuevo;
    nuevo.nombre = QStringLiteral("GUARDADO EN LA OTRA VERSIÓN SA");
    nuevo.cuit = QStringLiteral("30-71111111-8");
    AgregarContribuyente(*db, nuevo, QString());
    const QString guardadas = cifras(*db);
    if (guardadas == esperadas) fallar(QStringLiteral("lo guardado no cambió la base"));
    db.reset();
    comprobarArchivo(base, guardadas);
    escribirArchivo(carpeta.filePath(QStringLiteral("cifras-guardadas.txt")), guardadas);
}

void releer(const QDir& carpeta) {
    comprobarArchivo(rutaBase(carpeta),
                     leerArchivo(carpeta.filePath(QStringLiteral("cifras-guardadas.txt"))));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: entre_versiones escribir|comprobar|releer CARPETA\n");
        return 2;
    }
    const QString modo = args.at(1);
    const QDir carpeta(args.at(2));
    try {
        if (modo == QLatin1String("escribir"))
            escribir(carpeta);
        else if (modo == QLatin1String("comprobar"))
            comprobar(carpeta);
        else if (modo == QLatin1String("releer"))
            releer(carpeta);
        else
            fallar(QStringLiteral("modo desconocido: ") + modo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "entre_versiones %s: %s\n", qPrintable(modo), e.what());
        return 1;
    }
    return 0;
}
