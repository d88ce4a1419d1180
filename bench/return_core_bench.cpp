// A stored return of ten activity lines opened for modification (its load and the grid's fill)
// and saved again, through the return core and through the return form (its opening in mode 2
// with the load, the confirmation and the grid, and "&Grabar" with its checks), beside the raw
// SQLite cost of the same reads and writes on the same file. Goal for the form: each under
// 50 ms and within 5x the raw cost.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "datos/Seleccion.h"
#include "db/BaseDatos.h"
#include "db/Columnas.h"
#include "monthly_return/frmIBG001.h"
#include "return_core/AlmacenDeclaracion.h"
#include "return_core/LlenadoActividades.h"
#include "support/CarpetasPrivadas.h"
#include "support/Corrida.h"
#include "support/DeclaracionDeBanco.h"
#include "support/Harness.h"
#include "support/Principal.h"
#include "widgets/Grilla.h"

namespace {

using namespace orve;
using namespace orve::ibg001;

const QString kCuit = QStringLiteral("30-71234567-1");

// A seeded copy with a taxpayer, ten registered activities and one saved return of ten lines.
struct Escenario {
    QTemporaryDir dir;
    std::int32_t cp01 = 0;
    std::int32_t id = 0;
    std::int64_t version = 0;
    Declaracion datos;

