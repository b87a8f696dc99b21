// Text files written line by line: each line reaches the file whole or not
// at all, and the next line always starts a line of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"

namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tarvel-textfile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::string Contenido(const std::string& archivo) {
        std::ifstream in(archivo, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir;
};

// Write calls of this thread so far, as the kernel counts them; -1 when the
// kernel keeps no such count.
long LlamadasWrite() {
    std::ifstream io("/proc/thread-self/io");
    for (std::string clave; io >> clave;) {
        long valor = 0;
        io >> valor;
        if (clave == "syscw:") return valor;
    }
    return -1;
}

// A line far longer than any stdio buffer goes to the file in one write
// call, so that no other writer and no kill can come between its pieces.
TEST_F(TextFileTest, ALineLongerThanTheStdioBufferIsOneWriteCall) {
    if (LlamadasWrite() < 0) GTEST_SKIP() << "the kernel counts no write calls per thread";
    const std::string archivo = dir + "/largo.txt";
    rtl::TTextFile f;
    f.AssignFile(archivo);
    f.Append();
    f.WriteLn("primera");
    const std::string largo(100000, 'x');
    const long antes = LlamadasWrite();
    f.WriteLn(largo);
    EXPECT_EQ(LlamadasWrite() - antes, 1);
    f.CloseFile();
    EXPECT_EQ(Contenido(archivo), "primera\n" + largo + "\n");
}

// A writer killed while it writes long lines: the line it was writing may
// be cut (the kernel stops a long write at a fatal signal), but the next
// writer's line starts on a line of its own and stays whole. This is how
// the flag file is opened.
TEST_F(TextFileTest, AfterAKilledWriterTheNextLineStartsAFreshLine) {
    const std::string archivo = dir + "/muerto.txt";
    const std::string largo(1 << 20, 'x');
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        try {
            rtl::TTextFile f;
            f.AssignFile(archivo);
            f.Append(rtl::TTextFile::Kind::RegularFileOnly);
            for (int i = 0; i < 64; ++i)
                f.WriteLn(largo);
            pause();
        } catch (...) {
        }
        _exit(1);
    }
    // Killed once a few lines are in, most likely in the middle of one.
    const auto tamano = [&] {
        std::error_code ec;
        const auto n = fs::file_size(archivo, ec);
        return ec ? 0 : n;
    };
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tamano() < 3u * largo.size() + 1000 && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(hijo, SIGKILL);
    int status = 0;
    waitpid(hijo, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";

    rtl::TTextFile f;
    f.AssignFile(archivo);
    f.Append(rtl::TTextFile::Kind::RegularFileOnly);
    f.WriteLn("siguiente");
    f.CloseFile();
    std::vector<std::string> lineas;
    std::istringstream in(Contenido(archivo));
    for (std::string l; std::getline(in, l);)
        lineas.push_back(l);
    ASSERT_GE(lineas.size(), 2u);
    EXPECT_EQ(lineas.back(), "siguiente");
    // Every line but the one the kill cut (the last before "siguiente") is whole.
    for (size_t i = 0; i + 2 < lineas.size(); ++i)
        EXPECT_EQ(lineas[i].size(), largo.size()) << "line " << i;
    EXPECT_LE(lineas[lineas.size() - 2].size(), largo.size());
}

} // namespace
