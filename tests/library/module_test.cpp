// The module file as the host uses it: opened with dlopen, its twelve
// exports found by name, loaded with a session on a small payroll database,
// resized and unloaded.
#include <QApplication>
#include <QComboBox>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/module.h"
#include "platform/rtl/bstr.h"
#include "tests/support/testdb.h"

namespace {

// An unset variable and an empty one both fall back to the directory fixed at build time.
std::string ModulePath() {
    const char* bin = std::getenv("TARVEL_BIN_DIR");
    return std::string(bin && *bin ? bin : TARVEL_BIN_DIR_DEFAULT) + "/XNmRuvex.vdxl";
}

// Two companies are stored so that the session's company 7 lands at index 1 of the list, where its
// selection can be told from a list left on its first entry.
const std::vector<std::string> kPayroll = {
    // The window reads the company header and the help programs' paths when
    // a company is chosen.
    "CREATE TABLE gn_empre (cod_empr SMALLINT PRIMARY KEY, nom_empr VARCHAR(60), "
    "dir_empr CHAR(60) DEFAULT '', tel_empr CHAR(30) DEFAULT '', nit_empr NUMERIC(15,0) DEFAULT 0, "
    "bmp_repo BLOB, num_ince VARCHAR(13))",
    "CREATE TABLE gn_progr (COD_PROG CHAR(8) PRIMARY KEY, RUT_PROG VARCHAR(255))",
    "INSERT INTO gn_empre (cod_empr, nom_empr) VALUES (1, 'Textiles del Norte S.A.')",
    "INSERT INTO gn_empre (cod_empr, nom_empr) VALUES (7, 'Alimentos Ñandú Ltda.')",
};

// The module is opened once and shared by the tests, while each test gets its own fixture object
// and with it a fresh database. A test that loads a window therefore has to unload it before it
// ends.
class ModuleTest : public ::testing::Test {
protected:
    // Open's result and error text are only stored here; SetUp reports them in every test.
    static void SetUpTestSuite() {
        module_ = new host::Module;
        opened_ = module_->Open(ModulePath(), error_);
    }
    static void TearDownTestSuite() {
        delete module_;
        module_ = nullptr;
    }
    // A module that does not open fails every test (not skips them).
    void SetUp() override { ASSERT_TRUE(opened_) << error_; }
    const host::ModuleExports& X() { return module_->Exports(); }

    // Loads through the wide-text export. The defaults select company 7 on SQLite, and the
    // password is a recognisable word that the failure test searches for in error messages.
    uintptr_t LoadW(const std::string& alias, const std::string& company = "7",
                    const std::string& protocol = "sqlite") {
        auto w = [](const std::string& s) { return rtl::Utf8ToUtf16(s); };
        // The converted texts are named variables because the export receives bare pointers, which
        // have to stay valid until the call returns.
        const auto p = w(protocol), a = w(alias), srv = w(""), u = w("ADMIN"), pw = w("secreto"),
                   c = w(company), x = w(""), v = w("2.1;2026-12-27");
        return X().XVeLoadDllW(0, p.c_str(), a.c_str(), srv.c_str(), u.c_str(), pw.c_str(),
                               c.c_str(), x.c_str(), v.c_str());
    }

