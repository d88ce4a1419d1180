/*
 * Runs this test program again as a child limited to one case, watches a steps file the child
 * grows, and kills it with SIGKILL once it holds `hechos` bytes, so the test can check what an
 * abrupt death leaves behind.
 */
#include "support/HijoMatado.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "support/Harness.h"

namespace orve::test {

void matarHijoTrasPasos(const QString& filtro, const char* variable, const QString& carpeta,
                        qint64 hechos) {
    const QString pasos = QDir(carpeta).filePath(QStringLiteral("pasos"));
    // A steps file left from an earlier run would count toward `hechos` before the child did
    // anything.
    QFile::remove(pasos);
    QProcess hijo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), carpeta);
    env.insert(QStringLiteral("TMPDIR"), carpeta);  // its private folders go with ours
    // CTest's sharding of the suite would leave the child's one case out.
    for (const char* v : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        env.remove(QString::fromLatin1(v));
    hijo.setProcessEnvironment(env);
    hijo.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=") + filtro});
    ASSERT_TRUE(hijo.waitForStarted(kPlazoMs));
    const bool llego = esperarHasta([&] {
        const QFileInfo hechosHasta(pasos);
        // The wait also ends when the child stops by itself, so the next assertion reports its
        // error output at once instead of waiting out the deadline.
        return (hechosHasta.exists() && hechosHasta.size() >= hechos) ||
               hijo.state() != QProcess::Running;
    });
    ASSERT_TRUE(llego);
    ASSERT_EQ(hijo.state(), QProcess::Running) << hijo.readAllStandardError().toStdString();
    ::kill(pid_t(hijo.processId()), SIGKILL);
    hijo.waitForFinished(kPlazoMs);
}

}  // namespace orve::test
