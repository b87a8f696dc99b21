# The OK button of each report kind on a 1,000-employee demo company, with
# the server requests and pages of one run. Targets: the monthly sample within
# 100 ms, the annual survey (its full one-page form, some 200 requests) and the
# two-year comparison within 0.5 s each.
tarvel_bench(informes SOURCES bench_informes.cpp
    LIBS tarvel_survey_form tarvel_db SQLite::SQLite3 Qt6::Widgets)
