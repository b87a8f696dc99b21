// Settings of Textos.ini and numbered file names of the general library.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "common/UGnLibre.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/regularfile.h"
#include "platform/rtl/strutils.h"

namespace {

namespace fs = std::filesystem;

// A settings file is a few hundred bytes; this bounds what one call may read.
constexpr size_t kMaxIni = 1024 * 1024;

// The whole settings file, or false when there is none to read: only a regular file of at
// most kMaxIni bytes counts. A pipe would block the caller, a device read without end and a
// huge file cost seconds and memory at every call, so each counts as a missing file.
bool LeerArchivoIni(const std::string& path, std::string& texto) {
    rtl::RegularFileRead leido = rtl::ReadRegularFile(path, kMaxIni);
    texto = std::move(leido.bytes);
    return leido.ok();
}

// One value of an INI file, read anew at each call so that a change of the
// installation's settings is seen at once. Sections and keys ignore case, as
// the settings files were always read; a missing file, section or key gives
// the default.
std::string LeerIni(const std::string& path, const std::string& seccion, const std::string& clave,
                    const std::string& defecto) {
    std::string texto;
    if (!LeerArchivoIni(path, texto)) return defecto;
    std::istringstream in(texto);
    std::string linea;
    bool enSeccion = false;
    bool primera = true;
    while (std::getline(in, linea)) {
        // Files saved by Windows editors may start with a UTF-8 byte order mark.
        if (primera && linea.rfind("\xEF\xBB\xBF", 0) == 0) linea.erase(0, 3);
        primera = false;
        std::string t = rtl::Trim(linea);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t.front() == '[') {
            size_t fin = t.find(']');
            enSeccion =
                fin != std::string::npos && rtl::SameText(rtl::Trim(t.substr(1, fin - 1)), seccion);
            continue;
        }
        if (!enSeccion) continue;
        size_t igual = t.find('=');
        if (igual == std::string::npos) continue;
        if (!rtl::SameText(rtl::Trim(t.substr(0, igual)), clave)) continue;
        std::string valor = rtl::Trim(t.substr(igual + 1));
        if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') &&
            valor.back() == valor.front())
            valor = valor.substr(1, valor.size() - 2);
        return valor;
    }
    return defecto;
}

// A dangling symbolic link counts as an existing name: handing it out would
// let a file be written wherever the link points.
bool Existe(const std::string& nombre) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(fs::path(nombre), ec));
}

// The folder part of a file name, up to and including the last delimiter.
std::string Carpeta(const std::string& nombre) {
    size_t barra = nombre.find_last_of('/');
    return barra == std::string::npos ? std::string() : nombre.substr(0, barra + 1);
}

// A missing folder holds no file, so its first candidate is free: the name is handed out and
// the caller creates the folder or reports its own error (false). A folder that exists but
// where nothing can be written would refuse every candidate: say so, naming it (true
// otherwise).
bool ComprobarCarpeta(const std::string& carpeta) {
    const std::string dir = carpeta.empty() ? std::string(".") : carpeta;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 && errno == ENOENT) return false;
    std::error_code ec;
    if (!fs::is_directory(fs::path(dir), ec) || access(dir.c_str(), W_OK | X_OK) != 0)
        throw rtl::EInOutError("No se puede escribir en la carpeta " + dir);
    return true;
}

// Opens the file with `flags` and takes an exclusive advisory lock without
// waiting; false when either fails. The file is closed again at once.
bool AbrirExclusivo(const std::string& nombre, int flags) {
    int fd = ::open(nombre.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool libre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd); // releases the lock, if taken
    return libre;
}

std::string Tres(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.3d", n);
    return buf;
}

} // namespace

std::string TextosIniPath() {
    const char* env = std::getenv("TARVEL_TEXTOS_INI");
    if (env && *env) return env;
    return "/etc/tarvel/Textos.ini";
}

std::string TDtmGnLibre::FechaServidor(rtl::TDateTime pDTFecha) {
    std::string formato = LeerIni(TextosIniPath(), "FormatoFechaServidor", "Formato", "");
    if (formato.empty())
        throw rtl::Exception("No se ha configurado un formato para fecha de servidor");
    return rtl::FormatDateTime(formato, pDTFecha);
}

int16_t TDtmGnLibre::VersionMSSQL() {
    std::string valor = LeerIni(TextosIniPath(), "VERSION", "MSSQL", "65");
    int32_t v;
    if (!rtl::TryStrToInt(valor, v) || v < INT16_MIN || v > INT16_MAX) return 65;
    return static_cast<int16_t>(v);
}

