if(TARGET tarvel_xls)
  tarvel_bench(xls-export SOURCES bench_xls_export.cpp LIBS tarvel_xls)
endif()
