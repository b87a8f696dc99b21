# Typing into a code selector of the survey window: application-server
# requests per typed change (one when the text changes, none otherwise).
tarvel_bench(selector SOURCES bench_selector.cpp LIBS tarvel_survey_form tarvel_db)
