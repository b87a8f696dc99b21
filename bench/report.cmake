tarvel_bench(report SOURCES bench_report.cpp LIBS tarvel_report)
