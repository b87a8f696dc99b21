// Process flags and record counters of the general library, on every
// configured backend.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "tests/common/log_support.h"
#include "tests/support/backend_suite.h"

using rtl::Variant;
using testing_support::LibreDePrueba;
using testing_support::LogFixture;

namespace {

namespace fs = std::filesystem;

// 100 lines of 40 bytes.
std::string Previas() {
    // 4000 bytes in all, 96 short of a page of 4096.
    std::string r;
    for (int i = 0; i < 100; ++i)
        r += std::string(39, 'p') + "\n";
    return r;
}

// The argument of GenerarRMT: company, table and column, in that order.
Variant Pedido(int empresa, const std::string& tabla, const std::string& columna) {
    return Variant::Array({Variant(empresa), Variant(tabla), Variant(columna)});
}

// Gives each test a folder of its own, in dir, and the means to run library code in a child
// process. A child shares no memory with the test after the fork, so it reports through its exit
// code and through files in dir.
class BanderasTest : public LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked again
        // here. dir then stays empty and TearDown removes nothing.
        if (IsSkipped()) return;
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tarvel-banderas-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // The lines without their line breaks. A file that does not exist gives an empty vector, which
    // the tests use to tell that a child left no message.
    std::vector<std::string> Lineas(const std::string& archivo) {
        std::ifstream in(archivo);
        std::vector<std::string> r;
        for (std::string l; std::getline(in, l);)
            r.push_back(l);
        return r;
    }
    // Rows of GN_DLOGF of company 1 with numbers 1 ... 15.
    void FlagsHasta15() {
        auto owner = db->OpenReadWrite();
        // The gaps matter: the next number must come from the highest row (15, so 16) and not from
        // the count of rows (3, so 4).
        for (int n : {1, 7, 15})
            owner->Execute("INSERT INTO gn_dlogf (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, "
                           "RMT_LOGP, COD_USUA, COD_PROG, RMT_FLAG) VALUES ('x', '2024-01-01', "
                           "'A', 1, 1, 'x', 'x', " +
                               std::to_string(n) + ")",
                           {});
        // Company 2 has a higher number, 90, which must not leak into the numbers of company 1.
        owner->Execute("INSERT INTO gn_dlogf (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, "
                       "COD_USUA, COD_PROG, RMT_FLAG) VALUES ('x', '2024-01-01', 'A', 2, 1, "
                       "'x', 'x', 90)",
                       {});
    }
    // Reads the bytes as they are, so that a comparison also sees a missing or an extra line break
    // at the end, which Lineas would hide.
    static std::string Contenido(const std::string& archivo) {
        std::ifstream in(archivo, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A library instance of its own on the test database, for a child process.
    std::unique_ptr<LibreDePrueba> Propia() {
        // A connection inherited through fork would be shared with the parent, and the two would
        // mix their traffic on it. The parameters are cleared first so that those of the test
        // database are the whole set.
        auto propia = std::make_unique<LibreDePrueba>();
        propia->DBGnLibre.DriverID = db->LogWriterDriver();
        propia->DBGnLibre.Params.clear();
        for (const auto& [k, v] : db->LogWriterParams())
            propia->DBGnLibre.Params[k] = v;
        return propia;
    }
    // The initial values also describe a child that could not be forked or was killed at the
    // deadline.
    struct Hijo {
        bool termino = false; // within the time given
        int codigo = -1;      // its exit code
    };
    // Runs cuerpo in a child process (its result is the exit code) and waits
    // for it at most plazo; a child still running then is killed.
    static Hijo EnHijo(const std::function<int()>& cuerpo, std::chrono::milliseconds plazo) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Stays as the exit code when cuerpo throws, so an escaped exception is not taken for
            // a success.
            int rc = 99;
            try {
                rc = cuerpo();
            } catch (...) {
            }
            // _exit ends the child here, without exit handlers and without returning into the test
            // runner, where it would go on with the parent's tests. Buffered output must be
            // flushed before this; streams local to cuerpo are, as they close when it returns.
            _exit(rc);
        }
        Hijo r;
        if (pid < 0) return r;
        const auto limite = std::chrono::steady_clock::now() + plazo;
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs, so this polls every 2 ms
        // until the child ends or the deadline passes.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limite) {
                kill(pid, SIGKILL);
                // The killed child is still waited for, or it would remain as a zombie.
                waitpid(pid, &status, 0);
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        r.termino = true;
        // A child ended by a signal of its own counts as finished in time but has no exit code:
        // termino is true and codigo is -1.
        r.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    // Which of the two limits stops the write: no pages left on the disk, or the largest size a
    // file of the process may have.
    enum class Lleno { Tmpfs, LimiteDeTamano };
    // A flag that only partly fits: on a full disk (a small tmpfs in a mount
    // namespace of the child's own) or under a file-size limit, whichever
    // fills. Returns the child's report, or an empty text when the child
    // could not make its disk (the reason is in motivo).
    std::vector<std::string> UnaBanderaQueNoCabe(Lleno lleno, std::string& motivo);
    std::string dir;
};

// The child writes one flag that fits, takes the room away, tries one that does not fit, gives the
// room back and writes a third. Its report goes to dir/informe and a copy of the flag file to
// dir/copia.
std::vector<std::string> BanderasTest::UnaBanderaQueNoCabe(Lleno lleno, std::string& motivo) {
    const std::string informe = dir + "/informe";
    const Hijo h = EnHijo(
        [&]() -> int {
            // Opened in dir itself and not on the small disk, so that the parent can read it once
            // the child is gone.
            std::ofstream out(informe);
            std::string carpeta = dir;
            if (lleno == Lleno::Tmpfs) {
                carpeta = dir + "/disco";
                mkdir(carpeta.c_str(), 0700);
                // The mount namespace belongs to the child and ends with it. Making the tree
                // private first keeps the new mount from spreading to the namespace of the parent.
                // These calls need privileges that a plain user may lack, hence the way out with
                // 77.
                if (unshare(CLONE_NEWNS) != 0 ||
                    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    mount("tmpfs", carpeta.c_str(), "tmpfs", 0, "size=64k") != 0) {
                    out << "no tmpfs of its own: " << std::strerror(errno) << "\n";
                    // 77 tells the parent that the disk could not be made, apart from a failure of
                    // the flags themselves.
                    return 77;
                }
            }
            const std::string archivo = carpeta + "/banderas.txt";
            // The lines of an earlier run end near the end of a page, so that
            // the flag below needs a page the full disk cannot give.
            std::ofstream(archivo) << Previas();
            auto propia = Propia();
            propia->InicLog("PROCESO", 1, 7, propia->DBGnLibre, "ana", 45000.0, "", 0);
            propia->InicBanderas(archivo, propia->DBGnLibre, "ana", 45100.0);
            // A flag written while there is room: it takes number 1 and brings the file from 4000
            // to 4006 bytes.
            propia->GenerarBandera("antes");
            // The size the file must have again after the flag that fails.
            const auto tamano = fs::file_size(archivo);
            rlimit limite{};
            getrlimit(RLIMIT_FSIZE, &limite);
            if (lleno == Lleno::Tmpfs) {
                // The filler is a file of its own, so that removing it later gives the room back
                // without touching the flag file. The loop ends when a write gets no more pages
                // and returns an error.
                const int fd = open((carpeta + "/relleno").c_str(), O_WRONLY | O_CREAT, 0600);
                const std::string bloque(4096, 'r');
                while (write(fd, bloque.data(), bloque.size()) > 0) {
                }
                close(fd);
            } else {
                // The default action of SIGXFSZ ends the process; once it is ignored, a write past
                // the limit fails with an error that the library can handle.
                signal(SIGXFSZ, SIG_IGN);
                // Copying the old limits keeps the hard one as it was; if that were lowered too,
                // an unprivileged process could not raise the soft one again afterwards.
                rlimit corto = limite;
                // Leaves 40 bytes, fewer than the next flag needs with its line break, so a first
                // part of it can reach the file before the write is cut short: 4006 + 40 = 4046.
                corto.rlim_cur = tamano + 40;
                setrlimit(RLIMIT_FSIZE, &corto);
            }
            try {
                // 255 characters is the longest text accepted, so the failure comes from the room
                // and not from the length. With its line break it would end at 4006 + 256 = 4262,
                // past the first page of 4096.
                propia->GenerarBandera(std::string(255, 'x'));
                out << "written\n";
            } catch (const rtl::EInOutError& e) {
                out << "EInOutError\n";
            } catch (const std::exception& e) {
                out << "other: " << e.what() << "\n";
            }
            // Measured before any room is made, so it shows what the failed call itself left
            // behind.
            out << (fs::file_size(archivo) == tamano ? "same size" : "size changed") << "\n";
            // Room is made, and the process goes on.
            if (lleno == Lleno::Tmpfs)
                unlink((carpeta + "/relleno").c_str());
            else
                setrlimit(RLIMIT_FSIZE, &limite);
            // Must start on a line of its own: remains of the failed flag would show up in front
            // of it.
            propia->GenerarBandera("después");
            propia->CerrarBanderas(0, 0);
            // The disk of the child is gone when it exits, so the parent checks this copy in dir.
            std::ofstream(dir + "/copia", std::ios::binary) << Contenido(archivo);
            out << "done\n";
            return 0;
        },
        std::chrono::seconds(60));
    if (h.termino && h.codigo == 77) {
        // The first line of the report is the reason the child gave; a fixed text stands in if it
        // left none.
        motivo = Lineas(informe).empty() ? "no tmpfs" : Lineas(informe)[0];
        return {};
    }
    // Any other end is a failure, but the lines are still returned, so the caller's comparison
    // shows how far the child got.
    EXPECT_TRUE(h.termino && h.codigo == 0) << "child: " << h.codigo;
    return Lineas(informe);
}

TEST_P(BanderasTest, TheCounterIsNeverAtOrBelowTheTablesHighestNumber) {
    struct Case {
        const char* fila; // the counter row before, or nullptr for none
        const char* tabla;
        int numero;
    };
    // The expected number is one more than the larger of the counter and the table's 15: a counter
    // of 10 gives 16, one of 20 gives 21, and NULL or no row leaves the table to decide. The case
    // of the table's name must make no difference.
    const Case cases[] = {
        {nullptr, "GN_DLOGF", 16},
        {nullptr, "gn_dlogf", 16},
        {"(1, 'GN_DLOGF', 10)", "GN_DLOGF", 16},
        {"(1, 'GN_DLOGF', 20)", "GN_DLOGF", 21},
        {"(1, 'GN_DLOGF', 20)", "gn_DlogF", 21},
        {"(1, 'GN_DLOGF', NULL)", "GN_DLOGF", 16},
        {"(2, 'GN_DLOGF', 5)", "GN_DLOGF", 16}, // another company's counter
    };
    FlagsHasta15();
    auto owner = db->OpenReadWrite();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fila ? c.fila : "no row") + " " + c.tabla);
        // Each case starts from its own counter row, while the rows of the flag table stay, so its
        // highest number is 15 throughout.
        owner->Execute("DELETE FROM gn_cormt", {});
        if (c.fila) owner->Execute(std::string("INSERT INTO gn_cormt VALUES ") + c.fila, {});
        EXPECT_EQ(lib.GenerarRMT(Pedido(1, c.tabla, "RMT_FLAG")), c.numero);
        // Asking with a lower-case name must use the existing row and not add a second one.
        EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt WHERE COD_EMPR = 1"), 1);
        EXPECT_EQ(db->Scalar("SELECT RMT_MAXI FROM gn_cormt WHERE COD_EMPR = 1 AND NOM_TABL = "
                             "'GN_DLOGF'"),
                  c.numero);
        // No flag row was inserted in between, so the table still ends at 15; the second number
        // has to come from the counter, for example 16 and then 17.
        EXPECT_EQ(lib.GenerarRMT(Pedido(1, c.tabla, "rmt_flag")), c.numero + 1);
    }
}

