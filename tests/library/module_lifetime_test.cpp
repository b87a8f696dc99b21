// The module's lifetime under a host of the test's own: the module file opened with dlopen and
// its exports called as the plain C functions they are, with nothing of the module linked in,
// the way another Qt host would. The host unloads the module from a timer while one of the
// module's modal windows runs its loop (the lookup dialog, the report preview, an error
// message), and frees a frame it re-parented the window into before unloading. Each unload
// returns normally and leaves no widget and no child of the application; the module loads
// again afterwards.
// Run in the sanitizer configuration as well: a freed object touched is a report there.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/paths.h"

namespace {

using WideText = const char16_t*;

// The exports this host calls, found by name.
struct Exports {
    uintptr_t (*XVeLoadDllW)(intptr_t, WideText, WideText, WideText, WideText, WideText, WideText,
                             WideText, WideText) = nullptr;
    void (*XVeUnLoadDll)() = nullptr;
    void (*CambiarTamano)(int32_t, int32_t) = nullptr;
};

// The file stays mapped for the whole program, as the exports' comments ask of a host.
bool OpenModule(Exports& x, std::string& error) {
    const std::string path = testing_support::BinDir() + "/XNmRuvex.vdxl";
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        error = e ? e : "dlopen failed";
        return false;
    }
    x.XVeLoadDllW = reinterpret_cast<decltype(x.XVeLoadDllW)>(dlsym(h, "XVeLoadDllW"));
    x.XVeUnLoadDll = reinterpret_cast<decltype(x.XVeUnLoadDll)>(dlsym(h, "XVeUnLoadDll"));
    x.CambiarTamano = reinterpret_cast<decltype(x.CambiarTamano)>(dlsym(h, "CambiarTamano"));
    if (!x.XVeLoadDllW || !x.XVeUnLoadDll || !x.CambiarTamano) {
        error = "an export is missing";
        return false;
    }
    return true;
}

// Lets the event loop run what the module left for it (its deferred frees, Qt's deferred
// deletions).
void Drain() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Calls `act` from a timer once the modal window named `name` is open, as a host does from an
// event of its own handled inside the module's modal loop. Another modal window (an error
// message) or 20 s without the window end the loop instead, and say so in `trouble`.
class WhenModalOpens {
public:
    WhenModalOpens(QString name, std::function<void()> act)
        : name_(std::move(name)), act_(std::move(act)) {
        clock_.start();
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    bool acted = false;
    bool closedByUnload = false;
    QString trouble;

private:
    void Poll() {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == name_ && modal->isVisible()) {
            timer_.stop();
            acted = true;
            act_();
            closedByUnload = !modal || !modal->isVisible();
            return;
        }
        if (modal && modal->objectName() != name_) {
            trouble = "another modal window opened: " + modal->objectName() + " " +
                      modal->windowTitle() + " " + modal->property("text").toString();
        } else if (clock_.elapsed() > 20000) {
            trouble = name_ + " did not open";
        } else {
            return;
        }
        timer_.stop();
        if (modal) modal->close();
    }

    QString name_;
    std::function<void()> act_;
    QTimer timer_;
    QElapsedTimer clock_;
};

class ModuleLifetimeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        QProcess gen;
        gen.start(QString::fromStdString(testing_support::BinDir() + "/tarvel-demo-db"),
                  {"--seed", "1", "--employees", "38", "--out", dir_->filePath("demo.db")});
        if (!gen.waitForFinished(60000) || gen.exitCode() != 0)
            setupError_ = "tarvel-demo-db: " + gen.readAllStandardError().toStdString();
        else if (!OpenModule(x_, setupError_))
            setupError_ = "cannot open the module: " + setupError_;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(setupError_, "");
        Drain();
        widgetsBefore_ = QApplication::allWidgets().size();
        childrenBefore_ = Children();
    }

    // The application's children by class, without the two that Qt itself makes on the first
    // input event and keeps (the gesture manager, the pointing device).
    static QStringList Children() {
        QStringList r;
        for (const QObject* o : qApp->children()) {
            const QString c = o->metaObject()->className();
            if (c != "QGestureManager" && c != "QPointingDevice") r << c + " " + o->objectName();
        }
        return r;
    }

    QWidget* Load() {
        auto w = [](const QString& s) { return s.toStdU16String(); };
        const std::u16string protocol = w("sqlite"), alias = w(dir_->filePath("demo.db")),
                             none = w(""), user = w("ADMIN"), company = w("1"), version = w("1.0;");
        const uintptr_t handle =
            x_.XVeLoadDllW(0, protocol.c_str(), alias.c_str(), none.c_str(), user.c_str(),
                           none.c_str(), company.c_str(), none.c_str(), version.c_str());
        return handle ? QWidget::find(static_cast<WId>(handle)) : nullptr;
    }

    static void Set(QWidget* window, const char* name, const QString& text) {
        auto* e = window->findChild<QLineEdit*>(name);
        ASSERT_NE(e, nullptr) << name;
        e->setText(text);
    }

    static QAbstractButton* Button(QWidget* window, const char* name) {
        return window->findChild<QAbstractButton*>(name);
    }

    // Clicks the button, whose handler runs the named modal window; from a timer inside that
    // window's loop, act unloads the module. The window must close as unload returns.
    static void ClickAndUnloadInside(QAbstractButton* button, const char* modal,
                                     const std::function<void()>& act) {
        WhenModalOpens unload(modal, act);
        button->click();
        EXPECT_EQ(unload.trouble, "");
        EXPECT_TRUE(unload.acted);
        EXPECT_TRUE(unload.closedByUnload) << modal << " closes as unload returns";
    }

    // Nothing of the module is left, and it loads, shows and unloads again.
    void ExpectNothingLeftAndLoadsAgain() {
        Drain();
        EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore_) << "widgets left after unload";
        EXPECT_EQ(Children(), childrenBefore_) << "application children left";
        QWidget* again = Load();
        ASSERT_NE(again, nullptr);
        again->show();
        EXPECT_EQ(again->findChild<QComboBox*>("cmbEmpresa")->currentIndex(), 0);
        x_.XVeUnLoadDll();
        Drain();
        EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore_);
    }

    static Exports x_;
    static QTemporaryDir* dir_;
    static std::string setupError_;
    qsizetype widgetsBefore_ = 0;
    QStringList childrenBefore_;
};
Exports ModuleLifetimeTest::x_;
QTemporaryDir* ModuleLifetimeTest::dir_ = nullptr;
std::string ModuleLifetimeTest::setupError_;

