#pragma once
// The module's lifetime behind its exported functions: load with a session,
// resize, the application server's identities, unload.
#include <cstdint>
#include <string>

namespace modulo {

// The nine arguments of the load functions, as texts (the first is a
// pointer-sized value the module does not use).
struct TSesion {
    intptr_t Reservado = 0;
    std::string Protocolo;
    std::string Alias;
    std::string Servidor;
    std::string Usuario;
    std::string Password;
    std::string Empresa;
    std::string Parametros;
    std::string VersionFecha; // client version ";" client date
};

// The identities the load stores in the session globals.
extern const char* const kServerGUID;
extern const char* const kServerName;
extern const char* const kServerGUIDNet;
extern const char* const kServerNameNet;
extern const char* const kPublicKeyToken;
// The same .NET identities as constant zero-terminated wide texts, held by
// the module for the W functions.
extern const char16_t* const kServerGUIDNetW;
extern const char16_t* const kServerNameNetW;
extern const char16_t* const kPublicKeyTokenW;

// Stores the session, creates the four objects and returns the survey
// window's native handle. Exceptions reach the caller; the globals and the
// objects already created stay as they are. A second load without unload
// first unloads the objects of the first.
uintptr_t Cargar(const TSesion& s);
// Closes and frees the four objects in the fixed order; the references are
// emptied, so that a late resize finds no window instead of a freed one.
// Called from an event handled inside a modal loop of the module (the lookup
// dialog, the report preview, a message box), it ends those loops and closes
// the window at once, takes the window out of any frame of the host's, and
// frees the objects from the event loop once the outermost of those loops has
// returned (or at the next load or unload, or when Qt's application ends).
// A window that the host freed (with a frame of its own it had re-parented
// the window into) is noticed and not touched; the rest is freed as usual.
void Descargar();
bool Cargado();

// The largest side, in pixels, that the resize functions give the window: the
// largest the host's own --size accepts. A side past it counts as the bound, a
// negative side as 0. A larger window would need a backing store of more than
// a gigabyte when shown (4 bytes a pixel).
constexpr int32_t kLadoMaximo = 16384;
int32_t LadoVentana(int32_t lado);

// pWidth, pHeight, each from 0 to kLadoMaximo; nothing without a loaded window.
void CambiarTamano(int32_t a, int32_t b);
void CambiarAltura(int32_t h);
// Both texts converted first as decimal integers (rtl::StrToIntDecimal: leading
// blanks and a sign allowed, no hexadecimal, nothing after the digits;
// EConvertError otherwise, and nothing resized), then CambiarTamano.
void CambiarTamanoTexto(const std::string& a, const std::string& b);

} // namespace modulo
