# Every statement of the survey's figures, counts and lists on the demo company,
# with its median and plan, on SQLite and (when configured) PostgreSQL.
# Targets: each statement <= 5 ms on SQLite at 1,000 employees, PostgreSQL
# within 3x of that, the annual survey's callback pass <= 150 ms.
tarvel_bench(figure-queries SOURCES bench_figure_queries.cpp LIBS tarvel_survey_form)
target_compile_definitions(bench-figure-queries PRIVATE
    DEMO_DB_PROGRAM="$<TARGET_FILE:tarvel-demo-db>")
add_dependencies(bench-figure-queries tarvel-demo-db)
