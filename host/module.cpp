#include "host/module.h"
#include "host/script.h"

#include <dlfcn.h>
#include <elf.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace host {

// The dynamic loader maps the file's segments as they are declared; a file cut short (a copy
// that did not finish) maps pages past its end, and touching them kills the process with SIGBUS
// before dlopen can report anything. So the file must be a complete 64-bit ELF shared object:
// its header, its program headers and every segment's bytes inside the file.
bool CheckSharedObject(const std::string& path, std::string& error) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = "cannot load module " + Shown(path) + ": " + std::strerror(errno);
        return false;
    }
    auto bad = [&](const std::string& why) {
        error = "cannot load module " + Shown(path) + ": " + why;
        return false;
    };
    if (!S_ISREG(st.st_mode)) return bad("not a regular file");
    const auto size = static_cast<uint64_t>(st.st_size);
    std::ifstream in(path, std::ios::binary);
    Elf64_Ehdr eh{};
    if (!in.read(reinterpret_cast<char*>(&eh), sizeof eh) ||
        std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_type != ET_DYN)
        return bad("not a shared object");
    if (eh.e_phentsize != sizeof(Elf64_Phdr) || eh.e_phnum == 0 || eh.e_phoff > size ||
        uint64_t{eh.e_phnum} * sizeof(Elf64_Phdr) > size - eh.e_phoff)
        return bad("the file is incomplete (program headers past its end)");
    std::vector<Elf64_Phdr> ph(eh.e_phnum);
    in.seekg(static_cast<std::streamoff>(eh.e_phoff));
    if (!in.read(reinterpret_cast<char*>(ph.data()),
                 static_cast<std::streamsize>(ph.size() * sizeof(Elf64_Phdr))))
        return bad("the file is incomplete (program headers past its end)");
    for (const auto& p : ph)
        if (p.p_offset > size || p.p_filesz > size - p.p_offset)
            return bad("the file is incomplete (a segment past its end)");
    return true;
}

Module::~Module() {
    if (handle_ && !keep_) dlclose(handle_);
}

bool Module::Open(const std::string& path, std::string& error) {
    if (!CheckSharedObject(path, error)) return false;
    // RTLD_LOCAL: the module's symbols never mix with anything else loaded.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        error = "cannot load module " + Shown(path) + ": " + (e ? e : "unknown error");
        return false;
    }
    bool ok = true;
    auto find = [&](auto& fn, const char* name) {
        if (!ok) return;
        void* p = dlsym(handle_, name);
        if (!p) {
            error = "module " + Shown(path) + " has no export " + name;
            ok = false;
            return;
        }
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
    };
    find(x_.CambiarTamanoW, "CambiarTamanoW");
    find(x_.CambiarTamano, "CambiarTamano");
    find(x_.CambiarAltura, "CambiarAltura");
    find(x_.getServerPublicTW, "getServerPublicTW");
    find(x_.getServerNameNetW, "getServerNameNetW");
    find(x_.getServerGuidNetW, "getServerGuidNetW");
    find(x_.XVeLoadDllW, "XVeLoadDllW");
    find(x_.getServerPublicT, "getServerPublicT");
    find(x_.getServerNameNet, "getServerNameNet");
    find(x_.getServerGuidNet, "getServerGuidNet");
    find(x_.XVeUnLoadDll, "XVeUnLoadDll");
    find(x_.XVeLoadDll, "XVeLoadDll");
    return ok;
}

} // namespace host
