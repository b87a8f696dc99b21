tarvel_bench(log SOURCES bench_log.cpp LIBS tarvel_common tarvel_db)
