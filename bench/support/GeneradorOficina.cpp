/*
 * Builds a synthetic accounting office in a database: taxpayers with their registrations and
 * activities, then, month by month, each general-regime taxpayer's advance return and, for some, a
 * correction, with activity lines, filler lines, withholdings and perceptions. Generador prepares
 * every insert once and reuses it with reset and bindAll; generar writes all taxpayers before any
 * return, because declaracion looks taxpayers up by number in contribuyentes_. GenerarOficina
 * wraps the load in one transaction with the indexes dropped and remade. CrearOficina writes to a
 * hidden file and renames it when done, and OficinaEnCache reuses a file whose name matches the
 * current generator, schema and profile.
 */
#include "support/GeneradorOficina.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "db/Database.h"
#include "db/Esquema.h"
#include "db/Semilla.h"
#include "domain/Fecha.h"
#include "support/Harness.h"

namespace orve::bench {

namespace {

// registros picks an agent by an index taken modulo this count.
constexpr int kAgentes = 100;  // of each kind
// The widths that leftJustified pads concepts, agent numbers and agent names to.
constexpr int kAnchoConcepto = 25, kAnchoAgente = 10, kAnchoNombre = 50;

// Zero-padded to two digits, so 3 gives "03", as months are stored.
QString dosDigitos(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// "pp-bbbbbbbb-d" for the first body from `cuerpo` on whose check digit is not 10.
QString cuitValido(int prefijo, int cuerpo) {
    // Weights of the ten digits, prefix first. With prefix 30 and body 10000000 the digits are
    // 3010000000, the sum is 3*5 + 1*3 = 18, 18 % 11 = 7, and the check digit is 4, giving
    // "30-10000000-4".
    static constexpr int kPesos[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    for (;; ++cuerpo) {
        const QString digitos =
            QStringLiteral("%1%2").arg(prefijo).arg(cuerpo, 8, 10, QLatin1Char('0'));
        int suma = 0;
        for (int i = 0; i < 10; ++i) suma += (digitos.at(i).unicode() - '0') * kPesos[i];
        // A remainder of 0 gives (11 - 0) % 11 = 0. A remainder of 1 gives 10, which is not one
        // digit, so the loop moves on to the next body.
        const int dv = (11 - suma % 11) % 11;
        if (dv == 10) continue;
        return QStringLiteral("%1-%2-%3").arg(digitos.left(2), digitos.mid(2), QString::number(dv));
    }
}

// The digits followed by their check digit: the remainder of 11 of their sum weighted from
// `primerPeso` down (remainders 0 and 1 give 0), as registration and agent numbers have it.
QString conDigito(const QString& digitos, int primerPeso) {
    // Each digit is weighted one less than the one before. IngBrutDe(0) passes "1000001" with
    // weight 8: 1*8 + 1*2 = 10, 11 - 10 = 1, giving "10000011".
    int suma = 0;
    for (int i = 0; i < digitos.size(); ++i)
        suma += (digitos.at(i).unicode() - '0') * (primerPeso - i);
    const int resto = suma % 11;
    return digitos + QString::number(resto <= 1 ? 0 : 11 - resto);
}

// Eight digits before the check digit: "2", an annex code cycling over eight, then 10000 + agente
// for withholding agents, or "107" then 10000 + agente for perception agents. Agent 0 of
// withholding gives "20110000", weighted sum 31, check digit 2, "201100002".
QString nroAgente(bool retencion, int agente) {
    static const char* const kAnexos[] = {"01", "02", "03", "04", "05", "06", "08", "09"};
    const QString ocho = (retencion ? QStringLiteral("2") + QLatin1String(kAnexos[agente % 8])
                                    : QStringLiteral("107")) +
                         QStringLiteral("%1").arg(10000 + agente, 5, 10, QLatin1Char('0'));
    return conDigito(ocho, 9);
}

// numeroRelleno is numero padded to kAnchoAgente, and nombre is stored already padded to
// kAnchoNombre.
struct Agente {
    QString numero, numeroRelleno, nombre, cuit;
};

// Agent CUIT bodies start at 60000000 for withholding and 60005000 for perception and step by ten.
// A body skipped for a check digit of 10 therefore never lands on the next agent's body, and both
// ranges stay clear of the taxpayers' bodies, which start at 10000000.
std::vector<Agente> agentes(bool retencion) {
    std::vector<Agente> a;
    for (int i = 0; i < kAgentes; ++i) {
        const QString numero = nroAgente(retencion, i);
        a.push_back({numero, numero.leftJustified(kAnchoAgente, QLatin1Char(' ')),
                     (retencion ? QStringLiteral("AGENTE DE RETENCION %1 SA")
                                : QStringLiteral("AGENTE DE PERCEPCION %1 SRL"))
                         .arg(i, 3, 10, QLatin1Char('0'))
                         .leftJustified(kAnchoNombre, QLatin1Char(' ')),
                     cuitValido(30, 60000000 + (retencion ? 0 : 5000) + i * 10)});
    }
    return a;
}

struct Actividad {
    QString codigo, nombre;
    // Kept as read from Nomencla.ALICUOTA and used as a percentage factor on the base in
    // declaracion.
    std::int64_t alicuota = 0;  // Importe units
};

// Forty activities of the nomenclature, spread over it, each with a rate.
std::vector<Actividad> actividades(Database& db) {
    std::vector<Actividad> todas;
    Statement st = db.prepare(
        "SELECT CODIGO, ACTIVIDAD, ALICUOTA FROM Nomencla WHERE ALICUOTA > 0 ORDER BY CODIGO");
    while (st.step()) todas.push_back({st.text(0), st.text(1).left(49), st.integer(2)});
    std::vector<Actividad> elegidas;
    // Takes every (size / 40 + 1)th row, at most forty. With 200 rows the step is 6 and indexes 0
    // to 198 are taken; with fewer than forty rows the step is 1 and all are kept.
    for (std::size_t i = 0; i < todas.size() && elegidas.size() < 40; i += todas.size() / 40 + 1)
        elegidas.push_back(todas[i]);
    return elegidas;
}

Periodo menos(Periodo p, int meses) {
    // Counts months from year 0 so that subtraction crosses years. {2024, 12} minus 119 gives n =
    // 24180, which is {2015, 1}: 120 periods ending December 2024 start in January 2015.
    const int n = p.anio * 12 + (p.mes - 1) - meses;
    return {n / 12, n % 12 + 1};
}

// An amount in Importe units, rounded to cents as the program stores it.
std::int64_t centavos(std::int64_t unidades) {
    // Rounds a non-negative amount half up to a multiple of 100: 12349 gives 12300 and 12350 gives
    // 12400.
    return (unidades + 50) / 100 * 100;
}

// Fifteen UTF-8 surnames; contribuyente combines two of them by c % 15 and (c / 15) % 15.
const char* const kApellidos[] = {"PÉREZ",    "GÓMEZ",  "RODRÍGUEZ", "FERNÁNDEZ", "LÓPEZ",
                                  "MARTÍNEZ", "GARCÍA", "SÁNCHEZ",   "ROMERO",    "SOSA",
                                  "ÁLVAREZ",  "TORRES", "RUIZ",      "NÚÑEZ",     "ACUÑA"};

// Creates rows in dependency order. Each taxpayer's CMD row comes before its Form_Cp01 row, each
// return's Form_Zup3 row comes before its lines and records, and those take its id from
// lastInsertId.
class Generador {
  public:
    // Fixed values are written into the SQL itself. A parameter repeats where one value fills
    // several columns: ?2 is both the taxpayer's name and the activity name, ?11 the tax in
    // several totals, ?17 the balance to pay. Members are built in declaration order, so db_ is
    // ready before registro is called here.
    Generador(Database& db, const PerfilOficina& perfil)
        : db_(db),
          p_(perfil),
          actividades_(actividades(db)),
          retencion_(agentes(true)),
          percepcion_(agentes(false)),
          cmd_(db.prepare("INSERT INTO CMD (CMD_Contribuyente, CMD_Domicilio, CMD_Te, CMD_NumRef) "
                          "VALUES (?1, ?2, ?3, ?4)")),
          cp01_(db.prepare(
              "INSERT INTO Form_Cp01 (Cmd_ID, CP01_Contribuyente, CP01_IngBrut, "
              "CP01_RegPubCom_CondIVA, CP01_NumEmp, CP01_DomFisc_Domicilio, "
              "CP01_DomFisc_DomNumero, CP01_DomFisc_CodPostal, CP01_DomFisc_Localidad, "
              "CP01_DomFisc_Provincia, CP01_Activ_Nombre, CP01_Activ_FhInicio, CP01_FormCP01) "
              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 'CÓRDOBA', 'Córdoba', ?2, '2000-01-01', "
              "1)")),
          actividadCp01_(db.prepare("INSERT INTO CP01_Actividades (Cuit, Id_actividad, Unidades, "
                                    "FechaInicio, Exento) VALUES (?1, ?2, 1, '2000-01-01', 0)")),
          zup_(db.prepare(
              "INSERT INTO Form_Zup3 (Zup_CUIT, CP01_ID, Zup_Tramite, Zup_Tramite_Descrip, "
              "Zup_Tasa_Mes, \"Zup_Año\", Zup_Mes, Zup_Fh_Vto, Zup_NumEmpleado, Zup_operacion, "
              "Zup_NumComp, Zup_Gravado, Zup_Excento, Zup_No_Gravado, Zup_TotalImpuesto, "
              "Zup_MinComp, Zup_BonifSobr, Zup_BonifMin, Zup_Ant_contr, Zup_ant_XAR, "
              "Zup_Bon_Cont, Zup_Bon_XAR, Zup_Retencion_NumReg, Zup_Retenciones, "
              "Zup_Retenciones_qiv, Zup_Percepcion_NumReg, Zup_Percepciones, "
              "Zup_Percepciones_qiv, Zup_Saldo_Contrib, Zup_Saldos_a_favor_qiv, Zup_Otros, "
              "Zup_otros_qiv, Zup_SubTotal_QIV, Zup_Fecha_Pago, Zup_Importe_Pagado, "
              "Zup_Total_Depositar, Zup_Saldo_QIV, Zup_Interes, Zup_FormaPago, Zup_NroCheque, "
              "Zup_CBanco, Zup_Sucursal, Zup_Orden, Zup_Provisional) VALUES (?1, ?2, ?3, ?4, "
              "660, ?5, ?6, ?7, ?8, 0, ?9, ?10, 0, 0, ?11, 0, 0, 0, 0, ?11, 0, 0, ?12, ?13, "
              "NULL, ?14, ?15, NULL, 0, NULL, 0, NULL, ?11, ?16, ?17, ?17, ?17, 0, 0, '', '', "
              "'', ?18, 0)")),
          linea_(db.prepare(
              "INSERT INTO Form_Zup3_Act (Zup_ID, ZupAct_Codigo, ZupAct_Codigo_t, "
              "ZupAct_Denominacion, ZupAct_Exento, ZupAct_Unidades, ZupAct_Alicuota, "
              "ZupAct_BaseImp, ZupAct_Impuesto, ZupAct_Bonif, ZupAct_ImpoNeto) VALUES (?1, ?2, "
              "?2, ?3, 0, 1, ?4, ?5, ?6, 0, ?6)")),
          relleno_(db.prepare("INSERT INTO Form_Zup3_Act (Zup_ID, ZupAct_Codigo, ZupAct_Codigo_t, "
                              "ZupAct_Denominacion) VALUES (?1, '', 'ZZZZZZZ', '')")),
          retencion_st_(registro("Retenciones")),
          percepcion_st_(registro("Percepciones")) {}

    void generar() {
        // Every taxpayer must exist before any return, since declaracion indexes contribuyentes_
        // by taxpayer number.
        for (int c = 0; c < p_.contribuyentes; ++c) contribuyente(c);
        for (int i = 0; i < p_.periodos; ++i) {
            // i = 0 gives the oldest period, so periods are written oldest first.
            const Periodo periodo = menos(p_.ultimo, p_.periodos - 1 - i);
            // The advances of the month, then the corrections filed after them.
            for (int c = 0; c < p_.contribuyentes; ++c)
                if (!RegimenSimplificado(c)) declaracion(c, periodo, 0);
            // Corrections come only after every advance of the month, as a later filing.
            for (int c = 0; c < p_.contribuyentes; ++c)
                if (!RegimenSimplificado(c) && ConRectificativa(c, periodo, p_))
                    declaracion(c, periodo, 1);
        }
    }

  private:
    // The activity pointers point into actividades_, which is never changed after construction, so
    // they stay valid.
    struct Contribuyente {
        QString cuit;
        std::int64_t idCP01 = 0;
        std::vector<const Actividad*> actividades;
    };

    // Withholdings and perceptions share this column list; only the table name changes.
    Statement registro(const char* tabla) {
        return db_.prepare(
            QStringLiteral("INSERT INTO %1 (Zup_ID, Per_Concepto, Per_Fecha, Per_Mes, "
                           "\"Per_Año\", Per_Monto, Per_Monto1, Per_Responsable, Per_CUIT, "
                           "Per_NumAgenteRet) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
                .arg(QLatin1String(tabla)));
    }

    void contribuyente(int c) {
        Contribuyente t;
        t.cuit = CuitDe(c);
        const QString nombre = QStringLiteral("%1 %2 Y ASOCIADOS %3")
                                   .arg(QString::fromUtf8(kApellidos[c % 15]),
                                        QString::fromUtf8(kApellidos[(c / 15) % 15]))
                                   .arg(c, 4, 10, QLatin1Char('0'));
        // The house number is 100 + (c * 7) % 4000, so taxpayer 3 gets "AV. COLÓN 121".
        const QString calle = QStringLiteral("AV. COLÓN %1").arg(100 + c * 7 % 4000);
        cmd_.reset();
        cmd_.bindAll(nombre, calle,
                     QStringLiteral("0351-4%1").arg(c * 37 % 1000000, 6, 10, QLatin1Char('0')),
                     t.cuit)
            .run();
        // Bound from lastInsertId, so it must run right after the CMD insert above.
        cp01_.reset();
        cp01_
            .bindAll(db_.lastInsertId(), nombre, IngBrutDe(c),
                     RegimenSimplificado(c) ? QStringLiteral("REG. SIMP.")
                                            : QStringLiteral("REG. GRAL."),
                     std::int64_t(c % 40), calle, QString::number(100 + c * 7 % 4000),
                     QString::number(5000 + c % 20))
            .run();
        t.idCP01 = db_.lastInsertId();
        // One to four activities, in turn. With forty activities, taxpayer 0 gets indexes 0, 11,
        // 22 and 33 at k = 0 to 3.
        const int cuantas = 1 + c % 4;
        for (int k = 0; k < cuantas; ++k) {
            const Actividad& a =
                actividades_[std::size_t((c * 7 + k * 11) % int(actividades_.size()))];
            t.actividades.push_back(&a);
            actividadCp01_.reset();
            actividadCp01_.bindAll(t.cuit, a.codigo).run();
        }
        contribuyentes_.push_back(std::move(t));
    }

    // One return of taxpayer `c` for `periodo`: the advance (orden 0) or its correction.
    void declaracion(int c, Periodo periodo, int orden) {
        // contribuyente(c) has already run for every c, so this index is in range.
        const Contribuyente& t = contribuyentes_[std::size_t(c)];
        // The figures follow from the taxpayer and the period; a correction declares other
        // sales but carries its advance's withholdings and perceptions.
        const std::int64_t delPeriodo =
            std::int64_t(c) * 7919 + std::int64_t(periodo.anio * 12 + periodo.mes) * 104729;
        // A correction's seed differs by 31, so its sales differ. montos uses delPeriodo alone, so
        // the advance and its correction carry equal withholdings and perceptions.
        const std::int64_t semilla = delPeriodo + orden * 31;
        const QString anio = QString::number(periodo.anio), mes = dosDigitos(periodo.mes);
        // The due date is the 20th of the following month: March 2005 gives 20 April 2005.
        const QDate vto = QDate(periodo.anio, periodo.mes, 1).addMonths(1).addDays(19);

        // The lines first, for the totals.
        struct Linea {
            const Actividad* a;
            std::int64_t base, impuesto;
        };
        std::vector<Linea> lineas;
        std::int64_t gravado = 0, impuesto = 0;
        // Only as many lines as the taxpayer has activities, capped at p_.lineas; fillers make up
        // the rest further down.
        for (std::size_t k = 0; k < t.actividades.size() && int(k) < p_.lineas; ++k) {
            // The base is between 50,000 and 999,999, then times 10,000, so the tax is computed on
            // base / 10000 and rounded to cents.
            const std::int64_t base = (50000 + (semilla + std::int64_t(k) * 613) % 950000) * 10000;
            const std::int64_t imp = centavos(base / 10000 * t.actividades[k]->alicuota / 100);
            lineas.push_back({t.actividades[k], base, imp});
            gravado += base;
            impuesto += imp;
        }
        std::int64_t retenido = 0, percibido = 0;
        const auto montos = [delPeriodo](int k, bool retencion) {
            // With (delPeriodo + k * 97) % 90000 = 0, the amount is 100,000,000. Its withholding
            // at 15 per thousand is 1,500,000, and its perception at 25 per thousand is 2,500,000.
            const std::int64_t monto = (10000 + (delPeriodo + k * 97) % 90000) * 10000;
            return std::pair(monto, centavos(monto * (retencion ? 15 : 25) / 1000));
        };
        for (int k = 0; k < p_.retenciones; ++k) retenido += montos(k, true).second;
        for (int k = 0; k < p_.percepciones; ++k) percibido += montos(k, false).second;
        // Credits above the tax leave a balance of 0, never a negative one.
        const std::int64_t saldo = std::max<std::int64_t>(impuesto - retenido - percibido, 0);

        zup_.reset();
        // Arguments bind ?1 to ?18 in order. The voucher number is the seed's last seven digits,
        // and the payment date is two days before the due date.
        zup_.bindAll(t.cuit, t.idCP01, std::int64_t(orden),
                     orden == 0 ? QStringLiteral("Anticipo") : QStringLiteral("Rectificativa"),
                     anio, mes, Fecha::aISO(vto), std::int64_t(c % 40),
                     QStringLiteral("%1").arg(semilla % 10000000, 7, 10, QLatin1Char('0')), gravado,
                     impuesto, std::int64_t(p_.retenciones), retenido,
                     std::int64_t(p_.percepciones), percibido, Fecha::aISO(vto.addDays(-2)), saldo,
                     std::int64_t(orden))
            .run();
        // Read at once, before the line inserts replace the last insert id.
        const std::int64_t id = db_.lastInsertId();

        for (const Linea& l : lineas) {
            linea_.reset();
            linea_.bindAll(id, l.a->codigo, l.a->nombre, l.a->alicuota, l.base, l.impuesto).run();
        }
        // Fillers bring every return to exactly p_.lineas lines.
        for (int k = int(lineas.size()); k < p_.lineas; ++k) {
            relleno_.reset();
            relleno_.bindAll(id).run();
        }

        // A correction carries copies of its advance's rows, as the program copies them. The
        // imported rows keep the file's widths; every other month's were typed in the dialog.
        const bool importado = periodo.mes % 2 == 0;
        auto registros = [&](Statement& st, const std::vector<Agente>& agentes, int cuantos,
                             bool retencion) {
            for (int k = 0; k < cuantos; ++k) {
                // Agent (c * 13 + k * 7) % 100 of the kind, so taxpayers and records spread across
                // the agents.
                const Agente& a = agentes[std::size_t((c * 13 + k * 7) % kAgentes)];
                const auto [monto, monto1] = montos(k, retencion);
                st.reset();
                // Concept "FAC A pppp-nnnnnnnn" with point of sale 1 to 4. Reducing delPeriodo
                // modulo 4999999 before multiplying by 20 keeps the number at eight digits (at
                // most 99,999,979). Perceptions are offset by 10 so that, with ten or fewer
                // records of each kind, a return's two kinds never share a number.
                st.bindAll(id,
                           QStringLiteral("FAC A %1-%2")
                               .arg(1 + k % 4, 4, 10, QLatin1Char('0'))
                               .arg(delPeriodo % 4999999 * 20 + k + (retencion ? 0 : 10), 8, 10,
                                    QLatin1Char('0'))
                               .leftJustified(kAnchoConcepto, QLatin1Char(' ')),
                           Fecha::aISO(QDate(periodo.anio, periodo.mes, 1 + k * 3 % 28)), mes, anio,
                           monto, monto1, a.nombre, a.cuit, importado ? a.numeroRelleno : a.numero)
                    .run();
            }
        };
        // Withholdings are written before perceptions, both after the lines.
        registros(retencion_st_, retencion_, p_.retenciones, true);
        registros(percepcion_st_, percepcion_, p_.percepciones, false);
    }

    Database& db_;
    // A reference: the profile must outlive the generator, as it does inside GenerarOficina.
    const PerfilOficina& p_;
    std::vector<Actividad> actividades_;
    std::vector<Agente> retencion_, percepcion_;
    std::vector<Contribuyente> contribuyentes_;
    Statement cmd_, cp01_, actividadCp01_, zup_, linea_, relleno_, retencion_st_, percepcion_st_;
};

// A fingerprint of the schema this program builds (its tables and indexes as the engine records
// them) and of the cipher format it writes, so a cached file never outlives a change of either,
// released or not.
QString huellaEsquema() {
    // Builds the current schema in a throwaway database, so the fingerprint never depends on the
    // cached file itself.
    QTemporaryDir dir;
    std::unique_ptr<Database> db = Database::create(dir.filePath(QStringLiteral("esquema.db")),
                                                    QString::fromLatin1(test::kClavePrueba));
    CrearEsquema(*db);
    QCryptographicHash huella(QCryptographicHash::Sha1);
    // Ordering by name makes the hash independent of the order the schema creates things in.
    Statement st = db->prepare("SELECT name, sql FROM sqlite_master ORDER BY name");
    while (st.step()) huella.addData((st.text(0) + st.text(1)).toUtf8());
    // The file's cipher format too: a file cached in another one is made again.
    for (const char* ajuste : {"PRAGMA cipher_page_size", "PRAGMA kdf_iter"}) {
        Statement formato = db->prepare(ajuste);
        if (formato.step()) huella.addData(formato.text(0).toUtf8());
    }
    // The first eight hex digits of the SHA-1.
    return QString::fromLatin1(huella.result().toHex().left(8));
}

QString claveCache(const QString& nombre, const PerfilOficina& p) {
    // The default profile gives "1000x120-202412-r3-l10-10-10".
    const QString perfil = QStringLiteral("%1x%2-%3%4-r%5-l%6-%7-%8")
                               .arg(p.contribuyentes)
                               .arg(p.periodos)
                               .arg(p.ultimo.anio)
                               .arg(dosDigitos(p.ultimo.mes))
                               .arg(p.rectificativaCada)
                               .arg(p.lineas)
                               .arg(p.retenciones)
                               .arg(p.percepciones);
    // For example "name-g1-eN-xxxxxxxx-1000x120-202412-r3-l10-10-10.db". The multi-argument arg
    // fills the two placeholders that remain, in order.
    return QStringLiteral("%1-g%2-e%3-%4-%5.db")
        .arg(nombre)
        .arg(kVersionGenerador)
        .arg(VersionEsquema())
        .arg(huellaEsquema(), perfil);
}

}  // namespace

bool RegimenSimplificado(int contribuyente) {
    // Taxpayer 0 is included, as are 20, 40 and so on.
    return contribuyente % 20 == 0;
}

QString CuitDe(int contribuyente) {
    // Taxpayer bodies step by ten from 10000000; CuitDe(0) is "30-10000000-4".
    return cuitValido(30, 10000000 + contribuyente * 10);
}

QString IngBrutDe(int contribuyente) {
    // IngBrutDe(0) is "10000011".
    return conDigito(QString::number(1000001 + contribuyente), 8);
}

bool ConRectificativa(int contribuyente, Periodo periodo, const PerfilOficina& perfil) {
    // A zero or negative spacing means no taxpayer corrects anything, and it also avoids a modulo
    // by zero.
    if (perfil.rectificativaCada <= 0) return false;
    // Uses the absolute period. For December 2024, 2024 * 12 + 12 = 24300, so with a spacing of 3,
    // taxpayers 0, 3, 6 and so on correct it.
    return (periodo.anio * 12 + periodo.mes + contribuyente) % perfil.rectificativaCada == 0;
}

void GenerarOficina(Database& db, const PerfilOficina& perfil) {
    // The whole office is one transaction. The indexes are dropped during the load and made
    // again from their own statements at its end (a sort each instead of millions of scattered
    // inserts), so the file ends with exactly the schema's indexes.
    db.exec("PRAGMA cache_size = -524288");
    // Commits only after the indexes are remade, so a committed file always has all of them.
    Transaction tx(db);
    QStringList indices;
    {
        // Automatic indexes, those of UNIQUE and PRIMARY KEY constraints, have no SQL and cannot
        // be dropped, so they stay throughout.
        Statement st = db.prepare(
            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
        QStringList nombres;
        while (st.step()) {
            nombres << st.text(0);
            indices << st.text(1);
        }
        // The names are gathered before any drop, so sqlite_master is not changed while it is
        // still being read.
        for (const QString& n : nombres)
            db.exec(QStringLiteral("DROP INDEX \"%1\"").arg(n).toUtf8().constData());
    }
    Generador(db, perfil).generar();
    for (const QString& sql : indices) db.exec(sql.toUtf8().constData());
    tx.commit();
    // Negative cache sizes are in KiB: the load ran with 512 MiB, and -2000 puts back SQLite's
    // default of about 2 MB.
    db.exec("PRAGMA cache_size = -2000");
}

void CrearOficina(const QString& ruta, const PerfilOficina& perfil) {
    const QFileInfo info(ruta);
    // A hidden name in the same folder, so the final rename stays on one filesystem and a
    // half-written file never carries the real name.
    const QString temporal =
        info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".generando"));
    // Clears the leftover of an interrupted earlier run.
    QFile::remove(temporal);
    CrearBaseNueva(temporal, QString::fromLatin1(test::kClavePrueba));
    {
        std::unique_ptr<Database> db =
            Database::open(temporal, QString::fromLatin1(test::kClavePrueba));
        // The block closes the database before the file is renamed.
        GenerarOficina(*db, perfil);
    }
    // QFile::rename fails if the target exists, so any older file is removed first.
    QFile::remove(ruta);
    if (!QFile::rename(temporal, ruta))
        throw DbError(
            QStringLiteral("%1: could not rename the generated file").arg(ruta).toStdString());
}

QString OficinaEnCache(const QString& nombre, const PerfilOficina& perfil) {
    QDir carpeta(QStringLiteral(ORVE_BENCH_CACHE));
    // Creates the cache folder if it does not exist yet.
    carpeta.mkpath(QStringLiteral("."));
    const QString archivo = claveCache(nombre, perfil);
    const QString ruta = carpeta.filePath(archivo);
    // A file under the full key is current and reused as it is.
    if (QFile::exists(ruta)) return ruta;
    // Matches files of this name and this taxpayer count from any generator version or schema,
    // such as "name-g*-1000x*.db". Only those are removed, so offices of other sizes stay.
    const QString mismoTamano =
        QStringLiteral("%1-g*-%2x*.db").arg(nombre).arg(perfil.contribuyentes);
    for (const QString& viejo : carpeta.entryList({mismoTamano}, QDir::Files | QDir::Hidden))
        carpeta.remove(viejo);
    // Progress goes to stderr so that stdout carries only the benchmark's own output.
    std::fprintf(stderr, "Generating %s...\n", qPrintable(ruta));
    QElapsedTimer reloj;
    reloj.start();
    CrearOficina(ruta, perfil);
    // Elapsed milliseconds are shown in seconds, and the file size in millions of bytes.
    std::fprintf(stderr, "Generated in %.1f s, %.0f MB\n", double(reloj.elapsed()) / 1000.0,
                 double(QFileInfo(ruta).size()) / 1e6);
    return ruta;
}

}  // namespace orve::bench
