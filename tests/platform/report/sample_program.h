#pragma once
// Runs the engine's sample program, build/bin/tarvel-report-sample, which
// writes sample.pdf, sample.xls and the PNG pages into a folder.
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include <optional>

namespace report::test {

// The program's standard output, or nothing (the failure added to the
// test) when it does not end well.
inline std::optional<QString>
runSampleProgram(const QString& outDir,
                 const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    const QString bin =
        qEnvironmentVariable("TARVEL_BIN_DIR", QCoreApplication::applicationDirPath()) +
        "/tarvel-report-sample";
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(bin, {outDir});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << bin.toStdString() << " failed (exit " << p.exitCode()
                      << "): " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace report::test
