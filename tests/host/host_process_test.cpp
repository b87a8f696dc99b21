// The host as a program: failures end it with one line and exit code 1;
// a script plays on the module's window and saves its screenshot.
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/sql/backend.h"
#include "tests/support/limited_child.h"
#include "tests/support/sqlite_shim_vfs.h"
#include "tests/support/testdb.h"

namespace {

struct Result {
    int code;
    QStringList errLines;
    QString out;
};

// A script file of the test's folder with the given lines (written anew when it exists).
QString WriteScript(const QTemporaryDir& dir, const QByteArray& lines) {
    const QString path = dir.filePath("s.txt");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(lines) < 0)
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

Result RunHost(const QStringList& args, const QByteArray& password = "clave-no-visible") {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TARVEL_PASSWORD", QString::fromUtf8(password));
    p.setProcessEnvironment(env);
    p.start(TARVEL_HOST, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    Result r{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, {}, {}};
    for (const QString& l : QString::fromUtf8(p.readAllStandardError()).split('\n'))
        if (!l.isEmpty()) r.errLines << l;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

const std::vector<std::string> kDemo = {
    // The window reads the company header and the help programs' paths when
    // a company is chosen.
    "CREATE TABLE gn_empre (cod_empr SMALLINT PRIMARY KEY, nom_empr VARCHAR(60), "
    "dir_empr CHAR(60) DEFAULT '', tel_empr CHAR(30) DEFAULT '', nit_empr NUMERIC(15,0) DEFAULT 0, "
    "bmp_repo BLOB, num_ince VARCHAR(13))",
    "CREATE TABLE gn_progr (COD_PROG CHAR(8) PRIMARY KEY, RUT_PROG VARCHAR(255))",
    "INSERT INTO gn_empre (cod_empr, nom_empr) VALUES (1, 'Manufacturas Demo S.A.'), (2, "
    "'Industrias Prueba Ltda.')",
};

TEST(HostProcess, FailuresGiveOneLineAndExitOne) {
    testing_support::TempDb db(kDemo);
    testing_support::TempDb junk({});
    {
        FILE* f = std::fopen(junk.path().c_str(), "w");
        std::fputs("no es una base de datos SQLite; solo texto de relleno para el encabezado", f);
        std::fclose(f);
    }
    const QString alias = QString::fromStdString(db.path());
    struct {
        QStringList args;
        QString starts;
    } cases[] = {
        {{"--alias", alias, "--module", "/nonexistent/XNmRuvex.vdxl"},
         "tarvel-host: cannot load module /nonexistent/XNmRuvex.vdxl"},
        {{"--alias", alias, "--module", FAKE_MODULE},
         QString("tarvel-host: module ") + FAKE_MODULE + " has no export XVeUnLoadDll"},
        {{"--alias", QString::fromStdString(junk.path())},
         "tarvel-host: loading the module failed: Cannot"},
        {{"--alias", QString::fromStdString(db.dir()) + "/falta.db"},
         "tarvel-host: loading the module failed: Payroll database not found"},
        {{"--alias", alias, "--protocol", "mssql"},
         "tarvel-host: loading the module failed: Unknown connection protocol \"mssql\""},
        {{"--alias", alias, "--password", "x"},
         "tarvel-host: passwords are not taken from the command line"},
    };
    for (const auto& c : cases) {
        const Result r = RunHost(c.args);
        EXPECT_EQ(r.code, 1) << c.args.join(' ').toStdString();
        const QStringList lines = r.errLines.filter("tarvel-host:");
        ASSERT_EQ(lines.size(), 1) << r.errLines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(c.starts)) << lines[0].toStdString();
        EXPECT_FALSE(r.out.contains("clave-no-visible"));
        EXPECT_FALSE(r.errLines.join('\n').contains("clave-no-visible"));
    }
}

// A script or an alias that names a device or a FIFO: /dev/zero as a script grew the host by
// about 200 MB/s until it was killed, a FIFO blocked it for ever, and a FIFO as the alias was
// "not found". Each ends the host with its one line, at once and in a small address space.
TEST(HostProcess, SpecialFilesAreRefusedAtOnce) {
    testing_support::TempDb db(kDemo);
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("pipe").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir.filePath("huge.txt").toStdString();
    {
        QFile f(QString::fromStdString(huge)); // sparse: one byte past the limit costs no disk
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(1024 * 1024 + 1));
    }
    const std::string dirPath = dir.path().toStdString();
    struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"--script", "/dev/zero"},
         "tarvel-host: cannot read script /dev/zero: not a regular file (a device)"},
        {{"--script", fifo},
         "tarvel-host: cannot read script " + fifo + ": not a regular file (a FIFO)"},
        {{"--script", dirPath},
         "tarvel-host: cannot read script " + dirPath + ": not a regular file (a folder)"},
        {{"--script", huge}, "tarvel-host: cannot read script " + huge + ": larger than 1 MB"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {TARVEL_HOST, "--alias", db.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = testing_support::RunProgramLimited(
            args, {{"QT_QPA_PLATFORM", "offscreen"}, {"TARVEL_PASSWORD", "x"}});
        ASSERT_TRUE(run.finished) << c.line << ": still running after " << run.seconds << " s";
        EXPECT_EQ(run.exitCode, 1) << c.line;
        EXPECT_LT(run.seconds, testing_support::kRefusalSeconds) << c.line;
        EXPECT_EQ(run.output, c.line + "\n");
    }
    // The alias: the module loads, so the window's libraries are mapped; the refusal still
    // comes before the database is touched.
    for (const std::string& alias : {fifo, std::string("/dev/zero")}) {
        const auto run = testing_support::RunProgramLimited(
            {TARVEL_HOST, "--alias", alias},
            {{"QT_QPA_PLATFORM", "offscreen"}, {"TARVEL_PASSWORD", "x"}});
        ASSERT_TRUE(run.finished) << alias << ": still running after " << run.seconds << " s";
        EXPECT_EQ(run.exitCode, 1) << alias;
        EXPECT_NE(run.output.find("tarvel-host: loading the module failed: Payroll database is "
                                  "not a regular file: " +
                                  alias + "\n"),
                  std::string::npos)
            << run.output;
    }
}

