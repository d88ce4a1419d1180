// The backup and the restore of the firm-size office's file (bench/firm_size_bench.cpp's office:
// 1,000 taxpayers with ten years of returns, 667 MB) beside their raw baselines in the same run:
// the backup beside `cp` of the file and a sync of the copy, the restore (the chosen file copied
// beside the database, opened with its key and given every check it gets before it may replace
// the database) beside the engine's integrity check of the same file alone. Goals: the backup
// within twice the copy and sync (its quick check of the copy included), the restore at most half
// of the integrity check. The
// engine's quick check is shown beside them, for what the checks cost. A summary of the ratios
// closes the run.
//
// ORVE_BENCH_OFICINA=sin_historia runs it on the office with the latest month only (6.9 MB), to
// iterate quickly.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "db/Copias.h"
#include "db/Database.h"
#include "support/CarpetasPrivadas.h"
#include "support/Corrida.h"
#include "support/GeneradorOficina.h"
#include "support/Harness.h"
#include "support/Humo.h"
#include "support/Principal.h"

namespace {

using namespace orve;

QTemporaryDir* carpeta = nullptr;
QString base;   // the office's file, the database backed up and restored into
QString copia;  // a backup of it, the file restored

QString clave() {
    return QString::fromLatin1(test::kClavePrueba);
}

QString destino() {
    return carpeta->filePath(QStringLiteral("destino.db"));
}

void sincronizar(const QString& ruta) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("sync failed");
    ::close(fd);
}

void medirTamanio(benchmark::State& state) {
    state.counters["MB"] = double(QFileInfo(base).size()) / 1e6;
}

// The raw baseline of the backup: the file copied by cp, then synced.
void BM_CpYSync(benchmark::State& state) {
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("cp"), {base, destino()}) != 0)
            throw std::runtime_error("cp failed");
        sincronizar(destino());
        state.PauseTiming();
        QFile::remove(destino());
        state.ResumeTiming();
    }
    medirTamanio(state);
}

void BM_CopiaDeSeguridad(benchmark::State& state) {
    for (auto _ : state) {
        copias::CrearCopia(base, clave(), destino());
        state.PauseTiming();
        QFile::remove(destino());
        state.ResumeTiming();
    }
    medirTamanio(state);
}

// The restore's raw baseline: the engine's integrity check of the file, alone.
void comprobar(benchmark::State& state, const char* pragma) {
    for (auto _ : state) {
        std::unique_ptr<Database> db = Database::open(copia, clave());
        Statement st = db->prepare(pragma);
        if (!st.step() || st.text(0) != QLatin1String("ok"))
            throw std::runtime_error("the copy does not pass the check");
    }
    medirTamanio(state);
}

void BM_IntegrityCheck(benchmark::State& state) {
    comprobar(state, "PRAGMA integrity_check");
}

void BM_QuickCheck(benchmark::State& state) {
    comprobar(state, "PRAGMA quick_check");
}

// Up to the user's answer: the copy read, checked and summed up; destroying it removes its file.
void BM_Restauracion(benchmark::State& state) {
    for (auto _ : state) {
        auto r = std::make_unique<copias::Restauracion>(base, copia, clave(), clave());
        // A copy: Google Benchmark 1.9 deprecates keeping a const value.
        int declaraciones = r->resumen().declaraciones;
        orve::bench::conservar(declaraciones);
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
    medirTamanio(state);
}

// Prints the figures as they come, then each program operation against its baseline.
class Resumen : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!orve::bench::sinCifra(r) && r.run_type == Run::RT_Iteration)
                ms_[r.run_name.function_name] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-20s %10s  %-18s %10s %7s  %s\n", "operation", "ms", "baseline", "ms",
                    "ratio", "goal");
        linea("CopiaDeSeguridad", "CpYSync", 2.0);
        linea("QuickCheck", "CpYSync", 0);
        linea("Restauracion", "IntegrityCheck", 0.5);
        linea("QuickCheck", "IntegrityCheck", 0);
    }

  private:
    void linea(const std::string& operacion, const std::string& base, double meta) {
        if (!ms_.contains(operacion) || !ms_.contains(base)) return;
        const double razon = ms_[operacion] / ms_[base];
        char meta_[32] = "-";
        if (meta > 0)
            std::snprintf(meta_, sizeof meta_, "<= %.1f: %s", meta,
                          razon <= meta ? "met" : "MISSED");
        std::printf("%-20s %10.0f  %-18s %10.0f %7.2f  %s\n", operacion.c_str(), ms_[operacion],
                    base.c_str(), ms_[base], razon, meta_);
    }
    std::map<std::string, double> ms_;
};

// The office copied twice into a work folder, the operations registered and run, with the
// summary at the end.
int correr() {
    const QByteArray nombre = qgetenv("ORVE_BENCH_OFICINA");
    const bool sinHistoria = nombre == "sin_historia";
    bench::PerfilOficina perfil;
    if (sinHistoria) perfil.periodos = 1;
    const QString cache =
        bench::OficinaEnCache(QString::fromLatin1(sinHistoria ? "sin_historia" : "firma"), perfil);
    QTemporaryDir trabajo;
    carpeta = &trabajo;
    base = trabajo.filePath(QStringLiteral("impuest.db"));
    copia = trabajo.filePath(QStringLiteral("copia.db"));
    if (!QFile::copy(cache, base) || !QFile::copy(cache, copia))
        throw std::runtime_error("could not copy the cached file");
    QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);

    using benchmark::kMillisecond;
    const int veces = bench::segunCorrida(sinHistoria ? 10 : 3, 1);
    for (auto [nombreBm, funcion] :
         std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>>{
             {"CpYSync", BM_CpYSync},
             {"CopiaDeSeguridad", BM_CopiaDeSeguridad},
             {"IntegrityCheck", BM_IntegrityCheck},
             {"QuickCheck", BM_QuickCheck},
             {"Restauracion", BM_Restauracion}})
        benchmark::RegisterBenchmark(nombreBm, funcion)
            ->Unit(kMillisecond)
            ->UseRealTime()
            ->Iterations(veces);

    Resumen resumen;
    benchmark::RunSpecifiedBenchmarks(&resumen);
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    test::usarCarpetasPrivadas(home);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    return bench::sinAbortar(correr);
}
