// The payroll figures' statements, as the data module sends them, on the demo
// company as tarvel-demo-db leaves it (indexes and statistics): every database
// answers them from indexes, never by reading a payroll table whole. The
// figures' own values are the figure tests'; their speed is the benchmark's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/appserver/appserver.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/controls.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"
#include "tests/support/paths.h"
#include "tests/support/recording_backend.h"
#include "tests/survey/ventana_fixture.h"

namespace {

namespace fs = std::filesystem;

// The demo generator as the user runs it; its output on failure.
std::string Generar(const std::string& args) {
    FILE* pipe =
        popen((testing_support::BinDir() + "/tarvel-demo-db " + args + " 2>&1").c_str(), "r");
    if (!pipe) return "cannot start tarvel-demo-db";
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe))
        out += buf;
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? std::string() : out;
}

// The survey window as the module creates it (on its own small SQLite
// payroll); the figures then reach the demo database on the backend under test.
class FigurePlansTest : public testing_support::VentanaTest,
                        public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        const std::string demo = " --seed 7 --employees 1000 --year 2025";
        if (GetParam() == "postgresql") {
            pg_ = std::make_unique<testing_support::PgTestDatabase>(std::vector<std::string>{});
            const sql::PgConnectInfo s = testing_support::PgTestServer(pg_->name());
            // Host, port, user and database name are plain words: no quoting inside.
            ASSERT_EQ(Generar("--pg 'host=" + s.host + " port=" + std::to_string(s.port) +
                              " dbname=" + s.database + (s.user.empty() ? "" : " user=" + s.user) +
                              "'" + demo),
                      "");
            backend_ = sql::OpenPostgres(s, true);
        } else {
            dir_ = fs::temp_directory_path() /
                   ("tarvel-figure-plans-" +
                    std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            const std::string file = (dir_ / "demo.db").string();
            ASSERT_EQ(Generar("--out " + file + demo), "");
            backend_ = sql::OpenSqlite(file, true);
        }
        VentanaTest::SetUp();
        grabadora_ = std::make_shared<testing_support::RecordingBackend>(*backend_);
        f->DCOMCnction.SetServer(std::make_shared<appserver::AppServer>(grabadora_));
        const std::pair<ui::TEdit*, const char*> areas[] = {
            {f->EdtDirec, "DIR01"}, {f->EdtAdmon, "ADM01"}, {f->EdtMcdo, "MCD01"},
            {f->EdtConta, "CON01"}, {f->EdtProfe, "PRO01"}, {f->EdtOpera, "OPE01"}};
        for (const auto& [edit, codigo] : areas)
            edit->SetText(codigo);
        f->gDtFechaIP = rtl::EncodeDate(2025, 1, 1);
        f->gDtFechaFP = rtl::EncodeDate(2025, 12, 31);
        f->gDtFecProcI = rtl::EncodeDate(2025, 6, 1);
        f->gDtFecProcF = rtl::EncodeDate(2025, 6, 30);
    }

    void TearDown() override {
        VentanaTest::TearDown();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::unique_ptr<testing_support::PgTestDatabase> pg_;
    fs::path dir_;
    std::shared_ptr<sql::Backend> backend_;
    std::shared_ptr<testing_support::RecordingBackend> grabadora_;
};

TARVEL_BACKEND_SUITE(FigurePlansTest);

// What is wrong with a plan, or empty: no payroll table is read whole, and
// the payroll lines (nm_acumu, nm_autol, NM_PROPA) come from an index alone.
// SQLite reaches them by employee and contract from the contracts found
// first, not by date over every area; PostgreSQL may instead hash the
// contracts and read the company's lines from the same index.
std::string Falla(const std::vector<std::string>& plan, bool pg) {
    const auto tiene = [](const std::string& t, const std::string& w) {
        return t.find(w) != std::string::npos;
    };
    for (size_t i = 0; i < plan.size(); ++i) {
        const std::string& paso = plan[i];
        if (!pg) {
            if (paso.rfind("SCAN ", 0) == 0) return "reads whole: " + paso;
            const bool lineas = paso.rfind("SEARCH a ", 0) == 0 || paso.rfind("SEARCH P ", 0) == 0;
            if (lineas && !tiene(paso, "cod_empl=?") && !tiene(paso, "COD_EMPL=?"))
                return "lines not by contract: " + paso;
            continue;
        }
        for (const char* tabla : {"nm_contr", "nm_acumu", "nm_autol", "nm_propa"}) {
            if (tiene(paso, std::string("Seq Scan on ") + tabla)) return "reads whole: " + paso;
            if (std::string(tabla) == "nm_contr" || !tiene(paso, std::string(" on ") + tabla + " "))
                continue;
            if (!tiene(paso, "Index Only Scan")) return "lines not from an index alone: " + paso;
        }
    }
    return {};
}

