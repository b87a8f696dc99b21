#include "host/module.h"

#include <dlfcn.h>

namespace host {

Module::~Module() {
    if (handle_ && !keep_) dlclose(handle_);
}

bool Module::Open(const std::string& path, std::string& error) {
    // RTLD_LOCAL: the module's symbols never mix with anything else loaded.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = dlerror();
        error = "cannot load module " + path + ": " + (e ? e : "unknown error");
        return false;
    }
    bool ok = true;
    auto find = [&](auto& fn, const char* name) {
        if (!ok) return;
        void* p = dlsym(handle_, name);
        if (!p) {
            error = "module " + path + " has no export " + name;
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
