tarvel_bench(xls-export SOURCES bench_xls_export.cpp LIBS tarvel_xls)
