// An accounting office of firm size against the same office without history, in one run: 1,000
// taxpayers with ten years of monthly returns (an advance each month and a correction in one
// month of three: about 150,000 returns, 1.5 million activity lines and 3 million withholdings
// and perceptions), and the same taxpayers with the latest month only. The everyday operations
// on both: the main window's taxpayer list, one taxpayer's return list, opening and saving a
// return, the import's duplicate test, the agent look-up, the period overview, the start's
// clean-up of provisional returns and a backup of the whole file. Goals: each operation but the
// backup and the login's opening within 2x its figure without history (the return list per
// return listed: the history lengthens it), the overview of a period under 100 ms, the login's
// opening under 5 s. The backup's goal is a ratio to a plain copy and sync, measured beside it by
// bench_copias_bench. A summary of the figures against the goals closes the run.
//
// Both databases are generated once and kept in the build folder (bench-cache/); every run
// works on copies of them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "db/BaseDatos.h"
#include "db/Copias.h"
#include "db/Esquema.h"
#include "domain/Fecha.h"
#include "platform/RegionalSettings.h"
#include "return_core/AlmacenDeclaracion.h"
#include "return_core/ListaDeclaraciones.h"
#include "return_core/LlenadoActividades.h"
#include "return_core/SituacionPeriodo.h"
#include "shell/Frm_Principal.h"
#include "support/CarpetasPrivadas.h"
#include "support/Corrida.h"
#include "support/GeneradorOficina.h"
#include "support/Harness.h"
#include "support/Principal.h"
#include "widgets/Grilla.h"
#include "withholdings/AlmacenRetenciones.h"
#include "withholdings/Importacion.h"