// The host unloads from a timer while the lookup dialog of a pick button is open, then frees
// the frame it had put the window in, still inside the dialog's loop.
TEST_F(ModuleLifetimeTest, UnloadFromATimerWhileTheLookupDialogIsOpen) {
    QWidget* window = Load();
    ASSERT_NE(window, nullptr);
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    window->setParent(frame);
    layout->addWidget(window);
    frame->resize(750, 594);
    frame->show();
    x_.CambiarTamano(750, 594);
    QAbstractButton* pick = Button(window, "XPFDirec");
    ASSERT_NE(pick, nullptr);

    ClickAndUnloadInside(pick, "Captura", [&] {
        x_.XVeUnLoadDll();
        delete frame;
        frame = nullptr;
    });
    delete frame;
    ExpectNothingLeftAndLoadsAgain();
}

// The same with the report preview of the monthly sample open (the OK button's run), the
// window shown on its own.
TEST_F(ModuleLifetimeTest, UnloadFromATimerWhileTheReportPreviewIsOpen) {
    QWidget* window = Load();
    ASSERT_NE(window, nullptr);
    window->show();
    auto* kinds = window->findChild<QWidget*>("RdGReporte");
    ASSERT_NE(kinds, nullptr);
    const auto radios = kinds->findChildren<QRadioButton*>();
    ASSERT_GT(radios.size(), 1);
    radios[1]->click();
    Set(window, "EdtAnoP", "2025");
    const std::pair<const char*, const char*> inputs[] = {
        {"EdtDirec", "DIR01"}, {"EdtAdmon", "ADM01"}, {"EdtMcdo", "MCD01"},
        {"EdtConta", "CON01"}, {"EdtProfe", "PRO01"}, {"EdtOpera", "OPE01"},
        {"EdtSalI", "9"},      {"EdtHrOrdi", "7"},    {"EdtHrExtra", "8"},
    };
    for (const auto& [name, text] : inputs)
        Set(window, name, text);
    QAbstractButton* ok = Button(window, "BitBtnAcepta");
    ASSERT_NE(ok, nullptr);

    ClickAndUnloadInside(ok, "PreviewDialog", [&] { x_.XVeUnLoadDll(); });
    ExpectNothingLeftAndLoadsAgain();
}

// The same with the module's error message open: the OK button's checks refuse the empty
// functional areas.
TEST_F(ModuleLifetimeTest, UnloadFromATimerWhileAMessageBoxOfTheModuleIsOpen) {
    QWidget* window = Load();
    ASSERT_NE(window, nullptr);
    window->show();
    QAbstractButton* ok = Button(window, "BitBtnAcepta");
    ASSERT_NE(ok, nullptr);

    ClickAndUnloadInside(ok, "ErrorMessage", [&] { x_.XVeUnLoadDll(); });
    ExpectNothingLeftAndLoadsAgain();
}

// A host that re-parented the window into its frame frees the frame (and with it the window)
// before it unloads.
TEST_F(ModuleLifetimeTest, UnloadAfterTheHostFreedItsFrame) {
    QWidget* window = Load();
    ASSERT_NE(window, nullptr);
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    window->setParent(frame);
    layout->addWidget(window);
    frame->show();
    QPointer<QWidget> watched = window;
    delete frame;
    ASSERT_TRUE(watched.isNull()) << "Qt frees the window with the frame";
    x_.XVeUnLoadDll();
    x_.CambiarTamano(800, 600); // no window any more: nothing happens
    ExpectNothingLeftAndLoadsAgain();
}

} // namespace
