#pragma once

// Stored data for the return core's tests: a taxpayer with its registration and dated
// activities, returns of a period written row by row as a save would have left them, and
// readers of what a save stored.
#include <QDate>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "db/Columnas.h"
#include "db/Database.h"
#include "domain/Importe.h"
#include "return_core/Declaracion.h"
#include "support/FilasDePrueba.h"
#include "support/Harness.h"

namespace orve::test {

using Fila = Columnas;

inline Valor ent(std::int64_t n) {
    return Valor(n);
}

inline std::int64_t insertar(Database& db, const char* tablaNombre, const Fila& columnas) {
    return insertarFila(db, tablaNombre, columnas);
}

inline std::int64_t contar(Database& db, const QString& sql, std::int64_t id = 0) {
    Statement st = db.prepare(sql);
    if (sql.contains(QStringLiteral("?1"))) st.bind(1, id);
    st.step();
    return st.integer(0);
}

inline constexpr const char* kCuit = "30-71234567-1";

// A line as the grid holds it, columns 0 to 8; what only a stored line has stays unset.
inline ibg001::FilaActividad filaGrilla(const QString& codigo, const QString& actividad,
                                        std::optional<std::int64_t> unidades,
                                        std::optional<Importe> alicuota,
                                        std::optional<Importe> base,
                                        std::optional<ImporteExacto> impuesto,
                                        std::optional<Importe> bonificacion,
                                        std::optional<ImporteExacto> neto, bool exento) {
    ibg001::FilaActividad f;
    f.codigo = codigo;
    f.actividad = actividad;
    f.unidades = unidades;
    f.alicuota = alicuota;
    f.baseImponible = base;
    f.impuesto = impuesto;
    f.bonificacion = bonificacion;
    f.impuestoNeto = neto;
    f.exento = exento;
    return f;
}

// A test of the return core: a fresh seeded database with the taxpayer "TAMBRILO SA", its
// registration, and the activities 11, 22 and 33 in the nomenclature.
class BaseDeclaraciones : public BaseTemporal {
  protected:
    void SetUp() override {
        BaseTemporal::SetUp();
        cmd =
            insertar(db(), tabla::CMD,
                     {{col::CMD_Contribuyente, txt("TAMBRILO SA")}, {col::CMD_NumRef, txt(kCuit)}});
        cp01 = std::int32_t(
            insertar(db(), tabla::Form_Cp01,
                     {{col::Cmd_ID, ent(cmd)}, {col::CP01_Activ_FhInicio, txt("2004-06-20")}}));
        for (const auto& [codigo, nombre, alicuota] :
             {std::tuple{"11", "CULTIVO DE CEREALES", "3.5"},
              std::tuple{"22", "VENTA DE ALIMENTOS", "2"},
              std::tuple{"33", "FABRICACION DE MUEBLES", "1.75"},
              std::tuple{"44", "SERVICIOS EXENTOS", "3"}})
            insertar(db(), tabla::Nomencla,
                     {{col::CODIGO, txt(codigo)},
                      {col::ACTIVIDAD, txt(nombre)},
                      {col::ALICUOTA, imp(alicuota)}});
    }

    // A registered activity; dates "yyyy-mm-dd", no end date when null.
    void registrar(const char* codigo, const char* inicio, const char* cese = nullptr,
                   bool exento = false, std::optional<std::int64_t> unidades = std::nullopt) {
        insertar(db(), tabla::CP01_Actividades,
                 {{col::Cuit, txt(kCuit)},
                  {col::Id_actividad, txt(codigo)},
                  {col::Unidades, unidades ? ent(*unidades) : Valor()},
                  {col::FechaInicio, inicio ? txt(inicio) : Valor()},
                  {col::FechaCese, cese ? txt(cese) : Valor()},
                  {col::Exento, ent(exento ? 1 : 0)}});
    }

    // A stored return of the period; `id` 0 lets the database choose it.
    std::int32_t declaracion(std::int64_t id, const char* anio, const char* mes, int tramite,
                             int operacion, std::int64_t orden = 0, Fila mas = {}) {
        Fila f = {{col::CP01_ID, ent(cp01)},           {col::Zup_CUIT, txt(kCuit)},
                  {col::Zup_Anio, txt(anio)},          {col::Zup_Mes, txt(mes)},
                  {col::Zup_Orden, ent(orden)},        {col::Zup_Tramite, ent(tramite)},
                  {col::Zup_operacion, ent(operacion)}};
        if (id) f.emplace_back(col::Zup_ID, ent(id));
        for (auto& [nombre, valor] : mas) {
            auto igual = [&](const auto& c) { return QByteArray(c.first) == nombre; };
            const auto it = std::find_if(f.begin(), f.end(), igual);
            if (it != f.end())
                it->second = std::move(valor);
            else
                f.emplace_back(nombre, std::move(valor));
        }
        return std::int32_t(insertar(db(), tabla::Form_Zup3, f));
    }

    // A declaration's stored line, or a line of a payment-only return (no code).
    void linea(std::int64_t zup, const char* codigo, const char* nombre = "", Fila mas = {}) {
        Fila f = {{col::Zup_ID, ent(zup)}};
        if (codigo) {
            f.emplace_back(col::ZupAct_Codigo, txt(codigo));
            f.emplace_back(col::ZupAct_Codigo_t, txt(*codigo ? codigo : "ZZZZZZZ"));
            f.emplace_back(col::ZupAct_Denominacion, txt(nombre));
        }
        f.insert(f.end(), mas.begin(), mas.end());
        insertar(db(), tabla::Form_Zup3_Act, f);
    }
    // Ten lines of a payment-only return.
    void lineasDePago(std::int64_t zup) {
        for (int i = 0; i < 10; ++i) linea(zup, nullptr);
    }
    // A withholding (`tablaNombre` Retenciones) or perception (Percepciones) of a return.
    void registro(const char* tablaNombre, std::int64_t zup, const char* concepto,
                  const char* monto) {
        insertar(db(), tablaNombre,
                 {{col::Zup_ID, ent(zup)},
                  {col::Per_Concepto, txt(concepto)},
                  {col::Per_Fecha, txt("2005-03-10")},
                  {col::Per_Mes, txt("03")},
                  {col::Per_Anio, txt("2005")},
                  {col::Per_Monto, imp("1000")},
                  {col::Per_Monto1, imp(monto)},
                  {col::Per_Responsable, txt("AGENTE SA")},
                  {col::Per_CUIT, txt("30-11111111-1")},
                  {col::Per_NumAgenteRet, txt("1234")}});
    }

    std::int64_t filas(const char* tablaNombre, std::int64_t zup) {
        return contar(db(),
                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?1")
                          .arg(nombreSql(tablaNombre), nombreSql(col::Zup_ID)),
                      zup);
    }

    // One column of a stored return.
    Valor columna(std::int64_t zup, const char* nombre) {
        Statement st = db().prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                .arg(nombreSql(nombre), nombreSql(tabla::Form_Zup3), nombreSql(col::Zup_ID)));
        st.bind(1, zup);
        return st.step() ? st.valor(0) : Valor(QStringLiteral("<no row>"));
    }

    std::int64_t cmd = 0;
    std::int32_t cp01 = 0;
};

}  // namespace orve::test
