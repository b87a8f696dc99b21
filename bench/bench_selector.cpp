// A code typed into a selector of the survey window: a text that changes
// costs one application-server request, an unchanged one none. The figure
// "requests" is the number of requests per typed change.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_ventana.h"
#include "common/UGnLibre.h"
#include "platform/appserver/appserver.h"
#include "platform/tarvelctl/Xscmcod.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "platform/tarvelproc/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"
#include "tests/support/schemadb.h"

namespace {

// The window's server, kept here to count its requests (the window reaches it
// through the remote interface only).
std::shared_ptr<appserver::AppServer> gServidor;

uint64_t Peticiones() {
    return gServidor->RequestCount();
}

void Contar(benchmark::State& state, uint64_t antes) {
    state.counters["requests"] = benchmark::Counter(static_cast<double>(Peticiones() - antes),
                                                    benchmark::Counter::kAvgIterations);
}

// Two codes of the catalogue in turn: every keystroke changes the text.
void BM_TypedCodeThatChanges(benchmark::State& state) {
    ui::TEdit* e = FrmNmRuvex->EdtSalI;
    const QString codigos[2] = {"7", "2"};
    int i = 0;
    const uint64_t antes = Peticiones();
    for (auto _ : state) {
        e->userSetText(codigos[i]);
        i ^= 1;
    }
    Contar(state, antes);
}
BENCHMARK(BM_TypedCodeThatChanges)->Unit(benchmark::kMicrosecond);

// The text already shown: no change event, no lookup.
void BM_TypedCodeUnchanged(benchmark::State& state) {
    ui::TEdit* e = FrmNmRuvex->EdtPresS;
    e->userSetText("7");
    const uint64_t antes = Peticiones();
    for (auto _ : state)
        e->userSetText("7");
    Contar(state, antes);
}
BENCHMARK(BM_TypedCodeUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    testing_support::SchemaDb db({
        "INSERT INTO gn_empre (cod_empr, nom_empr) VALUES (1, 'Manufacturas Andinas')",
        "INSERT INTO gn_progr (COD_PROG, RUT_PROG) VALUES ('XNmTprot', '/opt/tarvel/XNmTprot')",
        "INSERT INTO nm_tprot (cod_empr, cod_prot, nom_prot) VALUES (1, 7, 'Horas'), "
        "(1, 2, 'Salario integral')",
    });
    ui::MessageRecorder mensajes;
    gServidor = bench_support::CrearVentana(db.path());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto& m : mensajes.Messages())
        std::fprintf(stderr, "message: %s\n", m.text.c_str());
    bench_support::LiberarVentana();
    gServidor.reset();
    return mensajes.Messages().empty() ? 0 : 1;
}