namespace {

using namespace orve;
using namespace orve::ibg001;
using namespace orve::retenciones;

enum Base : int { kFirma, kSinHistoria };
const char* const kNombreBase[] = {"firma", "sin_historia"};

bench::PerfilOficina perfil(Base b) {
    bench::PerfilOficina p;
    if (b == kSinHistoria) p.periodos = 1;
    return p;
}

// The taxpayer the per-taxpayer operations work on (one of the general regime in a smoke run's
// smaller office too), and the day they are run.
const int kSujeto = 517 % bench::PerfilOficina{}.contribuyentes;
const QDate kHoy(2025, 1, 15);

QString clave() {
    return QString::fromLatin1(test::kClavePrueba);
}

// One office: a copy of its cached file, and what the operations work on.
struct Oficina {
    QString ruta;
    QString cuit;
    std::int32_t idCP01 = 0;
    std::int32_t idDeclaracion = 0;  // the subject's advance of the latest period
    Declaracion datos;               // that return as the form saves it
    QByteArray duplicados;           // its withholdings as an agent's file, each line ten times
    QString agente;                  // the agent of its first withholding
};

QTemporaryDir* carpeta = nullptr;
Oficina oficinas[2];
int enUso = -1;
std::unique_ptr<Frm_Principal> ventana;

// Makes `b` the shared connection (outside the measured time).
Database& usar(Base b) {
    if (enUso != b) {
        ventana.reset();
        EstablecerBaseDatos(Database::open(oficinas[b].ruta, clave()));
        enUso = b;
    }
    return *BaseDatos();
}

QByteArray lineaDeArchivo(const Oficina& o, const QString& ingBrut, const Registro& r) {
    const QString campos[] = {o.cuit,
                              ingBrut,
                              QStringLiteral("R"),
                              r.anio + QLatin1Char('/') + r.mes,
                              Fecha::aDDMMAAAA(*r.fecha),
                              r.concepto,
                              QString::number(r.monto->unidades() / 100),
                              QString::number(r.monto1->unidades() / 100),
                              r.nroAgente,
                              r.responsable,
                              r.cuit};
    QByteArray linea;
    for (const QString& c : campos) linea += ACp1252(c) + kFinCampo;
    return linea + "\r\n";
}

void preparar(Base b) {
    QElapsedTimer reloj;
    reloj.start();
    const bench::PerfilOficina p = perfil(b);
    const QString cache = bench::OficinaEnCache(QString::fromLatin1(kNombreBase[b]), p);
    Oficina& o = oficinas[b];
    o.ruta = carpeta->filePath(QString::fromLatin1(kNombreBase[b]) + QStringLiteral(".db"));
    if (!QFile::copy(cache, o.ruta)) throw std::runtime_error("could not copy the cached file");
    QFile::setPermissions(o.ruta, QFile::ReadOwner | QFile::WriteOwner);

    Database& db = usar(b);
    o.cuit = bench::CuitDe(kSujeto);
    Statement st = db.prepare(
        "SELECT Zup_ID, CP01_ID FROM Form_Zup3 WHERE Zup_CUIT = ?1 AND \"Zup_Año\" = ?2 AND "
        "Zup_Mes = ?3 AND Zup_Orden = 0");
    st.bindAll(o.cuit, QString::number(p.ultimo.anio),
               QStringLiteral("%1").arg(p.ultimo.mes, 2, 10, QLatin1Char('0')));
    if (!st.step()) throw std::runtime_error("the subject's return is missing");
    o.idDeclaracion = std::int32_t(st.integer(0));
    o.idCP01 = std::int32_t(st.integer(1));
    o.datos = *LeerDeclaracion(db, o.idDeclaracion);
    // The form saves the grid's lines; the fillers are written by the save.
    std::erase_if(o.datos.actividades, [](const FilaActividad& f) { return f.codigo.isEmpty(); });
    const std::vector<Registro> registros = LeerRegistros(db, Tipo::Retencion, o.idDeclaracion);
    o.agente = registros.front().nroAgente.trimmed();
    const QString ingBrut = bench::IngBrutDe(kSujeto);
    for (int vez = 0; vez < 10; ++vez)
        for (const Registro& r : registros) o.duplicados += lineaDeArchivo(o, ingBrut, r);
    std::fprintf(stderr, "%s: %.0f MB, ready in %.1f s\n", kNombreBase[b],
                 double(QFileInfo(o.ruta).size()) / 1e6, double(reloj.elapsed()) / 1000.0);
}

// ---- The operations ---------------------------------------------------------------------------

void BM_VentanaPrincipal(benchmark::State& state, Base b) {
    usar(b);
    if (!ventana) ventana = std::make_unique<Frm_Principal>();
    ventana->Txt_Buscar->clear();
    for (auto _ : state) {
        ventana->CargarGrilla();
        orve::bench::conservar(ventana->Lvlist->cantidadFilas());
    }
    state.counters["filas"] = ventana->Lvlist->cantidadFilas();
}

void BM_ListaDeclaraciones(benchmark::State& state, Base b) {
    Database& db = usar(b);
    std::size_t filas = 0;
    for (auto _ : state) {
        const auto lista = ListarDeclaraciones(db, oficinas[b].cuit);
        filas = lista.size();
        orve::bench::conservar(lista.data());
    }
    state.counters["filas"] = double(filas);
}

void BM_LeerDeclaracion(benchmark::State& state, Base b) {
    Database& db = usar(b);
    for (auto _ : state) {
        const auto d = LeerDeclaracion(db, oficinas[b].idDeclaracion);
        if (!d) state.SkipWithError("no return");
        orve::bench::conservar(d->actividades.size());
    }
}

// What the return form reads to open a stored return for modification: the ids, the boxes and
// the grid's lines.
void BM_AbrirParaModificar(benchmark::State& state, Base b) {
    Database& db = usar(b);
    const Oficina& o = oficinas[b];
    for (auto _ : state) {
        const ValoresApertura ids = ValoresDeclaracionGuardada(db, o.idDeclaracion);
        const auto d = CargarDeclaracion(db, kModificar, ids.idDeclaracionBase, o.idCP01, ids);
        if (!d) state.SkipWithError("no return");
        auto lineas =
            CargarGrillaActividades(db, kModificar, o.cuit, ids.idDeclaracionBase, d->periodo());
        orve::bench::conservar(lineas);
    }
}

void BM_Grabar(benchmark::State& state, Base b) {
    Database& db = usar(b);
    const Oficina& o = oficinas[b];
    // Each save names the version the one before left.
    std::int64_t version = LeerDeclaracion(db, o.idDeclaracion)->version;
    for (auto _ : state)
        GrabarDeclaracion(db, kModificar, o.datos,
                          {o.idCP01, o.idDeclaracion, 0, "7654321", version++});
}

// A new correction of the return (its order, its row, its lines and the copies of the
// withholdings and perceptions); each is deleted again outside the measured time.
void BM_GrabarRectificativa(benchmark::State& state, Base b) {
    Database& db = usar(b);
    const Oficina& o = oficinas[b];
    Declaracion d = o.datos;
    d.tramite = kRectificativa;
    for (auto _ : state) {
        const std::int32_t id = GrabarDeclaracion(db, kNuevaRectificativa, d,
                                                  {o.idCP01, 0, o.idDeclaracion, "7654322"});
        state.PauseTiming();
        EliminarDeclaracion(db, id, 0);
        state.ResumeTiming();
    }
}

// An agent's file of the return's own withholdings, each line ten times: every line reaches the
// duplicate test and none is stored, so every run meets the same table.
void BM_PruebaDuplicados(benchmark::State& state, Base b) {
    Database& db = usar(b);
    const Oficina& o = oficinas[b];
    const ContextoImportacion ctx{o.idDeclaracion, Tipo::Retencion, o.datos.anio, o.datos.mes};
    for (auto _ : state) {
        FuenteMemoria fuente(o.duplicados);
        DestinoMemoria log;
        const ResultadoImportacion r = Importar(db, ctx, fuente, log);
        if (r.fin != FinImportacion::Normal || r.contadores.leidos != 100 ||
            r.contadores.insertados() != 0)
            state.SkipWithError("every line should be a duplicate");
    }
}

void BM_BuscarAgente(benchmark::State& state, Base b) {
    Database& db = usar(b);
    const QString agente = oficinas[b].agente;
    for (auto _ : state) {
        const auto a = BuscarAgente(db, Tipo::Retencion, agente);
        if (!a) state.SkipWithError("agent not found");
        orve::bench::conservar(a->cuit.size());
    }
}

// A valid number no row holds: the look-up finds nothing.
void BM_BuscarAgenteInexistente(benchmark::State& state, Base b) {
    Database& db = usar(b);
    for (auto _ : state) {
        const auto a = BuscarAgente(db, Tipo::Retencion, QStringLiteral("201099990"));
        if (a) state.SkipWithError("agent found");
    }
}

void BM_SituacionPeriodo(benchmark::State& state, Base b) {
    Database& db = usar(b);
    const Periodo p = perfil(b).ultimo;
    std::size_t filas = 0;
    for (auto _ : state) {
        const SituacionDelPeriodo s = SituacionPeriodo(db, p, kHoy);
        filas = s.filas.size();
    }
    state.counters["filas"] = double(filas);
}

// The same on a connection just opened, as the first overview after the program starts: no
// page of the file in the engine's cache yet (the system's file cache holds them all).
void BM_SituacionPeriodoAlAbrir(benchmark::State& state, Base b) {
    usar(b);
    const Periodo p = perfil(b).ultimo;
    for (auto _ : state) {
        state.PauseTiming();
        EstablecerBaseDatos(Database::open(oficinas[b].ruta, clave()));
        state.ResumeTiming();
        const SituacionDelPeriodo s = SituacionPeriodo(*BaseDatos(), p, kHoy);
        orve::bench::conservar(s.filas.size());
    }
}

// The start's clean-up of provisional rows, on a file that holds none (the usual start).
void BM_LimpiezaProvisionales(benchmark::State& state, Base b) {
    Database& db = usar(b);
    for (auto _ : state) {
        if (EliminarDeclaracionesProvisionales(db) != 0) state.SkipWithError("provisional rows");
    }
}

// The login's opening of the file: the open with its key, then the checks that it holds only
// what the program writes (its schema, then the length of every stored value: one read of the
// whole file). Beside it the open alone, as the raw baseline.
void BM_AbrirBase(benchmark::State& state, Base b) {
    usar(b);
    for (auto _ : state) orve::bench::conservar(AbrirBase(oficinas[b].ruta, clave()));
    state.counters["MB"] = double(QFileInfo(oficinas[b].ruta).size()) / 1e6;
}

void BM_AbrirSinComprobar(benchmark::State& state, Base b) {
    usar(b);
    for (auto _ : state) orve::bench::conservar(Database::open(oficinas[b].ruta, clave()));
}

void BM_CopiaDeSeguridad(benchmark::State& state, Base b) {
    usar(b);
    const QString destino = carpeta->filePath(QStringLiteral("copia.db"));
    for (auto _ : state) {
        copias::CrearCopia(oficinas[b].ruta, clave(), destino);
        state.PauseTiming();
        QFile::remove(destino);
        state.ResumeTiming();
    }
    state.counters["MB"] = double(QFileInfo(oficinas[b].ruta).size()) / 1e6;
}

// ---- The summary --------------------------------------------------------------------------

// Prints the figures as they come, then each operation's firm-size figure against the one
// without history and against its goal.
class Resumen : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // With repetitions, the median stands for the run.
            if (orve::bench::sinCifra(r) ||
                (r.run_type == Run::RT_Aggregate ? r.aggregate_name != "median"
                                                 : r.repetitions > 1))
                continue;
            const std::string nombre = r.run_name.function_name;
            const auto barra = nombre.find('/');
            const bool firma = nombre.substr(barra + 1) == kNombreBase[kFirma];
            Fila& fila = filas_[nombre.substr(0, barra)];
            if (fila.orden == 0) fila.orden = ++siguiente_;
            Medida& m = firma ? fila.firma : fila.sinHistoria;
            m.ms = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
            const auto filas = r.counters.find("filas");
            m.filas = filas == r.counters.end() ? 0 : double(filas->second);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::vector<std::pair<int, std::string>> orden;
        for (const auto& [nombre, f] : filas_) orden.emplace_back(f.orden, nombre);
        std::sort(orden.begin(), orden.end());
        std::printf("\n%-24s %12s %16s %7s  %s\n", "operation", "firm (ms)", "no history (ms)",
                    "ratio", "goal");
        for (const auto& [_, nombre] : orden) {
            const Fila& f = filas_[nombre];
            // An operation that lists more rows with the history (a taxpayer's own returns) is
            // compared per row listed.
            const bool porFila = f.firma.filas > 0 && f.sinHistoria.filas > 0 &&
                                 f.firma.filas != f.sinHistoria.filas;
            const double firma = porFila ? f.firma.ms / f.firma.filas : f.firma.ms;
            const double sinHistoria =
                porFila ? f.sinHistoria.ms / f.sinHistoria.filas : f.sinHistoria.ms;
            const double razon = sinHistoria > 0 ? firma / sinHistoria : 0;
            std::string meta;
            bool cumple = true;
            if (nombre == "CopiaDeSeguridad") {
                meta = "ratio to cp + sync in bench_copias_bench";
            } else if (nombre == "AbrirBase") {
                // It reads the whole file.
                meta = "firm < 5000 ms";
                cumple = f.firma.ms < 5000;
            } else {
                meta = porFila ? "ratio per row <= 2" : "ratio <= 2";
                cumple = razon <= 2;
                if (nombre.rfind("SituacionPeriodo", 0) == 0) {
                    meta += ", firm < 100 ms";
                    cumple = cumple && f.firma.ms < 100;
                }
            }
            std::printf("%-24s %12.3f %16.3f %7.2f  %s: %s\n", nombre.c_str(), f.firma.ms,
                        f.sinHistoria.ms, razon, meta.c_str(), cumple ? "met" : "MISSED");
        }
    }

  private:
    struct Medida {
        double ms = 0, filas = 0;
    };
    struct Fila {
        int orden = 0;
        Medida firma, sinHistoria;
    };
    std::map<std::string, Fila> filas_;
    int siguiente_ = 0;
};