    Escenario() {
        test::instalarCopiaSembrada(dir);
        Database& db = *BaseDatos();
        const bench::DeclaracionDeBanco b =
            bench::guardarDeclaracionDeBanco(db, kCuit, [](Declaracion& d) {
                d.fechaPago = QDate(2005, 4, 20);
                for (int i : {1, 2, 4, 5, 7, 10, 13, 16, 18})
                    d.txtdato[std::size_t(i)] = Importe::de("10");
            });
        cp01 = b.cp01;
        id = b.id;
        version = b.version;
        datos = b.datos;
    }
    ~Escenario() { EstablecerBaseDatos(nullptr); }
};

void BM_AbrirParaModificar(benchmark::State& state) {
    Escenario e;
    Database& db = *BaseDatos();
    for (auto _ : state) {
        auto d = CargarDeclaracion(db, kModificar, e.id, e.cp01, {e.id, e.id, 0, 0});
        auto filas = CargarGrillaActividades(db, kModificar, kCuit, e.id, d->periodo());
        orve::bench::conservar(filas);
    }
}
BENCHMARK(BM_AbrirParaModificar)->Unit(benchmark::kMicrosecond);

void BM_Grabar(benchmark::State& state) {
    Escenario e;
    Database& db = *BaseDatos();
    // Each save names the version the one before it left.
    std::int64_t version = e.version;
    for (auto _ : state)
        GrabarDeclaracion(db, kModificar, e.datos, {e.cp01, e.id, 0, "7654321", version++});
}
BENCHMARK(BM_Grabar)->Unit(benchmark::kMicrosecond);

// ---- The same through the return form -------------------------------------------------------

// Every question answered No: the save's print question prints nothing.
class RespuestasNo : public test::ScriptedDialogs {
  public:
    Respuesta mensaje(const QString&, Botones botones, Icono, const Titulo&) override {
        return botones == Botones::Aceptar ? Respuesta::Aceptar : Respuesta::No;
    }
};

std::int32_t elegirContribuyente() {
    Statement st = BaseDatos()->prepare("SELECT CMD_ID FROM CMD WHERE CMD_NumRef = ?1");
    st.bind(1, kCuit);
    st.step();
    const auto cmd = std::int32_t(st.integer(0));
    EstablecerSeleccion(cmd, 30, 0);
    return cmd;
}

// The list's opening of "&Modificar" on the scenario's return.
frmIBG001::Apertura apertura(const Escenario& e) {
    return {kModificar, e.cp01, {.idDeclaracion = e.id, .idDeclaracionBase = e.id}, {e.id, e.cp01}};
}

// The list's opening of "&Modificar": the form made, loaded, confirmed and its grid filled.
std::unique_ptr<frmIBG001> abrirFormulario(const Escenario& e) {
    auto form = std::make_unique<frmIBG001>();
    if (!form->Form_Load(apertura(e))) throw std::runtime_error("the form did not open");
    return form;
}

void BM_FormularioAbrirParaModificar(benchmark::State& state) {
    Escenario e;
    elegirContribuyente();
    for (auto _ : state) {
        auto form = abrirFormulario(e);
        orve::bench::conservar(form->modelo().lineas().size());
    }
}
BENCHMARK(BM_FormularioAbrirParaModificar)->Unit(benchmark::kMicrosecond);

// The opening's own work on a form already built: the load into the boxes, the confirmation and
// the grid's fill (the same reads as the raw benchmark below).
void BM_FormularioCargarConfirmarLlenar(benchmark::State& state) {
    Escenario e;
    elegirContribuyente();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<frmIBG001>();
        state.ResumeTiming();
        if (!form->Form_Load(apertura(e))) {
            state.SkipWithError("the form did not open");
            break;
        }
        state.PauseTiming();
        orve::bench::conservar(form->modelo().lineas().size());
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FormularioCargarConfirmarLlenar)->Unit(benchmark::kMicrosecond);

void BM_FormularioGrabar(benchmark::State& state) {
    Escenario e;
    elegirContribuyente();
    auto form = abrirFormulario(e);
    RespuestasNo no;
    Dialogs* antes = Dialogs::instalar(&no);
    for (auto _ : state) form->cmdAceptar_Click();
    Dialogs::instalar(antes);
    if (!form->Grabado || form->ModoDeclaracion() != kModificar) state.SkipWithError("not saved");
}
BENCHMARK(BM_FormularioGrabar)->Unit(benchmark::kMicrosecond);

// ---- The same reads and writes through the bare SQLite interface --------------------------

struct Sentencia {
    sqlite3_stmt* st = nullptr;
    Sentencia(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Sentencia() { sqlite3_finalize(st); }
    void correr() {
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                orve::bench::conservar(sqlite3_column_text(st, i));
        }
        sqlite3_reset(st);
    }
};

void BM_CrudoLeer(benchmark::State& state) {
    Escenario e;
    sqlite3* db = archivo(*BaseDatos()).handle();
    for (auto _ : state) {
        // The return row (as base and as return), the registered exemptions and the lines.
        for (int vez = 0; vez < 2; ++vez) {
            Sentencia fila(db, "SELECT * FROM Form_Zup3 WHERE Zup_ID = ?1 AND CP01_ID = ?2");
            sqlite3_bind_int(fila.st, 1, e.id);
            sqlite3_bind_int(fila.st, 2, e.cp01);
            fila.correr();
        }
        Sentencia exentas(db, "SELECT Id_actividad, Exento FROM CP01_Actividades WHERE Cuit = ?1");
        sqlite3_bind_text(exentas.st, 1, "30-71234567-1", -1, SQLITE_STATIC);
        exentas.correr();
        Sentencia lineas(db,
                         "SELECT * FROM Form_Zup3_Act WHERE Zup_ID = ?1 ORDER BY ZupAct_Codigo");
        sqlite3_bind_int(lineas.st, 1, e.id);
        lineas.correr();
    }
}
BENCHMARK(BM_CrudoLeer)->Unit(benchmark::kMicrosecond);

// The form's opening reads the taxpayer's header as well.
void BM_CrudoLeerFormulario(benchmark::State& state) {
    Escenario e;
    sqlite3* db = archivo(*BaseDatos()).handle();
    const std::int32_t cmd = elegirContribuyente();
    for (auto _ : state) {
        Sentencia cabecera(
            db,
            "SELECT c.CMD_Contribuyente, c.CMD_NumRef, p.CP01_IngBrut, p.CP01_NumEmp "
            "FROM CMD c LEFT JOIN Form_Cp01 p ON p.Cmd_ID = c.CMD_ID "
            "WHERE c.CMD_ID = ?1");
        sqlite3_bind_int(cabecera.st, 1, cmd);
        cabecera.correr();
        for (int vez = 0; vez < 2; ++vez) {
            Sentencia fila(db, "SELECT * FROM Form_Zup3 WHERE Zup_ID = ?1 AND CP01_ID = ?2");
            sqlite3_bind_int(fila.st, 1, e.id);
            sqlite3_bind_int(fila.st, 2, e.cp01);
            fila.correr();
        }
        Sentencia exentas(db, "SELECT Id_actividad, Exento FROM CP01_Actividades WHERE Cuit = ?1");
        sqlite3_bind_text(exentas.st, 1, "30-71234567-1", -1, SQLITE_STATIC);
        exentas.correr();
        Sentencia lineas(db,
                         "SELECT * FROM Form_Zup3_Act WHERE Zup_ID = ?1 ORDER BY ZupAct_Codigo");
        sqlite3_bind_int(lineas.st, 1, e.id);
        lineas.correr();
    }
}
BENCHMARK(BM_CrudoLeerFormulario)->Unit(benchmark::kMicrosecond);

void BM_CrudoGrabar(benchmark::State& state) {
    Escenario e;
    sqlite3* db = archivo(*BaseDatos()).handle();
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        {
            // Every column the save writes, as one update.
            Sentencia fila(db,
                           "UPDATE Form_Zup3 SET Zup_CUIT=?1, CP01_ID=?2, Zup_Tramite=0, "
                           "Zup_Tramite_Descrip='Anticipo', Zup_Tasa_Mes=660, Zup_Año='2005', "
                           "Zup_Mes='03', Zup_Fh_Vto='2005-04-11', Zup_NumEmpleado=0, "
                           "Zup_operacion=0, Zup_NumComp='7654321', Zup_Gravado=3500000, "
                           "Zup_Excento=NULL, Zup_No_Gravado=NULL, Zup_TotalImpuesto=3500000, "
                           "Zup_MinComp=NULL, Zup_BonifSobr=NULL, Zup_BonifMin=NULL, "
                           "Zup_Ant_contr=100000, Zup_ant_XAR=100000, Zup_Bon_Cont=100000, "
                           "Zup_Bon_XAR=100000, Zup_Retencion_NumReg=NULL, "
                           "Zup_Retenciones=100000, Zup_Retenciones_qiv=NULL, "
                           "Zup_Percepcion_NumReg=NULL, Zup_Percepciones=100000, "
                           "Zup_Percepciones_qiv=NULL, Zup_Saldo_Contrib=100000, "
                           "Zup_Saldos_a_favor_qiv=NULL, Zup_Otros=100000, Zup_otros_qiv=NULL, "
                           "Zup_SubTotal_QIV=100000, Zup_Fecha_Pago='2005-04-20', "
                           "Zup_Importe_Pagado=NULL, Zup_Total_Depositar=NULL, "
                           "Zup_Saldo_QIV=3500000, Zup_Interes=NULL, Zup_FormaPago=0, "
                           "Zup_NroCheque='', Zup_CBanco='', Zup_Sucursal='', Zup_Provisional=0 "
                           "WHERE Zup_ID=?3 AND CP01_ID=?2");
            sqlite3_bind_text(fila.st, 1, "30-71234567-1", -1, SQLITE_STATIC);
            sqlite3_bind_int(fila.st, 2, e.cp01);
            sqlite3_bind_int(fila.st, 3, e.id);
            fila.correr();
            Sentencia borrar(db, "DELETE FROM Form_Zup3_Act WHERE Zup_ID = ?1");
            sqlite3_bind_int(borrar.st, 1, e.id);
            borrar.correr();
            Sentencia linea(db,
                            "INSERT INTO Form_Zup3_Act (Zup_ID, ZupAct_Codigo, ZupAct_Codigo_t, "
                            "ZupAct_Denominacion, ZupAct_Exento, ZupAct_Unidades, "
                            "ZupAct_Alicuota, ZupAct_BaseImp, ZupAct_Impuesto, ZupAct_Bonif, "
                            "ZupAct_ImpoNeto) VALUES (?1, '011111', '011111', 'Cultivo de arroz', "
                            "0, 1, 15000, 10000000, 350000, 0, 350000)");
            sqlite3_bind_int(linea.st, 1, e.id);
            for (int i = 0; i < 10; ++i) linea.correr();
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(BM_CrudoGrabar)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orve::test::usarCarpetasPrivadas(home);
    qputenv("ORVE_DB_KEY", orve::test::kClavePrueba);
    QApplication app(argc, argv);
    return orve::bench::correrBenchmarks(argc, argv);
}
