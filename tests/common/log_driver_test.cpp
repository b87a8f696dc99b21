// The log's statements per database driver, the statements sent around each
// message and at connection, and the settings of the library's connection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "tests/common/log_support.h"
#include "tests/support/schemadb.h"

using rtl::Variant;

namespace {

// A database whose driver identifier is the test's: statements that begin
// with SET or ALTER SESSION are recorded (the file would not know them), the
// rest run on the SQLite file.
class Grabadora : public sql::Backend {
public:
    // Shares ownership of the inner backend, which receives whatever is not recorded.
    explicit Grabadora(std::shared_ptr<sql::Backend> inner) : inner_(std::move(inner)) {}
    std::vector<std::string> enviadas;
    // Stays SQLite whatever the case under test: the driver name that selects the log's statements
    // is the one set in the connection's DriverID.
    std::string DriverId() const override { return "SQLite"; }
    std::string Description() const override { return inner_->Description(); }
    bool ReadOnly() const override { return false; }
    sql::ResultSet Query(const std::string& sql, const std::vector<sql::BoundParam>& p) override {
        return inner_->Query(sql, p);
    }
    int64_t Execute(const std::string& sql, const std::vector<sql::BoundParam>& p) override {
        // The prefix is matched in any case. A recorded statement reports 0 rows and never reaches
        // the file, which would reject it.
        if (rtl::StartsText("SET ", sql) || rtl::StartsText("ALTER SESSION", sql)) {
            enviadas.push_back(sql);
            return 0;
        }
        return inner_->Execute(sql, p);
    }
    void BeginExclusive(const std::string& t) override { inner_->BeginExclusive(t); }
    void EndExclusive(bool c) override { inner_->EndExclusive(c); }

private:
    std::shared_ptr<sql::Backend> inner_;
};

// One log start per test over a recording backend. The members depend on their order: grabadora
// opens the path of file, so file must be declared, and thus constructed, before it.
class DriverTest : public ::testing::Test {
protected:
    DriverTest()
        : file({"INSERT INTO gn_progr (COD_PROG) VALUES ('PROCESO')"}),
          grabadora(
              std::make_shared<Grabadora>(sql::OpenSqliteWriter(file.path(), sql::LogTables()))) {}
    // Sets the driver before attaching, as settings that depend on it are chosen by then, and
    // starts the log last. It may be called repeatedly on the same library, as the statement cases
    // do.
    void Iniciar(const std::string& driver) {
        conexion.DriverID = driver;
        conexion.Attach(grabadora);
        lib.InicLog("PROCESO", 1, 7, conexion, "ana", 45000.0, "", 0);
    }
    testing_support::SchemaDb file;
    std::shared_ptr<Grabadora> grabadora;
    data::SDatabase conexion;
    testing_support::LibreDePrueba lib;
};

// The end of the append statement, the same for each driver. Blanks count, since the lines are
// compared exactly.
const std::vector<std::string> kUpdateCola = {
    " WHERE COD_EMPR = :PSM_COD_EMPR ", "   AND RMT_LOGP = :PIN_RMT_LOGP ",
    "   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) ",
    "   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) ", "   AND RMT_THRD = :PIN_RMT_THRD "};

// Copies the statement line by line, so a test also fails when the same text is split differently.
std::vector<std::string> Lineas(const data::SQuery& q) {
    std::vector<std::string> r;
    for (int i = 0; i < q.SQL().Count(); ++i)
        r.push_back(q.SQL()[i]);
    return r;
}

// The expected insert: 10 lines with 10 columns and 10 parameters, or 12 lines with 11 of each
// when ora is true. The column RMT_ERRO and its parameter must be added together, or the two lists
// no longer match.
std::vector<std::string> Insert(bool ora) {
    std::vector<std::string> r = {" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, ",
                                  "                       COD_EMPR, RMT_LOGP, COD_USUA, ",
                                  "                       COD_PROG, FEC_PROC, ",
                                  "                       RMT_THRD, TXT_ERRO  "};
    if (ora) r.push_back(", RMT_ERRO ");
    r.insert(r.end(), {") ", " VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, ",
                       "         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, ",
                       "         :PST_COD_PROG, :PDT_FEC_PROC, ",
                       "         :PIN_RMT_THRD, :PST_TXT_ERRO  "});
    if (ora) r.push_back(", :PIN_RMT_ERRO ");
    r.push_back(") ");
    return r;
}

TEST_F(DriverTest, StatementsFollowTheDriverIdentifierExactly) {
    const std::string cast =
        " TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO ";
    const std::string barras = " TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO ";
    struct Case {
        const char* driver;
        std::string append;
        bool ora;
    };
    // Here the case of the identifier matters: MSSQL gets the CAST form, but mssql gets the ||
    // form like the rest. Likewise ORA has the row number in its insert and ora does not.
    const Case cases[] = {
        {"MSSQL", cast, false}, {"ORA", barras, true},     {"mssql", barras, false},
        {"ora", barras, false}, {"SQLite", barras, false}, {"PG", barras, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        Iniciar(c.driver);
        std::vector<std::string> append = {" UPDATE GN_DLOGE SET ", c.append};
        append.insert(append.end(), kUpdateCola.begin(), kUpdateCola.end());
        EXPECT_EQ(Lineas(lib.QryUpdGnDloge), append);
        EXPECT_EQ(Lineas(lib.QryGnDlogeIns), Insert(c.ora));
    }
}

TEST_F(DriverTest, SqlServerInAnyCaseGetsNoCountAroundEachMessage) {
    // Lower case is needed for this test: it still brings the NOCOUNT pair, but selects the ||
    // append, which SQLite can run. With MSSQL the second message would fail.
    Iniciar("mssql");
    lib.GrabarLog(Variant("E1"), "uno");
    lib.GrabarLog(Variant("E2"), "dos");
    EXPECT_EQ(grabadora->enviadas, (std::vector<std::string>{"SET NOCOUNT OFF", "SET NOCOUNT ON",
                                                             "SET NOCOUNT OFF", "SET NOCOUNT ON"}));
    // The second message goes into the row of the first after CR and LF, so a single row holds
    // both.
    EXPECT_EQ(file.Scalar("SELECT count(*) FROM gn_dloge WHERE TXT_ERRO = '<b>E1</b>  uno' || "
                          "char(13, 10) || '<b>E2</b>  dos'"),
              1);
}

TEST_F(DriverTest, AFailedMessageIsPrefixedAndStillEndsWithNoCountOn) {
    Iniciar("MSSQL");
    lib.GrabarLog(Variant("E1"), "uno"); // the insert runs on the file
    // Drops the pair sent around the first message, so that the final check sees just the pair of
    // the failing one.
    grabadora->enviadas.clear();
    // The SQL Server form of the append is no SQLite statement.
    try {
        lib.GrabarLog(Variant("E2"), "dos");
        FAIL() << "appended";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_TRUE(rtl::StartsText("Error GrabarLog: ", e.Message())) << e.Message();
    }
    // SET NOCOUNT ON must follow even when the statement raises, or the connection would be left
    // with the setting off.
    EXPECT_EQ(grabadora->enviadas, (std::vector<std::string>{"SET NOCOUNT OFF", "SET NOCOUNT ON"}));
}

TEST_F(DriverTest, OracleCacheRowsSendZeroForTheRowNumber) {
    conexion.DriverID = "ORA";
    conexion.Attach(grabadora);
    // Iniciar is not used because the cached mode has its own start, which takes the same
    // arguments.
    lib.InicLogCache("PROCESO", 1, 7, conexion, "ana", 45000.0, "", 0);
    lib.GrabarLogQ2("uno");
    // A single message does not fill the cache, so without this call no row would be in the file
    // to read.
    lib.AplicarLogCache();
    EXPECT_EQ(file.Scalar("SELECT RMT_ERRO FROM gn_dloge"), 0);
    EXPECT_TRUE(grabadora->enviadas.empty());
}

TEST_F(DriverTest, TheLibrarysConnectionRunsItsDriversSettingsAtConnection) {
    struct Case {
        const char* driver;
        std::vector<std::string> enviadas;
    };
    // Unlike the statement texts, these settings ignore the case of the driver: mssql and Ora get
    // theirs too. A driver with no settings sends nothing.
    const Case cases[] = {
        {"MSSQL", {"SET NOCOUNT OFF", "SET DATEFORMAT dmy"}},
        {"mssql", {"SET NOCOUNT OFF", "SET DATEFORMAT dmy"}},
        {"Ora", {"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"}},
        {"SQLite", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        grabadora->enviadas.clear();
        // DriverID goes first because Attach sends the settings of the driver it finds at that
        // moment.
        lib.DBGnLibre.DriverID = c.driver;
        lib.DBGnLibre.Attach(grabadora);
        EXPECT_EQ(grabadora->enviadas, c.enviadas);
    }
    // Another connection given to the log start runs none of them.
    grabadora->enviadas.clear();
    Iniciar("MSSQL");
    EXPECT_TRUE(grabadora->enviadas.empty());
}

// Points the library at a settings file of this process. The library reads its settings when
// constructed, so the tests create it in their bodies, after the file and variables are in place,
// and not as a member here.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs that run at the same time from sharing one file.
        ini = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
              "/textos-gnlibre-" + std::to_string(::getpid()) + ".ini";
        setenv("TARVEL_TEXTOS_INI", ini.c_str(), 1);
    }
    void TearDown() override {
        std::remove(ini.c_str());
        // Variables outlive a test within the process, so any left set would change the settings
        // seen by the next one.
        for (const char* v : {"TARVEL_TEXTOS_INI", "TARVEL_GNLIBRE_DRIVER", "TARVEL_GNLIBRE_SERVER",
                              "TARVEL_GNLIBRE_PASSWORD", "TARVEL_GNLIBRE_DATABASE"})
            unsetenv(v);
    }
    std::string ini;
};

TEST_F(SettingsTest, TheConnectionComesFromTextosIniAndTheEnvironment) {
    std::ofstream(ini) << "[DBGnLibre]\nDriverID=PG\nServer=127.0.0.1\nPort=1\n"
                          "Database=tarvel\nUser_Name=tarvel_log\nPassword=s3cr3t-ini\n";
    {
        TDtmGnLibre lib;
        EXPECT_EQ(lib.DBGnLibre.DriverID, "PG");
        EXPECT_EQ(lib.DBGnLibre.Params["Server"], "127.0.0.1");
        EXPECT_EQ(lib.DBGnLibre.Params["User_Name"], "tarvel_log");
        // Nobody listens on port 1: the message names the server, never the password.
        try {
            lib.DBGnLibre.Open();
            FAIL() << "connected";
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_EQ(e.Message().find("s3cr3t"), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("127.0.0.1"), std::string::npos) << e.Message();
        }
        lib.UsarArchivoDeSesion("/tmp/sesion.db"); // not SQLite: no effect
        EXPECT_EQ(lib.DBGnLibre.Params["Database"], "tarvel");
    }
    // The environment wins over the file setting by setting: driver and database change for the
    // new instance, while the password still comes from the file.
    setenv("TARVEL_GNLIBRE_DRIVER", "SQLite", 1);
    setenv("TARVEL_GNLIBRE_DATABASE", "/tmp/otra.db", 1);
    TDtmGnLibre lib;
    EXPECT_EQ(lib.DBGnLibre.DriverID, "SQLite");
    EXPECT_EQ(lib.DBGnLibre.Params["Database"], "/tmp/otra.db");
    EXPECT_EQ(lib.DBGnLibre.Params["Password"], "s3cr3t-ini");
}

TEST_F(SettingsTest, WithoutSettingsItIsTheSessionsFile) {
    testing_support::SchemaDb file({"INSERT INTO gn_progr (COD_PROG) VALUES ('PROCESO')"});
    TDtmGnLibre lib;
    // SetUp only names the settings file and does not create it, so the defaults apply here.
    EXPECT_EQ(lib.DBGnLibre.DriverID, "SQLite");
    // Must come before the log start, which looks up the program in this file. The lower case
    // proceso finds PROCESO there.
    lib.UsarArchivoDeSesion(file.path());
    lib.InicLog("proceso", 1, 7, lib.DBGnLibre, "ana", 45000.0, "", 0);
    lib.GrabarLog(Variant("E1"), "m");
    EXPECT_EQ(file.Scalar("SELECT count(*) FROM gn_dloge"), 1);
    // The connection may insert log rows but not change the program master, although both are in
    // the same file.
    EXPECT_THROW(lib.DBGnLibre.ExecSQL("DELETE FROM gn_progr"), rtl::EDatabaseError);
    EXPECT_EQ(file.Scalar("SELECT count(*) FROM gn_progr"), 1);
}

} // namespace