    static host::Module* module_;
    static bool opened_;
    static std::string error_;
    testing_support::TempDb db_{kPayroll};
};
host::Module* ModuleTest::module_ = nullptr;
bool ModuleTest::opened_ = false;
std::string ModuleTest::error_;

TEST_F(ModuleTest, IdentitiesBeforeAnyLoad) {
    // The plain exports return a BSTR, which is handed to the wrapper through Adopt. The W forms
    // below give plain text twice, as the result and through the out pointer, and nothing here
    // frees it.
    rtl::Bstr guid = rtl::Bstr::Adopt(X().getServerGuidNet());
    rtl::Bstr name = rtl::Bstr::Adopt(X().getServerNameNet());
    rtl::Bstr token = rtl::Bstr::Adopt(X().getServerPublicT());
    EXPECT_EQ(guid.Utf8(), "{A94713D5-5297-4EC0-95DF-39E6A230B23D}");
    EXPECT_EQ(name.Utf8(), "XNmRuvexBD.XNmRuvex");
    const std::string t = token.Utf8();
    ASSERT_EQ(t.size(), 16u);
    // Finding no character outside the set means that all 16 are lowercase hexadecimal digits.
    EXPECT_EQ(t.find_first_not_of("0123456789abcdef"), std::string::npos) << t;

    const char16_t* out = nullptr;
    EXPECT_EQ(rtl::WideToUtf8(X().getServerGuidNetW(&out)), guid.Utf8());
    EXPECT_EQ(rtl::WideToUtf8(out), guid.Utf8());
    EXPECT_EQ(rtl::WideToUtf8(X().getServerPublicTW(&out)), t);
}

// Compares addresses, not texts. A whole load and unload lies between the first call and the last
// read, so a host may keep the pointer across both.
TEST_F(ModuleTest, NameNetWReturnsSameAddressEveryCall) {
    const char16_t* a = nullptr;
    const char16_t* b = nullptr;
    const char16_t* r1 = X().getServerNameNetW(&a);
    LoadW(db_.path());
    const char16_t* r2 = X().getServerNameNetW(&b);
    X().XVeUnLoadDll();
    EXPECT_EQ(r1, a);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(rtl::WideToUtf8(a), "XNmRuvexBD.XNmRuvex");
}

TEST_F(ModuleTest, LoadGivesWindowThatResizesAndUnloadFreesIt) {
    const uintptr_t handle = LoadW(db_.path());
    ASSERT_NE(handle, 0u);
    // The handle is a Qt window id, which resolves because the module and the test share one Qt in
    // the same process. The same lookup gives null after the unload, which proves the window is
    // gone.
    QWidget* w = QWidget::find(static_cast<WId>(handle));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "FrmNmRuvex");

    auto* companies = w->findChild<QComboBox*>("cmbEmpresa");
    ASSERT_NE(companies, nullptr);
    ASSERT_EQ(companies->count(), 2);
    EXPECT_EQ(companies->itemText(1).toStdString(), "7 - Alimentos Ñandú Ltda.");
    w->show();
    EXPECT_EQ(companies->currentIndex(), 1) << "the session's company is chosen on first show";

    X().CambiarTamano(800, 600);
    EXPECT_EQ(w->size(), QSize(800, 600));
    // Only the height changes; the width of 800 from the call before is kept.
    X().CambiarAltura(500);
    EXPECT_EQ(w->size(), QSize(800, 500));
    X().CambiarTamanoW(u"640", u"480");
    EXPECT_EQ(w->size(), QSize(640, 480));
    // The exception crosses the boundary of the dlopened module and still has to be recognised as
    // std::exception here.
    EXPECT_THROW(X().CambiarTamanoW(u"640", u"4x0"), std::exception);
    EXPECT_EQ(w->size(), QSize(640, 480)) << "a bad text resizes nothing";

    X().XVeUnLoadDll();
    EXPECT_EQ(QWidget::find(static_cast<WId>(handle)), nullptr);
    X().CambiarTamano(100, 100); // after unload: no window, no crash
}

TEST_F(ModuleTest, BstrLoadAndRepeatedCycles) {
    // Each round passes its texts as BSTRs and unloads before the next load, so a leftover of one
    // cycle would meet the following one.
    for (int i = 0; i < 3; ++i) {
        rtl::Bstr p("sqlite"), a(db_.path()), s(""), u("ADMIN"), pw(""), c("1"), x("\"AND x=1\""),
            v("1.0");
        const uintptr_t h = X().XVeLoadDll(0, p.get(), a.get(), s.get(), u.get(), pw.get(), c.get(),
                                           x.get(), v.get());
        EXPECT_NE(h, 0u);
        EXPECT_NE(QWidget::find(static_cast<WId>(h)), nullptr);
        X().XVeUnLoadDll();
    }
}

TEST_F(ModuleTest, LoadFailuresReachTheHostAsExceptions) {
    // Each case has one fault: a file that does not exist, a protocol that is not known although
    // the database is there, and an empty alias.
    struct {
        std::string protocol, alias, message;
    } cases[] = {
        {"sqlite", db_.dir() + "/missing.db", "Payroll database not found"},
        {"oracle", db_.path(), "Unknown connection protocol \"oracle\""},
        {"sqlite", "", "Connection alias is empty"},
    };
    for (const auto& c : cases) {
        try {
            LoadW(c.alias, "1", c.protocol);
            ADD_FAILURE() << "no exception for " << c.protocol << " " << c.alias;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("secreto"), std::string::npos)
                << "the password never appears";
        }
        // A load that throws can leave the objects made before the failure, so each case unloads
        // before the next one starts.
        X().XVeUnLoadDll();
    }
}

} // namespace