TEST_P(BanderasTest, ACompanyWithoutRowsStartsAtOne) {
    // Company 3 has neither flag rows nor a counter row, and the name is given in lower case but
    // stored in capitals.
    EXPECT_EQ(lib.GenerarRMT(Pedido(3, "gn_dlogf", "RMT_FLAG")), 1);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt WHERE COD_EMPR = 3 AND NOM_TABL = "
                         "'GN_DLOGF' AND RMT_MAXI = 1"),
              1);
}

TEST_P(BanderasTest, InvalidNamesAreRefusedBeforeAnyStatement) {
    struct Case {
        const char* tabla;
        const char* columna;
    };
    // Table and column are names inside a statement and cannot be bound as values. The cases cover
    // a second statement, a comment that cuts off the rest, a blank, a quote, and each name empty.
    const Case cases[] = {
        {"GN_DLOGF; DELETE FROM nm_contr", "RMT_FLAG"},
        {"GN_DLOGF", "RMT_FLAG) AS SECUENCIAL FROM nm_contr --"},
        {"gn dlogf", "RMT_FLAG"},
        {"", "RMT_FLAG"},
        {"GN_DLOGF", ""},
        {"nm_contr\"", "cod_empl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tabla) + " / " + c.columna);
        EXPECT_THROW(lib.GenerarRMT(Pedido(1, c.tabla, c.columna)), rtl::Exception);
    }
    // A request without its column is refused in the same way.
    EXPECT_THROW(lib.GenerarRMT(Variant::Array({Variant(1), Variant("GN_DLOGF")})), rtl::Exception);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt"), 0);
    // An unknown table is the database's error, and the counter unit leaves nothing.
    EXPECT_THROW(lib.GenerarRMT(Pedido(1, "gn_nada", "RMT_X")), rtl::EDatabaseError);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt"), 0);
    // A valid request still works after the errors and gets 1, so the failed ones used up no
    // number.
    EXPECT_EQ(lib.GenerarRMT(Pedido(1, "GN_DLOGF", "RMT_FLAG")), 1);
}

// GN_CORMT keeps table names of up to 30 characters: a longer one is
// refused on both backends before any statement, not stored on SQLite only.
TEST_P(BanderasTest, ATableNameLongerThanTheCounterTableHoldsIsRefused) {
    const std::string tabla = "gn_tabla_con_un_nombre_de_31_ch";
    ASSERT_EQ(tabla.size(), 31u);
    // The table really exists, so the refusal below can come from the length of its name and not
    // from an unknown table.
    db->OpenReadWrite()->Execute("CREATE TABLE " + tabla + " (COD_EMPR INTEGER, RMT_X INTEGER)",
                                 {});
    try {
        lib.GenerarRMT(Pedido(1, tabla, "RMT_X"));
        ADD_FAILURE() << "numbered";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "GenerarRMT: El nombre de la tabla tiene más de 30 caracteres.");
    }
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt"), 0);
}

