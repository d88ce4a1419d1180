/*
 * Creates and seeds new databases, either as a local file or in a schema on a PostgreSQL server.
 * Each engine gets the same fixed lookup lists, the activity nomenclature read from an embedded
 * semicolon-separated CSV, and the initial user with a hashed password. SembrarBase writes through
 * the file engine's row inserters, while SembrarBaseServidor sends the lists with COPY and the
 * user with a bound INSERT. CrearBaseNueva builds the whole file under a random temporary name
 * beside the target, inside one transaction, and reads it back. Only then does it move the file to
 * its name without replacing anything, and any failure deletes the temporary files.
 */
#include "db/Semilla.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <stdexcept>

#include "db/Clave.h"
#include "db/Columnas.h"
#include "db/Database.h"
#include "db/Esquema.h"
#include "db/Filas.h"
#include "db/PgDatabase.h"
#include "platform/Configuracion.h"

namespace orve {

namespace {

// Converts UTF-8 literals, so accented seed texts such as "CÓRDOBA" keep their letters.
QStringList lista(std::initializer_list<const char*> textos) {
    QStringList l;
    for (const char* t : textos) l << QString::fromUtf8(t);
    return l;
}

// Splits one line into fields; a quoted field may hold ';' and "" for a quote.
QStringList camposCsv(const QString& linea) {
    QStringList campos;
    QString actual;
    bool entreComillas = false;
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const QChar c = linea.at(i);
        if (entreComillas) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote is one literal quote, and the index skips the
                // second one.
                if (i + 1 < linea.size() && linea.at(i + 1) == QLatin1Char('"')) {
                    actual += c;
                    ++i;
                } else {
                    // A lone quote closes the quoting, but text after it still joins the same
                    // field: "a"b reads as ab.
                    entreComillas = false;
                }
            } else {
                actual += c;
            }
        } else if (c == QLatin1Char('"') && actual.isEmpty()) {
            // Quoting opens only at the start of a field; a quote inside unquoted text is kept as
            // a character, so a"b;c gives a"b and c.
            entreComillas = true;
        } else if (c == QLatin1Char(';')) {
            campos << actual;
            actual.clear();
        } else {
            actual += c;
        }
    }
    // Lines are split before parsing, so a quoted field cannot span lines; LeerNomenclatura
    // rewords this error with the line number.
    if (entreComillas) throw std::runtime_error("unterminated quote");
    // The last field is always added, so "a;" gives two fields and an empty line gives one.
    campos << actual;
    return campos;
}

