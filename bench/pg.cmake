tarvel_bench(pg SOURCES bench_pg.cpp LIBS tarvel_data tarvel_appserver)
