#include "library/Modulo.h"

#include <QApplication>

#include "common/DLLUFORM.h"
#include "common/UGnLibre.h"
#include "library/ProcesarParametros.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strutils.h"
#include "platform/tarvelproc/Ugnproce.h"
#include "platform/tarvelproc/application.h"
#include "survey/DNmRuvex.h"
#include "survey/UNmRuvex.h"

#ifndef XNMRUVEX_PUBLIC_KEY_TOKEN
#error "XNMRUVEX_PUBLIC_KEY_TOKEN must be set by the build"
#endif

namespace modulo {

using namespace tarvelproc;

#define XNM_WIDE2(x) u##x
#define XNM_WIDE(x) XNM_WIDE2(x)

const char* const kServerGUID = "{A56CDF91-6B37-44E1-B335-2626D5AA491A}";
const char* const kServerName = "XNmRuvex.XNmRuvexDmr";
const char* const kServerGUIDNet = "{A94713D5-5297-4EC0-95DF-39E6A230B23D}";
const char* const kServerNameNet = "XNmRuvexBD.XNmRuvex";
const char* const kPublicKeyToken = XNMRUVEX_PUBLIC_KEY_TOKEN;
const char16_t* const kServerGUIDNetW = u"{A94713D5-5297-4EC0-95DF-39E6A230B23D}";
const char16_t* const kServerNameNetW = u"XNmRuvexBD.XNmRuvex";
const char16_t* const kPublicKeyTokenW = XNM_WIDE(XNMRUVEX_PUBLIC_KEY_TOKEN);

namespace {
bool gCargado = false;
} // namespace

bool Cargado() {
    return gCargado;
}

uintptr_t Cargar(const TSesion& s) {
    // Widgets cannot exist without Qt's application; a host that has none
    // gets an exception instead of an abort.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw rtl::Exception("The host must create its QApplication before loading the module");
    if (gCargado) Descargar();

    // The session, in the order the suite stores it.
    gStParSrv = s.Servidor;
    gStParUsu = s.Usuario;
    gStParPas = s.Password;
    gStParEmp = s.Empresa;
    gStParHpv = s.Parametros;
    gStAliasCnx = s.Alias;
    // Extra parameters, only when not blank.
    if (!rtl::Trim(gStParHpv).empty()) ProcesarParametros(gStParHpv);
    // The protocol the session connects with.
    gStProtocolo = s.Protocolo;
    // The application server the module's providers and methods belong to.
    gStServerGUID = kServerGUID;
    gStServerName = kServerName;
    gStServerGUIDNet = kServerGUIDNet;
    gStServerNameNet = kServerNameNet;
    gStPublicKeyToken = kPublicKeyToken;
    // Client version and date: at most two pieces.
    const size_t cut = s.VersionFecha.find(';');
    if (cut == std::string::npos) {
        gStVersionCliente = s.VersionFecha;
        gStFechaCliente.clear();
    } else {
        gStVersionCliente = s.VersionFecha.substr(0, cut);
        const size_t end = s.VersionFecha.find(';', cut + 1);
        gStFechaCliente = s.VersionFecha.substr(
            cut + 1, end == std::string::npos ? std::string::npos : end - cut - 1);
    }
    // The four objects, in the order their references by name need: the
    // data module's datasets name the form's connection, the form uses the
    // data module while it is created.
    gCargado = true;
    TApplication& app = Application();
    app.CreateForm(DtmNmRuvex);
    app.CreateForm(DtmGnLibre);
    // The library's own connection defaults to the session's database file.
    if (rtl::SameText(rtl::Trim(gStProtocolo), "sqlite"))
        DtmGnLibre->UsarArchivoDeSesion(rtl::Trim(gStAliasCnx));
    app.CreateForm(FrmNmRuvex);
    app.CreateForm(Captura);
    gFrmModulo = FrmNmRuvex;
    // The window's handle, for the host to show it in its frame.
    return static_cast<uintptr_t>(FrmNmRuvex->winId());
}

void Descargar() {
    TApplication& app = Application();
    // Each reference is emptied as its object goes, so that a late resize
    // finds no window instead of a freed one.
    if (FrmNmRuvex) {
        FrmNmRuvex->close();
        app.Free(FrmNmRuvex);
        FrmNmRuvex = nullptr;
        gFrmModulo = nullptr;
    }
    if (Captura) {
        app.Free(Captura);
        Captura = nullptr;
    }
    if (DtmGnLibre) {
        app.Free(DtmGnLibre);
        DtmGnLibre = nullptr;
    }
    if (DtmNmRuvex) {
        app.Free(DtmNmRuvex);
        DtmNmRuvex = nullptr;
    }
    gCargado = false;
}

void CambiarTamano(int32_t a, int32_t b) {
    if (gFrmModulo) gFrmModulo->CambiarTamano(a, b);
}

void CambiarAltura(int32_t h) {
    if (gFrmModulo) gFrmModulo->CambiarAltura(h);
}

void CambiarTamanoTexto(const std::string& a, const std::string& b) {
    const int32_t x = rtl::StrToInt(a);
    const int32_t y = rtl::StrToInt(b);
    CambiarTamano(x, y);
}

} // namespace modulo