// True only for a non-empty text made entirely of the ASCII digits 0 to 9; signs, spaces and other
// digits fail.
bool esCodigo(const QString& codigo) {
    if (codigo.isEmpty()) return false;
    for (const QChar c : codigo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The single-column lookup tables and their seed texts, in the order they are seeded.
struct ListaSemilla {
    const char* tabla;
    const char* columna;
    // Returns the function's static list, so each list is built once, on first use.
    const QStringList& (*textos)();
};
// SembrarBase and SembrarBaseServidor both walk this array and TablaSembrada checks against it, so
// an entry added here is seeded in both engines and counted as seeded.
constexpr ListaSemilla kListas[] = {
    {tabla::Cond_Iva, col::CondIva, SemillaCondIva},
    {tabla::Provincias, col::Provincia, SemillaProvincias},
    {tabla::Nat_Juridica, col::Nat_Juridica, SemillaNatJuridica},
    {tabla::TipoDoc, col::TipoDoc, SemillaTipoDoc},
    {tabla::Paises, col::Pais, SemillaPaises},
    {tabla::EstadoCivil, col::EstadoCivil, SemillaEstadoCivil},
};

void insertarLista(Database& db, const char* nombreTabla, const char* columna,
                   const QStringList& valores) {
    // InsertadorFilas takes a span of column names; the single pointer serves as a one-element
    // array.
    InsertadorFilas filas(db, nombreTabla, {&columna, 1});
    for (const QString& v : valores) filas.agregar({v});
}

void insertarNomenclatura(Database& db) {
    constexpr const char* kColumnas[] = {col::CODIGO, col::ACTIVIDAD, col::ALICUOTA};
    InsertadorFilas filas(db, tabla::Nomencla, kColumnas);
    // The CSV is parsed again on each seeding; a malformed line throws std::runtime_error, which
    // CrearBaseNueva turns into a DbError.
    for (const ActividadNomenclatura& a : LeerNomenclatura(NomenclaturaIncorporada()))
        filas.agregar({a.codigo, a.actividad, comoValor(a.alicuota)});
}

void insertarUsuarioInicial(Database& db) {
    // The stored password is hashClave's hash, not the configured text.
    InsertarFila(db, tabla::Usuario,
                 {columnaValor(col::Usuario, Configuracion::usuarioInicial()),
                  columnaValor(col::Contrasena, hashClave(Configuracion::claveUsuarioInicial()))});
}

// Removes what a failed creation left: the database file and any journal beside it.
void borrarCreado(const QString& path) {
    // The empty suffix removes the database file itself; the other suffixes remove journals that
    // may sit beside it. Only regular files are removed.
    for (const char* sufijo : {"", "-journal", "-wal", "-shm"}) {
        const QString f = path + QLatin1String(sufijo);
        if (QFileInfo(f).isFile()) QFile::remove(f);
    }
}

// A name beside `destino` that nothing else uses: ".impuest.db.<random>.nueva".
QString nombreTemporal(const QFileInfo& destino) {
    // Draws random 64-bit names, written in base 36, until one is free; ponerEnSuLugar still
    // refuses to replace anything if the final name appears later.
    for (;;) {
        const QString nombre =
            destino.dir().filePath(QStringLiteral(".%1.%2.nueva")
                                       .arg(destino.fileName())
                                       .arg(QRandomGenerator::global()->generate64(), 0, 36));
        if (!QFileInfo::exists(nombre)) return nombre;
    }
}

// Moves a finished file to its name; never replaces a file that appeared there meanwhile.
bool ponerEnSuLugar(const QString& desde, const QString& hacia) {
    const QByteArray a = QFile::encodeName(desde), b = QFile::encodeName(hacia);
    // RENAME_NOREPLACE makes the move fail if `hacia` exists, so a file that appeared there after
    // CrearBaseNueva's check is kept.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS mean the flag is unsupported here; any other error, EEXIST included, is a
    // failure.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that call: a hard link never replaces a file either.
    if (::link(a.constData(), b.constData()) != 0) return false;
    ::unlink(a.constData());
    // After the link, the unlink leaves the file under `hacia` alone.
    return true;
}

}  // namespace

// Each seed list is a function-local static built once and shared by every caller; its order is
// the order in which rows are seeded.
const QStringList& SemillaCondIva() {
    static const QStringList l = lista({"REG. GRAL.", "REG. SIMP.", "CONV. MULT.", "EXENTO"});
    return l;
}

const QStringList& SemillaProvincias() {
    static const QStringList l = lista({
        "BUENOS AIRES",
        "CATAMARCA",
        "CHACO",
        "CHUBUT",
        "CIUDAD AUTÓNOMA DE BUENOS AIRES",
        "CÓRDOBA",
        "CORRIENTES",
        "ENTRE RÍOS",
        "FORMOSA",
        "JUJUY",
        "LA PAMPA",
        "LA RIOJA",
        "MENDOZA",
        "MISIONES",
        "NEUQUÉN",
        "RÍO NEGRO",
        "SALTA",
        "SAN JUAN",
        "SAN LUIS",
        "SANTA CRUZ",
        "SANTA FE",
        "SANTIAGO DEL ESTERO",
        "TIERRA DEL FUEGO",
        "TUCUMÁN",
        "VALDORA",
    });
    return l;
}

const QStringList& SemillaNatJuridica() {
    static const QStringList l = lista({
        "Sociedad Anónima",
        "S.R.L.",
        "Sociedad por Acciones Simplificada",
        "Sociedad Anónima Unipersonal",
        "Sociedad Colectiva",
        "Sociedad en Comandita Simple",
        "Sociedad en Comandita por Acciones",
        "Sociedad de Capital e Industria",
        "Sociedad de Hecho",
        "Cooperativa",
        "Mutual",
        "Asociación Civil",
        "Fundación",
        "Unión Transitoria",
        "Agrupación de Colaboración",
        "Fideicomiso",
        "Sucursal de Sociedad Extranjera",
        "Sociedad del Estado",
        "Organismo Público",
    });
    return l;
}

const QStringList& SemillaTipoDoc() {
    static const QStringList l = lista({"DNI", "LE", "LC", "CI", "Pasaporte"});
    return l;
}

const QStringList& SemillaPaises() {
    static const QStringList l = lista({
        "Alemania",
        "Argentina",
        "Australia",
        "Austria",
        "Bélgica",
        "Bolivia",
        "Brasil",
        "Bulgaria",
        "Canadá",
        "Chile",
        "China",
        "Colombia",
        "Corea del Sur",
        "Costa Rica",
        "Croacia",
        "Cuba",
        "Dinamarca",
        "Ecuador",
        "Egipto",
        "El Salvador",
        "Eslovenia",
        "España",
        "Estados Unidos",
        "Filipinas",
        "Finlandia",
        "Francia",
        "Grecia",
        "Guatemala",
        "Haití",
        "Honduras",
        "Hungría",
        "India",
        "Irlanda",
        "Israel",
        "Italia",
        "Japón",
        "Líbano",
        "Lituania",
        "México",
        "Marruecos",
        "Nicaragua",
        "Noruega",
        "Nueva Zelanda",
        "Países Bajos",
        "Panamá",
        "Paraguay",
        "Perú",
        "Polonia",
        "Portugal",
        "Reino Unido",
        "República Checa",
        "República Dominicana",
        "Rumania",
        "Rusia",
        "Siria",
        "Sudáfrica",
        "Suecia",
        "Suiza",
        "Turquía",
        "Ucrania",
        "Uruguay",
        "Venezuela",
    });
    return l;
}

const QStringList& SemillaEstadoCivil() {
    static const QStringList l =
        lista({"Soltero", "Casado", "Divorciado", "Viudo", "Separado", "Unión convivencial"});
    return l;
}

std::vector<ActividadNomenclatura> LeerNomenclatura(const QByteArray& csv) {
    // Splits on line feeds only; the carriage return that CRLF endings leave is chopped below.
    const QStringList lineas = QString::fromUtf8(csv).split(QLatin1Char('\n'));
    std::vector<ActividadNomenclatura> filas;
    filas.reserve(lineas.size());
    for (qsizetype n = 0; n < lineas.size(); ++n) {
        QString linea = lineas.at(n);
        if (linea.endsWith(QLatin1Char('\r'))) linea.chop(1);
        // A byte order mark, decoded as U+FEFF, is dropped only from the first line.
        if (n == 0 && linea.startsWith(QChar(0xFEFF))) linea.remove(0, 1);
        // Blank lines are skipped, including the empty piece after a final line feed.
        if (linea.trimmed().isEmpty()) continue;
        const auto error = [n](const char* motivo) {
            // Line numbers are 1-based and count skipped lines, so they match the file as it is.
            return std::runtime_error("nomenclature line " + std::to_string(n + 1) + ": " + motivo);
        };
        QStringList campos;
        try {
            campos = camposCsv(linea);
        } catch (const std::runtime_error&) {
            throw error("unterminated quote");
        }
        if (campos.size() != 3) throw error("expected three fields");
        // A header is recognised only on the first line, after the three-field check, and only
        // when its untrimmed first field is exactly CODIGO.
        if (n == 0 && campos.at(0) == QLatin1String("CODIGO")) continue;
        const QString codigo = campos.at(0).trimmed();
        if (!esCodigo(codigo)) throw error("the code is not a digit text");
        const auto alicuota =
            Importe::leer(campos.at(2).trimmed(), QLatin1Char('.'), QLatin1Char(','));
        // One unreadable rate stops the whole read; no partial list is returned.
        if (!alicuota) throw error("the rate is not a number");
        filas.push_back({codigo, campos.at(1).trimmed(), *alicuota});
    }
    return filas;
}

QByteArray NomenclaturaIncorporada() {
    QFile f(QStringLiteral(":/seed/nomenclatura.csv"));
    // The CSV is compiled into the Qt resources; failing to open it raises a DbError.
    if (!f.open(QIODevice::ReadOnly)) throw DbError("the embedded nomenclature is missing");
    return f.readAll();
}

void SembrarBase(Database& db) {
    // Order is lookup lists, then nomenclature, then the initial user. No transaction is opened
    // here; CrearBaseNueva supplies one.
    for (const ListaSemilla& l : kListas) insertarLista(db, l.tabla, l.columna, l.textos());
    insertarNomenclatura(db);
    insertarUsuarioInicial(db);
}

bool TablaSembrada(const QString& tabla) {
    // Table names are compared in their SQL form from nombreSql.
    if (tabla == nombreSql(tabla::Nomencla) || tabla == nombreSql(tabla::Usuario)) return true;
    for (const ListaSemilla& l : kListas)
        if (tabla == nombreSql(l.tabla)) return true;
    return false;
}

void SembrarBaseServidor(PgDatabase& db, const QString& esquema) {
    // Schema and table are quoted separately, giving "esquema"."tabla", so their case and accents
    // survive.
    const auto tablaEn = [&](const char* t) {
        return quoteIdentifier(esquema) + QLatin1Char('.') + quoteIdentifier(nombreSql(t));
    };
    // COPY keeps the order of the rows, which is the lists' order.
    for (const ListaSemilla& l : kListas) {
        // Only the program's quoted identifiers enter the statement text; the values travel as
        // COPY rows.
        auto copia = db.copyIn(QStringLiteral("COPY %1 (%2) FROM STDIN")
                                   .arg(tablaEn(l.tabla), quoteIdentifier(nombreSql(l.columna)))
                                   .toUtf8()
                                   .constData());
        for (const QString& v : l.textos()) copia->row({Valor(v)});
        // Each copy is ended before the next one starts, since one connection carries one COPY at
        // a time.
        copia->end();
    }
    {
        auto copia =
            db.copyIn(QStringLiteral("COPY %1 (%2, %3, %4) FROM STDIN")
                          .arg(tablaEn(tabla::Nomencla), quoteIdentifier(nombreSql(col::CODIGO)),
                               quoteIdentifier(nombreSql(col::ACTIVIDAD)),
                               quoteIdentifier(nombreSql(col::ALICUOTA)))
                          .toUtf8()
                          .constData());
        for (const ActividadNomenclatura& a : LeerNomenclatura(NomenclaturaIncorporada()))
            copia->row({Valor(a.codigo), Valor(a.actividad), Valor(a.alicuota.texto(4))});
        copia->end();
    }
    // The user name and hash are bound as $1 and $2, never written into the SQL text.
    db.prepare(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ($1, $2)")
                   .arg(tablaEn(tabla::Usuario), quoteIdentifier(nombreSql(col::Usuario)),
                        quoteIdentifier(nombreSql(col::Contrasena))))
        .bindAll(Configuracion::usuarioInicial(), hashClave(Configuracion::claveUsuarioInicial()))
        .run();
}

void CrearBaseNueva(const QString& path, const QString& key, int version) {
    const QFileInfo antes(path);
    // A dangling symlink makes exists() false, so isSymLink is checked as well; in either case the
    // function refuses to create the file.
    if (antes.exists() || antes.isSymLink()) throw DbError("the file already exists");
    // The temporary file sits in the target's directory, so the final move stays within one file
    // system.
    const QString temporal = nombreTemporal(antes);
    std::unique_ptr<Database> db;
    try {
        db = Database::create(temporal, key);
        {
            Transaction tx(*db);
            CrearEsquema(*db, version);
            SembrarBase(*db);
            tx.commit();
        }
        // The handle is closed before reopening, so the check reads what was written to disk.
        db.reset();
        // Read back in the program's format before it takes its name.
        Database::openIn(temporal, key, CipherFormat::Program);
    } catch (const std::exception& e) {
        // The handle is closed before its files are deleted.
        db.reset();
        borrarCreado(temporal);
        // A DbError passes through unchanged; any other exception, such as the nomenclature's
        // runtime_error, becomes a DbError with the same text.
        if (dynamic_cast<const DbError*>(&e)) throw;
        throw DbError(e.what());
    }
    // Fails when something took the name meanwhile; the finished temporary file is then removed.
    if (!ponerEnSuLugar(temporal, path)) {
        borrarCreado(temporal);
        throw DbError("the file already exists");
    }
}

}  // namespace orve