namespace {

TEST(ErrorTextFile, TitlesAreLinesWithATrailingBlankOnAnOpenFileOnly) {
    TDtmGnLibre lib;
    EXPECT_THROW(lib.GrabarTitulo("sin archivo"), rtl::EInOutError);
    char tmpl[] = "/tmp/tarvel-titulo-XXXXXX";
    // mkdtemp replaces the X characters in place, hence a writable array and not a string literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string archivo = std::string(tmpl) + "/errores.txt";
    lib.gTxArcErro.AssignFile(archivo);
    lib.gTxArcErro.Rewrite();
    lib.GrabarTitulo("Errores del proceso");
    lib.GrabarTitulo("");
    lib.gTxArcErro.CloseFile();
    // A closed file raises just like one never assigned, even though its name was given before.
    EXPECT_THROW(lib.GrabarTitulo("cerrado"), rtl::EInOutError);
    std::ifstream in(archivo);
    std::string todo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each title is followed by a blank and a line feed, so the empty title still leaves a line
    // with one blank.
    EXPECT_EQ(todo, "Errores del proceso \n \n");
    std::filesystem::remove_all(tmpl);
}

TEST(ErrorTextFile, CerrarLogGivesTheMomentOfTheCall) {
    TDtmGnLibre lib;
    rtl::TDateTime fin = 0;
    const rtl::TDateTime antes = rtl::Now();
    lib.CerrarLog(0, fin);
    // Both bounds are inclusive because the clock may give the same value for successive calls.
    EXPECT_GE(fin, antes);
    EXPECT_LE(fin, rtl::Now());
}

} // namespace
