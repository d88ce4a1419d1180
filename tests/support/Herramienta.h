#pragma once

// One of the program's command-line tools run from the build's bin folder, as a user runs it.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace orve::test {

struct Salida {
    int codigo;  // -1 when it did not end normally within a minute
    QString out;
    QString err;
};

inline Salida correrHerramienta(const QString& nombre, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ORVE_TEST_BIN_DIR "/") + nombre, args);
    if (!p.waitForFinished(60000)) return {-1, {}, {}};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace orve::test