TEST_P(BanderasTest, FlagsAreLinesOfTheFileAndConsecutiveRows) {
    FlagsHasta15();
    Iniciar();
    // Neither "nuevo" nor "nivel" exists yet; InicBanderas has to make both folders.
    const std::string archivo = dir + "/nuevo/nivel/banderas.txt";
    lib.InicBanderas(archivo, lib.DBGnLibre, "beto", 45100.0);
    lib.GenerarBandera("Inicio del cálculo");
    lib.GenerarBandera("Fin");
    lib.CerrarBanderas(0, 0);
    EXPECT_EQ(Lineas(archivo), (std::vector<std::string>{"Inicio del cálculo", "Fin"}));
    // The row carries the user, program and log number already set, not the "beto" passed to
    // InicBanderas, and 16 follows the highest existing 15.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf WHERE RMT_FLAG = 16 AND TXT_FLAG = "
                         "'Inicio del cálculo' AND COD_USUA = 'ana' AND COD_PROG = 'PROCESO' AND "
                         "RMT_LOGP = 7 AND COD_EMPR = 1 AND ACT_ESTA = 'A'"),
              1);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf WHERE RMT_FLAG = 17 AND TXT_FLAG = 'Fin'"),
              1);

    // After the close, no flag without a new start; a new start appends.
    EXPECT_THROW(lib.GenerarBandera("tarde"), rtl::EInOutError);
    // The refused flag left no row either.
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf WHERE TXT_FLAG = 'tarde'"), 0);
    lib.InicBanderas(archivo, lib.DBGnLibre, "beto", 45100.0);
    lib.GenerarBandera("otra vez");
    lib.CerrarBanderas(0, 0);
    // Two lines of the first round and one of the second: the new start did not empty the file.
    EXPECT_EQ(Lineas(archivo).size(), 3u);
    // 18 comes right after 17, so the refused "tarde" drew no number.
    EXPECT_EQ(db->Scalar("SELECT RMT_FLAG FROM gn_dlogf WHERE TXT_FLAG = 'otra vez'"), 18);
}

