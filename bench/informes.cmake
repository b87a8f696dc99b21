# The OK button of each report kind on a 1,000-employee demo company, with
# the server requests and pages of one run. Targets: the monthly sample within
# 100 ms, the two-year comparison within 0.5 s.
tarvel_bench(informes SOURCES bench_informes.cpp
    LIBS tarvel_survey_form tarvel_db SQLite::SQLite3 Qt6::Widgets)
