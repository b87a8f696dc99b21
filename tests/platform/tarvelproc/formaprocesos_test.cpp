/*
 * Tests the start of a payroll session and the base window built on top of it. The first group
 * calls ConnectSession with protocol, alias, server, user and password, and checks either the
 * error text or the read-only server that comes back. The second group fills the gSt... globals,
 * lets Application().CreateForm build a window that connects from them, and reads the outcome from
 * the combo box, the datasets and Application().Tag. The globals, the Application object and the
 * PGPASSWORD variable belong to the whole process, so what one test leaves in them reaches the
 * next unless it is reset.
 */
#include <sys/stat.h>

#include <QComboBox>
#include <QProcessEnvironment>
#include <QScrollArea>
#include <gtest/gtest.h>

#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"
#include "platform/sql/pg_password.h"
#include "platform/tarvelctl/Xdbqbe.h"
#include "platform/tarvelctl/Xpfield.h"
#include "platform/tarvelctl/Xscmcod.h"
#include "platform/tarvelproc/UFormaProcesos.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "platform/tarvelproc/session.h"
#include "platform/ui/controls.h"
#include "tests/support/backend_suite.h"
#include "tests/support/backends.h"

using namespace tarvelproc;

namespace {

// The codes go in as 5, 2, 9, out of order on purpose of the checks below: a list that reads 2, 5,
// 9 must have been sorted, not merely read in insertion order. The count 3 in later tests is the
// number of these rows.
const std::vector<std::string> kEmpresas = {
    "CREATE TABLE gn_empre (cod_empr SMALLINT PRIMARY KEY, nom_empr VARCHAR(60))",
    "INSERT INTO gn_empre VALUES (5, 'Cinco S.A.'), (2, 'Dos Ltda.'), (9, 'Nueve y Cía.')",
};

TEST(ConnectSession, ErrorsSayWhatIsWrongInOneLine) {
    testing_support::TempDb db(kEmpresas);
    testing_support::TempDb junk({});
    {
        // Mode "w" empties the file first, so the path still names an existing regular file and
        // only its content is wrong. That takes this case past the checks on missing files and
        // file kinds.
        FILE* f = std::fopen(junk.path().c_str(), "w");
        std::fputs("esto no es una base de datos, es texto plano de relleno......", f);
        std::fclose(f);
    }
    const std::string fifo = db.dir() + "/tuberia.db";
    // A read-only open of a FIFO waits until some writer opens it, and none does here, so the kind
    // of the path has to be known before it is opened that way.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct {
        std::string protocol, alias, message;
    } cases[] = {
        {"postgres", db.path(),
         "Unknown connection protocol \"postgres\" (supported: sqlite, postgresql)"},
        {"sqlite", db.dir() + "/no.db", "Payroll database not found: " + db.dir() + "/no.db"},
        {"sqlite", db.dir(), "Payroll database is a folder, not a file: " + db.dir()},
        {"sqlite", fifo, "Payroll database is not a regular file: " + fifo},
        {"sqlite", "/dev/null", "Payroll database is not a regular file: /dev/null"},
        {"sqlite", junk.path(), "Cannot"},
        {"sqlite", " ", "Connection alias is empty: it must name the payroll database file"},
    };
    // Each message is matched by its start only: rfind(text, 0) can match at position 0 alone, so
    // 0 means the message begins with the text. For the junk file that is just "Cannot", which
    // leaves the rest of the wording free.
    for (const auto& c : cases) {
        try {
            // The password is a text that appears nowhere else in the call, so finding it in a
            // message can only mean that the password leaked into it.
            ConnectSession(c.protocol, c.alias, "", "u", "clave-secreta");
            ADD_FAILURE() << c.protocol << " " << c.alias;
        } catch (const rtl::EDatabaseError& e) {
            const std::string m = e.Message();
            EXPECT_EQ(m.rfind(c.message, 0), 0u) << m;
            EXPECT_EQ(m.find('\n'), std::string::npos);
            EXPECT_EQ(m.find("clave-secreta"), std::string::npos);
        }
    }
    EXPECT_NE(ConnectSession(" SQLite ", db.path(), "", "", ""), nullptr)
        << "protocol ignores case";
}