TEST_P(BanderasTest, AFlagFileWhoseFolderCannotBeMadeWritesNothing) {
    Iniciar();
    // A plain file sits where a folder is needed. Unlike missing permissions, this also stops a
    // test run as root.
    std::ofstream(dir + "/archivo") << "x";
    EXPECT_THROW(lib.InicBanderas(dir + "/archivo/sub/banderas.txt", lib.DBGnLibre, "ana", 0),
                 rtl::EInOutError);
    // The failed start leaves no query object behind, and the next flag is refused as if there had
    // been no start.
    EXPECT_EQ(lib.gQrTemporalB, nullptr);
    EXPECT_THROW(lib.GenerarBandera("nada"), rtl::EInOutError);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf"), 0);
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt"), 0);
}

TEST_P(BanderasTest, EmptyCodesAreFilledWithoutReplacingTheLogs) {
    // No log was started here, so the codes are empty: the program comes from the executable's
    // name without its extension, the user and date from the arguments.
    lib.ejecutable = "Proceso.Exe";
    lib.InicBanderas(dir + "/b.txt", lib.DBGnLibre, "beto", 45100.0);
    EXPECT_EQ(lib.gStCodProg, "Proceso");
    EXPECT_EQ(lib.gStCodUsua, "beto");
    EXPECT_EQ(lib.gDtFecProc, 45100.0);
    lib.CerrarBanderas(0, 0);
}

