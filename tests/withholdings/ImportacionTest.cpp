// The import of an agent's file, from files the tests write byte by byte in Windows-1252.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cstring>
#include <map>

#include "db/ServerDatabase.h"
#include "support/Veredictos.h"
#include "withholdings/Declaracion.h"
#include "withholdings/Importacion.h"

namespace orve::retenciones {
namespace {

using test::kCuitAgente;

// The fields of a valid withholding of the test taxpayer for March 2024, in file order.
const char* const kCampos[11] = {"20-12345678-6",   "12345679",     "R",
                                 "2024/03",         "15/03/2024",   "FAC 0001-00001234",
                                 "1500000",         "4500",         "201000016",
                                 "AGENTE \xD1U SA", "30-50001091-2"};

// One record: the fields with the given changes (by field number), each ended by "¬".
QByteArray registro(const std::map<int, QByteArray>& cambios = {}) {
    QByteArray r;
    for (int i = 1; i <= 11; ++i) {
        const auto c = cambios.find(i);
        r += c != cambios.end() ? c->second : QByteArray(kCampos[i - 1]);
        r += '\xAC';
    }
    return r;
}

QByteArray contador(int n1, int n2, int n3) {
    return "\r\n"
           "Total de registros que no insertados       " +
           QByteArray::number(n1) +
           " \r\n"
           "Total de registros insertados              " +
           QByteArray::number(n2) +
           " \r\n"
           "Cantidad total de registros:               " +
           QByteArray::number(n3) + " \r\n";
}

class Importacion : public test::ConDeclaracion {
  protected:
    test::RegionalFijo coma;
    QTemporaryDir carpeta;

