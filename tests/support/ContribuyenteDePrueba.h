#pragma once

// A taxpayer with its CP01 registration and its registered activities, stored as the identity
// dialog and the CP01 form would have stored them: the starting point of the return's tests
// (which activities a period declares, which are exempt, the start of activities).
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "support/FilasDePrueba.h"

namespace orve::test {

inline constexpr const char* kCuitDePrueba = "30-71234567-1";

// One registered activity; dates are stored "yyyy-mm-dd".
struct ActividadDePrueba {
    QString codigo;                        // a code of the seeded nomenclature
    QString inicio;                        // FechaInicio
    std::optional<QString> cese;           // FechaCese; none while still active
    bool exento = false;                   // Exento
    std::optional<std::int64_t> unidades;  // Unidades
};

// The default activities, chosen around the period 05/2024:
//   471110 (3,50 %), since 01/03/2019, still active, 2 units;
//   561011 (3,50 %), 01/03/2019 to 31/12/2023, ceased before the period;
//   011111 (1,50 %), exempt, since 15/07/2021, still active;
//   620100 (4,50 %), since 01/06/2024, starts after the period.
inline std::vector<ActividadDePrueba> actividadesDePrueba() {
    return {
        {QStringLiteral("471110"), QStringLiteral("2019-03-01"), std::nullopt, false, 2},
        {QStringLiteral("561011"), QStringLiteral("2019-03-01"), QStringLiteral("2023-12-31"),
         false, std::nullopt},
        {QStringLiteral("011111"), QStringLiteral("2021-07-15"), std::nullopt, true, std::nullopt},
        {QStringLiteral("620100"), QStringLiteral("2024-06-01"), std::nullopt, false, std::nullopt},
    };
}

struct ContribuyenteDePrueba {
    QString nombre = QStringLiteral("TAMBRILO SA");
    QString cuit = QString::fromLatin1(kCuitDePrueba);
    QString ingBrut = QStringLiteral("1234567");               // CP01_IngBrut
    QString condIva = QStringLiteral("REG. GRAL.");            // CP01_RegPubCom_CondIVA
    QString inicioActividades = QStringLiteral("2019-03-01");  // CP01_Activ_FhInicio
    std::optional<std::int64_t> empleados = 4;                 // CP01_NumEmp
    std::vector<ActividadDePrueba> actividades = actividadesDePrueba();
};

struct ContribuyenteGuardado {
    std::int64_t idCmd = 0;   // CMD_ID
    std::int64_t idCP01 = 0;  // CP01_ID
};

// Stores the taxpayer, its CP01 row and one CP01_Actividades row per activity.
inline ContribuyenteGuardado guardarContribuyenteConCP01(Database& db,
                                                         const ContribuyenteDePrueba& d = {}) {
    const auto opcional = [](const std::optional<std::int64_t>& n) {
        return n ? Valor(*n) : Valor();
    };
    ContribuyenteGuardado g;
    g.idCmd = insertarFila(db, tabla::CMD,
                           {{col::CMD_Contribuyente, Valor(d.nombre)},
                            {col::CMD_Domicilio, txt("SAN MARTIN 100")},
                            {col::CMD_Te, txt("0381-4999999")},
                            {col::CMD_NumRef, Valor(d.cuit)},
                            {col::CMD_Password, txt("")}});
    g.idCP01 = insertarFila(db, tabla::Form_Cp01,
                            {{col::Cmd_ID, Valor(g.idCmd)},
                             {col::CP01_IngBrut, Valor(d.ingBrut)},
                             {col::CP01_RegPubCom_CondIVA, Valor(d.condIva)},
                             {col::CP01_NumEmp, opcional(d.empleados)},
                             {col::CP01_Activ_FhInicio, Valor(d.inicioActividades)}});
    for (const ActividadDePrueba& a : d.actividades)
        insertarFila(db, tabla::CP01_Actividades,
                     {{col::Cuit, Valor(d.cuit)},
                      {col::Id_actividad, Valor(a.codigo)},
                      {col::Unidades, opcional(a.unidades)},
                      {col::FechaInicio, Valor(a.inicio)},
                      {col::FechaCese, a.cese ? Valor(*a.cese) : Valor()},
                      {col::Exento, Valor(std::int64_t(a.exento ? 1 : 0))}});
    return g;
}

// The small office the overview's tests share: TAMBRILO SA (the default taxpayer), ANCLA SRL
// and BRUMA SA, each with its CP01, in that order of roster ids.
struct OficinaDePrueba {
    ContribuyenteGuardado tambrilo, ancla, bruma;
    QString cuitBruma = QStringLiteral("33-33333333-3");
};

inline OficinaDePrueba guardarOficinaDePrueba(Database& db) {
    OficinaDePrueba o;
    o.tambrilo = guardarContribuyenteConCP01(db);
    ContribuyenteDePrueba a;
    a.nombre = QStringLiteral("ANCLA SRL");
    a.cuit = QStringLiteral("30-22222222-2");
    o.ancla = guardarContribuyenteConCP01(db, a);
    ContribuyenteDePrueba b;
    b.nombre = QStringLiteral("BRUMA SA");
    b.cuit = o.cuitBruma;
    o.bruma = guardarContribuyenteConCP01(db, b);
    return o;
}

}  // namespace orve::test
