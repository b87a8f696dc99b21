// The database error log of the general library, on every configured backend.
#include <gtest/gtest.h>

#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "tests/common/log_support.h"
#include "tests/support/backend_suite.h"

using rtl::Variant;
using testing_support::LogFixture;

namespace {

// Compared with the whole message of the exception, so a change of wording in the library fails
// the test that uses it.
const char* const kNoEncontrado = "Error al iniciar Log de Errores: El código de programa no ha "
                                  "sido encontrado en el maestro de programas.";

using LogTest = LogFixture;

// Pins that the limit of 1024 characters cuts the message that creates the row, while later
// messages of the same session and thread are added to that row uncut.
TEST_P(LogTest, FirstMessageInsertsTheCodedTextCutAndTheNextAppendWholeLines) {
    Iniciar();
    // The ñ is the last of 1501 characters. With the 12 characters of "<b>E01</b>" and its two
    // blanks the text has 1513, so 1012 x's remain and the ñ is cut off.
    std::string largo(1500, 'x');
    largo += "ñ";
    lib.GrabarLog(Variant("E01"), largo);
    ASSERT_EQ(Textos(), std::vector<std::string>{rtl::LeftChars("<b>E01</b>  " + largo, 1024)});
    // Taken as stored, so that the comparison below also shows that appending leaves the first
    // line as it was.
    const std::string primera = Textos()[0];
    // The appended line keeps its final ñ, which shows that no cut was made. GrabarLogQ2 adds its
    // text without a code or tags.
    lib.GrabarLog(Variant(12.6), largo);
    lib.GrabarLogQ2("sin código");
    EXPECT_EQ(Textos(),
              std::vector<std::string>{primera + "\r\n<b>13</b>  " + largo + "\r\nsin código"});
    // Three calls have left one row, because the session and the thread stayed the same.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge WHERE ACT_ESTA = 'A' AND COD_EMPR = 1 "
                         "AND RMT_LOGP = 7 AND RMT_THRD = 0"),
              1);
}

TEST_P(LogTest, TheCodeStandsBetweenBoldTags) {
    struct Case {
        Variant codigo;
        const char* texto;
    };
    // A fractional code is rounded to the nearest whole number, 12.6 to 13 and 12.4 to 12. A null
    // code still leaves its empty pair of tags.
    const Case cases[] = {
        {Variant(12.6), "<b>13</b>  mensaje"},          {Variant(12.4), "<b>12</b>  mensaje"},
        {Variant(int32_t(404)), "<b>404</b>  mensaje"}, {Variant("E01"), "<b>E01</b>  mensaje"},
        {Variant::Null(), "<b></b>  mensaje"},
    };
    // Every case logs under its own session number, 101 and up. Under a shared one the second
    // message would be appended to the first one's row and no text would match alone.
    int32_t sesion = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        lib.InicLog("PROCESO", 1, ++sesion, lib.DBGnLibre, "ana", 45000.0, "", 0);
        lib.GrabarLog(c.codigo, "mensaje");
        EXPECT_EQ(Textos("RMT_LOGP = " + std::to_string(sesion)),
                  std::vector<std::string>{c.texto});
    }
}

TEST_P(LogTest, DriverPrefixesAndSchemaOwnerAreRemovedInAnyCase) {
    struct Case {
        const char* mensaje;
        const char* limpio;
    };
    // Several prefixes in a row all go, whatever their case or client version, and so does the
    // owner inside a quoted name: 'dbo.GN_X' becomes 'GN_X'. A text without them stays whole.
    const Case cases[] = {
        {"[Microsoft][ODBC][SQL Server]Invalid object name 'dbo.GN_X'.",
         "Invalid object name 'GN_X'."},
        {"[phys]error de red", "error de red"},
        {"[FIREDAC][Phys][ODBC][SQL Server Native Client 11.0]DBO.tabla", "tabla"},
        {"[SQL SERVER NATIVE CLIENT 10.0][sql server native client 12.0]x", "x"},
        {"sin prefijos", "sin prefijos"},
    };
    int32_t sesion = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mensaje);
        lib.InicLog("PROCESO", 1, ++sesion, lib.DBGnLibre, "ana", 45000.0, "", 0);
        // GrabarLogQ2 rather than GrabarLog, so that the stored text is the cleaned message alone,
        // with no tags before it.
        lib.GrabarLogQ2(c.mensaje);
        EXPECT_EQ(Textos("RMT_LOGP = " + std::to_string(sesion)),
                  std::vector<std::string>{c.limpio});
    }
}