    QString ruta(const char* nombre) const { return carpeta.filePath(QString::fromLatin1(nombre)); }
    QString archivo(const QByteArray& contenido, const char* nombre = "agente.txt") {
        QFile f(ruta(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return f.fileName();
    }
    QByteArray leer(const QString& r) const {
        QFile f(r);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }
    QByteArray log() const { return leer(ruta("Reg.log")); }

    ResultadoImportacion importar(const QByteArray& contenido, Tipo tipo = Tipo::Retencion) {
        return importarRuta(archivo(contenido), tipo);
    }
    ResultadoImportacion importarRuta(const QString& r, Tipo tipo = Tipo::Retencion) {
        return ImportarArchivo(db(), contexto(tipo), r);
    }
    ContextoImportacion contexto(Tipo tipo = Tipo::Retencion) const {
        return {idDeclaracion, tipo, QStringLiteral("2024"), QStringLiteral("03")};
    }
    int cuantas(const char* tabla) { return int(filas(tabla).size()); }
};

TEST_F(Importacion, LineaValidaGuardadaExactaConSusAnchos) {
    const auto r = importar(registro() + "\r\n");
    EXPECT_EQ(r.fin, FinImportacion::Normal);
    EXPECT_TRUE(r.confirmado);
    const QString esperada =
        QStringLiteral("FAC 0001-00001234        |2024-03-15|03|2024|150000000|450000|") +
        QString::fromUtf8("AGENTE ÑU SA") + QString(38, QLatin1Char(' ')) +
        QStringLiteral("|30-50001091-2|201000016 ");
    EXPECT_EQ(filas("Retenciones"), QStringList{esperada});
    EXPECT_EQ(log(), "Registros erroneos :\r\n" + contador(0, 1, 1));

    // The same file again: the record is there already.
    const auto otra = importar(registro() + "\r\n");
    EXPECT_EQ(otra.contadores.noInsertados, 1);
    EXPECT_EQ(log(), "Registros erroneos :\r\n" + contador(1, 0, 1));
    EXPECT_EQ(cuantas("Retenciones"), 1);
}

// Texts holding what a server's bulk copy takes for its own marks (tab, line feed, backslash,
// its Null), quotes and accented letters, and amounts to their fourth decimal or of fourteen
// digits: stored as the file has them, on either driver; a line repeated in the file is stored
// once.
TEST_F(Importacion, TextosYMontosSeGuardanTalCual) {
    const auto guardada = [](const char* concepto, const char* monto, const char* monto1,
                             const char* agente, const char* nombre, const char* cuit) {
        return QString::fromUtf8(concepto).leftJustified(25) +
               QStringLiteral("|2024-03-15|03|2024|") + QLatin1String(monto) + '|' +
               QLatin1String(monto1) + '|' + QString::fromUtf8(nombre).leftJustified(50) + '|' +
               QString::fromUtf8(cuit).leftJustified(13) + '|' +
               QString::fromUtf8(agente).leftJustified(10);
    };
    const struct {
        std::map<int, QByteArray> campos;
        QString esperada;
    } casos[] = {
        {{{6, "TAB\tB\\ \\N \\. Z\\"}, {7, "12,34"}, {8, "1"}},
         guardada("TAB\tB\\ \\N \\. Z\\", "1234", "100", "201000016", "AGENTE ÑU SA",
                  "30-50001091-2")},
        {{{6, "L\xEDnea\ncon 'a' \"b\""},
          {7, "12345678901234"},
          {8, "0"},
          {9, "\\N"},
          {10,
           "\xD1"
           "AND\xDA \x80 \xE7\xFC\t\\"},
          {11, "\\."}},
         guardada("Línea\ncon 'a' \"b\"", "1234567890123400", "0", "\\N", "ÑANDÚ € çü\t\\", "\\.")},
    };
    QByteArray contenido;
    QStringList esperadas;
    for (const auto& c : casos) {
        contenido += registro(c.campos) + "\r\n";
        esperadas << c.esperada;
    }
    const auto r = importar(contenido + registro(casos[0].campos) + "\r\n");
    EXPECT_EQ(r.fin, FinImportacion::Normal);
    EXPECT_EQ(r.contadores.noInsertados, 1);
    EXPECT_EQ(filas("Retenciones"), esperadas);
    const auto leidas = LeerRegistros(db(), Tipo::Retencion, idDeclaracion);
    ASSERT_EQ(leidas.size(), 2u);
    EXPECT_EQ(leidas[0].monto, Importe::de("0.1234"));
    EXPECT_EQ(leidas[1].monto, Importe::de("123456789012.34"));
}

TEST_F(Importacion, UnaLineaPorCaso) {
    const struct {
        int campo;
        QByteArray valor;
        Tipo dialogo;
        const char* tabla;  // where the line is stored, nullptr when it is not
        bool enLog;
    } casos[] = {
        {3, "R", Tipo::Percepcion, nullptr, false},
        {3, "r", Tipo::Percepcion, "Percepciones", false},
        {3, "P", Tipo::Retencion, nullptr, false},
        {3, "", Tipo::Percepcion, "Percepciones", false},
        {7, "1500.00", Tipo::Retencion, nullptr, false},
        {8, "45.", Tipo::Retencion, nullptr, false},
        {7, "15O0", Tipo::Retencion, nullptr, true},
        {8, "", Tipo::Retencion, nullptr, true},
        {5, "01/04/2024", Tipo::Retencion, nullptr, false},
        {5, "31/03/2024", Tipo::Retencion, "Retenciones", false},
        {5, "15/12/2023", Tipo::Retencion, "Retenciones", false},
        {5, "15/06/2019", Tipo::Retencion, "Retenciones", false},
        {5, "15/03/2024 y mas", Tipo::Retencion, "Retenciones", false},
        {5, "31/02/2024", Tipo::Retencion, nullptr, false},
        {5, "15/3/2024", Tipo::Retencion, nullptr, false},
        {5, "2024-03-15", Tipo::Retencion, nullptr, false},
        {5, "15-03-2024", Tipo::Retencion, nullptr, false},
        {5, " 15/03/2024", Tipo::Retencion, nullptr, false},
        {4, "2024/02", Tipo::Retencion, nullptr, false},
        {4, "2024/3", Tipo::Retencion, nullptr, false},
        {4, "2024-03", Tipo::Retencion, "Retenciones", false},
        {1, "20123456786", Tipo::Retencion, nullptr, false},
        {2, "99999999", Tipo::Retencion, nullptr, false},
        {2, "12345679  ", Tipo::Retencion, "Retenciones", false},
        {9, "", Tipo::Retencion, "Retenciones", false},
        // A NUL in a text to store is a conversion error; past the width taken it is cut off.
        {6, QByteArray("FAC\0 1", 6), Tipo::Retencion, nullptr, true},
        {9, QByteArray("20100\0", 6), Tipo::Retencion, nullptr, true},
        {10, QByteArray("AGENTE\0SA", 9), Tipo::Retencion, nullptr, true},
        {11, QByteArray("30-50001091-\0", 13), Tipo::Retencion, nullptr, true},
        {6, QByteArray(25, 'F') + QByteArray(1, '\0'), Tipo::Retencion, "Retenciones", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        const int antes = cuantas("Retenciones") + cuantas("Percepciones");
        const QByteArray linea = registro({{c.campo, c.valor}});
        const auto r = importar(linea + "\r\n", c.dialogo);
        EXPECT_EQ(r.fin, FinImportacion::Normal);
        EXPECT_EQ(r.contadores.leidos, 1);
        EXPECT_EQ(r.contadores.insertados(), c.tabla ? 1 : 0);
        EXPECT_EQ(cuantas("Retenciones") + cuantas("Percepciones"), antes + (c.tabla ? 1 : 0));
        if (c.tabla) {
            EXPECT_EQ(filas(c.tabla).size(), 1);
        }
        const QByteArray registrado = c.enLog ? linea + "\r\n" : QByteArray();
        EXPECT_EQ(log(), "Registros erroneos :\r\n" + registrado +
                             contador(c.tabla ? 0 : 1, c.tabla ? 1 : 0, 1));
        db().exec("DELETE FROM Retenciones; DELETE FROM Percepciones;");
    }
}

TEST_F(Importacion, DuplicadosDentroDelArchivoYContraLoGuardado) {
    // A row typed in the dialog (no blanks around its concept) is the same record as a line
    // whose concept the file pads; the agent number and name take no part.
    Registro manual;
    manual.concepto = QStringLiteral("FAC 9");
    manual.fecha = QDate(2024, 3, 15);
    manual.monto = Importe::de("15000");
    manual.monto1 = Importe::de("45");
    manual.cuit = kCuitAgente;
    manual.responsable = QStringLiteral("OTRO NOMBRE");
    GuardarRegistro(db(), Tipo::Retencion, idDeclaracion, manual);

    const QByteArray conBlancos = registro({{6, "  FAC 5"}}) + "\r\n";
    const QByteArray archivoTexto = registro({{6, "  FAC 9 "}, {9, "201000040"}}) + "\r\n" +
                                    registro() + "\r\n" + registro() + "\r\n" +
                                    registro({{8, "4501"}}) + "\r\n" + conBlancos;
    const auto r = importar(archivoTexto);
    EXPECT_EQ(r.contadores.leidos, 5);
    EXPECT_EQ(r.contadores.noInsertados, 2);
    EXPECT_EQ(cuantas("Retenciones"), 4);
    // A concept with leading blanks keeps them, and is found again as the same record.
    EXPECT_TRUE(filas("Retenciones")
                    .at(3)
                    .startsWith(QStringLiteral("  FAC 5") + QString(18, QLatin1Char(' ')) + '|'));
    EXPECT_EQ(importar(conBlancos).contadores.insertados(), 0);
    // A concept longer than its width is cut, and found again as the same record.
    const QByteArray largo = registro({{6, "0123456789012345678901234567890"}}) + "\r\n";
    EXPECT_EQ(importar(largo).contadores.insertados(), 1);
    EXPECT_EQ(importar(largo).contadores.insertados(), 0);
    EXPECT_TRUE(
        filas("Retenciones").last().startsWith(QStringLiteral("0123456789012345678901234|")));
}

TEST_F(Importacion, LineaVaciaAlFinalDetieneConLoAnteriorGuardado) {
    const auto r = importar(registro() + "\r\n" + registro({{6, "FAC 2"}}) + "\r\n\r\n" +
                            registro({{6, "FAC 3"}}) + "\r\n");
    EXPECT_EQ(r.fin, FinImportacion::ErrorEstructura);
    EXPECT_TRUE(r.confirmado);
    EXPECT_EQ(cuantas("Retenciones"), 2);
    EXPECT_EQ(log(), QByteArray("Registros erroneos :\r\n"));
    EXPECT_EQ(AvisoDe(r),
              Error(QStringLiteral("Estructura del archivo incorrecta"), QStringLiteral("Error")));
}

TEST_F(Importacion, FinesDeLinea) {
    // A lone LF does not end a line: the file is one line and only its first record counts.
    auto r = importar(registro() + "\n" + registro({{6, "FAC 2"}}) + "\n");
    EXPECT_EQ(r.contadores.leidos, 1);
    EXPECT_EQ(cuantas("Retenciones"), 1);
    db().exec("DELETE FROM Retenciones");
    // A CR alone ends one; the last line needs no end.
    r = importar(registro() + "\r" + registro({{6, "FAC 2"}}) + "\r\n" + registro({{6, "FAC 3"}}));
    EXPECT_EQ(r.fin, FinImportacion::Normal);
    EXPECT_EQ(r.contadores.insertados(), 3);
    // An empty file reads no line.
    r = importar(QByteArray());
    EXPECT_EQ(r.fin, FinImportacion::Normal);
    EXPECT_EQ(log(), "Registros erroneos :\r\n" + contador(0, 0, 0));
    EXPECT_EQ(AvisoDe(r),
              Plano(QString::fromUtf8(
                  "Se generó un archivo log en le directorio del archivo de importación ")));
}

TEST_F(Importacion, CamposQueFaltan) {
    // Five fields and a date that fails: refused without reading on, whatever follows.
    QByteArray cinco;
    for (int i = 0; i < 4; ++i) cinco += QByteArray(kCampos[i]) + '\xAC';
    auto r = importar(cinco +
                      "31/04/2024\xAC"
                      "sin fin de campo\r\n");
    EXPECT_EQ(r.fin, FinImportacion::Normal);
    EXPECT_EQ(r.contadores.noInsertados, 1);
    // Five fields with a good date and nothing more: the empty amount is logged.
    const QByteArray corta = cinco + "15/03/2024\xAC";
    r = importar(corta + "\r\n" + corta + "\r\n");
    EXPECT_EQ(r.fin, FinImportacion::Normal);
    EXPECT_EQ(log(),
              "Registros erroneos :\r\n" + corta + "\r\n" + corta + "\r\n" + contador(2, 0, 2));
    // Eleven fields but no mark after the last: the reading stops.
    r = importar(registro().chopped(1) + "\r\n");
    EXPECT_EQ(r.fin, FinImportacion::ErrorEstructura);
}

TEST_F(Importacion, LecturaAcotada) {
    // The last field may end at character 32,766, not at 32,767.
    const QByteArray antesDelNombre = registro().left(registro().indexOf("AGENTE"));
    auto terminadaEn = [&antesDelNombre](qsizetype marca) {
        return antesDelNombre + QByteArray(marca - antesDelNombre.size() - 15, 'X') +
               "\xAC"
               "30-50001091-2\xAC\r\n";
    };
    ASSERT_EQ(terminadaEn(32766).indexOf("\r\n"), 32766);
    auto r = importar(terminadaEn(32766));
    EXPECT_EQ(r.fin, FinImportacion::Normal);
    EXPECT_EQ(r.contadores.insertados(), 1);
    r = importar(terminadaEn(32767));
    EXPECT_EQ(r.fin, FinImportacion::ErrorEstructura);

    // Megabytes without a line end are one line, refused at that limit.
    const QByteArray cabeza = registro().left(registro().indexOf("FAC"));
    r = importar(cabeza + QByteArray(8 << 20, 'X'));
    EXPECT_EQ(r.fin, FinImportacion::ErrorEstructura);
    EXPECT_EQ(log(), QByteArray("Registros erroneos :\r\n"));

    // A long line whose fields end early is read whole: logged whole, and the next line after
    // it is read as usual.
    const QByteArray larga = registro({{7, "15O0"}}) + QByteArray(100000, 'Z');
    r = importar(larga + "\r\n" + registro({{6, "FAC 9"}}) + "\r\n");
    EXPECT_EQ(r.fin, FinImportacion::Normal);
    EXPECT_TRUE(log() == "Registros erroneos :\r\n" + larga + "\r\n" + contador(1, 1, 2));
}

TEST_F(Importacion, ElRegistroNoSeElige) {
    const QByteArray anterior = "Registros erroneos :\r\nuna linea\r\n";
    const QString regLog = archivo(anterior, "Reg.log");
    EXPECT_EQ(importarRuta(regLog).fin, FinImportacion::EsElRegistro);
    ASSERT_TRUE(QFile::link(regLog, ruta("enlace.txt")));
    EXPECT_EQ(importarRuta(ruta("enlace.txt")).fin, FinImportacion::EsElRegistro);
    ASSERT_EQ(::link(QFile::encodeName(regLog).constData(),
                     QFile::encodeName(ruta("otro.txt")).constData()),
              0);
    const auto r = importarRuta(ruta("otro.txt"));
    EXPECT_EQ(r.fin, FinImportacion::EsElRegistro);
    EXPECT_EQ(
        AvisoDe(r),
        Error(QString::fromUtf8("El archivo elegido es el Reg.log de su carpeta, donde la "
                                "importación escribe su registro. Elija el archivo del agente."),
              QStringLiteral("Error")));
    EXPECT_EQ(log(), anterior);
    EXPECT_EQ(cuantas("Retenciones"), 0);
}

TEST_F(Importacion, ElRegistroNuncaSeEscribePorUnEnlace) {
    const QByteArray ajeno = "no tocar\r\n";
    QTemporaryDir otra;
    const QString destino = otra.filePath(QStringLiteral("ajeno.txt"));
    {
        QFile f(destino);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ajeno);
    }
    // A symbolic link named Reg.log, to another file and to the file chosen.
    ASSERT_TRUE(QFile::link(destino, ruta("Reg.log")));
    EXPECT_EQ(importar(registro()).fin, FinImportacion::NoSeCreoLog);
    EXPECT_EQ(leer(destino), ajeno);
    QFile::remove(ruta("Reg.log"));
    const QString elegido = archivo(registro());
    ASSERT_TRUE(QFile::link(elegido, ruta("Reg.log")));
    EXPECT_EQ(importarRuta(elegido).fin, FinImportacion::EsElRegistro);
    EXPECT_EQ(leer(elegido), registro());
    QFile::remove(ruta("Reg.log"));
    // A hard link: the file has another name elsewhere.
    ASSERT_EQ(::link(QFile::encodeName(destino).constData(),
                     QFile::encodeName(ruta("Reg.log")).constData()),
              0);
    EXPECT_EQ(importar(registro()).fin, FinImportacion::NoSeCreoLog);
    EXPECT_EQ(leer(destino), ajeno);
    EXPECT_EQ(cuantas("Retenciones"), 0);
    // Not a regular file.
    EXPECT_EQ(importarRuta(carpeta.path()).fin, FinImportacion::NoSeAbrio);
    EXPECT_EQ(importarRuta(ruta("no-existe.txt")).fin, FinImportacion::NoSeAbrio);
}

// The log holds CUITs and amounts: readable by the user only, whatever the umask, and a log an
// earlier version left readable by others is made so when it is written again.
TEST_F(Importacion, ElRegistroSoloLoLeeElUsuario) {
    const mode_t mascara = ::umask(022);
    const auto restaurar = qScopeGuard([mascara] { ::umask(mascara); });
    const auto modo = [this] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(ruta("Reg.log")).constData(), &info), 0);
        return info.st_mode & 07777;
    };
    EXPECT_EQ(importar(registro() + "\r\n").fin, FinImportacion::Normal);
    EXPECT_EQ(modo(), 0600u);
    ASSERT_EQ(::chmod(QFile::encodeName(ruta("Reg.log")).constData(), 0644), 0);
    EXPECT_EQ(importar(registro() + "\r\n").fin, FinImportacion::Normal);
    EXPECT_EQ(modo(), 0600u);
    EXPECT_EQ(log(), "Registros erroneos :\r\n" + contador(1, 0, 1));
}

// A row the database refuses stops the import, and the rows before it stay stored, on either
// driver, early in the file or thousands of lines into it.
TEST_F(Importacion, FallaDeLaBaseGuardaLoAnterior) {
    if (db().esServidor())
        servidor(db()).pg().exec(
            "CREATE FUNCTION falla() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.\"Per_Concepto\" LIKE 'FALLA%' THEN RAISE EXCEPTION 'rechazado'; END IF; "
            "RETURN NEW; END $$; "
            "CREATE TRIGGER falla BEFORE INSERT ON \"Retenciones\" FOR EACH ROW "
            "EXECUTE FUNCTION falla()");
    else
        db().exec(
            "CREATE TEMP TRIGGER falla BEFORE INSERT ON Retenciones "
            "WHEN NEW.Per_Concepto LIKE 'FALLA*' BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
    for (const int antes : {2, 5003}) {
        SCOPED_TRACE(antes);
        QByteArray contenido;
        for (int i = 0; i < antes; ++i)
            contenido += registro({{6, "FAC " + QByteArray::number(i)}}) + "\r\n";
        contenido += registro({{6, "FALLA"}}) + "\r\n";
        for (int i = 0; i < 5; ++i)
            contenido += registro({{6, "DESPUES " + QByteArray::number(i)}}) + "\r\n";
        const auto r = importar(contenido);
        EXPECT_EQ(r.fin, FinImportacion::ErrorBase);
        EXPECT_TRUE(r.confirmado);
        const QStringList guardadas = filas("Retenciones");
        EXPECT_EQ(guardadas.size(), antes);
        EXPECT_TRUE(guardadas.last().startsWith(QStringLiteral("FAC %1 ").arg(antes - 1)));
        EXPECT_EQ(log(), QByteArray("Registros erroneos :\r\n"));
        EXPECT_EQ(AvisoDe(r).texto,
                  QString::fromUtf8("No se pudo guardar en la base de datos. Los registros "
                                    "importados hasta ese momento quedaron guardados."));
        db().exec("DELETE FROM Retenciones");
    }
}

// The user's cancel, asked through the progress callback after whole batches of lines: the file
// is rolled back (rows stored before it stay), the log keeps the lines logged so far and ends by
// saying so. A callback that never cancels changes nothing. Cancelled early, and after more lines
// than a server is sent at once.
TEST_F(Importacion, CanceladaPorElUsuario) {
    Registro anterior;
    anterior.concepto = QStringLiteral("ANTERIOR");
    anterior.fecha = QDate(2024, 3, 1);
    anterior.monto = Importe::de("10");
    anterior.monto1 = Importe::de("1");
    anterior.cuit = kCuitAgente;
    GuardarRegistro(db(), Tipo::Retencion, idDeclaracion, anterior);

    for (const auto& [lineas, tandas] : {std::pair{450, 3}, std::pair{5150, 51}}) {
        SCOPED_TRACE(lineas);
        QByteArray contenido, registrado = "Registros erroneos :\r\n";
        QList<qint64> finDeTanda;  // bytes up to the end of every hundredth line
        for (int i = 0; i < lineas; ++i) {
            std::map<int, QByteArray> cambios{{6, "FAC " + QByteArray::number(i)}};
            if (i % 7 == 0) cambios[7] = "15O0";  // logged, not stored
            const QByteArray linea = registro(cambios);
            contenido += linea + "\r\n";
            if (i % 7 == 0 && i < tandas * 100) registrado += linea + "\r\n";
            if ((i + 1) % 100 == 0) finDeTanda << contenido.size();
        }
        const QString elegido = archivo(contenido);

        QList<qint64> hechos;
        auto cancelarTras = [&](qint64 hecho, qint64 total) {
            EXPECT_EQ(total, contenido.size());
            hechos << hecho;
            return hechos.size() < tandas;
        };
        auto r = ImportarArchivo(db(), contexto(), elegido, cancelarTras);
        EXPECT_EQ(r.fin, FinImportacion::Cancelada);
        EXPECT_FALSE(r.confirmado);
        EXPECT_EQ(hechos, finDeTanda.first(tandas));
        EXPECT_EQ(filas("Retenciones").size(), 1);
        EXPECT_TRUE(filas("Retenciones").at(0).startsWith(QStringLiteral("ANTERIOR")));
        EXPECT_EQ(log(), registrado + "\r\nImportaci\xF3n cancelada por el usuario.\r\n");
        EXPECT_EQ(AvisoDe(r), Plano(QString::fromUtf8("Importación cancelada: no se guardó ningún "
                                                      "registro de este archivo.")));

        hechos.clear();
        r = ImportarArchivo(db(), contexto(), elegido, [&](qint64 hecho, qint64) {
            hechos << hecho;
            return true;
        });
        const int logueadas = (lineas + 6) / 7;
        EXPECT_EQ(r.fin, FinImportacion::Normal);
        EXPECT_EQ(hechos, finDeTanda);
        EXPECT_EQ(r.contadores.insertados(), lineas - logueadas);
        EXPECT_EQ(cuantas("Retenciones"), 1 + lineas - logueadas);
        db().prepare("DELETE FROM Retenciones WHERE Per_Concepto <> ?1")
            .bindAll(anterior.concepto)
            .run();
    }
}

// A source that ends the process after a number of lines, as a crash would.
class FuenteQueSeCae : public FuenteMemoria {
  public:
    using FuenteMemoria::FuenteMemoria;
    qint64 leer(char* destino, qint64) override {
        if (++llamadas > 3) ::_exit(0);
        return FuenteMemoria::leer(destino, 200);
    }
    int llamadas = 0;
};

TEST_F(Importacion, UnaCaidaNoDejaNingunaLineaDelArchivo) {
    QByteArray contenido;
    for (int i = 0; i < 20; ++i)
        contenido += registro({{6, "FAC " + QByteArray::number(i)}}) + "\r\n";
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        auto propia = Database::open(rutaBase(), QString::fromLatin1(test::kClavePrueba));
        FuenteQueSeCae fuente(contenido);
        DestinoMemoria log;
        Importar(*propia, contexto(), fuente, log);
        ::_exit(1);  // not reached: the source ends the process midway
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFEXITED(estado));
    ASSERT_EQ(WEXITSTATUS(estado), 0);
    EXPECT_EQ(cuantas("Retenciones"), 0);
    // The database is usable as before.
    EXPECT_EQ(importar(contenido).contadores.insertados(), 20);
}

// A source that serves one line per read and ends the process at the read after `lineas`, as a
// kill would.
class FuenteQueSeCortaEnLinea : public FuenteBytes {
  public:
    FuenteQueSeCortaEnLinea(QList<QByteArray> lineas, int cortarEn)
        : lineas_(std::move(lineas)), cortarEn_(cortarEn) {}
    qint64 leer(char* destino, qint64 maximo) override {
        if (siguiente_ == cortarEn_) ::_exit(0);
        if (siguiente_ == lineas_.size()) return 0;
        const QByteArray& l = lineas_[siguiente_++];
        EXPECT_LE(l.size(), maximo);
        std::memcpy(destino, l.constData(), size_t(l.size()));
        return l.size();
    }

