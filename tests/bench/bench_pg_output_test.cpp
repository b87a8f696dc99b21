// bench-pg prints the ratio of the two round trips from the medians with
// every choice of repetitions and reporting, and honours the colour flag.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/paths.h"
#include "tests/support/pg_env.h"

namespace {

// Runs the command through the shell with stderr folded into stdout and returns all it printed. A
// popen that fails gives an empty text, and the exit status is not passed on, so the tests judge a
// run by its text.
std::string Output(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    pclose(p);
    return out;
}

// The flags go last; empty flags leave just a trailing blank, which the shell drops.
std::string Bench(const std::string& flags) {
    return testing_support::BinDir() + "/bench-pg --benchmark_min_time=0.01 " + flags;
}

// The real time of each reported row, by its name ("BM_.../sqlite_median").
std::map<std::string, std::string> Rows(const std::string& out) {
    std::map<std::string, std::string> rows;
    // The first number after the name is the real time: "BM_ProviderRoundTrip/sqlite_median  12.3
    // us ..." gives that name and "12.3". Repetitions share one name, so the last of them stays in
    // the map, while a median row has a name of its own.
    static const std::regex row(R"((BM_\S+)\s+([0-9.]+) us\s)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), row); it != std::sregex_iterator();
         ++it)
        rows[(*it)[1]] = (*it)[2];
    return rows;
}

} // namespace

TEST(BenchPg, RatioLineFromTheMediansWithEveryReporting) {
    // A run without repetitions prints no median rows, so there the plain rows hold the times to
    // compare.
    struct {
        std::string flags;
        std::string suffix; // the rows whose times the ratio must use
    } cases[] = {
        {"", ""},
        {"--benchmark_repetitions=3", "_median"},
        {"--benchmark_repetitions=3 --benchmark_report_aggregates_only=true", "_median"},
        {"--benchmark_repetitions=4 --benchmark_display_aggregates_only=true", "_median"},
    };
    // Group 1 is the PostgreSQL time and group 2 the SQLite one; the ratio itself is matched for
    // its form alone.
    static const std::regex ratio(
        R"(provider round trip, PostgreSQL over loopback / SQLite, medians: [0-9.]+x \(([0-9.]+) us / ([0-9.]+) us\))");
    for (const auto& c : cases) {
        const std::string out = Output(Bench(c.flags));
        // With no server there is no ratio to compare, but each choice of flags must still say
        // why.
        if (!testing_support::PgConfigured()) {
            EXPECT_NE(out.find("PostgreSQL: no server configured (TARVEL_PG_HOST); its round "
                               "trip was not measured"),
                      std::string::npos)
                << c.flags << "\n"
                << out;
            continue;
        }
        std::smatch m;
        ASSERT_TRUE(std::regex_search(out, m, ratio)) << c.flags << "\n" << out;
        const auto rows = Rows(out);
        const auto pg = rows.find("BM_ProviderRoundTrip/postgresql" + c.suffix);
        const auto lite = rows.find("BM_ProviderRoundTrip/sqlite" + c.suffix);
        ASSERT_NE(pg, rows.end()) << c.flags << "\n" << out;
        ASSERT_NE(lite, rows.end()) << c.flags << "\n" << out;
        // Printed with one decimal here and three digits there: compare as numbers.
        EXPECT_NEAR(std::stod(m[1]), std::stod(pg->second), 0.051 + std::stod(pg->second) * 0.01)
            << c.flags << "\n"
            << out;
        // One decimal is off by up to 0.05, and three digits by up to half a percent: 123.5 here
        // against 123 there differ by 0.5, within 0.051 + 1.23.
        EXPECT_NEAR(std::stod(m[2]), std::stod(lite->second),
                    0.051 + std::stod(lite->second) * 0.01)
            << c.flags << "\n"
            << out;
    }
}

TEST(BenchPg, ColourFlagIsHonouredOnATerminal) {
    // "command -v" prints nothing when the program is not found.
    if (Output("command -v script").empty()) GTEST_SKIP() << "no script(1) to give a terminal";
    // script(1) gives the program a terminal, where "auto" would colour.
    auto onTerminal = [](const std::string& flags) {
        // The single quotes hand the whole benchmark command to -c as one argument, and /dev/null
        // takes the transcript that script would otherwise leave in a file.
        return Output("TERM=xterm script -qec '" + Bench(flags) + "' /dev/null");
    };
    for (const auto& [flags, coloured] : std::vector<std::pair<std::string, bool>>{
             {"--benchmark_color=false", false},
             {"--benchmark_color=no", false},
             {"--benchmark_color=true", true},
             {"", true},
         }) {
        const std::string out = onTerminal(flags);
        // Shows that the benchmark really ran; otherwise an empty output would pass as one without
        // colour.
        EXPECT_NE(out.find("BM_ProviderRoundTrip/sqlite"), std::string::npos) << flags << out;
        // ESC [ opens the terminal's colour sequences.
        EXPECT_EQ(out.find("\x1b[") != std::string::npos, coloured) << flags;
    }
}
