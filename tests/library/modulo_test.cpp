// Load and unload behind the exports, linked directly so that the session
// globals and the objects can be looked at.
#include <QApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include "common/DLLUFORM.h"
#include "common/UGnLibre.h"
#include "library/Modulo.h"
#include "platform/rtl/exceptions.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"
#include "tests/support/testdb.h"

using namespace tarvelproc;

namespace {

// The only company is number 3, the one that Sesion() names.
const std::vector<std::string> kPayroll = {
    // The window reads the company header and the help programs' paths when
    // a company is chosen.
    "CREATE TABLE gn_empre (cod_empr SMALLINT PRIMARY KEY, nom_empr VARCHAR(60), "
    "dir_empr CHAR(60) DEFAULT '', tel_empr CHAR(30) DEFAULT '', nit_empr NUMERIC(15,0) DEFAULT 0, "
    "bmp_repo BLOB, num_ince VARCHAR(13))",
    "CREATE TABLE gn_progr (COD_PROG CHAR(8) PRIMARY KEY, RUT_PROG VARCHAR(255))",
    "INSERT INTO gn_empre (cod_empr, nom_empr) VALUES (3, 'Tres S.A.S.')",
};

class ModuloTest : public ::testing::Test {
protected:
    // The globals and objects belong to the process, so they would leak into the next test.
    // Descargar also runs after tests that have already unloaded, or whose load failed halfway,
    // and has to accept both.
    void TearDown() override {
        modulo::Descargar();
        ResetSessionGlobals();
    }
    // Every field gets a different text, so that two values stored in each other's globals would
    // show up. Only the extra parameters and the version text vary between tests.
    modulo::TSesion Sesion(const std::string& params = "", const std::string& version = "") {
        modulo::TSesion s;
        s.Protocolo = "sqlite";
        s.Alias = db_.path();
        s.Servidor = "srv";
        s.Usuario = "USR";
        s.Password = "pw";
        s.Empresa = "3";
        s.Parametros = params;
        s.VersionFecha = version;
        return s;
    }
    testing_support::TempDb db_{kPayroll};
};

TEST_F(ModuloTest, SessionGoesIntoGlobals) {
    // The extra parameters are divided at the quotes: the quoted part goes to gStParHpv without
    // its quotes, and what stands before it becomes the list, here the single item "a". The
    // version text is divided at the semicolon.
    modulo::Cargar(Sesion("a \"AND b=1\"", "3.2;2026-01-31"));
    EXPECT_EQ(gStProtocolo, "sqlite");
    EXPECT_EQ(gStAliasCnx, db_.path());
    EXPECT_EQ(gStParSrv, "srv");
    EXPECT_EQ(gStParUsu, "USR");
    EXPECT_EQ(gStParPas, "pw");
    EXPECT_EQ(gStParEmp, "3");
    EXPECT_EQ(gStParHpv, "AND b=1");
    ASSERT_NE(gSlParams, nullptr);
    EXPECT_EQ(gSlParams->Items(), std::vector<std::string>{"a"});
    EXPECT_EQ(gStServerGUID, "{A56CDF91-6B37-44E1-B335-2626D5AA491A}");
    EXPECT_EQ(gStServerName, "XNmRuvex.XNmRuvexDmr");
    EXPECT_EQ(gStServerGUIDNet, "{A94713D5-5297-4EC0-95DF-39E6A230B23D}");
    EXPECT_EQ(gStServerNameNet, "XNmRuvexBD.XNmRuvex");
    EXPECT_EQ(gStPublicKeyToken, modulo::kPublicKeyToken);
    EXPECT_EQ(gStVersionCliente, "3.2");
    EXPECT_EQ(gStFechaCliente, "2026-01-31");
    EXPECT_EQ(gByParametro, 3);
    EXPECT_EQ(gStNombProg, "XNmRuvex");
    EXPECT_EQ(gStCodiUsua, "USR");
    EXPECT_EQ(gStCodiEmpr, "3");
    // Both names hold the same object; the resize calls are checked through gFrmModulo further
    // down.
    EXPECT_EQ(gFrmModulo, FrmNmRuvex);
    EXPECT_EQ(FrmNmRuvex->DCOMCnction.ServerName, "XNmRuvex.XNmRuvexDmr");
    EXPECT_EQ(FrmNmRuvex->RptPreviewModulos(), std::vector<const void*>{DtmNmRuvex});
}

// Text without a quoted part is stored as it came, blanks included. As nothing but blanks is left
// for the list, the pointer stays null, so a reader of gSlParams has to test it first.
TEST_F(ModuloTest, BlankExtraParametersStayAndCreateNoList) {
    modulo::Cargar(Sesion("   "));
    EXPECT_EQ(gStParHpv, "   ");
    EXPECT_EQ(gSlParams, nullptr);
}

// The first piece is the version, the second the date, and further pieces are dropped. Without a
// semicolon the whole text is the version and the date is empty.
TEST_F(ModuloTest, ClientVersionAndDate) {
    struct {
        std::string arg, version, date;
    } cases[] = {
        {"5.1;2026-12-01", "5.1", "2026-12-01"},
        {"5.1;", "5.1", ""},
        {"5.1;2026-12-01;extra", "5.1", "2026-12-01"},
        {"5.1", "5.1", ""},
        {"", "", ""},
    };
    // The loads follow each other without a reset, so each one has to overwrite both globals:
    // "5.1;" comes right after a case with a date and must still end with an empty one.
    for (const auto& c : cases) {
        modulo::Cargar(Sesion("", c.arg));
        EXPECT_EQ(gStVersionCliente, c.version) << c.arg;
        EXPECT_EQ(gStFechaCliente, c.date) << c.arg;
    }
}

TEST_F(ModuloTest, ObjectsCreatedInOrderAndOwnedByApplication) {
    modulo::Cargar(Sesion());
    ASSERT_NE(DtmNmRuvex, nullptr);
    ASSERT_NE(DtmGnLibre, nullptr);
    ASSERT_NE(FrmNmRuvex, nullptr);
    ASSERT_NE(Captura, nullptr);
    // A count of four together with the four ownership checks below shows that the application
    // owns these objects and no others.
    EXPECT_EQ(Application().OwnedCount(), 4);
    for (const void* o :
         {static_cast<const void*>(DtmNmRuvex), static_cast<const void*>(DtmGnLibre),
          static_cast<const void*>(FrmNmRuvex), static_cast<const void*>(Captura)})
        EXPECT_TRUE(Application().Owns(o));
}

// Watches the close of the form and the end of the objects.
struct Order : QObject {
    std::vector<std::string> events;
    // Returning false lets the event go on to the form, so watching does not change how it closes.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Close) events.push_back("close " + o->objectName().toStdString());
        return false;
    }
};