// Two processes asking for numbers of the same company and table at once:
// every number is handed out once.
TEST_P(BanderasTest, TwoProcessesNeverReceiveTheSameNumber) {
    // Enough rounds for the two processes to overlap; together they must use up exactly 1 to 300.
    constexpr int kPorProceso = 150;
    const auto driver = db->LogWriterDriver();
    const auto params = db->LogWriterParams();
    std::vector<pid_t> hijos;
    for (int p = 0; p < 2; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int rc = 0;
            try {
                // Built after the fork, so that each process has a connection of its own and the
                // two really compete in the database.
                TDtmGnLibre propio;
                propio.DBGnLibre.DriverID = driver;
                propio.DBGnLibre.Params.clear();
                for (const auto& [k, v] : params)
                    propio.DBGnLibre.Params[k] = v;
                // Closed at the end of the try block, before _exit, which would drop what is still
                // in its buffer.
                std::ofstream out(dir + "/numeros" + std::to_string(p));
                for (int i = 0; i < kPorProceso; ++i)
                    out << propio.GenerarRMT(Pedido(4, "GN_DLOGF", "RMT_FLAG")) << "\n";
            } catch (const std::exception& e) {
                // The parent prints this text if the child fails, since an exception cannot cross
                // to it.
                std::ofstream(dir + "/error" + std::to_string(p)) << e.what();
                rc = 1;
            }
            _exit(rc);
        }
        hijos.push_back(pid);
    }
    for (pid_t h : hijos) {
        int status = 0;
        waitpid(h, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (Lineas(dir + "/error0").empty() ? "" : Lineas(dir + "/error0")[0])
            << (Lineas(dir + "/error1").empty() ? "" : Lineas(dir + "/error1")[0]);
    }
    // A set refuses a second copy, so insert tells at once which number was given twice, within
    // one process or across both.
    std::set<int> vistos;
    for (int p = 0; p < 2; ++p)
        for (const auto& l : Lineas(dir + "/numeros" + std::to_string(p)))
            EXPECT_TRUE(vistos.insert(std::stoi(l)).second) << "number " << l << " given twice";
    EXPECT_EQ(vistos.size(), 2u * kPorProceso);
    EXPECT_EQ(*vistos.begin(), 1);
    // 300 different numbers from 1 to 300 leave no gap, so no request skipped a number.
    EXPECT_EQ(*vistos.rbegin(), 2 * kPorProceso);
    EXPECT_EQ(db->Scalar("SELECT RMT_MAXI FROM gn_cormt WHERE COD_EMPR = 4"), 2 * kPorProceso);
}

