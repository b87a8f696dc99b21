/*
 * Checks how TDtmGnLibre reads its settings file and picks numbered file names, using real files
 * and locks. Before each test the fixture makes a scratch folder and points TARVEL_TEXTOS_INI at a
 * Textos.ini inside it, which does not exist until a test writes it. Tests then create files,
 * links or locks, call the library and compare the value, the path or the exception. Locks live as
 * long as their descriptors, which the fixture keeps and closes before it removes the folder.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "common/UGnLibre.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder per test, and Textos.ini pointed at a file inside it.
class ArchivosTest : public ::testing::Test {
protected:
    // Format settings are global to the process, so they are reset first; otherwise the date
    // separator expected below could depend on an earlier test.
    void SetUp() override {
        rtl::ResetFormatSettings();
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tarvel-gnlibre-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        // The trailing slash lets tests append a bare file name to dir.
        dir = std::string(tmpl) + "/";
        ini = dir + "Textos.ini";
        setenv("TARVEL_TEXTOS_INI", ini.c_str(), 1);
    }
    // Closing the descriptors releases their locks. The error_code overload keeps a failed removal
    // from throwing out of the teardown.
    void TearDown() override {
        for (int fd : locks)
            close(fd);
        unsetenv("TARVEL_TEXTOS_INI");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Creates the file or truncates an existing one; without text it leaves an empty file, enough
    // where just the name matters. Binary mode keeps the line ends as the test wrote them.
    void Escribir(const std::string& path, const std::string& text = {}) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // flock locks belong to an open file description: a lock held through
    // another descriptor refuses ours exactly as another process's would.
    void Bloquear(const std::string& path) {
        // The file must already exist, as open is called without O_CREAT. A read-only descriptor
        // is enough for an exclusive flock, and LOCK_NB makes a conflict fail the test instead of
        // blocking it.
        int fd = open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        locks.push_back(fd);
    }

    std::string dir, ini;
    // Descriptors that hold the current locks. A test that closes one itself must also take it out
    // of here, or the teardown would close that number a second time.
    std::vector<int> locks;
    TDtmGnLibre lib;
};

// --- Textos.ini -------------------------------------------------------------

TEST_F(ArchivosTest, TextosIniPathDefaultsToEtc) {
    // Three states of the variable in turn: set, unset and empty. Empty gives the same default
    // path as unset.
    EXPECT_EQ(TextosIniPath(), ini);
    unsetenv("TARVEL_TEXTOS_INI");
    EXPECT_EQ(TextosIniPath(), "/etc/tarvel/Textos.ini");
    setenv("TARVEL_TEXTOS_INI", "", 1);
    EXPECT_EQ(TextosIniPath(), "/etc/tarvel/Textos.ini");
}

TEST_F(ArchivosTest, FechaServidorWithoutAFormatRaises) {
    // No file, no section, an empty value, another key and the right key under another section
    // must all end in the same message.
    const char* contenidos[] = {
        nullptr, // no file
        "[VERSION]\nMSSQL=90\n",
        "[FormatoFechaServidor]\nFormato=\n",
        "[FormatoFechaServidor]\nOtro=yyyymmdd\n",
        "[OtraSeccion]\nFormato=yyyymmdd\n",
    };
    for (const char* c : contenidos) {
        SCOPED_TRACE(c ? c : "(no file)");
        // Removing a file that is not there is no error, so the first round needs no special case.
        fs::remove(ini);
        if (c) Escribir(ini, c);
        try {
            lib.FechaServidor(rtl::EncodeDate(2019, 3, 5));
            ADD_FAILURE() << "no exception";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), "No se ha configurado un formato para fecha de servidor");
        }
    }
}

TEST_F(ArchivosTest, FechaServidorWritesTheConfiguredPatternAndRereadsTheFile) {
    const rtl::TDateTime dt = rtl::EncodeDate(2019, 3, 5) + rtl::EncodeTime(14, 30, 0, 0);
    // The first text has a comment line and CRLF ends; the second has lower-case names and blanks
    // around "=". Both must parse, and the same lib object must see the second text, so the
    // pattern cannot be kept from the first call.
    Escribir(ini, "; dates for the server\r\n[FormatoFechaServidor]\r\nFormato=yyyymmdd\r\n");
    EXPECT_EQ(lib.FechaServidor(dt), "20190305");
    Escribir(ini, "[formatofechaservidor]\nformato = dd/mm/yyyy hh:nn\n");
    EXPECT_EQ(lib.FechaServidor(dt), "05-03-2019 14:30"); // "/" is the date separator
}

TEST_F(ArchivosTest, VersionMSSQL) {
    // 65 is the answer whenever no usable number is found: no file, no key, an empty value,
    // letters, or 70000, which exceeds the 32767 that int16_t can hold. The last case starts with
    // a UTF-8 byte order mark, which must not hide the section header.
    const struct {
        const char* contenido;
        int16_t expected;
    } cases[] = {
        {nullptr, 65},
        {"[VERSION]\nMSSQL=90\n", 90},
        {"[version]\nmssql=100\n", 100},
        {"[VERSION]\nMSSQL=nueve\n", 65},
        {"[VERSION]\nMSSQL=\n", 65},
        {"[VERSION]\nORACLE=11\n", 65},
        {"[OTRA]\nMSSQL=90\n[VERSION]\nMSSQL=80\n", 80},
        {"[VERSION]\nMSSQL=70000\n", 65}, // no 16-bit integer
        {"\xEF\xBB\xBF[VERSION]\r\nMSSQL=80\r\n", 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contenido ? c.contenido : "(no file)");
        fs::remove(ini);
        if (c.contenido) Escribir(ini, c.contenido);
        EXPECT_EQ(lib.VersionMSSQL(), c.expected);
    }
}

// Only a regular file of at most 1 MB is read; a pipe, a device, a folder or a larger file
// counts as a missing file (the default), at once and without growing memory.
TEST_F(ArchivosTest, SettingsThatAreNoSmallRegularFileCountAsMissing) {
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
    const std::string fifo = dir + "fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string grande = dir + "grande.ini";
    {
        std::ofstream f(grande, std::ios::binary);
        // The 19 bytes of settings come on top of a full 1048576 bytes of padding, so the file is
        // 19 bytes over the limit although its settings are valid.
        f << "[VERSION]\nMSSQL=90\n" << std::string(1024 * 1024, ';');
    }
    const std::string justo = dir + "justo.ini";
    {
        std::ofstream f(justo, std::ios::binary);
        std::string cabeza = "[VERSION]\nMSSQL=90\n";
        // Here the padding is shortened by the header, which makes the file exactly 1048576 bytes:
        // the largest size that is still read, hence 90 below.
        f << cabeza << std::string(1024 * 1024 - cabeza.size(), ';');
    }
    const struct {
        std::string path;
        int16_t expected;
    } cases[] = {
        {fifo, 65}, {"/dev/zero", 65}, {dir, 65}, {grande, 65}, {justo, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        setenv("TARVEL_TEXTOS_INI", c.path.c_str(), 1);
        EXPECT_EQ(lib.VersionMSSQL(), c.expected);
        // This holds for justo.ini too, since it is read but has no date format section.
        EXPECT_THROW(lib.FechaServidor(rtl::EncodeDate(2019, 3, 5)), rtl::Exception);
    }
}

// --- numbered file names ----------------------------------------------------

TEST_F(ArchivosTest, GenerarSecuenciaArchivoTakesTheFirstFreeNumber) {
    // Each case names the files to create, those of them to lock, the requested name, whether an
    // unused file may be reused, and the expected name. Names in bloqueados must also be in
    // existentes because Bloquear does not create files. With 001 and 003 taken the answer is 002:
    // the count goes up from 1 and stops at the first free number.
    const struct {
        const char* caso;
        std::vector<std::string> existentes;
        std::vector<std::string> bloqueados;
        std::string nombre;
        bool reusar;
        std::string expected;
    } cases[] = {
        {"nothing exists", {}, {}, "informe.txt", false, "informe_001.txt"},
        {"two taken",
         {"informe_001.txt", "informe_002.txt"},
         {},
         "informe.txt",
         false,
         "informe_003.txt"},
        {"reuse a file not in use",
         {"informe_001.txt", "informe_002.txt"},
         {},
         "informe.txt",
         true,
         "informe_001.txt"},
        {"reuse skips a file in use",
         {"informe_001.txt", "informe_002.txt"},
         {"informe_001.txt"},
         "informe.txt",
         true,
         "informe_002.txt"},
        {"no extension", {}, {}, "informe", false, "informe_001"},
        {"a gap is not filled",
         {"informe_001.txt", "informe_003.txt"},
         {},
         "informe.txt",
         false,
         "informe_002.txt"},
        {"last dot only",
         {"datos.2019_001.csv"},
         {},
         "datos.2019.csv",
         false,
         "datos.2019_002.csv"},
        {"other extensions do not count",
         {"informe_001.pdf"},
         {},
         "informe.txt",
         false,
         "informe_001.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove(e.path());
        for (int fd : locks)
            close(fd);
        // The descriptors were just closed, so the list is emptied before the next case adds its
        // own and the teardown reads it.
        locks.clear();
        for (const auto& e : c.existentes)
            Escribir(dir + e);
        for (const auto& b : c.bloqueados)
            Bloquear(dir + b);
        EXPECT_EQ(lib.GenerarSecuenciaArchivo(dir + c.nombre, c.reusar), dir + c.expected);
    }
}

TEST_F(ArchivosTest, ADanglingLinkIsATakenName) {
    // The link's target does not exist, so a check that follows links would call informe_001.txt
    // free. The link itself has to count as taken.
    fs::create_symlink(dir + "no_existe/blanco", dir + "informe_001.txt");
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(dir + "informe.txt", false), dir + "informe_002.txt");
}

TEST_F(ArchivosTest, GenerarSecuenciaArchivoKeepsTheFolderOfADottedPath) {
    // The only dot is in the folder name. Taking it for the start of an extension would put the
    // number inside the folder name instead of at the end.
    fs::create_directory(dir + "salida.d");
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(dir + "salida.d/informe", false),
              dir + "salida.d/informe_001");
}

TEST_F(ArchivosTest, TheThousandthCandidateHasFourDigits) {
    char nombre[32];
    for (int n = 1; n <= 999; ++n) {
        // %03d sets a minimum width, so 1 gives 001 while the number after 999 simply grows to
        // 1000.
        std::snprintf(nombre, sizeof nombre, "informe_%03d.txt", n);
        Escribir(dir + nombre);
    }
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(dir + "informe.txt", false), dir + "informe_1000.txt");
}

TEST_F(ArchivosTest, EveryCandidateTakenRaisesInsteadOfSearchingForever) {
    char nombre[32];
    // Fills every candidate from r_001 to r_32767, the top of a signed 16-bit counter. The search
    // must then end in an error whose text holds that limit.
    for (int n = 1; n <= 32767; ++n) {
        std::snprintf(nombre, sizeof nombre, "r_%03d", n);
        Escribir(dir + nombre);
    }
    try {
        lib.GenerarSecuenciaArchivo(dir + "r", false);
        FAIL() << "no exception";
    } catch (const rtl::EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("32767"), std::string::npos) << e.what();
    }
}

// A missing folder holds no file: its first candidate is the name, as for any folder where
// that candidate does not exist.
TEST_F(ArchivosTest, AMissingFolderGivesItsFirstCandidate) {
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(dir + "no_existe/informe.txt", false),
              dir + "no_existe/informe_001.txt");
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(dir + "no_existe/a/b/informe", true),
              dir + "no_existe/a/b/informe_001");
    // The folder can go into the pattern unescaped: its fixed part and the characters that mkdtemp
    // fills in have no special meaning in a regex.
    const std::regex forma(dir + "no_existe/err[0-9]{3}\\.log");
    std::string nombre;
    // This overload takes the extension without its dot and hands the name back through the last
    // argument.
    lib.GenerarSecuenciaArchivo(dir + "no_existe/err", "log", nombre);
    EXPECT_TRUE(std::regex_match(nombre, forma)) << nombre;
    EXPECT_FALSE(fs::exists(dir + "no_existe")) << "nothing is created";
}

TEST_F(ArchivosTest, AnUnwritableFolderIsAnInputOutputErrorNamingIt) {
    Escribir(dir + "archivo");
    // The "folder" is a regular file, so looking up a name below it fails for another reason than
    // a missing entry. Unlike the missing folder above, this must raise, in both overloads.
    const std::string carpetas[] = {dir + "archivo/"};
    for (const auto& carpeta : carpetas) {
        SCOPED_TRACE(carpeta);
        try {
            lib.GenerarSecuenciaArchivo(carpeta + "informe.txt", false);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(carpeta), std::string::npos) << e.what();
        }
        std::string nombre;
        EXPECT_THROW(lib.GenerarSecuenciaArchivo(carpeta + "informe", "txt", nombre),
                     rtl::EInOutError);
    }
}

TEST_F(ArchivosTest, RandomNamesHaveThreeDigitsBelowOneHundred) {
    const std::regex forma(dir + "err([0-9]{3})\\.log");
    // The number is random, so several draws are checked. The name always has three digits, yet
    // the value stays below 100, as in 042.
    for (int i = 0; i < 20; ++i) {
        std::string nombre;
        lib.GenerarSecuenciaArchivo(dir + "err", "log", nombre);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(nombre, m, forma)) << nombre;
        EXPECT_LT(std::stoi(m[1]), 100);
    }
}

TEST_F(ArchivosTest, RandomNamesReuseAWritableFileAndSkipLockedOnes) {
    char nombre[32];
    // All 100 possible names exist and every one but 042 is locked. Whatever number the draw
    // starts from, the search has to end at the single file that can be used.
    for (int n = 0; n < 100; ++n) {
        std::snprintf(nombre, sizeof nombre, "err%03d.log", n);
        Escribir(dir + nombre);
        if (n != 42) Bloquear(dir + nombre);
    }
    std::string elegido;
    lib.GenerarSecuenciaArchivo(dir + "err", "log", elegido);
    EXPECT_EQ(elegido, dir + "err042.log");
    // With the last file locked too, no candidate is left and the call must raise without touching
    // its output argument.
    Bloquear(dir + "err042.log");
    EXPECT_THROW(lib.GenerarSecuenciaArchivo(dir + "err", "log", elegido), rtl::EInOutError);
    EXPECT_EQ(elegido, dir + "err042.log"); // left as it was
}

TEST_F(ArchivosTest, ArchivoenUso) {
    EXPECT_FALSE(lib.ArchivoenUso(dir + "no_existe.txt"));
    Escribir(dir + "libre.txt", "x");
    EXPECT_FALSE(lib.ArchivoenUso(dir + "libre.txt"));
    EXPECT_FALSE(lib.ArchivoenUso(dir + "libre.txt")); // the test itself leaves no lock
    Escribir(dir + "tomado.txt", "x");
    Bloquear(dir + "tomado.txt");
    EXPECT_TRUE(lib.ArchivoenUso(dir + "tomado.txt"));
    // Closing the descriptor drops the lock, and removing it from the list keeps the teardown from
    // closing it again.
    close(locks.back());
    locks.pop_back();
    EXPECT_FALSE(lib.ArchivoenUso(dir + "tomado.txt"));
}

} // namespace