TEST_P(LogTest, CachedMessagesAreWrittenByFifty) {
    lib.InicLogCache("PROCESO", 1, 7, lib.DBGnLibre, "ana", 45000.0, "", 0);
    for (int i = 1; i <= 49; ++i)
        lib.GrabarLog(Variant(i), "mensaje " + std::to_string(i));
    // Counted through the test's own database object, so this sees what has reached the table and
    // not what the library still holds.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 0);
    // The fiftieth message itself sets off the writing; no call to AplicarLogCache is needed for a
    // full batch.
    lib.GrabarLog(Variant(50), "mensaje 50");
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 50);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge WHERE TXT_ERRO = '<b>50</b>  mensaje 50' "
                         "AND COD_PROG = 'PROCESO' AND COD_USUA = 'ana'"),
              1);
    // Message 51 begins the next batch and stays in memory until AplicarLogCache. A program that
    // ended its work without that call could not count on the last incomplete batch being in the
    // table at that point.
    lib.GrabarLogQ2("suelto");
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 50);
    lib.AplicarLogCache();
    lib.AplicarLogCache(); // nothing pending: nothing written twice
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 51);
    // The database numbers the rows in the order written.
    EXPECT_EQ(db->Scalar("SELECT count(DISTINCT RMT_ERRO) FROM gn_dloge"), 51);
    // The first message has number 1 and the last, written in a later batch, has 51, so the
    // numbering runs on from one batch to the next.
    EXPECT_EQ(db->Scalar("SELECT RMT_ERRO FROM gn_dloge WHERE TXT_ERRO = '<b>1</b>  mensaje 1'"),
              1);
    EXPECT_EQ(db->Scalar("SELECT RMT_ERRO FROM gn_dloge WHERE TXT_ERRO = 'suelto'"), 51);
}

TEST_P(LogTest, CachedRowsTheDatabaseRefusedStayPending) {
    lib.InicLogCache("PROCESO", 1, 7, lib.DBGnLibre, "ana", 45000.0, "", 0);
    lib.GrabarLogQ2("uno");
    lib.GrabarLogQ2("dos");
    // The tables are altered on a connection of their own, since the library's connection is
    // refused such statements, as the test on the payroll tables shows with DROP TABLE.
    auto owner = db->OpenReadWrite();
    // With the table renamed every insert fails, so this is the case where a whole batch is
    // refused.
    owner->Execute("ALTER TABLE gn_dloge RENAME TO gn_dloge_fuera", {});
    EXPECT_THROW(lib.AplicarLogCache(), rtl::EDatabaseError);
    EXPECT_EQ(lib.QryInsGnDlogeCache.ChangeCount(), 2);
    owner->Execute("ALTER TABLE gn_dloge_fuera RENAME TO gn_dloge", {});
    // The second try writes the rows kept from the first one; the caller does not log them again.
    lib.AplicarLogCache();
    EXPECT_EQ(lib.QryInsGnDlogeCache.ChangeCount(), 0);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 2);
}

