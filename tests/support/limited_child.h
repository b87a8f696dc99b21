#pragma once
// Runs part of a test in a child process under an address-space limit and a time limit, so
// that an input which once read without end, blocked or asked for gigabytes ends the child
// (and fails the test) instead of the machine or the test run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// The sanitizers reserve terabytes of address space for their shadow memory, so under them the
// child runs without the limit (the time limit still holds).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif
#else
constexpr bool kAddressSpaceLimited = true;
#endif

constexpr size_t kChildAddressSpace = size_t(256) << 20;
// A refusal comes before anything is read: within a second (the sanitizers slow a program's
// start, so there it gets a few).
constexpr double kRefusalSeconds = kAddressSpaceLimited ? 1.0 : 5.0;

struct LimitedRun {
    bool finished = false; // ended by itself before the time limit
    int exitCode = -1;     // -1: killed by a signal (a crash, the time limit)
    std::string output;    // what the child wrote (its message; a program's standard error)
    double seconds = 0;    // from the start to its end
};

namespace detail {

inline void LimitAddressSpace() {
    if (!kAddressSpaceLimited) return;
    rlimit lim{kChildAddressSpace, kChildAddressSpace};
    setrlimit(RLIMIT_AS, &lim);
}

// Forks; the child runs `child(writeFd)` and exits with what it returns. The parent reads the
// child's output until it ends or `killAfter` seconds pass.
inline LimitedRun Run(const std::function<int(int)>& child, double killAfter) {
    LimitedRun r;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return r;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The child never outlives the test, nor goes back into it: whatever escapes the body
        // (std::bad_alloc under the limit) ends the child with a code of its own.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(fds[0]);
        LimitAddressSpace();
        int code = 125;
        try {
            code = child(fds[1]);
        } catch (...) {
        }
        _exit(code);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return r;
    }
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    bool killed = false;
    for (;;) {
        const double left = killAfter - elapsed();
        if (left <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        r.output.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.seconds = elapsed();
    r.finished = !killed;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace detail

// `body` runs in the child; what it returns is the child's output (exit code 0). An exception
// it lets escape ends the child with exit code 125, a crash with -1, both without output.
inline LimitedRun RunLimited(const std::function<std::string()>& body, double killAfter = 10) {
    return detail::Run(
        [&](int fd) {
            const std::string out = body();
            size_t at = 0;
            while (at < out.size()) {
                const ssize_t n = ::write(fd, out.data() + at, out.size() - at);
                if (n <= 0) break;
                at += static_cast<size_t>(n);
            }
            return 0;
        },
        killAfter);
}

// Runs a program with `args` (args[0] the program) and `env` added to the environment; its
// standard error is the output.
inline LimitedRun RunProgramLimited(const std::vector<std::string>& args,
                                    const std::vector<std::pair<std::string, std::string>>& env,
                                    double killAfter = 10) {
    return detail::Run(
        [&](int fd) {
            for (const auto& [k, v] : env)
                setenv(k.c_str(), v.c_str(), 1);
            dup2(fd, STDERR_FILENO);
            const int null = ::open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            std::vector<char*> argv;
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            return 127;
        },
        killAfter);
}

} // namespace testing_support
