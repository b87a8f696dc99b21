// Settings files: any content of Textos.ini gives a value or the default. The input is
// written to a file of the process's own, which the settings path names.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/UGnLibre.h"
#include "platform/rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        std::string p = "/tmp/tarvel-fuzz-textos-" + std::to_string(::getpid()) + ".ini";
        setenv("TARVEL_TEXTOS_INI", p.c_str(), 1);
        return p;
    }();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    static TDtmGnLibre lib;
    lib.VersionMSSQL();
    try {
        lib.FechaServidor(45000.5);
    } catch (const rtl::Exception&) {
    }
    return 0;
}
