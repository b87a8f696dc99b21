tarvel_bench(report-xls SOURCES bench_report_xls.cpp LIBS tarvel_report)
