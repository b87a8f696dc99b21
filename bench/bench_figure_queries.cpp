// Every statement that the survey's figures, counts and lists send, one by
// one, on the demo company (1,000 employees, three years of payroll by
// default), with the median time of each and the plan the database chose for
// it; then the whole annual survey callback pass (every variable once). The
// statements are the ones the application server really receives: the bench
// asks the three variable callbacks for every name they answer and opens the
// professions list, and a backend in front of the session's own keeps a copy
// of each statement with its parameters.
//
// Runs on SQLite, and on PostgreSQL over loopback when TARVEL_PG_HOST names a
// server (with TARVEL_PG_PORT and TARVEL_PG_USER, as the tests read them).
// TARVEL_BENCH_EMPLOYEES lists the company sizes ("250,1000,4000" unless
// told): the table compares each statement's median at the largest size with
// the smallest, beside the growth of the company's rows in the window.
// Figures only: nothing here fails.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strutils.h"
#include "platform/sql/backend.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "platform/tarvelproc/session.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"
#include "tests/support/backends.h"
#include "tests/support/modulo_encuesta.h"
#include "tests/support/recording_backend.h"

namespace {

constexpr int kYear = 2025;

using Grabadora = testing_support::RecordingBackend;
using Sentencia = testing_support::RecordedStatement;

// --- the requests of the three reports -----------------------------------------

std::vector<std::string> VariablesEncuesta() {
    std::vector<std::string> v = {"Usuario",    "Anoproc", "Otradesp", "Mesproc",
                                  "AnoIniciaO", "Causa",   "Email"};
    for (char r = '1'; r <= '5'; ++r)
        for (char c = '1'; c <= '8'; ++c)
            v.push_back(std::string("Perso") + r + c);
    for (char r : std::string("123456789A"))
        for (char c = '1'; c <= '3'; ++c)
            v.push_back(std::string("Costo") + r + c);
    return v;
}

std::vector<std::string> VariablesMuestra() {
    std::vector<std::string> v = {"Usuario", "FechaIni", "FechaFin", "HORAOR", "HORAEX"};
    for (const char* area : {"PerAdmon", "PerProduc", "SalaAdmon", "SalaProduc"})
        for (char c = '1'; c <= '4'; ++c)
            v.push_back(area + std::string(1, c));
    return v;
}

std::vector<std::string> VariablesComparativo() {
    std::vector<std::string> v = {"Usuario", "Anopro", "AnoproC"};
    for (char quien : {'T', 'P'})
        for (char d = '0'; d <= '9'; ++d)
            for (const char* sufijo : {"", "c"})
                v.push_back(std::string("PerEduca") + quien + '1' + d + sufijo);
    for (const char* s : {"1", "2", "3", "4", "5", "6", "71", "72", "73", "74"})
        for (const char* sexo : {"CientiH", "CientiM"})
            v.push_back(sexo + std::string(s));
    for (const char* m : {"1", "2", "3"})
        for (const char* sufijo : {"", "c"})
            v.push_back(std::string("PerCapa") + m + sufijo);
    return v;
}

// The codes of db/README.md that give every cell of company 1 a value, and the
// windows of a run for June of the demo year, compared with the next year.
void Preparar(TFrmNmRuvex& f) {
    const std::pair<ui::TEdit*, const char*> codigos[] = {
        {f.EdtDirec, "DIR01"}, {f.EdtAdmon, "ADM01"}, {f.EdtMcdo, "MCD01"}, {f.EdtConta, "CON01"},
        {f.EdtProfe, "PRO01"}, {f.EdtOpera, "OPE01"}, {f.EdtSalI, "2"},     {f.EdSueySal, "1"},
        {f.EdtPresS, "3"},     {f.EdtSuelTmp, "4"},   {f.EdtVlrSena, "5"},  {f.EdtOtroGto, "6"},
        {f.EdtCosto1, "510"},  {f.EdtCosto2, "520"},  {f.EdtModa, "PR"},    {f.EdtDoctor, "DO"},
        {f.EdtMaster, "MA"},   {f.EdtEspec, "ES"},    {f.EdtAnoP, "2025"},  {f.EdtAnoC, "2026"},
        {f.EdtHrOrdi, "7"},    {f.EdtHrExtra, "8"},
    };
    for (const auto& [edit, texto] : codigos)
        edit->SetText(texto);
    f.CmbBoxMes->SetText("6");
    f.gDtFechaIP = rtl::EncodeDate(kYear, 1, 1);
    f.gDtFechaFP = rtl::EncodeDate(kYear, 12, 31);
    f.gDtFecProcI = rtl::EncodeDate(kYear, 6, 1);
    f.gDtFecProcF = rtl::EncodeDate(kYear, 6, 30);
    f.gDtFecCompaI = rtl::EncodeDate(kYear + 1, 1, 1);
    f.gDtFecCompaF = rtl::EncodeDate(kYear + 1, 12, 31);
}

// The monthly sample's wages prototype sits in the same selector as the annual
// salary prototype; the monthly requests run with it set to the sample's.
void PedirTodo(TDtmNmRuvex& m, TFrmNmRuvex& f, Grabadora& g) {
    rtl::Variant v;
    for (const auto& n : VariablesEncuesta()) {
        g.origin = "encuesta " + n;
        m.frxReportEncuestaGetValue(n, v);
    }
    // Typing a prototype looks it up: that statement is the selector's, not a figure's.
    g.origin.clear();
    const std::string salario = f.EdtSalI->Text();
    f.EdtSalI->SetText("9");
    for (const auto& n : VariablesMuestra()) {
        g.origin = "muestra " + n;
        m.frxRptPersonalGetValue(n, v);
    }
    g.origin.clear();
    f.EdtSalI->SetText(salario);
    for (const auto& n : VariablesComparativo()) {
        g.origin = "comparativo " + n;
        m.frxRptComparativoGetValue(n, v);
    }
    g.origin = "profesiones";
    m.QryFormacion.Close();
    m.QryFormacion.SetCommandText("");
    m.QryFormacion.SetCommandText(f.SentenciaProfesiones());
    m.QryFormacion.Open();
    // Its calculated names look each profession up (QryBiDmoda) as rows pass.
    g.origin = "profesiones: nombre";
    for (m.QryFormacion.First(); !m.QryFormacion.Eof(); m.QryFormacion.Next())
        benchmark::DoNotOptimize(m.QryFormacion.FieldByName("DtfNmbProfesion").AsString());
    g.origin.clear();
}

// --- one database -----------------------------------------------------------------

struct Base {
    std::string motor; // "sqlite" or "postgresql"
    int empleados = 0;
};

std::string Nombre(const Base& b) {
    return b.motor + "/" + std::to_string(b.empleados);
}

// Fills the database with the demo generator the user runs, so the bench
// measures what tarvel-demo-db leaves behind (its statistics included).
bool Generar(const std::vector<std::string>& args) {
    QStringList a;
    for (const auto& s : args)
        a << QString::fromStdString(s);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(DEMO_DB_PROGRAM), a);
    if (!p.waitForFinished(600000)) return false;
    std::fprintf(stderr, "%s", p.readAllStandardOutput().constData());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class Sesion {
public:
    // The survey window, data module and general library, as the host creates them.
    explicit Sesion(const Base& b) : mensajes_(ui::mrOk) {
        using namespace tarvelproc;
        const std::string semilla = "7", n = std::to_string(b.empleados), y = std::to_string(kYear);
        ResetSessionGlobals();
        if (b.motor == "postgresql") {
            pg_ = std::make_unique<testing_support::PgTestDatabase>(std::vector<std::string>{});
            const auto info = testing_support::PgTestServer(pg_->name());
            std::string conninfo = "host=" + info.host + " port=" + std::to_string(info.port) +
                                   " dbname=" + info.database;
            if (!info.user.empty()) conninfo += " user=" + info.user;
            if (!info.password.empty()) qputenv("PGPASSWORD", info.password.c_str());
            ok_ = Generar({"--pg", conninfo, "--seed", semilla, "--employees", n, "--year", y});
            gStProtocolo = "postgresql";
            gStParSrv = info.host + ":" + std::to_string(info.port);
            gStAliasCnx = info.database;
            gStParUsu = info.user;
            gStParPas = info.password;
        } else {
            const std::string file = dir_.filePath("demo.db").toStdString();
            ok_ = Generar({"--out", file, "--seed", semilla, "--employees", n, "--year", y});
            gStProtocolo = "sqlite";
            gStAliasCnx = file;
            gStParUsu = "ADMIN";
        }
        if (!ok_) return;
        gStParEmp = "1";
        testing_support::CrearModuloEncuesta();
        // A server of the same session, its backend behind the recorder.
        servidor_ = ConnectSession(gStProtocolo, gStAliasCnx, gStParSrv, gStParUsu, gStParPas);
        grabadora_ = std::make_shared<Grabadora>(servidor_->backend());
        FrmNmRuvex->DCOMCnction.SetServer(std::make_shared<appserver::AppServer>(grabadora_));
        FrmNmRuvex->show();
        QApplication::processEvents();
        Preparar(*FrmNmRuvex);
    }
    ~Sesion() {
        testing_support::LiberarModuloEncuesta();
        for (const auto& m : mensajes_.Messages())
            std::fprintf(stderr, "message: %s\n", m.text.c_str());
        tarvelproc::ResetSessionGlobals();
    }
    bool ok() const { return ok_; }
    Grabadora& grabadora() { return *grabadora_; }
    sql::Backend& backend() { return servidor_->backend(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<testing_support::PgTestDatabase> pg_;
    ui::MessageRecorder mensajes_;
    bool ok_ = false;
    std::shared_ptr<appserver::AppServer> servidor_;
    std::shared_ptr<Grabadora> grabadora_;
};

std::vector<std::string> Plan(sql::Backend& b, const Sentencia& s) {
    try {
        return Grabadora::Plan(b, s);
    } catch (const std::exception& e) {
        return {std::string("(no plan: ") + e.what() + ")"};
    }
}

// The company's own rows in the windows the statements read: its contracts and
// its payroll, social-security and contribution lines of the processed year.
long long FilasEnVentana(sql::Backend& b) {
    const char* sql = "SELECT (SELECT COUNT(*) FROM nm_contr WHERE cod_empr = 1)"
                      " + (SELECT COUNT(*) FROM nm_acumu WHERE cod_empr = 1"
                      " AND fec_acum BETWEEN '2025-01-01' AND '2025-12-31')"
                      " + (SELECT COUNT(*) FROM nm_autol WHERE cod_empr = 1"
                      " AND fec_proc BETWEEN '2025-01-01' AND '2025-12-31')"
                      " + (SELECT COUNT(*) FROM nm_propa WHERE COD_EMPR = 1"
                      " AND FEC_LIQU BETWEEN '2025-01-01' AND '2025-12-31') AS n";
    const auto r = b.Query(sql, {});
    return r.rows.empty() ? 0 : static_cast<long long>(r.rows[0][0].ToDouble());
}

// --- measuring ----------------------------------------------------------------------

class Medianas : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Aggregate &&
                r.aggregate_name == "median")
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms; // benchmark name -> median, milliseconds
};

struct Medida {
    std::string origen, sql;
    std::map<std::string, double> ms;                     // per database
    std::map<std::string, std::vector<std::string>> plan; // per engine, at the main size
};

int Repeticiones() {
    const char* v = std::getenv("TARVEL_BENCH_REPETITIONS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 9;
}

std::vector<int> Tamanos() {
    const char* v = std::getenv("TARVEL_BENCH_EMPLOYEES");
    std::vector<int> t;
    std::stringstream in(v && *v ? v : "250,1000,4000");
    for (std::string s; std::getline(in, s, ',');)
        if (std::atoi(s.c_str()) > 0) t.push_back(std::atoi(s.c_str()));
    return t;
}

// Each statement with its plan on every database, at the main size.
void ImprimirPlanes(const std::vector<Medida>& medidas, int principal) {
    std::printf("\nPlans at %d employees\n", principal);
    for (const Medida& m : medidas) {
        std::printf("\n== %s\n   %s\n", m.origen.c_str(), rtl::Trim(m.sql).c_str());
        for (const auto& [motor, lineas] : m.plan) {
            std::printf("   -- %s\n", motor.c_str());
            for (const auto& l : lineas)
                std::printf("      %s\n", l.c_str());
        }
    }
}

std::string Corto(std::string s, size_t n) {
    return s.size() <= n ? s : s.substr(0, n - 3) + "...";
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const std::vector<int> tamanos = Tamanos();
    if (tamanos.empty()) return 0;
    const int principal =
        std::find(tamanos.begin(), tamanos.end(), 1000) != tamanos.end() ? 1000 : tamanos.front();
    const int menor = *std::min_element(tamanos.begin(), tamanos.end());
    const int mayor = *std::max_element(tamanos.begin(), tamanos.end());

    std::vector<Medida> medidas;
    std::map<std::string, size_t> indice; // request -> medidas
    std::map<std::string, double> pasada; // database -> annual pass median, ms
    std::map<std::string, long long> filas;
    Medianas reporter;
    const std::vector<std::string> variables = VariablesEncuesta();

    for (const auto& motor : testing_support::TestBackends()) {
        for (int n : tamanos) {
            const Base base{motor, n};
            const std::string nombre = Nombre(base);
            Sesion sesion(base);
            if (!sesion.ok()) {
                std::fprintf(stderr, "%s: the demo database could not be made\n", nombre.c_str());
                continue;
            }
            Grabadora& g = sesion.grabadora();
            try {
                PedirTodo(*DtmNmRuvex, *FrmNmRuvex, g);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s: %s\n", nombre.c_str(), e.what());
                continue;
            }
            filas[nombre] = FilasEnVentana(sesion.backend());
            sql::Backend& be = sesion.backend();
            std::vector<std::pair<std::string, size_t>> registrados;
            for (const Sentencia& s : g.statements) {
                // By request, so that each size measures the same request's statement.
                auto [it, nuevo] = indice.emplace(s.origin, medidas.size());
                if (nuevo) medidas.push_back({s.origin, s.sql, {}, {}});
                const std::string bm = "stmt/" + nombre + "/" + s.origin;
                registrados.emplace_back(bm, it->second);
                if (n == principal) medidas[it->second].plan[motor] = Plan(be, s);
                benchmark::RegisterBenchmark(bm.c_str(),
                                             [&be, s](benchmark::State& st) {
                                                 for (auto _ : st)
                                                     benchmark::DoNotOptimize(
                                                         be.Query(s.sql, s.params));
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->Repetitions(Repeticiones())
                    ->ReportAggregatesOnly(true);
            }
            const std::string bmPasada = "annual-pass/" + nombre;
            benchmark::RegisterBenchmark(bmPasada.c_str(),
                                         [&variables](benchmark::State& st) {
                                             rtl::Variant v;
                                             for (auto _ : st)
                                                 for (const auto& name : variables)
                                                     DtmNmRuvex->frxReportEncuestaGetValue(name, v);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(Repeticiones())
                ->ReportAggregatesOnly(true);
            benchmark::RunSpecifiedBenchmarks(&reporter);
            benchmark::ClearRegisteredBenchmarks();
            for (const auto& [bm, i] : registrados)
                if (reporter.ms.count(bm)) medidas[i].ms[nombre] = reporter.ms[bm];
            if (reporter.ms.count(bmPasada)) pasada[nombre] = reporter.ms[bmPasada];
        }
    }

    // The table: medians at the main size, PostgreSQL beside SQLite, and the
    // growth from the smallest company to the largest.
    const std::string lite = Nombre({"sqlite", principal});
    const std::string post = Nombre({"postgresql", principal});
    const std::string liteMenor = Nombre({"sqlite", menor}), liteMayor = Nombre({"sqlite", mayor});
    const std::string postMenor = Nombre({"postgresql", menor});
    const std::string postMayor = Nombre({"postgresql", mayor});
    auto valor = [](const Medida& m, const std::string& k) {
        auto it = m.ms.find(k);
        return it == m.ms.end() ? -1.0 : it->second;
    };
    auto razon = [](double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; };
    const double crecimientoFilas =
        filas.count(liteMayor) && filas[liteMenor] > 0
            ? static_cast<double>(filas[liteMayor]) / static_cast<double>(filas[liteMenor])
            : -1.0;
    std::printf("\nStatements of the survey's figures, counts and lists: %zu (medians in ms; "
                "growth = median at %d employees / median at %d)\n",
                medidas.size(), mayor, menor);
    std::printf("%-34s %10s %10s %8s %10s %10s\n", "request", "SQLite", "PG", "PG/SQL",
                "growth SQL", "growth PG");
    double peorLite = 0, peorRazon = 0, peorCrece = 0;
    for (const Medida& m : medidas) {
        const double l = valor(m, lite), p = valor(m, post);
        const double cl = razon(valor(m, liteMayor), valor(m, liteMenor));
        const double cp = razon(valor(m, postMayor), valor(m, postMenor));
        peorLite = std::max(peorLite, l);
        peorRazon = std::max(peorRazon, razon(p, l));
        peorCrece = std::max(peorCrece, cl);
        std::printf("%-34s %10.3f %10.3f %8.2f %10.2f %10.2f\n", Corto(m.origen, 34).c_str(), l, p,
                    razon(p, l), cl, cp);
    }
    std::printf("\nslowest statement on SQLite at %d employees: %.3f ms; largest PG/SQLite ratio: "
                "%.2f; largest growth on SQLite: %.2f (the company's rows in the window grow "
                "%.2f times: %lld -> %lld)\n",
                principal, peorLite, peorRazon, peorCrece, crecimientoFilas, filas[liteMenor],
                filas[liteMayor]);
    for (const auto& [db, ms] : pasada)
        std::printf("annual survey callback pass (%zu variables), %s: %.2f ms median\n",
                    variables.size(), db.c_str(), ms);

    ImprimirPlanes(medidas, principal);
    benchmark::Shutdown();
    return 0;
}
