# The two-year comparison run on the demo company: OK button to prepared
# pages, with the application-server requests of one run.
tarvel_bench(comparativo SOURCES bench_comparativo.cpp LIBS tarvel_survey_form tarvel_db)
