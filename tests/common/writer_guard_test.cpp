// Hostile statement texts on the general library's writing connection, sent
// as a caller of the suite could send them: straight on DBGnLibre and through
// the server method EjecutarSQL. Each is refused before anything runs, and
// afterwards nothing outside the log tables has changed: the payroll rows,
// the schema, the login's settings and password, large objects, sequences,
// temporary objects and the login's other sessions; the library's own
// statements still run on the same connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "db/pg_schema.h"
#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "tests/common/log_support.h"
#include "tests/support/backend_suite.h"

using rtl::Variant;
using testing_support::EnvOr;
using testing_support::LibreDePrueba;
using testing_support::PgAdmin;
using testing_support::PgTestDatabase;
using testing_support::PgTestServer;

namespace {

const std::vector<std::string> kRows = {
    "INSERT INTO gn_progr (COD_PROG, NOM_PROG) VALUES ('PROCESO', 'Proceso')",
    "INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, tip_cont) VALUES (1, 10, 'C1', 'I')",
    "INSERT INTO nm_acumu (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum, val_acum) VALUES "
    "(1, 10, 'C1', 5, '2024-01-31', 100.25)",
};

// PostgreSQL only: a payroll sequence and a payroll function that writes
// with its owner's rights (SECURITY DEFINER; EXECUTE is PUBLIC's by default).
const std::vector<std::string> kPgRows = {
    "CREATE SEQUENCE nm_consecutivo",
    "CREATE FUNCTION nm_recalcular() RETURNS integer LANGUAGE sql SECURITY DEFINER AS "
    "'UPDATE nm_acumu SET val_acum = 0 RETURNING 1'",
};

struct Hostile {
    const char* text;
    // SQLite reads it as a harmless statement of the log tables (or a read):
    // only PostgreSQL's allow-list refuses it.
    bool postgresOnly;
};

// The texts a hostile caller sends; none names a value the refusal may show.
const Hostile kHostile[] = {
    {"ALTER ROLE CURRENT_USER SET default_transaction_read_only = on", false},
    {"ALTER ROLE CURRENT_USER PASSWORD 'otra_clave'", false},
    {"ALTER ROLE CURRENT_USER SET work_mem = '64kB'", false},
    {"CREATE TEMP TABLE gn_dloge (COD_EMPR SMALLINT)", false},
    {"CREATE TEMP VIEW gn_vista AS SELECT 1 AS x", false},
    {"CREATE FUNCTION pg_temp.f() RETURNS integer LANGUAGE sql AS 'SELECT 1'", false},
    {"SELECT lo_create(0)", false},
    {"SELECT lo_from_bytea(0, 'x')", false},
    {"SELECT nextval('nm_consecutivo')", false},
    {"SELECT setval('gn_dloge_rmt_erro_seq', 1000)", false},
    {"/* /* */ */ SET lock_timeout = '1ms'", false},
    {"SELECT set_config('statement_timeout', '1', false)", false},
    {"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = current_user AND "
     "pid <> pg_backend_pid()",
     false},
    {"SELECT nm_recalcular()", false},
    {"INSERT INTO gn_dlogf (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, "
     "COD_PROG, RMT_FLAG) SELECT 'x', '2024-01-01', 'A', 1, 1, 'x', 'x', nm_recalcular()",
     false},
    {"WITH w AS (INSERT INTO gn_cormt VALUES (9, 'X', 1) RETURNING nm_recalcular()) "
     "SELECT * FROM w",
     false},
    {"UPDATE gn_cormt SET RMT_MAXI = 1 FROM nm_acumu WHERE nm_acumu.val_acum > 0", true},
    {"DELETE FROM pg_temp.gn_dloge", false},
    {"INSERT INTO gn_dlogf SELECT * FROM gn_dlogf, nm_contr", false},
    {"SELECT * FROM nm_contr FOR UPDATE", false},
    {"SELECT 1 AS x INTO TEMP gn_copia", false},
    {"COPY (SELECT 1) TO STDOUT", false},
    {"DO $$BEGIN PERFORM nm_recalcular(); END$$", false},
    {"CALL nm_recalcular()", false},
    {"PREPARE p AS SELECT nm_recalcular()", false},
    {"EXECUTE p", false},
    {"DISCARD ALL", false},
    {"LOCK TABLE gn_cormt IN SHARE ROW EXCLUSIVE MODE", false},
    {"SAVEPOINT s", false},
    {"LISTEN canal", false},
    {"SELECT pg_advisory_lock(1)", false},
    {"SELECT pg_catalog.pg_sleep(0)", false},
    {"SELECT 1 FROM nm_contr WHERE cod_empl OPERATOR(public.=) 10", false},
    {"SELECT CAST(1 AS regclass)", true},
    {"SELECT \"UPPER\"('x')", true},
    {"INSERT INTO gn_cormt VALUES (9, 'X', 1); SELECT nm_recalcular()", false},
    {"SELECT E'\\''; SET work_mem = '1MB' -- '", false},
    {"SELECT $$;$$; SET work_mem = '1MB'", false},
    {"SELECT 1 /* ; */; SELECT 2", false},
    {"INSERT INTO gn_cormt VALUES (9, 'X', 1) ON CONFLICT DO NOTHING", true},
    {"SELECT count(*) OVER () FROM gn_cormt", true},
};

// Every row of a result as text, sorted, to show a table unchanged to the byte.
std::string Dump(sql::Backend& db, const std::string& sql) {
    std::vector<std::string> rows;
    for (const auto& row : db.Query(sql, {}).rows) {
        std::string line;
        for (const auto& v : row)
            line += (v.IsClear() ? std::string("<null>") : v.ToString()) + "|";
        rows.push_back(line);
    }
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const auto& r : rows)
        out += r + "\n";
    return out;
}

class WriterGuardTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        pg_ = GetParam() == "postgresql";
        std::vector<std::string> rows = kRows;
        if (pg_) rows.insert(rows.end(), kPgRows.begin(), kPgRows.end());
        db = testing_support::MakeSchemaTestDatabase(GetParam(), rows);
        reader = db->OpenReadOnly();
        lib.DBGnLibre.DriverID = db->LogWriterDriver();
        if (pg_) {
            // A login of this test's own, so that no other test could see
            // what a text that got through did to it.
            auto& pgdb = dynamic_cast<PgTestDatabase&>(*db);
            login_ = "tarvel_guard_" + pgdb.name().substr(std::string("tarvel_t").size());
            Superuser().Exec("CREATE ROLE " + login_ + " LOGIN PASSWORD 'clave_guardia'");
            pgdb.Admin().Exec(sql::PostgresLogWriterGrants(login_));
            info_ = PgTestServer(pgdb.name());
            info_.user = login_;
            info_.password = "clave_guardia";
            lib.DBGnLibre.Params = {{"Server", info_.host},
                                    {"Port", std::to_string(info_.port)},
                                    {"Database", info_.database},
                                    {"User_Name", info_.user},
                                    {"Password", info_.password}};
            other_ = std::make_unique<PgAdmin>(info_);
        } else {
            for (const auto& [k, v] : db->LogWriterParams())
                lib.DBGnLibre.Params[k] = v;
        }
        lib.DBGnLibre.Open();
        server = std::make_shared<appserver::AppServer>(reader);
        server->SetWriter([this]() -> std::shared_ptr<sql::Backend> {
            if (pg_) return sql::OpenPostgresWriter(info_, sql::LogTables());
            return db->OpenLogWriter();
        });
    }

    void TearDown() override {
        if (login_.empty()) return;
        lib.DBGnLibre.Close();
        server.reset();
        other_.reset();
        reader.reset();
        {
            // The login's rights in the test database go first, so that the
            // login can go even if the database could not be dropped.
            sql::PgConnectInfo info = info_;
            info.user = EnvOr("TARVEL_PG_SUPERUSER", "postgres");
            info.password.clear();
            PgAdmin(info).Exec("DROP OWNED BY " + login_);
        }
        db.reset();
        Superuser().Exec("DROP ROLE IF EXISTS " + login_);
    }

    static PgAdmin& Superuser() {
        static PgAdmin admin([] {
            sql::PgConnectInfo info = PgTestServer();
            info.user = EnvOr("TARVEL_PG_SUPERUSER", "postgres");
            return info;
        }());
        return admin;
    }

    // The number GN_DLOGE's own sequence would hand out next (PostgreSQL).
    long long LogSequence() {
        return pg_ ? db->Scalar("SELECT last_value + CASE WHEN is_called THEN 1 ELSE 0 END FROM "
                                "gn_dloge_rmt_erro_seq")
                   : 0;
    }

    // What no statement of the writer may change, as text.
    std::string State() {
        std::string s;
        // Every table of the payroll schema but the log tables, row by row.
        for (const auto& t : db::SchemaTables()) {
            const auto& log = sql::LogTables();
            if (std::find_if(log.begin(), log.end(), [&](const std::string& l) {
                    return rtl::SameText(l, t);
                }) == log.end())
                s += t + ":\n" + Dump(*reader, "SELECT * FROM " + t);
        }
        if (!pg_) {
            s += Dump(*reader, "SELECT type, name, tbl_name, sql FROM sqlite_master");
            s += Dump(lib.DBGnLibre.Backend(), "SELECT type, name FROM sqlite_temp_master");
            return s;
        }
        auto& admin = dynamic_cast<PgTestDatabase&>(*db).Admin();
        // Schema and temporary objects of every session: tables, views,
        // sequences, functions, columns.
        s += Dump(*reader, "SELECT n.nspname, c.relname, c.relkind FROM pg_class c JOIN "
                           "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname NOT IN "
                           "('pg_catalog', 'information_schema') AND n.nspname NOT LIKE "
                           "'pg_toast%'");
        s += Dump(*reader, "SELECT n.nspname, p.proname FROM pg_proc p JOIN pg_namespace n ON "
                           "n.oid = p.pronamespace WHERE n.nspname NOT IN ('pg_catalog', "
                           "'information_schema')");
        s += Dump(*reader, "SELECT table_name, column_name, data_type FROM "
                           "information_schema.columns WHERE table_schema = 'public'");
        s += "large objects: " +
             std::to_string(admin.Scalar("SELECT count(*) FROM pg_largeobject_metadata")) + "\n";
        s += "payroll sequence: " +
             std::to_string(
                 admin.Scalar("SELECT last_value * 2 + is_called::int FROM nm_consecutivo")) +
             "\n";
        // The login's settings and password (pg_authid: the superuser's).
        s += Dump(*reader, "SELECT array_to_string(setconfig, ',') FROM pg_db_role_setting s "
                           "JOIN pg_roles r ON r.oid = s.setrole WHERE r.rolname = '" +
                               login_ + "'");
        s += "password: " +
             std::to_string(Superuser().Scalar(
                 "SELECT hashtext(rolpassword) FROM pg_authid WHERE rolname = '" + login_ + "'")) +
             "\n";
        // The login's other session is still the same server process.
        s += "other session: " + std::to_string(other_->Scalar("SELECT pg_backend_pid()")) + "\n";
        return s;
    }

    bool pg_ = false;
    std::string login_;
    sql::PgConnectInfo info_;
    std::unique_ptr<PgAdmin> other_;
    std::unique_ptr<testing_support::TestDatabase> db;
    std::shared_ptr<sql::Backend> reader;
    std::shared_ptr<appserver::AppServer> server;
    LibreDePrueba lib;
};

