// A module file with every export but XVeUnLoadDll: the host must refuse it.
#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))
EXPORT void CambiarTamanoW(const char16_t*, const char16_t*) {}
EXPORT void CambiarTamano(int32_t, int32_t) {}
EXPORT void CambiarAltura(int32_t) {}
EXPORT const char16_t* getServerPublicTW(const char16_t** o) {
    return *o = u"";
}
EXPORT const char16_t* getServerNameNetW(const char16_t** o) {
    return *o = u"";
}
EXPORT const char16_t* getServerGuidNetW(const char16_t** o) {
    return *o = u"";
}
EXPORT uintptr_t XVeLoadDllW(intptr_t, const char16_t*, const char16_t*, const char16_t*,
                             const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                             const char16_t*) {
    return 0;
}
EXPORT char16_t* getServerPublicT() {
    return nullptr;
}
EXPORT char16_t* getServerNameNet() {
    return nullptr;
}
EXPORT char16_t* getServerGuidNet() {
    return nullptr;
}
EXPORT uintptr_t XVeLoadDll(intptr_t, char16_t*, char16_t*, char16_t*, char16_t*, char16_t*,
                            char16_t*, char16_t*, char16_t*) {
    return 0;
}
