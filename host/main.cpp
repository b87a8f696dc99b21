// tarvel-host: the suite's host application. Loads the module file, calls
// its load export with the session from the command line, shows the window
// it returns inside its own frame, forwards the frame's resizes and unloads
// the module at exit. With --script it plays a script of user actions.
#include <QApplication>
#include <QComboBox>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "host/module.h"
#include "host/runner.h"
#include "host/script.h"
#include "platform/rtl/bstr.h"
#include "platform/rtl/format.h"
#include "platform/rtl/regularfile.h"
#include "platform/rtl/strutils.h"

namespace {

struct Options {
    std::string module;
    std::string protocol = "sqlite";
    std::string alias;
    std::string server;
    std::string user = "ADMIN";
    std::string company;
    std::string params;
    std::string clientVersion = "1.0";
    std::string clientDate;
    std::string script;
    int width = 750;
    int height = 594;
};

const char* kUsage =
    "usage: tarvel-host --alias DATABASE [--protocol sqlite|postgresql] [--module FILE]\n"
    "                   [--server NAME] [--user CODE] [--company CODE] [--params TEXT]\n"
    "                   [--client-version V] [--client-date D] [--size WIDTHxHEIGHT]\n"
    "                   [--script FILE]\n"
    "The password comes from the environment variable TARVEL_PASSWORD, or is asked for\n"
    "on the terminal; it is never taken from the command line.\n";

// Every line the host writes hides the password of an alias written as a connection URI.
int Fail(const std::string& message) {
    std::fprintf(stderr, "tarvel-host: %s\n", rtl::HidePasswords(message).c_str());
    return 1;
}

std::string DefaultModule(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = argv0;
    return (exe.parent_path() / "XNmRuvex.vdxl").string();
}

// "WIDTHxHEIGHT", each side a whole number in the window's range.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto side = [](const std::string& t, int& out) {
        if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const int v = std::stoi(t);
        if (!host::WindowSideInRange(v)) return false;
        out = v;
        return true;
    };
    int w = 0, h = 0;
    if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

// Returns an error text, or nothing when the options are complete.
std::optional<std::string> ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (a == "--password" || a.rfind("--password=", 0) == 0)
            return std::string(
                "passwords are not taken from the command line; set TARVEL_PASSWORD");
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string size;
        bool ok = true;
        if (a == "--module")
            ok = value(o.module);
        else if (a == "--protocol")
            ok = value(o.protocol);
        else if (a == "--alias")
            ok = value(o.alias);
        else if (a == "--server")
            ok = value(o.server);
        else if (a == "--user")
            ok = value(o.user);
        else if (a == "--company")
            ok = value(o.company);
        else if (a == "--params")
            ok = value(o.params);
        else if (a == "--client-version")
            ok = value(o.clientVersion);
        else if (a == "--client-date")
            ok = value(o.clientDate);
        else if (a == "--script")
            ok = value(o.script);
        else if (a == "--size") {
            ok = value(size);
            if (ok && !ParseSize(size, o.width, o.height))
                return "--size takes WIDTHxHEIGHT, each from " +
                       std::to_string(host::kMinWindowSide) + " to " +
                       std::to_string(host::kMaxWindowSide) + ", got " + host::Shown(size);
        } else
            return "unknown option " + host::Shown(a) + " (see --help)";
        if (!ok) return "option " + a + " needs a value";
    }
    if (o.alias.empty()) return std::string("--alias is required (the payroll database)");
    return std::nullopt;
}

// The password leaves the environment once read, so that no program the module starts (a help
// program from a label) inherits it.
std::string ReadPassword() {
    if (const char* p = std::getenv("TARVEL_PASSWORD")) {
        std::string pw = p;
        unsetenv("TARVEL_PASSWORD");
        return pw;
    }
    if (!isatty(STDIN_FILENO)) return {};
    std::fprintf(stderr, "Password: ");
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::string pw;
    std::getline(std::cin, pw);
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::fprintf(stderr, "\n");
    return pw;
}

// The host's frame: the module's window lives inside it and follows its size.
// The module's window closing (its cancel button) closes the host's frame,
// which ends the host as closing the frame itself does.
class CloseFollower : public QObject {
public:
    explicit CloseFollower(QWidget* frame) : frame_(frame) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Close) {
            if (runner_) runner_->WindowClosed();
            QTimer::singleShot(0, frame_, &QWidget::close);
        }
        return QObject::eventFilter(o, e);
    }
    host::Runner* runner_ = nullptr;

private:
    QWidget* frame_;
};

class Frame : public QWidget {
public:
    explicit Frame(const host::ModuleExports& x) : x_(x) {
        setObjectName("TarvelHost");
        setWindowTitle("Tarvel");
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (forward_) x_.CambiarTamano(e->size().width(), e->size().height());
    }

public:
    bool forward_ = false;

private:
    const host::ModuleExports& x_;
};