  private:
    QList<QByteArray> lineas_;
    int cortarEn_, siguiente_ = 0;
};

// Each logged line reaches the file at once: a process killed midway leaves the lines logged so
// far, whole, and nothing of the line being read.
TEST_F(Importacion, UnaCaidaDejaElRegistroConSusLineasEnteras) {
    QList<QByteArray> lineas;
    QByteArray esperado = "Registros erroneos :\r\n";
    for (int i = 0; i < 6; ++i) {
        const QByteArray linea = registro({{6, "FAC " + QByteArray::number(i)}, {7, "15O0"}});
        lineas << linea + "\r\n";
        if (i < 4) esperado += linea + "\r\n";
    }
    const QString rutaLog = ruta("Reg.log");
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        auto propia = Database::open(rutaBase(), QString::fromLatin1(test::kClavePrueba));
        const int fd = ::open(QFile::encodeName(rutaLog).constData(), O_WRONLY | O_CREAT, 0600);
        if (fd < 0) ::_exit(2);
        FuenteQueSeCortaEnLinea fuente(lineas, 4);
        DestinoArchivo log(fd);
        Importar(*propia, contexto(), fuente, log);
        ::_exit(1);  // not reached: the source ends the process at its fifth read
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFEXITED(estado));
    ASSERT_EQ(WEXITSTATUS(estado), 0);
    EXPECT_EQ(log(), esperado);
}

TEST(LineaContador, Columnas) {
    EXPECT_EQ(LineaContador(QStringLiteral("Total de registros insertados "), 1234567),
              QByteArray("Total de registros insertados              1234567 \r\n"));
    EXPECT_EQ(LineaContador(QStringLiteral("Total de registros insertados "), 7).indexOf('7'), 43);
}

}  // namespace
}  // namespace orve::retenciones
