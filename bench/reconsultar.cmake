tarvel_bench(reconsultar SOURCES bench_reconsultar.cpp LIBS tarvel_common)