template <typename F>
void registrar(const char* nombre, F funcion, benchmark::TimeUnit unidad) {
    for (Base b : {kFirma, kSinHistoria})
        benchmark::RegisterBenchmark((std::string(nombre) + '/' + kNombreBase[b]).c_str(),
                                     [funcion, b](benchmark::State& s) { funcion(s, b); })
            ->Unit(unidad)
            ->UseRealTime();
}

// Both offices made ready, the operations registered and run, with the summary at the end.
int correr() {
    QTemporaryDir trabajo;
    carpeta = &trabajo;
    // The window and the connection go before the application and the folder, however the
    // run ends.
    struct AlTerminar {
        ~AlTerminar() {
            ventana.reset();
            EstablecerBaseDatos(nullptr);
        }
    } alTerminar;
    preparar(kFirma);
    preparar(kSinHistoria);

    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    registrar("VentanaPrincipal", BM_VentanaPrincipal, kMillisecond);
    registrar("ListaDeclaraciones", BM_ListaDeclaraciones, kMicrosecond);
    registrar("LeerDeclaracion", BM_LeerDeclaracion, kMicrosecond);
    registrar("AbrirParaModificar", BM_AbrirParaModificar, kMicrosecond);
    registrar("Grabar", BM_Grabar, kMicrosecond);
    registrar("GrabarRectificativa", BM_GrabarRectificativa, kMicrosecond);
    registrar("PruebaDuplicados", BM_PruebaDuplicados, kMicrosecond);
    registrar("BuscarAgente", BM_BuscarAgente, kMicrosecond);
    registrar("BuscarAgenteInexistente", BM_BuscarAgenteInexistente, kMicrosecond);
    registrar("SituacionPeriodo", BM_SituacionPeriodo, kMillisecond);
    registrar("SituacionPeriodoAlAbrir", BM_SituacionPeriodoAlAbrir, kMillisecond);
    registrar("LimpiezaProvisionales", BM_LimpiezaProvisionales, kMicrosecond);
    registrar("CopiaDeSeguridad", BM_CopiaDeSeguridad, kMillisecond);
    registrar("AbrirBase", BM_AbrirBase, kMillisecond);
    registrar("AbrirSinComprobar", BM_AbrirSinComprobar, kMillisecond);

    Resumen resumen;
    benchmark::RunSpecifiedBenchmarks(&resumen);
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    test::usarCarpetasPrivadas(home);
    qputenv("ORVE_DB_KEY", test::kClavePrueba);
    QApplication app(argc, argv);
    orve::bench::usarSeparadoresDelFormulario();
    benchmark::Initialize(&argc, argv);
    return orve::bench::sinAbortar(correr);
}