TEST(HostProcess, ScreenshotShowsBaseFormWithDemoCompanies) {
    testing_support::TempDb db(kDemo);
    QTemporaryDir dir;
    const QString png = dir.filePath("form.png");
    const QString script = dir.filePath("s.txt");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("expect-text cmbEmpresa \"2 - Industrias Prueba Ltda.\"\n"
                "company 1\n"
                "expect-text cmbEmpresa \"1 - Manufacturas Demo S.A.\"\n"
                "expect-visible XSDBQbe1 no\n"
                "expect-text NotasTarvel \"Informes DANE\"\n");
        f.write(("screenshot " + png + "\n").toUtf8());
    }
    const Result r = RunHost(
        {"--alias", QString::fromStdString(db.path()), "--company", "2", "--script", script});
    EXPECT_EQ(r.code, 0) << r.errLines.join('\n').toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("script: all 6 steps passed")) << r.out.toStdString();
    QImage img(png);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(750, 594));
    // The title strip's logo panel is drawn on navy: the window really painted.
    EXPECT_EQ(img.pixelColor(572, 8), QColor(0, 0, 0x80));
}

TEST(HostProcess, UsageNamesEveryProtocolAndTheSessionLineTheChosenCompany) {
    const Result help = RunHost({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("[--protocol sqlite|postgresql]")) << help.out.toStdString();

    testing_support::TempDb db(kDemo);
    const QString alias = QString::fromStdString(db.path());
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "wait 1\n");
    const QString start = "session: protocol sqlite, alias " + alias + ", user ADMIN, company ";
    struct {
        QStringList args;
        QString company;
    } cases[] = {
        {{}, "1 - Manufacturas Demo S.A. (the first listed: no --company given)"},
        {{"--company", "2"}, "2 - Industrias Prueba Ltda."},
    };
    for (const auto& c : cases) {
        const Result r = RunHost(QStringList{"--alias", alias, "--script", script} + c.args);
        EXPECT_EQ(r.code, 0) << r.errLines.join('\n').toStdString();
        EXPECT_EQ(r.out.split('\n').value(0), start + c.company) << r.out.toStdString();
    }
    // A module that does not load chose no company.
    const Result failed = RunHost({"--alias", alias, "--protocol", "mssql", "--company", "2"});
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out.split('\n').value(0),
              "session: protocol mssql, alias " + alias +
                  ", user ADMIN, company none chosen (the module did not load)")
        << failed.out.toStdString();
}