// Cached rows live in the cached query until they are written, and no
// longer: a long run holds one batch in memory, not every message so far.
TEST_P(LogTest, WrittenCachedRowsLeaveTheQuery) {
    lib.InicLogCache("PROCESO", 1, 7, lib.DBGnLibre, "ana", 45000.0, "", 0);
    // 120 messages are two full batches of 50, already written, and 20 that wait.
    for (int i = 1; i <= 120; ++i)
        lib.GrabarLog(Variant(i), "mensaje");
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 100);
    // The raw count would show 120 here if written rows were merely marked as done and kept.
    EXPECT_EQ(lib.QryInsGnDlogeCache.RawRowCount(), 20);
    lib.AplicarLogCache();
    EXPECT_EQ(lib.QryInsGnDlogeCache.RawRowCount(), 0);
    // Removing the written rows from the query must not restart the numbering: all 120 numbers
    // differ and the last message has 120.
    EXPECT_EQ(db->Scalar("SELECT count(DISTINCT RMT_ERRO) FROM gn_dloge"), 120);
    EXPECT_EQ(db->Scalar("SELECT RMT_ERRO FROM gn_dloge WHERE TXT_ERRO = '<b>120</b>  mensaje'"),
              120);
}

// A batch is one transaction, yet one refused row does not keep the others
// out: they are written, and the refused one alone stays pending.
TEST_P(LogTest, ARefusedCachedRowStaysPendingAloneAndTheOthersAreWritten) {
    const bool pg = GetParam() == "postgresql";
    // Runs DDL on the backend under test. The static casts hold only because the fixture made db
    // from the same parameter that sets pg.
    const auto ddl = [&](const std::string& sql) {
        if (pg) return static_cast<testing_support::PgTestDatabase&>(*db).Admin().Exec(sql);
        sqlite3* c = nullptr;
        sqlite3_open(static_cast<testing_support::SqliteTestDatabase&>(*db).path().c_str(), &c);
        EXPECT_EQ(sqlite3_exec(c, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(c);
        sqlite3_close(c);
    };
    // The trigger refuses one text and lets the rest through. The backends differ in what follows:
    // in PostgreSQL the error aborts the open transaction, while RAISE(ABORT) in SQLite undoes
    // just the failing statement. The result expected below is the same for both.
    ddl(pg ? "CREATE FUNCTION rechaza_malo() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
             "NEW.TXT_ERRO = 'malo' THEN RAISE EXCEPTION 'mensaje malo'; END IF; RETURN NEW; "
             "END $$; CREATE TRIGGER tr_malo BEFORE INSERT ON gn_dloge FOR EACH ROW EXECUTE "
             "FUNCTION rechaza_malo()"
           : "CREATE TRIGGER tr_malo BEFORE INSERT ON gn_dloge WHEN NEW.TXT_ERRO = 'malo' "
             "BEGIN SELECT RAISE(ABORT, 'mensaje malo'); END");
    lib.InicLogCache("PROCESO", 1, 7, lib.DBGnLibre, "ana", 45000.0, "", 0);
    // The refused row stands in the middle, so the test covers a row before it and a row after it.
    for (const char* m : {"uno", "malo", "tres"})
        lib.GrabarLogQ2(m);
    // The call throws although two of the three rows get written; an exception from it therefore
    // does not mean that nothing was stored.
    EXPECT_THROW(lib.AplicarLogCache(), rtl::EDatabaseError);
    EXPECT_EQ(lib.QryInsGnDlogeCache.ChangeCount(), 1);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge WHERE TXT_ERRO IN ('uno', 'tres')"), 2);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 2);
    // PostgreSQL wants the table named when a trigger is dropped; SQLite's statement has no such
    // clause.
    db->OpenReadWrite()->Execute(
        "DROP TRIGGER tr_malo" + std::string(GetParam() == "postgresql" ? " ON gn_dloge" : ""), {});
    // Only "malo" is still pending, so the retry adds that row and does not repeat the other two.
    lib.AplicarLogCache();
    EXPECT_EQ(lib.QryInsGnDlogeCache.ChangeCount(), 0);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge WHERE TXT_ERRO = 'malo'"), 1);
}

TEST_P(LogTest, ProgramCodeIsStoredAsTheMasterWritesIt) {
    struct Case {
        const char* programa;
        const char* ejecutable;
        const char* codigo;
    };
    // A code that is given wins over the executable's name. An empty or blank one is replaced by
    // that name without its extension in any case, also when it is doubled: "xnmruvex.exe.Exe"
    // gives XNMRUVEX. Both codes are in the master through the fixture's Rows().
    const Case cases[] = {
        {"proceso", "x", "PROCESO"},
        {"  ", "Proceso.EXE", "PROCESO"},
        {"", "xnmruvex.exe.Exe", "XNMRUVEX"},
    };
    int32_t sesion = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ejecutable);
        lib.ejecutable = c.ejecutable;
        lib.InicLog(c.programa, 1, ++sesion, lib.DBGnLibre, "ana", 45000.0, "", 0);
        EXPECT_EQ(lib.gStCodProg, c.codigo);
        lib.GrabarLog(Variant("E1"), "m");
        EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge WHERE COD_PROG = '" +
                             std::string(c.codigo) + "' AND RMT_LOGP = " + std::to_string(sesion)),
                  1);
    }
}

