// The two-year comparison run, from the OK button to the prepared pages, on
// the demo company of 1,000 employees with three years of payroll (2025 as
// the processed year, 2026 as the following one). Target: under 0.5 s. The
// figure "requests" is the application-server requests of one run: every
// variable the layout asks for is one query, a total asks its members again.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/UGnLibre.h"
#include "db/demo_generator.h"
#include "db/schema.h"
#include "db/sqlite_demo_writer.h"
#include "platform/appserver/appserver.h"
#include "platform/report/preview_dialog.h"
#include "platform/report/report.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "platform/tarvelproc/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/radiogroup.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"

namespace {

std::shared_ptr<appserver::AppServer> gServidor;

std::string DemoDb() {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("bench-comparativo-" + std::to_string(getpid()) + ".db"))
                                 .string();
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr,
                 nullptr);
    db::CreateSchema(db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    {
        db::DemoOptions o;
        o.employees = 1000;
        o.year = 2025;
        db::SqliteDemoWriter writer(db);
        db::DemoGenerator(o).Generate(writer);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// The codes that give every cell of the demo company a value (db/README.md).
void Entradas(TFrmNmRuvex& f) {
    f.EdtAnoP->SetText("2025");
    f.EdtAnoC->SetText("2026");
    for (auto [edit, codigo] : {std::pair{f.EdtDirec, "DIR01"},
                                {f.EdtAdmon, "ADM01"},
                                {f.EdtMcdo, "MCD01"},
                                {f.EdtConta, "CON01"},
                                {f.EdtProfe, "PRO01"},
                                {f.EdtOpera, "OPE01"},
                                {f.EdtCosto1, "510"},
                                {f.EdtCosto2, "520"},
                                {f.EdtModa, "PR"},
                                {f.EdtDoctor, "DO"},
                                {f.EdtMaster, "MA"},
                                {f.EdtEspec, "ES"}})
        edit->SetText(codigo);
    f.RdGReporte->SetItemIndex(2);
}

void BM_ComparativoOkToPreparedPages(benchmark::State& state) {
    TFrmNmRuvex& f = *FrmNmRuvex;
    Entradas(f);
    // The preview opens on the prepared pages and closes at once.
    report::Report::setPreviewHook([](report::PreviewDialog&) {});
    const uint64_t antes = gServidor->RequestCount();
    for (auto _ : state)
        f.BitBtnAceptaClick(nullptr);
    report::Report::setPreviewHook({});
    state.counters["requests"] = benchmark::Counter(
        static_cast<double>(gServidor->RequestCount() - antes), benchmark::Counter::kAvgIterations);
    const report::PreparedReport& r = DtmNmRuvex->frxRptComparativo.prepared();
    state.counters["pages"] = r.pageCount();
    if (r.pageCount() == 0) state.SkipWithError("nothing prepared");
}
BENCHMARK(BM_ComparativoOkToPreparedPages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::printf("target: the comparison run, OK to prepared pages, under 0.5 s\n");
    const std::string path = DemoDb();
    ui::MessageRecorder mensajes;
    using namespace tarvelproc;
    gStProtocolo = "sqlite";
    gStAliasCnx = path;
    gStParUsu = "ADMIN";
    gStParEmp = "1";
    TApplication& a = Application();
    a.CreateForm(DtmNmRuvex);
    a.CreateForm(DtmGnLibre);
    a.CreateForm(FrmNmRuvex);
    gServidor = ConnectSession(gStProtocolo, gStAliasCnx, gStParSrv, gStParUsu, gStParPas);
    FrmNmRuvex->DCOMCnction.SetServer(gServidor);
    FrmNmRuvex->show();
    QApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto& m : mensajes.Messages())
        std::fprintf(stderr, "message: %s\n", m.text.c_str());
    a.Free(FrmNmRuvex);
    FrmNmRuvex = nullptr;
    a.Free(DtmGnLibre);
    DtmGnLibre = nullptr;
    a.Free(DtmNmRuvex);
    DtmNmRuvex = nullptr;
    gServidor.reset();
    std::filesystem::remove(path);
    return mensajes.Messages().empty() ? 0 : 1;
}
