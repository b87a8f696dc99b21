# From the load export to the survey window's handle, through dlopen as the
# host does it. Target: under 300 ms.
tarvel_bench(module-load SOURCES bench_module_load.cpp ${CMAKE_SOURCE_DIR}/host/module.cpp
    LIBS tarvel_hostscript tarvel_rtl Qt6::Widgets SQLite::SQLite3 ${CMAKE_DL_LIBS})
target_compile_definitions(bench-module-load PRIVATE MODULE_FILE="$<TARGET_FILE:XNmRuvex>")
add_dependencies(bench-module-load XNmRuvex)