TEST_P(LogTest, AProgramNotInTheMasterIsRefusedAndNothingIsWritten) {
    // A good start first, so that there is a session 7, a thread 0 and a date for the refused
    // starts to leave alone.
    Iniciar();
    lib.GrabarLogCli(Variant("E1"), "antes");
    // An unknown code, an empty one, and one with quotes that would match every program if it were
    // pasted into the SQL instead of compared as a value.
    for (const char* programa : {"NOEXISTE", "", "PROCESO' OR '1'='1"}) {
        SCOPED_TRACE(programa);
        // Without this the empty code would fall back on the executable's name.
        lib.ejecutable = "";
        try {
            lib.InicLog(programa, 2, 99, lib.DBGnLibre, "ana", 46000.0, "", 5);
            FAIL() << "started";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), kNoEncontrado);
        }
        // A refused start is not without effect: the company has already changed to 2, while
        // session, thread and date keep the values of the start before.
        EXPECT_EQ(lib.gSmCodigoEmpresa, 2);
        EXPECT_EQ(lib.gInRmtLogP, 7);
        EXPECT_EQ(lib.gInRmtThrd, 0);
        EXPECT_EQ(lib.gDtFecProc, 45000.0);
        // The line "antes" is gone too, so the client-side list is emptied even when the start is
        // refused.
        EXPECT_EQ(lib.CdsRptErrores.RecordCount(), 0);
    }
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 0);
}

TEST_P(LogTest, ASecondStartKeepsTheFirstUserCode) {
    Iniciar("PROCESO", "ana");
    // The user code of the first start stays in gStCodUsua and "beto" is ignored. To log for
    // another user on the same instance the field must be cleared first, as the test of refused
    // texts does.
    Iniciar("PROCESO", "beto");
    EXPECT_EQ(lib.gStCodUsua, "ana");
    lib.GrabarLog(Variant("E1"), "m");
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge WHERE COD_USUA = 'ana' AND "
                         "ACT_USUA = 'ana'"),
              1);
}

TEST_P(LogTest, ClientSideLinesAreCutAndTrimmed) {
    // The client-side list does not exist until a start has made it, so a line sent before that
    // throws instead of being lost.
    EXPECT_THROW(lib.GrabarLogQ2Cli("sin lista"), rtl::EDatabaseError);
    lib.InicLog();
    // 3.5 is rounded to 4. The blanks around the message and its driver prefix go, and the two
    // blanks after the closing tag are the library's own.
    lib.GrabarLogCli(Variant(3.5), "  [ODBC]uno  ");
    lib.GrabarLogQ2Cli(std::string(2000, 'y'));
    ASSERT_EQ(lib.CdsRptErrores.RecordCount(), 2);
    lib.CdsRptErrores.First();
    EXPECT_EQ(lib.CdsRptErrores.FieldByName("TXT_ERRO").AsString(), "<b>4</b>  uno");
    lib.CdsRptErrores.Next();
    EXPECT_EQ(lib.CdsRptErrores.FieldByName("TXT_ERRO").AsString(), std::string(1024, 'y'));
    // Starting again empties the list; lines of an earlier run do not carry over.
    lib.InicLog();
    EXPECT_EQ(lib.CdsRptErrores.RecordCount(), 0);
}