TEST_F(ModuloTest, UnloadClosesFormFirstThenFreesInFixedOrder) {
    modulo::Cargar(Sesion());
    FrmNmRuvex->show();
    // Declared in the test body, so it outlives the unload below. As the context object of the
    // connections it also ends them when it goes.
    Order order;
    FrmNmRuvex->installEventFilter(&order);
    // Each reference is emptied as its object goes: what is still set when
    // an object goes was freed after it.
    for (QObject* o : {static_cast<QObject*>(FrmNmRuvex), static_cast<QObject*>(Captura)}) {
        // The name is copied at connect time, because the handler runs while the object is being
        // destroyed and should not have to ask it.
        QObject::connect(o, &QObject::destroyed, &order, [&order, name = o->objectName()] {
            std::string alive;
            // Captura's own end is left out of the list, so the result does not depend on whether
            // its reference is emptied before or after the signal.
            if (Captura && name != "Captura") alive += " Captura";
            if (DtmGnLibre) alive += " DtmGnLibre";
            if (DtmNmRuvex) alive += " DtmNmRuvex";
            order.events.push_back("free " + name.toStdString() + ", alive:" + alive);
        });
    }
    modulo::Descargar();
    // The form receives its close event while everything still exists. It is freed with the other
    // three alive, then Captura goes with both data modules alive, so the data modules outlast the
    // windows.
    EXPECT_EQ(order.events,
              (std::vector<std::string>{"close FrmNmRuvex",
                                        "free FrmNmRuvex, alive: Captura DtmGnLibre DtmNmRuvex",
                                        "free Captura, alive: DtmGnLibre DtmNmRuvex"}));
    EXPECT_EQ(DtmGnLibre, nullptr);
    EXPECT_EQ(DtmNmRuvex, nullptr);
    EXPECT_EQ(Application().OwnedCount(), 0);
    EXPECT_EQ(gFrmModulo, nullptr);
}