// The log writer of a session, killed at its first write into the database file (with a rollback
// journal: in the middle of its commit, the journal hot), leaves a file that the next session
// opens read-only as always: the module loads and its window plays.
TEST(HostProcess, AWriterKilledInsideACommitDoesNotStopTheNextSession) {
    std::vector<std::string> ddl = kDemo;
    ddl.push_back("CREATE TABLE gn_dlogf (COD_EMPR SMALLINT NOT NULL, RMT_FLAG INTEGER NOT NULL)");
    testing_support::TempDb db(ddl);
    // An earlier session wrote its flag and ended well.
    sql::OpenSqliteWriter(db.path(), sql::LogTables())
        ->Execute("INSERT INTO gn_dlogf VALUES (1, 1)", {});
    const int status =
        testing_support::RunInChild(testing_support::KillPoint::FirstDatabaseWrite, [&] {
            auto writer = sql::OpenSqliteWriter(db.path(), sql::LogTables());
            writer->Execute("INSERT INTO gn_dlogf VALUES (1, 2)", {});
        });
    ASSERT_TRUE(testing_support::KilledBySigkill(status)) << "wait status " << status;
    QTemporaryDir dir;
    const QString script =
        WriteScript(dir, "expect-text cmbEmpresa \"1 - Manufacturas Demo S.A.\"\n");
    const Result r = RunHost({"--alias", QString::fromStdString(db.path()), "--script", script});
    EXPECT_EQ(r.code, 0) << r.errLines.join('\n').toStdString();
    EXPECT_TRUE(r.out.contains("script: all 1 steps passed")) << r.out.toStdString();
}

// One rule for the company text, the module's: a decimal number as the strict integer conversion
// reads it (leading blanks, leading zeros and a sign allowed). The session line names the company
// the window opened; any other text is no company of the database, and ends the host with the
// module's line naming it.
TEST(HostProcess, CompanyTextIsOneNumberAndTheSessionLineNamesTheCompanyOpened) {
    testing_support::TempDb db(kDemo);
    const QString alias = QString::fromStdString(db.path());
    QTemporaryDir dir;
    const QString script =
        WriteScript(dir, "expect-text cmbEmpresa \"2 - Industrias Prueba Ltda.\"\n");
    const QString line = "session: protocol sqlite, alias " + alias +
                         ", user ADMIN, company 2 - Industrias Prueba "
                         "Ltda.";
    for (const char* company : {" 2", "02", "+2", "2"}) {
        const Result r = RunHost({"--alias", alias, "--script", script, "--company", company});
        EXPECT_EQ(r.code, 0) << company << ": " << r.errLines.join('\n').toStdString();
        EXPECT_EQ(r.out.split('\n').value(0).toStdString(), line.toStdString()) << company;
    }
    for (const char* company : {"2 ", "$2", "0x2", "dos", "2.0"}) {
        const Result r = RunHost({"--alias", alias, "--company", company});
        EXPECT_EQ(r.code, 1) << company;
        const QStringList lines = r.errLines.filter("tarvel-host:");
        ASSERT_EQ(lines.size(), 1) << company << ": " << r.errLines.join('\n').toStdString();
        EXPECT_EQ(lines[0].toStdString(), std::string("tarvel-host: loading the module failed: "
                                                      "Company ") +
                                              company +
                                              " is not a company of the payroll database");
    }
}