TEST_P(LogTest, LimpiarLogErroresDeletesTheSessionsRowsThroughTheServer) {
    auto owner = db->OpenReadWrite();
    // Sessions 7 and 8 both get a header, so that a deletion that ignored the session number would
    // show.
    for (const char* sql : {
             "INSERT INTO gn_logpr (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) VALUES (1, 7, 'ANA', "
             "'PROCESO')",
             "INSERT INTO gn_logpr (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) VALUES (1, 8, 'ANA', "
             "'PROCESO')",
             "INSERT INTO gn_rgpro (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG) VALUES (1, 7, 'ana', "
             "'PROCESO')",
         })
        owner->Execute(sql, {});
    Iniciar();
    lib.GrabarLog(Variant("E1"), "m");
    // The same instance moves on to session 8, whose detail row must outlive the cleaning of
    // session 7.
    lib.InicLog("PROCESO", 1, 8, lib.DBGnLibre, "ana", 45000.0, "", 0);
    lib.GrabarLog(Variant("E1"), "otra sesión");

    auto server = std::make_shared<appserver::AppServer>(reader);
    // The server reads through the read-only connection and gets its writing one from this
    // function. The lambda captures the fixture, which outlives the local server.
    server->SetWriter([this] { return db->OpenLogWriter(); });
    data::SDCOMConnection cnx(server);
    // The codes come with stray blanks and in another case than the stored 'ANA' and 'PROCESO',
    // and still find the rows.
    lib.LimpiarLogErrores(cnx, 1, 7, " ana ", "proceso ");
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 1);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_logpr"), 1);
    EXPECT_EQ(db->Scalar("SELECT RMT_LOGP FROM gn_logpr"), 8);
    // The process record is deleted by a call of its own; LimpiarLogErrores is checked only for
    // the detail and the header.
    lib.LimpiarRegistroProc(cnx, 1, 7, "ana", "PROCESO");
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_rgpro"), 0);
}

TEST_P(LogTest, AFailedDetailDeletionLeavesTheHeaderUntouched) {
    auto owner = db->OpenReadWrite();
    owner->Execute("INSERT INTO gn_logpr (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) VALUES (1, 7, "
                   "'ANA', 'PROCESO')",
                   {});
    // Takes away the detail table, so that the first of the two deletions fails while the header's
    // table is still there.
    owner->Execute("ALTER TABLE gn_dloge RENAME TO gn_dloge_fuera", {});
    auto server = std::make_shared<appserver::AppServer>(reader);
    server->SetWriter([this] { return db->OpenLogWriter(); });
    data::SDCOMConnection cnx(server);
    try {
        lib.LimpiarLogErrores(cnx, 1, 7, "ana", "PROCESO");
        FAIL() << "no error";
    } catch (const rtl::Exception& e) {
        // Only the beginning is compared, because the rest is the database's own text and differs
        // between backends. The check after it demands that some such text follows.
        EXPECT_TRUE(rtl::StartsText("Error al Borrar el Detalle del Log de Errores: ", e.Message()))
            << e.Message();
        EXPECT_GT(e.Message().size(), std::string("Error al Borrar el Detalle del Log de "
                                                  "Errores: ")
                                          .size());
    }
    // The header must go after the detail and only if that worked; in the other order a failure
    // would leave detail rows with no header.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_logpr"), 1);
}