// The unknown protocol makes the form's creation throw. The two data modules come before it and
// remain, Captura comes after it and is never made, and TearDown frees what is left.
TEST_F(ModuloTest, FailedFormCreationLeavesItsReferenceEmpty) {
    modulo::TSesion s = Sesion();
    s.Protocolo = "desconocido";
    EXPECT_THROW(modulo::Cargar(s), std::exception);
    EXPECT_NE(DtmNmRuvex, nullptr) << "objects created before stay";
    EXPECT_NE(DtmGnLibre, nullptr);
    EXPECT_EQ(FrmNmRuvex, nullptr);
    EXPECT_EQ(Captura, nullptr);
    // The session is stored before any object is created, so a failed load does not undo it.
    EXPECT_EQ(gStProtocolo, "desconocido") << "the globals stay as stored";
}

// The resize texts are decimal integers as the strict integer conversion reads them (blanks
// before, a sign, nothing after, no hexadecimal); a text that is none raises the conversion
// error and resizes nothing. Each side is bounded to 0..16384, the integer form alike.
TEST_F(ModuloTest, ResizeTextsAreDecimalAndSidesBounded) {
    // The table covers both limits: 16384 passes and 16385 is cut to it, while "-1" is a valid
    // number raised to 0. "2147483648" is one above the largest 32-bit integer and fails in the
    // conversion, before any bounding.
    modulo::Cargar(Sesion());
    struct {
        const char* text;
        int width; // -1: the conversion error
    } cases[] = {
        {"$3F0", -1}, {"0x3F0", -1},    {" 700", 700},    {"700 ", -1},       {"+700", 700},
        {"-1", 0},    {"16384", 16384}, {"16385", 16384}, {"2147483648", -1}, {"", -1},
    };
    for (const auto& c : cases) {
        // Every case starts from the same known size, so an unchanged size proves that nothing was
        // applied.
        modulo::CambiarTamano(640, 480);
        if (c.width < 0) {
            EXPECT_THROW(modulo::CambiarTamanoTexto(c.text, "500"), rtl::EConvertError) << c.text;
            // With the bad text as the height, the valid width of 500 must not be applied either:
            // both texts have to be converted before the first resize.
            EXPECT_THROW(modulo::CambiarTamanoTexto("500", c.text), rtl::EConvertError) << c.text;
            EXPECT_EQ(gFrmModulo->size(), QSize(640, 480)) << c.text << ": nothing resized";
        } else {
            modulo::CambiarTamanoTexto(c.text, c.text);
            EXPECT_EQ(gFrmModulo->size(), QSize(c.width, c.width)) << c.text;
        }
    }
    modulo::CambiarTamano(20000, -5);
    EXPECT_EQ(gFrmModulo->size(), QSize(16384, 0));
    // The width stays at the 16384 left by the call before, and 99999 is cut to the same limit.
    modulo::CambiarAltura(99999);
    EXPECT_EQ(gFrmModulo->size(), QSize(16384, 16384));
}

TEST_F(ModuloTest, SecondLoadReplacesTheObjects) {
    modulo::Cargar(Sesion());
    modulo::Cargar(Sesion());
    // Four and not eight: loading again without an unload frees the earlier set.
    EXPECT_EQ(Application().OwnedCount(), 4);
}

} // namespace