TEST(HostProcess, FailingStepNamesStepAndReason) {
    testing_support::TempDb db(kDemo);
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "expect-enabled BitBtnAcepta yes\ncompany 42\n");
    const Result r = RunHost({"--alias", QString::fromStdString(db.path()), "--script", script});
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.errLines.size(), 1) << r.errLines.join('\n').toStdString();
    EXPECT_TRUE(r.errLines[0].startsWith(
        "tarvel-host: script step 2 (line 2) \"company 42\" failed: company 42 is not in the "
        "selector"))
        << r.errLines[0].toStdString();
}

TEST(HostProcess, DemoScriptOfTheMainCommandPlays) {
    testing_support::TempDb db(kDemo);
    QTemporaryDir dir;
    QProcess p;
    // The demo script writes to out/ relative to the current folder.
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TARVEL_PASSWORD", "");
    p.setProcessEnvironment(env);
    p.start(TARVEL_HOST, {"--alias", QString::fromStdString(db.path()), "--script",
                          TARVEL_SOURCE "/host/scripts/demo.txt"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_FALSE(QImage(dir.filePath("out/demo.png")).isNull());
}

} // namespace

namespace {

TEST(HostProcess, CancelButtonEndsTheHost) {
    testing_support::TempDb db(kDemo);
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "click BitBtnCancela\n");
    const Result r = RunHost({"--alias", QString::fromStdString(db.path()), "--script", script});
    EXPECT_EQ(r.code, 0) << r.errLines.join('\n').toStdString();

    // Steps left when the window closes: the script did not run to its end.
    WriteScript(dir, "click BitBtnCancela\nwait 20000\nexpect-enabled BitBtnAcepta yes\n");
    QElapsedTimer t;
    t.start();
    const Result cut = RunHost({"--alias", QString::fromStdString(db.path()), "--script", script});
    EXPECT_EQ(cut.code, 1);
    ASSERT_EQ(cut.errLines.size(), 1) << cut.errLines.join('\n').toStdString();
    EXPECT_TRUE(
        cut.errLines[0].startsWith("tarvel-host: the window closed before the script ended"))
        << cut.errLines[0].toStdString();
    EXPECT_LT(t.elapsed(), 15000);
}

} // namespace

namespace {

// Start-up arguments a careless or hostile user gives: each ends the host before any window
// with one short line and exit code 1, instead of a crash, a wrong company or a huge echo.
TEST(HostProcess, HostileArgumentsEndWithOneShortLine) {
    testing_support::TempDb db(kDemo);
    QTemporaryDir dir;
    const QString cut = dir.filePath("cortado.vdxl");
    {
        QFile whole(TARVEL_BIN_DIR "/XNmRuvex.vdxl");
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.read(50 * 1024));
    }
    const QString alias = QString::fromStdString(db.path());
    // One argument may hold up to 128 KB on Linux.
    const QString huge(100 * 1024, 'x');
    struct {
        QStringList args;
        QString starts;
    } cases[] = {
        {{"--alias", alias, "--size", "100000x100000"}, "tarvel-host: --size takes WIDTHxHEIGHT"},
        {{"--alias", alias, "--size", "-500x-500"}, "tarvel-host: --size takes WIDTHxHEIGHT"},
        {{"--alias", alias, "--size", "0x0"}, "tarvel-host: --size takes WIDTHxHEIGHT"},
        {{"--alias", alias, "--size", "800x600junk"}, "tarvel-host: --size takes WIDTHxHEIGHT"},
        {{"--alias", alias, "--size", "99x600"}, "tarvel-host: --size takes WIDTHxHEIGHT"},
        {{"--alias", alias, "--module", cut},
         "tarvel-host: cannot load module " + cut + ": the file is incomplete"},
        {{"--alias", alias, "--module", "/dev/zero"},
         "tarvel-host: cannot load module /dev/zero: not a regular file"},
        {{"--alias", QString::fromStdString(db.dir())},
         "tarvel-host: loading the module failed: Payroll database is a folder, not a file"},
        {{"--alias", alias, "--company", "99"},
         "tarvel-host: loading the module failed: Company 99 is not a company of the payroll "
         "database"},
        {{"--alias", alias, "--company", "-1"},
         "tarvel-host: loading the module failed: Company -1"},
        {{"--alias", alias, "--company", "abc"},
         "tarvel-host: loading the module failed: Company abc"},
        {{"--alias", alias, "--" + huge}, "tarvel-host: unknown option --xxx"},
        {{"--alias", alias, "--company", huge}, "tarvel-host: loading the module failed: Company"},
    };
    for (const auto& c : cases) {
        const Result r = RunHost(c.args);
        const std::string what = c.args.join(' ').left(80).toStdString();
        EXPECT_EQ(r.code, 1) << what;
        const QStringList lines = r.errLines.filter("tarvel-host:");
        ASSERT_EQ(lines.size(), 1) << what << r.errLines.join('\n').left(500).toStdString();
        EXPECT_TRUE(lines[0].startsWith(c.starts)) << lines[0].left(300).toStdString();
        EXPECT_LT(lines[0].size(), 500) << what;
    }
}