TEST_P(LogTest, TheLibrarysConnectionLeavesPayrollTablesAsTheyAre) {
    auto owner = db->OpenReadWrite();
    owner->Execute("INSERT INTO nm_contr (cod_empr, cod_empl, nro_cont, tip_cont) VALUES (1, 10, "
                   "'C1', 'I')",
                   {});
    owner->Execute("INSERT INTO nm_acumu (cod_empr, cod_empl, nro_cont, cod_conc, fec_acum, "
                   "val_acum) VALUES (1, 10, 'C1', 5, '2024-01-31', 100.25)",
                   {});
    // Joins every value of both tables into one string, so that any changed, added or missing
    // value makes the two dumps differ. Each table holds a single row, so no ORDER BY is needed.
    auto dump = [&] {
        std::string out;
        for (const char* sql : {"SELECT * FROM nm_contr", "SELECT * FROM nm_acumu"})
            for (const auto& row : reader->Query(sql, {}).rows)
                for (const auto& v : row)
                    out += v.ToString() + "|";
        return out;
    };
    const std::string before = dump();
    // One statement of each kind: delete, update, insert and drop. Each is sent twice, by the
    // connection itself and by a query on it, as both ways must be refused.
    for (const char* sql : {"DELETE FROM nm_contr", "UPDATE nm_acumu SET val_acum = 0",
                            "INSERT INTO nm_acumu (cod_empr, cod_empl, nro_cont, cod_conc, "
                            "fec_acum) VALUES (1, 10, 'C1', 6, '2024-01-31')",
                            "DROP TABLE nm_acumu"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(lib.DBGnLibre.ExecSQL(sql), rtl::EDatabaseError);
        lib.QryTemporal.Connection = &lib.DBGnLibre;
        lib.QryTemporal.SetSQLText(sql);
        EXPECT_THROW(lib.QryTemporal.ExecSQL(), rtl::EDatabaseError);
    }
    EXPECT_EQ(dump(), before);
}

// What GN_DLOGE cannot hold on one of the backends is refused on both, by
// the library, before anything reaches the table or the cache: the same
// error in the direct and the cached mode, naming what was refused.
TEST_P(LogTest, TextsTheTableCannotHoldAreRefusedBeforeAnything) {
    struct Case {
        const char* que;
        const char* usuario;
        Variant codigo;
        std::string mensaje;
        const char* error;
    };
    // The limit counts characters, so nine are refused whether they take 9 bytes or 13. Two
    // literals need care: "b" stands apart because \xaf followed by b would be read as one longer
    // escape, and the text with a NUL is given its length because it would otherwise end at the
    // NUL.
    const Case cases[] = {
        {"a user code of 9", "usuario_9", Variant("E1"), "m",
         "El código de usuario tiene más de 8 caracteres."},
        {"a user code of 9 characters of two bytes", "ñandúñañu", Variant("E1"), "m",
         "El código de usuario tiene más de 8 caracteres."},
        {"a user code not UTF-8", "an\xe1", Variant("E1"), "m",
         "El código de usuario no es texto UTF-8 válido."},
        {"Latin-1 bytes", "ana", Variant("E1"), "Divisi\xf3n por cero",
         "El mensaje no es texto UTF-8 válido."},
        {"a cut sequence", "ana", Variant("E1"), "fin \xe2\x82",
         "El mensaje no es texto UTF-8 válido."},
        {"an overlong slash", "ana", Variant("E1"),
         "a\xc0\xaf"
         "b",
         "El mensaje no es texto UTF-8 válido."},
        {"a surrogate", "ana", Variant("E1"), "\xed\xa0\x80",
         "El mensaje no es texto UTF-8 válido."},
        {"a code not UTF-8", "ana", Variant("E\xff"), "m", "El mensaje no es texto UTF-8 válido."},
        {"a NUL", "ana", Variant("E1"), std::string("a\0b", 3),
         "El mensaje contiene un carácter nulo."},
    };
    int32_t sesion = 400;
    for (bool cache : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.que) + (cache ? " (cached)" : " (direct)"));
            // A start keeps a user code that is already set, so without this every case would run
            // with the first one's user.
            lib.gStCodUsua.clear();
            ++sesion;
            if (cache)
                lib.InicLogCache("PROCESO", 1, sesion, lib.DBGnLibre, c.usuario, 45000.0, "", 0);
            else
                lib.InicLog("PROCESO", 1, sesion, lib.DBGnLibre, c.usuario, 45000.0, "", 0);
            // Both ways of logging are tried. GrabarLogQ2 takes no code, so the code is put before
            // the message and a bad byte in it is still tested.
            for (int q2 : {0, 1}) {
                try {
                    if (q2)
                        lib.GrabarLogQ2(c.codigo.ToString() + c.mensaje);
                    else
                        lib.GrabarLog(c.codigo, c.mensaje);
                    ADD_FAILURE() << "recorded";
                } catch (const rtl::Exception& e) {
                    // The start accepts even a bad user code; the refusal comes with the first
                    // message, and under GrabarLog's name for GrabarLogQ2 as well.
                    EXPECT_EQ(e.Message(), std::string("Error GrabarLog: ") + c.error);
                }
            }
            EXPECT_EQ(lib.QryInsGnDlogeCache.ChangeCount(), 0);
            // A refused text must not come back later: applying the cache finds nothing to write,
            // and in the direct mode the call does no harm.
            lib.AplicarLogCache();
            EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 0);
        }
    }

    // At the limits both backends take the texts: a user code of 8
    // characters of two bytes, blanks past the 8th, line breaks in a message.
    for (const char* usuario : {"ñandúñañ", "ana       "}) {
        lib.gStCodUsua.clear();
        // InicLog also leaves the cached mode of the last round, so the rows below are in the
        // table without AplicarLogCache.
        lib.InicLog("PROCESO", 1, ++sesion, lib.DBGnLibre, usuario, 45000.0, "", 0);
        lib.GrabarLog(Variant("E1"), "División\r\npor cero");
        lib.GrabarLogQ2("otra");
    }
    // Two users with two messages each make two rows, one for each session.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 2);
    EXPECT_EQ(Textos("COD_USUA = 'ñandúñañ'"),
              std::vector<std::string>{"<b>E1</b>  División\r\npor cero\r\notra"});
}