std::string TDtmGnLibre::GenerarSecuenciaArchivo(const std::string& pStFileName, bool pBoUseExist) {
    const std::string carpeta = Carpeta(pStFileName);
    const std::string archivo = pStFileName.substr(carpeta.size());
    const size_t punto = archivo.find_last_of('.');
    const std::string base = punto == std::string::npos ? archivo : archivo.substr(0, punto);
    const std::string ext = punto == std::string::npos ? std::string() : archivo.substr(punto);
    const auto candidato = [&](int n) { return carpeta + base + "_" + Tres(n) + ext; };
    if (!ComprobarCarpeta(carpeta)) return candidato(1);

    // The counter is 16-bit: 32767 candidates at most.
    constexpr int kUltimo = INT16_MAX;
    int n = 1;
    std::string nombre = candidato(n);
    if (!Existe(nombre)) return nombre;
    while (true) {
        if (pBoUseExist && Existe(nombre) && !ArchivoenUso(nombre)) return nombre;
        if (n == kUltimo)
            throw rtl::EInOutError("No hay un número de secuencia libre para " + pStFileName +
                                   ": existen las " + std::to_string(kUltimo) + " secuencias");
        nombre = candidato(++n);
        if (!Existe(nombre)) return nombre;
    }
}

void TDtmGnLibre::GenerarSecuenciaArchivo(const std::string& pStFileName,
                                          const std::string& pStFileExt,
                                          std::string& pStArchivoError) {
    const bool carpeta = ComprobarCarpeta(Carpeta(pStFileName));
    std::mt19937 azar(static_cast<std::mt19937::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^
        std::chrono::system_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> numero(0, 99);
    // Only 100 names exist: once each has been tried and refused, give up.
    std::set<int> probados;
    while (probados.size() < 100) {
        int r = numero(azar);
        if (!probados.insert(r).second) continue;
        std::string nombre = pStFileName + Tres(r) + "." + pStFileExt;
        if (!carpeta || !Existe(nombre) || AbrirExclusivo(nombre, O_WRONLY)) {
            pStArchivoError = nombre;
            return;
        }
    }
    throw rtl::EInOutError("No hay un nombre libre para " + pStFileName + "000." + pStFileExt +
                           " a " + pStFileName + "099." + pStFileExt +
                           ": los 100 archivos existen y ninguno se puede abrir para escribir");
}

bool TDtmGnLibre::ArchivoenUso(const std::string& pStFileName) {
    if (!Existe(pStFileName)) return false;
    // Linux has no sharing modes: another process keeps a file to itself with
    // an exclusive advisory lock.
    return !AbrirExclusivo(pStFileName, O_RDWR);
}

// The settings of the library's own connection: each from the environment
// when set there, else from the section [DBGnLibre] of Textos.ini. The
// password is only handed to the connection, never shown.
void TDtmGnLibre::LeerConexionDBGnLibre() {
    const std::string ini = TextosIniPath();
    const auto valor = [&](const char* variable, const char* clave) {
        const char* v = std::getenv(variable);
        if (v && *v) return std::string(v);
        return LeerIni(ini, "DBGnLibre", clave, "");
    };
    const std::string driver = valor("TARVEL_GNLIBRE_DRIVER", "DriverID");
    DBGnLibre.DriverID = driver.empty() ? "SQLite" : driver;
    DBGnLibre.Params.clear();
    const std::pair<const char*, const char*> claves[] = {
        {"TARVEL_GNLIBRE_SERVER", "Server"},     {"TARVEL_GNLIBRE_PORT", "Port"},
        {"TARVEL_GNLIBRE_DATABASE", "Database"}, {"TARVEL_GNLIBRE_USER", "User_Name"},
        {"TARVEL_GNLIBRE_PASSWORD", "Password"},
    };
    for (const auto& [variable, clave] : claves) {
        std::string v = valor(variable, clave);
        if (!v.empty()) DBGnLibre.Params[clave] = v;
    }
}

void TDtmGnLibre::UsarArchivoDeSesion(const std::string& pStArchivo) {
    if (!rtl::SameText(DBGnLibre.DriverID, "SQLite")) return;
    if (DBGnLibre.Params.count("Database")) return;
    DBGnLibre.Close();
    DBGnLibre.Params["Database"] = pStArchivo;
}