TEST(ConnectSession, PostgresqlNamesServerAndDatabaseAndNeverThePassword) {
    // Two different failures: the first address is well formed but no server is expected on port
    // 1, the second has a port that is not a number. Only the first message gets as far as naming
    // the database and the server.
    for (const auto& [server, start] : std::vector<std::pair<std::string, std::string>>{
             {"127.0.0.1:1", "Cannot connect to PostgreSQL database nomina on 127.0.0.1:1: "},
             {"127.0.0.1:x", "Application server \"127.0.0.1:x\" is not of the form host:port"}}) {
        try {
            ConnectSession("PostgreSQL", "nomina", server, "u", "clave-secreta");
            ADD_FAILURE() << server;
        } catch (const rtl::EDatabaseError& e) {
            const std::string m = e.Message();
            EXPECT_EQ(m.rfind(start, 0), 0u) << m;
            // libpq's own error texts usually end in a line break and may span several lines, so a
            // message that carries the reason has to be flattened first.
            EXPECT_EQ(m.find('\n'), std::string::npos) << m;
            EXPECT_EQ(m.find("clave-secreta"), std::string::npos) << m;
        }
    }
}

TEST(ConnectSession, PostgresqlOpensTheServersDatabaseReadOnly) {
    TARVEL_PG_ONLY();
    testing_support::PgTestDatabase db(kEmpresas);
    auto pg = testing_support::PgTestServer(db.name());
    auto server = ConnectSession("postgresql", db.name(), pg.host + ":" + std::to_string(pg.port),
                                 pg.user, pg.password);
    EXPECT_EQ(server->backend().DriverId(), "PG");
    EXPECT_TRUE(server->backend().ReadOnly());
    EXPECT_EQ(
        server->RunProvider("DtsPGnEmpre", "select count(*) from gn_empre", {}).rows[0][0].ToInt(),
        3);
    // The statement arrives as free text through a provider, so the refusal cannot depend on which
    // statements the program itself would send.
    EXPECT_THROW(server->RunProvider("DtsPTemporal", "delete from gn_empre", {}),
                 rtl::EDatabaseError);
}

// libpq would log in with PGPASSWORD from the environment, and every program started from the
// window would inherit it: the session takes it out of the environment whatever its protocol,
// and keeps it for the PostgreSQL logins that name no password.
TEST(ConnectSession, TakesPgPasswordOutOfTheEnvironment) {
    testing_support::TempDb db(kEmpresas);
    // The last argument 1 overwrites a value that is already set, so the test does not depend on
    // the environment it was started in.
    setenv("PGPASSWORD", "clave-de-pg", 1);
    ConnectSession("sqlite", db.path(), "", "", "");
    EXPECT_EQ(std::getenv("PGPASSWORD"), nullptr);
    EXPECT_FALSE(QProcessEnvironment::systemEnvironment().contains("PGPASSWORD"));
    EXPECT_EQ(sql::PgPasswordFor(""), "clave-de-pg");
    // A password given by the caller wins over the kept one; only an empty one falls back to it.
    EXPECT_EQ(sql::PgPasswordFor("otra"), "otra");
    if (!testing_support::PgConfigured()) return; // the rest needs the test server
    testing_support::PgTestDatabase pgdb(kEmpresas);
    auto pg = testing_support::PgTestServer(pgdb.name());
    // The first connection removed the variable, so it is set again, now with the test server's
    // password. The login below passes an empty password and therefore needs this newer value, not
    // the "clave-de-pg" kept before.
    setenv("PGPASSWORD", pg.password.c_str(), 1);
    auto server = ConnectSession("postgresql", pgdb.name(), pg.host + ":" + std::to_string(pg.port),
                                 pg.user, "");
    EXPECT_EQ(std::getenv("PGPASSWORD"), nullptr);
    EXPECT_EQ(
        server->RunProvider("DtsPGnEmpre", "select count(*) from gn_empre", {}).rows[0][0].ToInt(),
        3);
}

TEST(ConnectSession, ProvidersRunReadOnly) {
    testing_support::TempDb db(kEmpresas);
    auto server = ConnectSession("sqlite", db.path(), "", "", "");
    EXPECT_TRUE(server->backend().ReadOnly());
    EXPECT_THROW(server->RunProvider("DtsPTemporal", "DELETE FROM gn_empre", {}), rtl::Exception);
    // The exception alone would not show that the rows survived, so they are counted through the
    // test's own database object.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM gn_empre"), 3);
}