// Scripts: a byte-order mark is no part of the first action, a window size out of range is
// refused as the script is read, and a step after the window has closed fails the script.
TEST(HostProcess, HostileScriptsFailWithTheirLine) {
    testing_support::TempDb db(kDemo);
    QTemporaryDir dir;
    struct {
        QByteArray script;
        int code;
        QString line; // the one line on standard error, or empty
    } cases[] = {
        {"\xEF\xBB\xBF"
         "expect-enabled BitBtnAcepta yes\n",
         0, ""},
        {"resize 999999999 999999999\n", 1,
         "line 1: \"resize\" takes a width and a height from 100 to 16384"},
        {"resize 800 50\n", 1, "line 1: \"resize\" takes a width and a height from 100 to 16384"},
        {"click BitBtnCancela\nexpect-enabled BitBtnAcepta yes\n", 1,
         "tarvel-host: the window closed before the script ended (after step 1 of 2"},
    };
    for (const auto& c : cases) {
        const QString script = WriteScript(dir, c.script);
        const Result r =
            RunHost({"--alias", QString::fromStdString(db.path()), "--script", script});
        EXPECT_EQ(r.code, c.code) << c.script.toStdString() << r.errLines.join('\n').toStdString();
        if (c.line.isEmpty()) {
            EXPECT_TRUE(r.errLines.filter("tarvel-host:").isEmpty()) << c.script.toStdString();
            EXPECT_TRUE(r.out.contains("script: all 1 steps passed")) << r.out.toStdString();
        } else {
            ASSERT_EQ(r.errLines.size(), 1) << r.errLines.join('\n').toStdString();
            EXPECT_TRUE(r.errLines[0].contains(c.line)) << r.errLines[0].toStdString();
            EXPECT_FALSE(r.out.contains("passed")) << r.out.toStdString();
        }
    }
}

// An alias written as a connection URI may hold a password: neither the session line nor an
// error shows it.
TEST(HostProcess, AnAliasHoldingAPasswordIsNeverEchoed) {
    // The second password is longer than the part of a text a message shows.
    for (const QString& alias :
         {QString("postgresql://ana:secreto-uri@127.0.0.1:1/nomina?password=secreto-q"),
          "postgresql://ana:secreto" + QString(300, 'x') + "@127.0.0.1:1/nomina"}) {
        for (const QStringList& extra :
             {QStringList{}, QStringList{"--protocol", "postgresql", "--server", "127.0.0.1:1"}}) {
            const Result r = RunHost(QStringList{"--alias", alias} + extra);
            EXPECT_EQ(r.code, 1);
            const QString all = r.out + r.errLines.join('\n');
            EXPECT_TRUE(all.contains("postgresql://ana:***@")) << all.toStdString();
            EXPECT_FALSE(all.contains("secreto")) << all.toStdString();
        }
    }
}

} // namespace
