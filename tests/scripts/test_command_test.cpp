// ./test runs on a tree of its own: a copy of the command and its build
// script over a one-file project, so that a failed build costs a second.
// The build's progress and a compiler error must reach the terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/paths.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A tree with ./test and scripts/build.sh of the real one, and a project whose
// only source holds `body`. The package check is left out: it runs apt-get
// for what is missing, which is not the test's business.
fs::path Tree(const std::string& tag, const std::string& body) {
    std::string t = (fs::temp_directory_path() / ("tarvel-test-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(t.data())) return {};
    const fs::path dir = t;
    const fs::path src = testing_support::SourceDir();
    fs::create_directories(dir / "scripts");
    fs::copy_file(src / "test", dir / "test");
    fs::copy_file(src / "scripts/build.sh", dir / "scripts/build.sh");
    Write(dir / "scripts/deps.sh", "#!/usr/bin/env bash\nexit 0\n");
    fs::permissions(dir / "scripts/deps.sh", fs::perms::owner_all, fs::perm_options::add);
    Write(dir / "CMakeLists.txt", "cmake_minimum_required(VERSION 3.16)\n"
                                  "project(planted CXX)\n"
                                  "enable_testing()\n"
                                  "add_executable(planted planted.cpp)\n"
                                  "add_test(NAME planted COMMAND planted)\n");
    Write(dir / "planted.cpp", body);
    return dir;
}

struct Outcome {
    int status = -1;
    std::string output; // standard output and error, as the terminal shows them
};

Outcome RunTestCommand(const fs::path& dir, const std::string& config) {
    Outcome r;
    const std::string cmd =
        "cd '" + dir.string() + "' && TARVEL_CONFIG=" + config + " bash ./test </dev/null 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(TestCommand, ShowsTheBuildAndEveryCompileError) {
    struct {
        std::string config;
        std::string body;
        bool builds;
    } cases[] = {
        // The compiler's message names the file and the line; the tests never run.
        {"normal", "int main() { return planted_undeclared_name; }\n", false},
        {"asan", "int main() { return planted_undeclared_name; }\n", false},
        // A tree that builds shows its progress, then runs its tests from the
        // configuration's folder.
        {"normal", "int main() { return 0; }\n", true},
    };
    for (const auto& c : cases) {
        const fs::path dir = Tree(c.config, c.body);
        ASSERT_FALSE(dir.empty());
        const Outcome r = RunTestCommand(dir, c.config);
        const std::string what = c.config + (c.builds ? " building" : " broken") + ":\n" + r.output;
        EXPECT_NE(r.output.find("Building CXX object"), std::string::npos) << what;
        if (c.builds) {
            EXPECT_EQ(r.status, 0) << what;
            EXPECT_NE(r.output.find("100% tests passed"), std::string::npos) << what;
        } else {
            EXPECT_NE(r.status, 0) << what;
            EXPECT_NE(r.output.find("planted.cpp:1:"), std::string::npos) << what;
            EXPECT_NE(r.output.find("planted_undeclared_name"), std::string::npos) << what;
            EXPECT_NE(r.output.find("error"), std::string::npos) << what;
            EXPECT_EQ(r.output.find("tests passed"), std::string::npos) << what;
        }
        fs::remove_all(dir);
    }
}

} // namespace
