#pragma once
// The module file as the host sees it: a shared library and its twelve
// exported functions, found by name.
#include <cstdint>
#include <string>

#include "platform/rtl/bstr.h"

namespace host {

struct ModuleExports {
    using WideText = const char16_t*;
    void (*CambiarTamanoW)(WideText, WideText) = nullptr;
    void (*CambiarTamano)(int32_t, int32_t) = nullptr;
    void (*CambiarAltura)(int32_t) = nullptr;
    WideText (*getServerPublicTW)(WideText*) = nullptr;
    WideText (*getServerNameNetW)(WideText*) = nullptr;
    WideText (*getServerGuidNetW)(WideText*) = nullptr;
    uintptr_t (*XVeLoadDllW)(intptr_t, WideText, WideText, WideText, WideText, WideText, WideText,
                             WideText, WideText) = nullptr;
    rtl::BSTR (*getServerPublicT)() = nullptr;
    rtl::BSTR (*getServerNameNet)() = nullptr;
    rtl::BSTR (*getServerGuidNet)() = nullptr;
    void (*XVeUnLoadDll)() = nullptr;
    uintptr_t (*XVeLoadDll)(intptr_t, rtl::BSTR, rtl::BSTR, rtl::BSTR, rtl::BSTR, rtl::BSTR,
                            rtl::BSTR, rtl::BSTR, rtl::BSTR) = nullptr;
};

class Module {
public:
    Module() = default;
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Opens the file and finds every export; false with a one-line reason.
    bool Open(const std::string& path, std::string& error);
    // Leaves the file mapped until the process ends (the module's Qt
    // objects may still be referenced by Qt's application at exit).
    void KeepLoaded() { keep_ = true; }
    const ModuleExports& Exports() const { return x_; }

private:
    void* handle_ = nullptr;
    bool keep_ = false;
    ModuleExports x_;
};

} // namespace host
