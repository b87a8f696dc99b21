tarvel_bench(demo-db SOURCES bench_demo_db.cpp LIBS tarvel_db)
