#pragma once
// What the benchmarks share: the peak memory figure and a main that runs the
// benchmarks inside a Qt GUI application (offscreen unless told otherwise).
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace bench_support {

inline double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

inline int RunInGuiApplication(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
