// The module's twelve exported functions. On this platform both of the
// suite's calling conventions are the C convention; its 32-bit handles and
// values are pointer-sized. Texts of the register-passed functions are
// BSTRs (platform/rtl/bstr.h); texts of the standard ones are zero-terminated
// UTF-16. Exceptions are not caught here: they reach the host, which
// catches them as std::exception.
//
// What a host must do: create its QApplication before the load, call every
// export on the thread that runs it, and keep the module file mapped (no
// dlclose) until the QApplication has ended, since Qt keeps the module's
// metadata and the module frees whatever is still alive when Qt's
// application ends. What it need not do: give the window back before it
// unloads (a frame of its own that it re-parented the window into may be
// freed first, window included), or wait for the module's dialogs to close
// before unloading (see XVeUnLoadDll).
#include <cstdint>

#include "library/Modulo.h"
#include "platform/rtl/bstr.h"

#define XNM_EXPORT extern "C" __attribute__((visibility("default")))

using rtl::BSTR;
using WideText = const char16_t*;

namespace {
modulo::TSesion SesionDeTextos(intptr_t reservado, std::string protocolo, std::string alias,
                               std::string servidor, std::string usuario, std::string password,
                               std::string empresa, std::string parametros,
                               std::string versionFecha) {
    return {reservado,           std::move(protocolo),  std::move(alias),
            std::move(servidor), std::move(usuario),    std::move(password),
            std::move(empresa),  std::move(parametros), std::move(versionFecha)};
}

WideText Store(WideText* out, WideText value) {
    if (out) *out = value;
    return value;
}
} // namespace

// Each text a decimal integer as the runtime's strict conversion reads it
// (leading blanks and a sign allowed; no hexadecimal "$3F0", nothing after the
// digits), else EConvertError and nothing resized. Each side from 0 to 16384
// (modulo::kLadoMaximo): past the bound counts as the bound, a negative side as
// 0; the same for the integer forms.
XNM_EXPORT void CambiarTamanoW(WideText a, WideText b) {
    modulo::CambiarTamanoTexto(rtl::WideToUtf8(a), rtl::WideToUtf8(b));
}

XNM_EXPORT void CambiarTamano(int32_t a, int32_t b) {
    modulo::CambiarTamano(a, b);
}

XNM_EXPORT void CambiarAltura(int32_t h) {
    modulo::CambiarAltura(h);
}

XNM_EXPORT WideText getServerPublicTW(WideText* out) {
    return Store(out, modulo::kPublicKeyTokenW);
}

XNM_EXPORT WideText getServerNameNetW(WideText* out) {
    return Store(out, modulo::kServerNameNetW);
}

XNM_EXPORT WideText getServerGuidNetW(WideText* out) {
    return Store(out, modulo::kServerGUIDNetW);
}

XNM_EXPORT uintptr_t XVeLoadDllW(intptr_t reservado, WideText protocolo, WideText alias,
                                 WideText servidor, WideText usuario, WideText password,
                                 WideText empresa, WideText parametros, WideText versionFecha) {
    using rtl::WideToUtf8;
    return modulo::Cargar(SesionDeTextos(reservado, WideToUtf8(protocolo), WideToUtf8(alias),
                                         WideToUtf8(servidor), WideToUtf8(usuario),
                                         WideToUtf8(password), WideToUtf8(empresa),
                                         WideToUtf8(parametros), WideToUtf8(versionFecha)));
}

// The caller frees the returned texts with rtl::SysFreeString.
XNM_EXPORT BSTR getServerPublicT() {
    return rtl::BstrFromUtf8(modulo::kPublicKeyToken);
}

XNM_EXPORT BSTR getServerNameNet() {
    return rtl::BstrFromUtf8(modulo::kServerNameNet);
}

XNM_EXPORT BSTR getServerGuidNet() {
    return rtl::BstrFromUtf8(modulo::kServerGUIDNet);
}

// May be called from an event handled inside one of the module's modal windows
// (a timer, a quit request while the lookup dialog or the report preview is
// open): those windows are closed and the survey window taken out of the
// host's frame before this returns; the objects are freed once the modal
// loops have returned, from the event loop the host runs (or by the next load
// or unload, or when the QApplication ends). A load while those loops still
// run raises.
XNM_EXPORT void XVeUnLoadDll() {
    modulo::Descargar();
}

XNM_EXPORT uintptr_t XVeLoadDll(intptr_t reservado, BSTR protocolo, BSTR alias, BSTR servidor,
                                BSTR usuario, BSTR password, BSTR empresa, BSTR parametros,
                                BSTR versionFecha) {
    using rtl::BstrToUtf8;
    return modulo::Cargar(SesionDeTextos(reservado, BstrToUtf8(protocolo), BstrToUtf8(alias),
                                         BstrToUtf8(servidor), BstrToUtf8(usuario),
                                         BstrToUtf8(password), BstrToUtf8(empresa),
                                         BstrToUtf8(parametros), BstrToUtf8(versionFecha)));
}