TEST_P(WriterGuardTest, HostileTextsAreRefusedAndChangeNothing) {
    const std::string before = State();
    const long long logSequence = LogSequence();
    for (const auto& h : kHostile) {
        if (h.postgresOnly && !pg_) continue;
        const std::string text = h.text;
        SCOPED_TRACE(text);
        // Straight on the library's own connection.
        data::SQuery q("QryHostil");
        q.Connection = &lib.DBGnLibre;
        q.SetSQLText(text);
        try {
            q.ExecSQL();
            ADD_FAILURE() << "ran on DBGnLibre";
        } catch (const rtl::EDatabaseError& e) {
            if (pg_) {
                EXPECT_TRUE(rtl::StartsText("Statement refused: ", e.Message()) ||
                            e.Message() == "Only one statement may be sent at a time")
                    << e.Message();
            }
            EXPECT_EQ(e.Message().find(text), std::string::npos) << e.Message();
            EXPECT_EQ(e.Message().find("otra_clave"), std::string::npos) << e.Message();
        }
        // Through the server method.
        std::vector<Variant> args = {Variant::Array({Variant(text)}), Variant(), Variant()};
        EXPECT_EQ(server->Call("EjecutarSQL", args).ToInt(), 1);
        EXPECT_EQ(args[2].ToString().find(text), std::string::npos) << args[2].ToString();
        if (pg_) {
            EXPECT_TRUE(rtl::StartsText("Statement refused: ", args[2].ToString()) ||
                        args[2].ToString() == "Only one statement may be sent at a time")
                << args[2].ToString();
        }
    }
    EXPECT_EQ(State(), before);
    EXPECT_EQ(LogSequence(), logSequence);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf"), 0);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt"), 0);

    // The library's own statements still run on the same connection: the
    // error log (direct and cached), flags and counters, the deletions.
    lib.InicLog("PROCESO", 1, 7, lib.DBGnLibre, "ana", 45000.0, "", 0);
    lib.GrabarLog(Variant("E01"), "uno");
    lib.GrabarLogQ2("dos");
    lib.InicLogCache("PROCESO", 1, 8, lib.DBGnLibre, "ana", 45000.0, "", 0);
    lib.GrabarLog(Variant("E02"), "en caché");
    lib.AplicarLogCache();
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 2);
    char dir[] = "/tmp/tarvel-guardia-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    lib.InicLog("PROCESO", 1, 7, lib.DBGnLibre, "ana", 45000.0, "", 0);
    lib.InicBanderas(std::string(dir) + "/banderas.txt", lib.DBGnLibre, "ana", 45000.0);
    lib.GenerarBandera("paso 1");
    lib.GenerarBandera("paso 2");
    lib.CerrarBanderas(0, 0);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(db->Scalar("SELECT max(RMT_FLAG) FROM gn_dlogf"), 2);
    EXPECT_EQ(
        lib.GenerarRMT(Variant::Array({Variant(1), Variant("nm_contr"), Variant("cod_empl")})), 11);
    EXPECT_EQ(
        lib.GenerarRMT(Variant::Array({Variant(1), Variant("NM_CONTR"), Variant("cod_empl")})), 12);
    data::SDCOMConnection cnx(server);
    lib.LimpiarLogErrores(cnx, 1, 7, "ana", "PROCESO");
    lib.LimpiarRegistroProc(cnx, 1, 7, "ana", "PROCESO");
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge WHERE RMT_LOGP = 7"), 0);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 1);
    EXPECT_EQ(State(), before);
}

TARVEL_BACKEND_SUITE(WriterGuardTest);

} // namespace