// Two notices of Qt that every headless run prints and that say nothing
// about the run: the offscreen platform cannot re-parent the module's
// native window (Qt re-parents it as a widget regardless), and the runtime
// folder is not set in containers. Everything else goes through.
QtMessageHandler gDefaultHandler = nullptr;
void FilterQtMessages(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
    if (msg == "This plugin does not support setParent!" ||
        msg.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set"))
        return;
    if (gDefaultHandler) gDefaultHandler(type, ctx, msg);
}

// The company the window's selector shows ("1 - NAME"), and a word when it
// is not the one asked for or none was asked for. The asked text is compared
// by its number, as the module reads it (" 2" and "02" are company 2).
std::string ChosenCompany(const QWidget* window, const std::string& asked) {
    const auto* selector = window->findChild<const QComboBox*>("cmbEmpresa");
    const std::string shown = selector ? selector->currentText().toStdString() : std::string();
    if (shown.empty()) return asked.empty() ? "none (the database lists no company)" : asked;
    if (asked.empty()) return shown + " (the first listed: no --company given)";
    int32_t wanted = 0, opened = 0;
    if (!rtl::TryStrToIntDecimal(asked, wanted) ||
        !rtl::TryStrToIntDecimal(shown.substr(0, shown.find(" - ")), opened) || wanted != opened)
        return shown + " (the first listed: company " + host::Shown(asked) + " is not in the list)";
    return shown;
}

} // namespace

int main(int argc, char** argv) {
    gDefaultHandler = qInstallMessageHandler(FilterQtMessages);
    Options o;
    if (auto err = ParseArgs(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return Fail(*err);
    }
    if (o.module.empty()) o.module = DefaultModule(argv[0]);

    std::vector<host::Step> steps;
    if (!o.script.empty()) {
        // A script is a few hundred lines; a FIFO or a device would block or read without end.
        constexpr size_t kMaxScript = 1024 * 1024;
        const rtl::RegularFileRead text = rtl::ReadRegularFile(o.script, kMaxScript);
        if (!text.ok())
            return Fail("cannot read script " + host::Shown(o.script) + ": " +
                        text.reason(kMaxScript));
        host::ScriptError se;
        bool ok = false;
        steps = host::ParseScript(text.bytes, se, ok);
        if (!ok)
            return Fail("script " + host::Shown(o.script) + " line " + std::to_string(se.line) +
                        ": " + se.message);
    }

    QApplication app(argc, argv);
    host::Module module;
    std::string error;
    if (!module.Open(o.module, error)) return Fail(error);
    // The module's Qt objects are gone after unload, but Qt may still hold
    // its metadata until the application ends.
    module.KeepLoaded();
    const host::ModuleExports& x = module.Exports();

    const std::string password = ReadPassword();

    auto w = [](const std::string& s) { return rtl::Utf8ToUtf16(s); };
    const std::u16string protocol = w(o.protocol), alias = w(o.alias), server = w(o.server),
                         user = w(o.user), pass = w(password), company = w(o.company),
                         params = w(o.params), version = w(o.clientVersion + ";" + o.clientDate);
    // The session as started; the company is the one the window chooses, so
    // the line comes once the window shows, or with the reason it did not.
    auto printSession = [&](const std::string& company) {
        std::printf("session: protocol %s, alias %s, user %s, company %s\n", o.protocol.c_str(),
                    host::Shown(rtl::HidePasswords(o.alias)).c_str(), o.user.c_str(),
                    company.c_str());
        std::fflush(stdout);
    };
    const std::string notChosen = "none chosen (the module did not load)";
    uintptr_t handle = 0;
    try {
        handle = x.XVeLoadDllW(0, protocol.c_str(), alias.c_str(), server.c_str(), user.c_str(),
                               pass.c_str(), company.c_str(), params.c_str(), version.c_str());
    } catch (const std::exception& e) {
        printSession(notChosen);
        return Fail("loading the module failed: " + host::Shown(rtl::HidePasswords(e.what())));
    } catch (...) {
        printSession(notChosen);
        return Fail("loading the module failed with an unknown error");
    }
    QWidget* window = handle ? QWidget::find(static_cast<WId>(handle)) : nullptr;
    if (!window) {
        x.XVeUnLoadDll();
        printSession(notChosen);
        return Fail("the module returned no window");
    }

    int code = 0;
    {
        Frame frame(x);
        auto* layout = new QVBoxLayout(&frame);
        layout->setContentsMargins(0, 0, 0, 0);
        window->setParent(&frame);
        layout->addWidget(window);
        CloseFollower follower(&frame);
        window->installEventFilter(&follower);
        frame.resize(o.width, o.height);
        frame.forward_ = true;
        frame.show();
        x.CambiarTamano(frame.width(), frame.height());
        // The window chooses its company as it first shows.
        printSession(ChosenCompany(window, o.company));

        std::unique_ptr<host::Runner> runner;
        if (!o.script.empty()) {
            runner = std::make_unique<host::Runner>(
                std::move(steps), &frame, [&frame](int wd, int ht) { frame.resize(wd, ht); });
            follower.runner_ = runner.get();
            runner->Start();
        }
        code = app.exec();
        follower.runner_ = nullptr;
        if (runner && !runner->Done()) {
            std::fprintf(stderr,
                         "tarvel-host: the window closed before the script ended (after step "
                         "%zu of %zu)\n",
                         runner->Started(), runner->Count());
            code = 1;
        }
        // The module's window goes back to the module before the frame goes.
        if (QWidget::find(static_cast<WId>(handle)) == window) {
            window->removeEventFilter(&follower);
            layout->removeWidget(window);
            window->setParent(nullptr);
        }
        x.XVeUnLoadDll();
    }
    return code;
}
