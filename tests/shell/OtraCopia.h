#pragma once

// Another copy of the program, in a process of its own: this test program run again for one of
// its cases, which skips itself unless the variables it is given are set.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "support/Harness.h"

namespace orve::test {

// Starts this test program again for its one case `caso`, with `variables` in its environment.
inline void iniciarHijo(QProcess& hijo, const QString& caso,
                        const QList<QPair<QString, QString>>& variables) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [nombre, valor] : variables) env.insert(nombre, valor);
    // CTest's sharding of this suite would leave the child's one case out.
    for (const char* v : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        env.remove(QString::fromLatin1(v));
    hijo.setProcessEnvironment(env);
    hijo.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=") + caso});
}

// What the child case OtraCopia.EntraALaBase prints before each line it reports.
inline constexpr const char* kMarcaOtraCopia = "orve-otra-copia: ";

// A second copy of the program logs in to `ruta` as ADMIN, with the program's clean-up of
// unsaved returns registered: the messages it was shown, then "aceptada" when it got in.
inline QStringList loginDeOtraCopia(const QString& ruta) {
    QProcess hijo;
    iniciarHijo(hijo, QStringLiteral("OtraCopia.EntraALaBase"),
                {{QStringLiteral("ORVE_OTRA_COPIA"), ruta}});
    if (!hijo.waitForFinished(kPlazoMs)) {
        hijo.kill();
        hijo.waitForFinished(kPlazoMs);
        return {QStringLiteral("(no terminó)")};
    }
    QStringList dichos;
    for (const QByteArray& linea : hijo.readAllStandardOutput().split('\n'))
        if (linea.startsWith(kMarcaOtraCopia))
            dichos << QString::fromUtf8(linea.mid(int(qstrlen(kMarcaOtraCopia))));
    return dichos;
}

}  // namespace orve::test