// Whether PostgreSQL looks a table up by an index once for each row of
// another, with this join condition. The statements that bring thousands of
// payroll lines read the prototype's concepts once (a hash), not once for
// each line ("cod_conc = a.cod_conc"): the lines' foreign key to the
// contracts tells the planner how many lines the contracts bring; a few lines
// (apprentices' wages) may well be looked up one by one. A month's statements
// read the company's lines of the month and hash the areas' contracts, instead
// of probing every contract the areas ever had ("cod_empl = c.cod_empl") for
// a month in which most of them have no line.
bool SondeaPor(const std::vector<std::string>& plan, const std::string& condicion) {
    for (const auto& paso : plan)
        if (paso.find("Index Cond") != std::string::npos &&
            paso.find(condicion) != std::string::npos)
            return true;
    return false;
}

TEST_P(FigurePlansTest, EveryPayrollFigureIsAnsweredFromIndexes) {
    TDtmNmRuvex& m = *DtmNmRuvex;
    const std::string admon = TDtmNmRuvex::ListaCargosAdmon();
    const std::string produccion = TDtmNmRuvex::ListaCargosProduccion();
    // Each computation with the argument shapes its callers use.
    const std::pair<const char*, std::function<void()>> figuras[] = {
        {"Calculapersonal", [&] { m.Calculapersonal("'PRO01'", "I", "F", "C"); }},
        {"Calculapersonalsin", [&] { m.Calculapersonalsin(admon, "F", "M"); }},
        {"CalculapersonalProme", [&] { m.CalculapersonalProme(produccion, "I"); }},
        {"CalcularCosto I", [&] { m.CalcularCosto(1, "I", "'OPE01'"); }},
        {"CalcularCosto X", [&] { m.CalcularCosto(6, "X", admon); }},
        {"CalculaSalario S", [&] { m.CalculaSalario(9, "S", produccion); }},
        {"CalculaHoras", [&] { m.CalculaHoras(7, produccion, "O"); }},
        {"CalculaAutol", [&] { m.CalculaAutol("PRO01"); }},
        {"CalculaPropa", [&] { m.CalculaPropa("OPE01"); }},
    };
    for (const auto& [nombre, figura] : figuras) {
        grabadora_->origin = nombre;
        figura();
    }
    grabadora_->origin.clear();
    ASSERT_EQ(grabadora_->statements.size(), std::size(figuras));
    const bool pg = GetParam() == "postgresql";
    for (const auto& s : grabadora_->statements) {
        const std::vector<std::string> plan = testing_support::RecordingBackend::Plan(*backend_, s);
        ASSERT_FALSE(plan.empty()) << s.origin;
        std::string todo;
        for (const auto& paso : plan)
            todo += "\n  " + paso;
        EXPECT_EQ(Falla(plan, pg), "") << s.origin << ":" << todo;
        const std::string muchas[] = {"CalcularCosto I", "CalcularCosto X", "CalculaHoras"};
        if (pg && std::find(std::begin(muchas), std::end(muchas), s.origin) != std::end(muchas)) {
            EXPECT_FALSE(SondeaPor(plan, "cod_conc = a.cod_conc")) << s.origin << ":" << todo;
        }
        if (pg && s.origin == "CalculaHoras") {
            EXPECT_FALSE(SondeaPor(plan, "cod_empl = c.cod_empl")) << s.origin << ":" << todo;
        }
    }
}

} // namespace
