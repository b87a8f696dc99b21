// One run of each report kind through the survey window's OK button, on the
// demo company with 1,000 employees and three years of payroll: from the
// click to the prepared pages, the preview handed over instead of shown.
// Beside the time, the application-server requests of one run, and the
// engine's preparation alone for comparison.
#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "bench/bench_ventana.h"
#include "bench/demo_database.h"
#include "platform/appserver/appserver.h"
#include "platform/report/preview_dialog.h"
#include "platform/report/report.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/ui/combobox.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/radiogroup.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"

namespace {

// Builds one demo company and one survey window, then times two things for each of the three
// report kinds: the whole run behind the OK button and the report's own preparation. Crear fills
// the single Entorno before the benchmarks start, and both of them reach it through gEntorno, so
// they share the window, the server and the message recorder. An index from 0 to 2 picks the kind
// in the radio group, in kNombres and in Reportes, so those three orders must stay equal.
struct Entorno {
    QTemporaryDir dir;
    std::string db;
    std::shared_ptr<appserver::AppServer> servidor;
    std::unique_ptr<ui::MessageRecorder> mensajes;
    TFrmNmRuvex* f = nullptr;
};
Entorno* gEntorno = nullptr;

std::string Generar(const QTemporaryDir& dir) {
    const std::string path = dir.filePath("demo.db").toStdString();
    db::DemoOptions o;
    // Only the company size is set here; the year and month that Crear types must fall within the
    // payroll the other defaults generate.
    o.employees = 1000;
    bench_support::WriteDemoDatabase(path, o);
    return path;
}

// The window as the module creates it, filled with db/README.md's codes.
void Crear(Entorno& e) {
    e.db = Generar(e.dir);
    tarvelproc::ResetSessionGlobals();
    // The recorder exists before the window does, so messages raised while the window is being
    // created are recorded too.
    e.mensajes = std::make_unique<ui::MessageRecorder>(ui::mrOk);
    e.servidor = bench_support::CrearVentana(e.db);
    e.f = FrmNmRuvex;
    TFrmNmRuvex& f = *e.f;
    f.EdtAnoP->SetText("2025");
    f.CmbBoxMes->SetText("6");
    f.EdtEmail->SetText("dane@manufacturas.example");
    f.EdtAnoIniciaO->SetText("1987");
    const std::pair<ui::TEdit*, const char*> codigos[] = {
        {f.EdtDirec, "DIR01"}, {f.EdtAdmon, "ADM01"},  {f.EdtMcdo, "MCD01"},
        {f.EdtConta, "CON01"}, {f.EdtProfe, "PRO01"},  {f.EdtOpera, "OPE01"},
        {f.EdtSalI, "9"},      {f.EdSueySal, "1"},     {f.EdtPresS, "3"},
        {f.EdtSuelTmp, "4"},   {f.EdtVlrSena, "5"},    {f.EdtOtroGto, "6"},
        {f.EdtHrOrdi, "7"},    {f.EdtHrExtra, "8"},    {f.EdtCosto1, "510"},
        {f.EdtCosto2, "520"},  {f.EdtModa, "PR"},      {f.EdtDoctor, "DO"},
        {f.EdtMaster, "MA"},   {f.EdtEspec, "ES"},     {f.EdtAdmonP, "4"},
        {f.EdtProduP, "12"},   {f.EdtAdmonVl, "5200"}, {f.EdtProduVl, "14800"}};
    for (const auto& [edit, texto] : codigos)
        edit->SetText(texto);
    // The empty hook takes the place of the preview for all three reports and stays set until main
    // clears it after the last benchmark.
    report::Report::setPreviewHook([](report::PreviewDialog&) {});
}

const char* const kNombres[] = {"encuesta", "muestra", "comparativo"};

// The report of each kind, in the order of the report choice.
std::array<report::Report*, 3> Reportes() {
    // These point into the data module, so they hold only between Crear and LiberarVentana.
    return {&DtmNmRuvex->frxReportEncuesta, &DtmNmRuvex->frxRptPersonal,
            &DtmNmRuvex->frxRptComparativo};
}

void BM_Aceptar(benchmark::State& state) {
    Entorno& e = *gEntorno;
    const int k = static_cast<int>(state.range(0));
    e.f->RdGReporte->Button(k)->click();
    // The recorder keeps the messages of earlier runs, so only growth beyond this count marks the
    // current run as failed. It is read after the kind is chosen, which leaves out anything that
    // choice may raise.
    const size_t mensajes = e.mensajes->Messages().size();
    const uint64_t antes = e.servidor->RequestCount();
    for (auto _ : state)
        e.f->BitBtnAcepta->click();
    if (e.mensajes->Messages().size() != mensajes) {
        state.SkipWithError(e.mensajes->Messages().back().text.c_str());
        return;
    }
    state.SetLabel(kNombres[k]);
    // The difference covers all iterations and kAvgIterations divides it by their number: 600
    // requests over 3 iterations are reported as 200.
    state.counters["requests"] =
        benchmark::Counter(static_cast<double>(e.servidor->RequestCount() - antes),
                           benchmark::Counter::kAvgIterations);
    state.counters["pages"] = Reportes()[k]->prepared().pageCount();
}
BENCHMARK(BM_Aceptar)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// The preparation alone, after a run has set the windows and the datasets.
void BM_Preparar(benchmark::State& state) {
    Entorno& e = *gEntorno;
    const int k = static_cast<int>(state.range(0));
    e.f->RdGReporte->Button(k)->click();
    // This full run stays outside the timed loop, and the request count is read after it, so
    // neither figure includes it.
    e.f->BitBtnAcepta->click();
    const uint64_t antes = e.servidor->RequestCount();
    for (auto _ : state)
        Reportes()[k]->prepareReport();
    state.SetLabel(kNombres[k]);
    state.counters["requests"] =
        benchmark::Counter(static_cast<double>(e.servidor->RequestCount() - antes),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Preparar)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The platform has to be chosen before QApplication is constructed, because Qt loads its
    // platform plugin there; a value already set is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Entorno e;
    Crear(e);
    gEntorno = &e;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory: %.1f MB\n", bench_support::PeakRssMb());
    report::Report::setPreviewHook({});
    // The window goes while the Entorno still holds the server, the recorder and the directory
    // with the database file; those are destroyed when main returns.
    bench_support::LiberarVentana();
    return 0;
}
