// Fuzzes the import of an agent's file: the line parser on the raw bytes, then a whole import
// from memory into a scratch database holding one return. Every input must end without a crash
// or a hang, with counters that add up and match the rows the database gained, and with a log
// that has the layout the import promises.
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "db/Database.h"
#include "db/Esquema.h"
#include "platform/RegionalSettings.h"
#include "withholdings/Importacion.h"

using namespace orve;
using namespace orve::retenciones;

namespace {

std::unique_ptr<Database> base;
ContextoImportacion contexto;

#define COMPROBAR(cond)                                                             \
    do {                                                                            \
        if (!(cond)) {                                                              \
            std::fprintf(stderr, "falla %s en %s:%d\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                           \
        }                                                                           \
    } while (0)

std::int64_t filas() {
    Statement st = base->prepare(
        "SELECT (SELECT COUNT(*) FROM Retenciones) + (SELECT COUNT(*) FROM Percepciones)");
    st.step();
    return st.integer(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static RegionalSettings regional(QLatin1Char(','), QLatin1Char('.'), QStringLiteral("/"));
    RegionalSettings::install(&regional);
    static QTemporaryDir carpeta;
    base = Database::create(carpeta.filePath(QStringLiteral("fuzz.db")), QStringLiteral("clave"));
    CrearEsquema(*base);
    // Speed over durability: the scratch database lives as long as the run.
    base->exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;");
    base->exec(
        "INSERT INTO CMD (CMD_ID, CMD_NumRef) VALUES (1, '20-12345678-6');"
        "INSERT INTO Form_Cp01 (CP01_ID, Cmd_ID, CP01_IngBrut) VALUES (1, 1, '12345679');"
        "INSERT INTO Form_Zup3 (Zup_ID, CP01_ID, \"Zup_Año\", Zup_Mes) VALUES (1, 1, '2024', "
        "'03');");
    contexto = {1, Tipo::Retencion, QStringLiteral("2024"), QStringLiteral("03")};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(datos), qsizetype(largo));

    // The parser alone, on the input taken as one line (cut where the import would cut it).
    const ReglasLinea reglas{Tipo::Percepcion, QStringLiteral("2024"), QStringLiteral("03"),
                             Titular{QStringLiteral("20-12345678-6"), QStringLiteral("12345679")}};
    const QByteArrayView cabeza = bytes.first(qMin(bytes.size(), kLargoCampos));
    const LineaAnalizada linea = AnalizarLinea(cabeza, bytes.size() > kLargoCampos, reglas);
    if (linea.estado == LineaAnalizada::Estado::Aceptada) {
        const Registro& r = linea.registro;
        COMPROBAR(r.concepto.size() == 25 && r.responsable.size() == 50 && r.cuit.size() == 13 &&
                  r.nroAgente.size() == 10);
        COMPROBAR(r.fecha && *r.fecha <= QDate(2024, 3, 31) && r.monto && r.monto1);
        COMPROBAR(r.monto->unidades() >= 0 && r.monto1->unidades() >= 0);
    }

    // A whole import from memory, alternating the dialog's kind.
    contexto.tipo = largo % 2 ? Tipo::Percepcion : Tipo::Retencion;
    const std::int64_t antes = filas();
    FuenteMemoria fuente(bytes);
    DestinoMemoria log;
    const ResultadoImportacion r = Importar(*base, contexto, fuente, log);
    const Contadores& c = r.contadores;
    COMPROBAR(r.confirmado);
    COMPROBAR(c.leidos >= 0 && c.noInsertados >= 0 && c.noInsertados <= c.leidos);
    COMPROBAR(c.insertados() + c.noInsertados == c.leidos);
    COMPROBAR(filas() - antes == c.insertados());
    COMPROBAR(log.datos().startsWith("Registros erroneos :\r\n"));
    COMPROBAR(r.fin == FinImportacion::Normal || r.fin == FinImportacion::ErrorEstructura);
    if (r.fin == FinImportacion::Normal) {
        const QByteArray final =
            "\r\n" +
            LineaContador(QStringLiteral("Total de registros que no insertados "), c.noInsertados) +
            LineaContador(QStringLiteral("Total de registros insertados "), c.insertados()) +
            LineaContador(QStringLiteral("Cantidad total de registros: "), c.leidos);
        COMPROBAR(log.datos().endsWith(final));
    }
    // The log never holds more than the file and its own lines.
    COMPROBAR(log.datos().size() <= qsizetype(largo) + 2 * c.leidos + 300);
    if (c.insertados() > 0) base->exec("DELETE FROM Retenciones; DELETE FROM Percepciones;");
    return 0;
}