// The deletions take the same codes on both backends: a code that is no
// UTF-8 is refused with the deletion's own text, and no row goes.
TEST_P(LogTest, TheDeletionsRefuseCodesThatAreNoUtf8) {
    auto owner = db->OpenReadWrite();
    owner->Execute("INSERT INTO gn_logpr (COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG) VALUES (1, 7, "
                   "'ANA', 'PROCESO')",
                   {});
    owner->Execute("INSERT INTO gn_rgpro (COD_EMPR, RMT_IPRO, COD_USUA, COD_PROG) VALUES (1, 7, "
                   "'ana', 'PROCESO')",
                   {});
    Iniciar();
    lib.GrabarLog(Variant("E1"), "m");
    auto server = std::make_shared<appserver::AppServer>(reader);
    server->SetWriter([this] { return db->OpenLogWriter(); });
    data::SDCOMConnection cnx(server);
    struct Case {
        const char* usuario;
        const char* programa;
        const char* error;
    };
    // One code is bad in each case and the other good, so each of the two checks is seen to work
    // alone.
    const Case cases[] = {
        {"an\xe1", "PROCESO", "El código de usuario no es texto UTF-8 válido."},
        {"ana", "PROCES\xd3", "El código de programa no es texto UTF-8 válido."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        try {
            lib.LimpiarLogErrores(cnx, 1, 7, c.usuario, c.programa);
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            // The refusal carries the text of the detail's deletion, the first step, so the
            // header's deletion is not reached.
            EXPECT_EQ(e.Message(),
                      std::string("Error al Borrar el Detalle del Log de Errores: ") + c.error);
        }
        try {
            lib.LimpiarRegistroProc(cnx, 1, 7, c.usuario, c.programa);
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(),
                      std::string("Error al Borrar el Registro del Proceso: ") + c.error);
        }
    }
    // The row count of each table is what the test put there: one detail row, one header and one
    // process record.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dloge"), 1);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_logpr"), 1);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_rgpro"), 1);
}

// TEST_P bodies run only when instantiated with parameters. The parameter here is the backend's
// name, which the fixture passes on to make the database.
TARVEL_BACKEND_SUITE(LogTest);

} // namespace