class FormaProcesosTest : public ::testing::Test {
protected:
    // Company 9 is the last of the sorted list, so a window that simply chose its first entry (2)
    // would not pass for one that honours the session's company.
    void SetUp() override {
        ResetSessionGlobals();
        gStProtocolo = "sqlite";
        gStAliasCnx = db_.path();
        gStParUsu = "JPEREZ";
        gStParPas = "pw";
        gStParEmp = "9";
    }
    // Forms are freed before the globals they were created from are reset. The database is a
    // fixture member, destroyed after TearDown, so its file is still there while the forms close.
    void TearDown() override {
        Application().FreeAll();
        ResetSessionGlobals();
    }
    testing_support::TempDb db_{kEmpresas};
};

// A descendant as the survey form is one: its handler runs after the base one.
class Descendiente : public TFrmFormaProcesos {
public:
    Descendiente() : TFrmFormaProcesos("FrmPrueba") {}
    void cmbEmpresaChange(QObject* Sender) override {
        TFrmFormaProcesos::cmbEmpresaChange(Sender);
        // Read after the base handler has run, so the number recorded is the one this choice left
        // in Tag, not that of the company before it.
        tags.push_back(Application().Tag);
    }
    // One entry per run of the handler, so the length also tells how often it ran.
    std::vector<int> tags;
};

TEST_F(FormaProcesosTest, CompaniesFromServerAndSessionCompanyOnFirstShow) {
    Descendiente* f = nullptr;
    // The pointer's type decides which class is created, and the call fills the pointer in.
    Application().CreateForm(f);
    EXPECT_EQ(gStCodiUsua, "JPEREZ");
    EXPECT_EQ(gStCodiEmpr, "9");
    EXPECT_EQ(f->Empresas(),
              (std::vector<std::pair<std::string, std::string>>{
                  {"2", "2 - Dos Ltda."}, {"5", "5 - Cinco S.A."}, {"9", "9 - Nueve y Cía."}}));
    EXPECT_TRUE(f->tags.empty()) << "nothing is chosen before the window shows";
    f->show();
    EXPECT_EQ(f->cmbEmpresa->CodigoActual(), "9");
    EXPECT_EQ(f->tags, std::vector<int>{9});
    f->hide();
    f->show();
    EXPECT_EQ(f->tags, std::vector<int>{9}) << "only the first show chooses";
    // A choice by the user runs the handler again even though showing the window no longer does:
    // tags grows from {9} to {9, 2}.
    ASSERT_TRUE(f->cmbEmpresa->userChooseCode("2"));
    EXPECT_EQ(Application().Tag, 2);
    EXPECT_EQ(f->tags, (std::vector<int>{9, 2}));
}

// A company the database lacks ends the start with its message (showing another company's
// figures under it would be a wrong report); no company chooses the first.
TEST_F(FormaProcesosTest, UnknownSessionCompanyEndsTheStartAndNoneChoosesTheFirst) {
    // "77" and "-1" are numbers that no row has, "abc" is no number, and "2x" would wrongly become
    // company 2 if reading stopped at the first non-digit. The message repeats the text as it was
    // given.
    for (const char* code : {"77", "-1", "abc", "2x"}) {
        gStParEmp = code;
        Descendiente* f = nullptr;
        try {
            Application().CreateForm(f);
            ADD_FAILURE() << code << " accepted";
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_EQ(e.Message(),
                      std::string("Company ") + code + " is not a company of the payroll database");
        }
    }
    gStParEmp = "";
    Descendiente* f = nullptr;
    Application().CreateForm(f);
    f->show();
    // With codes 2, 5 and 9 sorted, the first entry is 2, although 5 was inserted first.
    EXPECT_EQ(Application().Tag, 2);
}

// The session's company text is read as the strict integer conversion reads it, in decimal:
// leading blanks, leading zeros and a sign name the same company; blanks after the digits, a
// hexadecimal form or any other text name none. A text of blanks is no company.
TEST_F(FormaProcesosTest, SessionCompanyTextIsReadAsADecimalNumber) {
    for (const char* code : {" 2", "02", "+2", "\t2", "2"}) {
        gStParEmp = code;
        Descendiente* f = nullptr;
        Application().CreateForm(f);
        // The global ends up with the plain code and not the text received: "02" is read as 2 and
        // stored as "2", the form in which the combo box lists it.
        EXPECT_EQ(gStCodiEmpr, "2") << code;
        f->show();
        EXPECT_EQ(f->cmbEmpresa->CodigoActual(), "2") << code;
        EXPECT_EQ(Application().Tag, 2) << code;
        // Frees this window before the next turn creates another with a different text.
        Application().Free(f);
    }
    for (const char* code : {"2 ", "$2", "0x2", "2.0", "+ 2"}) {
        gStParEmp = code;
        Descendiente* f = nullptr;
        try {
            Application().CreateForm(f);
            ADD_FAILURE() << "\"" << code << "\" accepted";
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_EQ(e.Message(),
                      std::string("Company ") + code + " is not a company of the payroll database");
        }
    }
    gStParEmp = "  ";
    Descendiente* f = nullptr;
    Application().CreateForm(f);
    f->show();
    EXPECT_EQ(f->cmbEmpresa->CodigoActual(), "2") << "blanks: the first listed";
}