// The state after a flag that did not fit: the file as it was before that
// flag, no number drawn and no row for it, and the next flag on a line of
// its own with the next number.
void EsperarNadaDeLaFallida(const std::vector<std::string>& informe,
                            testing_support::TestDatabase& db, const std::string& copia) {
    // "written" in first place would mean that the flag was taken as recorded although it did not
    // fit.
    EXPECT_EQ(informe, (std::vector<std::string>{"EInOutError", "same size", "done"}));
    EXPECT_EQ(copia, Previas() + "antes\ndespués\n");
    // Rows for "antes" and "después" alone; the long flag has none.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM gn_dlogf"), 2);
    EXPECT_EQ(db.Scalar("SELECT RMT_FLAG FROM gn_dlogf WHERE TXT_FLAG = 'antes'"), 1);
    // 2 and not 3: the failed flag gave its number back or did not draw one.
    EXPECT_EQ(db.Scalar("SELECT RMT_FLAG FROM gn_dlogf WHERE TXT_FLAG = 'después'"), 2);
    EXPECT_EQ(db.Scalar("SELECT RMT_MAXI FROM gn_cormt WHERE COD_EMPR = 1"), 2);
}

TEST_P(BanderasTest, AFlagOnAFullDiskLeavesTheFileAsItWas) {
    std::string motivo;
    const auto informe = UnaBanderaQueNoCabe(Lleno::Tmpfs, motivo);
    // Without the right to mount there is nothing to check here, so the test is skipped and not
    // failed.
    if (!motivo.empty()) GTEST_SKIP() << motivo << " (the file-size limit case still runs)";
    EsperarNadaDeLaFallida(informe, *db, Contenido(dir + "/copia"));
}

TEST_P(BanderasTest, AFlagCutShortByTheFileSizeLimitLeavesTheFileAsItWas) {
    std::string motivo;
    const auto informe = UnaBanderaQueNoCabe(Lleno::LimiteDeTamano, motivo);
    // This way of filling mounts nothing and so has no reason to give up; a reason here is an
    // error and not a skip.
    ASSERT_TRUE(motivo.empty()) << motivo;
    EsperarNadaDeLaFallida(informe, *db, Contenido(dir + "/copia"));
}

