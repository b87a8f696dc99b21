# From the load export to the survey window's handle, through dlopen as the
# host does it. Target: under 300 ms.
tarvel_bench(module-load SOURCES bench_module_load.cpp
    LIBS tarvel_host_core SQLite::SQLite3)
target_compile_definitions(bench-module-load PRIVATE MODULE_FILE="$<TARGET_FILE:XNmRuvex>")
add_dependencies(bench-module-load XNmRuvex)