TEST_F(FormaProcesosTest, ComponentsAndGeneralDataset) {
    TFrmFormaProcesos* f = nullptr;
    Application().CreateForm(f, "FrmPrueba");
    // findChild searches all levels below the form by object name, so the test holds wherever a
    // component is nested but fails if one is renamed.
    for (const char* name :
         {"PnlOkCancel", "BitBtnAcepta", "BitBtnCancela", "BitBtnAyuda", "XSDBQbe1", "ProgressBar1",
          "PnlStatus", "NotasTarvel", "ImgTarvel", "cmbEmpresa", "PnlFrmPrncpal", "ScBFrm"})
        EXPECT_NE(f->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(f->XSDBQbe1->Tag, 1);
    EXPECT_TRUE(f->XSDBQbe1->isHidden());
    EXPECT_EQ(f->QryGeneral.ProviderName, "DtsPGeneral");
    // The dataset is reused for another query: it is closed before its text changes and opened
    // again afterwards. The count query returns a single row, hence RecordCount 1, while the field
    // n in it holds 3.
    f->QryGeneral.Close();
    f->QryGeneral.SetCommandText("");
    f->QryGeneral.SetCommandText("SELECT count(*) AS n FROM gn_empre");
    f->QryGeneral.Open();
    EXPECT_EQ(f->QryGeneral.RecordCount(), 1);
    EXPECT_EQ(f->QryGeneral.FieldByName("n").AsInteger(), 3);
}

TEST_F(FormaProcesosTest, PickButtonUsesTheWindowsConnection) {
    TFrmFormaProcesos* f = nullptr;
    Application().CreateForm(f, "FrmPrueba");
    // The button is added after the window was created and sits two levels below it or deeper, so
    // its connection must be found later than the window's construction, by the time OnClick runs.
    auto* panel = new QWidget(f->ScBFrmClient);
    auto* pick = new tarvelctl::TXPField(panel, "XPFDirec");
    data::SDCOMConnection* seen = nullptr;
    pick->OnClick = [&](QObject*) { seen = pick->Conexion; };
    pick->click();
    EXPECT_EQ(seen, &f->DCOMCnction);
    data::SDCOMConnection own;
    pick->Conexion = &own;
    pick->click();
    EXPECT_EQ(seen, &own) << "a connection set by code stays";
}

TEST_F(FormaProcesosTest, ResizeKeepsTitleAndStretchesMainPanel) {
    TFrmFormaProcesos* f = nullptr;
    Application().CreateForm(f, "FrmPrueba");
    f->CambiarTamano(1000, 800);
    EXPECT_EQ(f->size(), QSize(1000, 800));
    EXPECT_EQ(f->PnlFrmPrncpal->width(), 1000);
    // QRect counts its last row as inside, so a panel that reaches the foot of an 800-pixel window
    // has bottom 799.
    EXPECT_EQ(f->PnlFrmPrncpal->geometry().bottom(), 799);
    f->CambiarAltura(600);
    EXPECT_EQ(f->size(), QSize(1000, 600));
    // A negative width counts as 0 instead of being passed on as it is.
    f->CambiarTamano(-5, 10);
    EXPECT_EQ(f->width(), 0);
}

TEST_F(FormaProcesosTest, FailedConnectionRaisesFromCreation) {
    gStProtocolo = "dcom";
    TFrmFormaProcesos* f = nullptr;
    // An unsupported protocol makes the connection fail while the form is being created. The error
    // must reach the caller, the pointer must stay null, and Application must own no half-made
    // form.
    EXPECT_THROW(Application().CreateForm(f, "FrmPrueba"), rtl::EDatabaseError);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(Application().OwnedCount(), 0);
}

} // namespace