// The flag file is a regular file of the folder it is named in: a symbolic
// link (planted in a shared folder, say), a FIFO, a device or a folder is
// refused at once, and nothing reaches what it stands for.
TEST_P(BanderasTest, TheFlagFileMustBeARegularFile) {
    struct Case {
        const char* que;
        std::function<std::string()> preparar; // makes the flag file, returns its name
    };
    const std::string destino = dir + "/destino.txt";
    int lector = -1;
    // Each preparar runs in the parent just before its case, so the files are there when the child
    // is forked.
    const Case cases[] = {
        {"a symbolic link to a file",
         [&] {
             std::ofstream(destino) << "intacto\n";
             symlink(destino.c_str(), (dir + "/enlace.txt").c_str());
             return dir + "/enlace.txt";
         }},
        {"a symbolic link to nowhere",
         [&] {
             // Opening this link to create a file would make nuevo.txt at its target, which is
             // checked after the loop.
             symlink((dir + "/nuevo.txt").c_str(), (dir + "/colgante.txt").c_str());
             return dir + "/colgante.txt";
         }},
        {"a FIFO nobody reads",
         [&] {
             // Opening a FIFO for writing normally blocks until someone reads it; the one-second
             // limit of EnHijo turns such a wait into a failure.
             mkfifo((dir + "/fifo").c_str(), 0600);
             return dir + "/fifo";
         }},
        {"a FIFO with a reader",
         [&] {
             mkfifo((dir + "/leida").c_str(), 0600);
             // O_NONBLOCK lets this open return without a writer. With the reader in place a
             // writer would not block, so this case needs the refusal and not just the deadline.
             lector = open((dir + "/leida").c_str(), O_RDONLY | O_NONBLOCK);
             return dir + "/leida";
         }},
        {"a device", [] { return std::string("/dev/null"); }},
        {"a folder",
         [&] {
             fs::create_directory(dir + "/carpeta");
             return dir + "/carpeta";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.que);
        const std::string archivo = c.preparar();
        const std::string mensaje = dir + "/mensaje";
        // The exit code tells the cases apart: 0 for a refusal that left nothing open, 1 for a
        // file that was accepted, 2 for a refusal that left the query or the open mark set, 99 for
        // another exception.
        const Hijo h = EnHijo(
            [&] {
                LibreDePrueba propia;
                try {
                    propia.InicBanderas(archivo, propia.DBGnLibre, "ana", 45100.0);
                    return 1;
                } catch (const rtl::EInOutError& e) {
                    std::ofstream(mensaje) << e.what();
                    return propia.gQrTemporalB || propia.gBoBanderasAbierto ? 2 : 0;
                }
            },
            std::chrono::seconds(1));
        EXPECT_TRUE(h.termino) << "InicBanderas still waits after a second";
        EXPECT_EQ(h.codigo, 0);
        const auto texto = Lineas(mensaje);
        ASSERT_EQ(texto.size(), 1u);
        EXPECT_NE(texto[0].find(archivo), std::string::npos) << texto[0];
        EXPECT_NE(texto[0].find("not a regular file"), std::string::npos) << texto[0];
        // Otherwise the next case could pass with the message of this one.
        fs::remove(mensaje);
    }
    // The target of the first link still holds just its own line.
    EXPECT_EQ(Contenido(destino), "intacto\n");
    EXPECT_FALSE(fs::exists(dir + "/nuevo.txt"));
    char c = 0;
    // An empty FIFO gives 0 without a writer and -1 with one; a positive count would be bytes that
    // got through.
    EXPECT_LE(read(lector, &c, 1), 0) << "a line went into the FIFO";
    close(lector);
}

// What GN_DLOGF cannot hold on one of the backends is refused on both, by
// the library, before the file line is written or a number drawn. A line
// break is refused too: the file keeps one line per flag and the row keeps
// the flag's text as the file shows it.
TEST_P(BanderasTest, TextsTheTableCannotHoldAreRefusedBeforeAnything) {
    struct Case {
        const char* que;
        std::string texto;
        const char* usuario;
        const char* programa;
        const char* error;
    };
    // Lengths count characters and not bytes: 256 times ñ is 512 bytes but is refused for its 256
    // characters. The NUL case gives its length of 3, as the literal alone would end at the NUL.
    const Case cases[] = {
        {"256 characters", std::string(256, 'x'), "ana", "PROCESO",
         "El texto de la bandera tiene más de 255 caracteres."},
        {"256 characters of two bytes",
         rtl::StringReplaceAll(std::string(256, 'n'), "n", "ñ", false), "ana", "PROCESO",
         "El texto de la bandera tiene más de 255 caracteres."},
        {"Latin-1 bytes", "Inicio del c\xe1lculo", "ana", "PROCESO",
         "El texto de la bandera no es texto UTF-8 válido."},
        {"a cut sequence", "fin \xc3", "ana", "PROCESO",
         "El texto de la bandera no es texto UTF-8 válido."},
        {"a line feed", "uno\ndos", "ana", "PROCESO",
         "El texto de la bandera contiene un salto de línea."},
        {"a carriage return", "uno\r", "ana", "PROCESO",
         "El texto de la bandera contiene un salto de línea."},
        {"a NUL", std::string("a\0b", 3), "ana", "PROCESO",
         "El texto de la bandera contiene un carácter nulo."},
        {"a user code of 9", "ok", "usuario_9", "PROCESO",
         "El código de usuario tiene más de 8 caracteres."},
        {"a user code not UTF-8", "ok", "an\xe1", "PROCESO",
         "El código de usuario no es texto UTF-8 válido."},
        {"a program code of 9", "ok", "ana", "PROCESO_9",
         "El código de programa tiene más de 8 caracteres."},
    };
    const std::string archivo = dir + "/banderas.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.que);
        // Set before InicBanderas, which fills empty codes but keeps those already there, so the
        // bad code reaches GenerarBandera.
        lib.gStCodUsua = c.usuario;
        lib.gStCodProg = c.programa;
        lib.InicBanderas(archivo, lib.DBGnLibre, "ana", 45100.0);
        try {
            lib.GenerarBandera(c.texto);
            ADD_FAILURE() << "recorded";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), std::string("Error GenerarBandera: ") + c.error);
        }
        lib.CerrarBanderas(0, 0);
        // InicBanderas has already made the file, so size 0 means that no line, not even part of
        // one, was written.
        EXPECT_EQ(fs::file_size(archivo), 0u);
        EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf"), 0);
        EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_cormt"), 0);
    }

    // At the limits, both backends take the texts: 255 characters of two
    // bytes, a user code of 8 such characters, blanks past the 8th.
    const std::string enie = rtl::StringReplaceAll(std::string(255, 'n'), "n", "ñ", false);
    // "ñandúñañ" has 8 characters in 12 bytes, so a limit counted in bytes would refuse it. The
    // other code passes 8 characters with blanks alone.
    for (const char* usuario : {"ñandúñañ", "ana       "}) {
        lib.gStCodUsua = usuario;
        lib.gStCodProg = "PROCESO";
        lib.InicBanderas(archivo, lib.DBGnLibre, "ana", 45100.0);
        lib.GenerarBandera(enie);
        lib.CerrarBanderas(0, 0);
    }
    // Both rounds append to the same file, one line each, with the 255 characters whole.
    EXPECT_EQ(Lineas(archivo), (std::vector<std::string>{enie, enie}));
    EXPECT_EQ(db->Scalar("SELECT count(*) FROM gn_dlogf WHERE TXT_FLAG = '" + enie + "'"), 2);
}

// TEST_P only declares the tests; they run once the suite is instantiated with its parameters.
TARVEL_BACKEND_SUITE(BanderasTest);

} // namespace
