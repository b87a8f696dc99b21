#pragma once
// A script of host/scripts/ played by the host on a small demo database, in a
// folder of the test's own (the scripts write to out/ under the current one).
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/paths.h"

namespace testing_support {

inline QString Bin(const char* name) {
    return QString::fromStdString(BinDir()) + "/" + name;
}

// Writes out/demo.db (38 employees) into dir, then plays the script for
// company 1. The host's standard output goes to `salida`; fails the test
// when the database cannot be made or the host does not end in time.
inline int JugarGuion(const QTemporaryDir& dir, const char* guion, std::string& salida,
                      std::string& errores) {
    EXPECT_TRUE(QDir(dir.path()).mkpath("out"));
    QProcess gen;
    gen.start(Bin("tarvel-demo-db"),
              {"--seed", "1", "--employees", "38", "--out", dir.filePath("out/demo.db")});
    EXPECT_TRUE(gen.waitForFinished(60000));
    EXPECT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TARVEL_PASSWORD", "");
    host.setProcessEnvironment(env);
    host.setWorkingDirectory(dir.path());
    const QString script = QString::fromStdString(SourceDir()) + "/host/scripts/" + guion;
    host.start(Bin("tarvel-host"),
               {"--alias", "out/demo.db", "--company", "1", "--script", script});
    EXPECT_TRUE(host.waitForFinished(120000)) << guion;
    salida = host.readAllStandardOutput().toStdString();
    errores = host.readAllStandardError().toStdString();
    return host.exitCode();
}

} // namespace testing_support
