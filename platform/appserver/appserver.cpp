/*
 * Keeps two tables keyed by upper-cased name, one of providers and one of server methods, and
 * dispatches requests through them. RunProvider picks a statement and queries the reading backend,
 * while Call hands the argument vector to the stored function, which may change it in place. The
 * constructor fills both tables, so a new server can take requests at once. The writing connection
 * is separate and is opened by the first Writer call, so SetWriter must come before a method that
 * writes. Both request paths add to one counter.
 */
#include "platform/appserver/appserver.h"

#include "platform/appserver/methods_divipol.h"
#include "platform/appserver/methods_ejecutarsql.h"
#include "platform/appserver/methods_programas.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

namespace appserver {

using rtl::EDatabaseError;

const std::vector<std::string>& KnownProviders() {
    static const std::vector<std::string> names = {
        // runs whatever statement the client sends
        "DtsPTemporal",
        // the base form's general-purpose dataset
        "DtsPGeneral",
        // company header, location, contracts
        "DtsPGnEmpre",
        "DtsPNmPArss",
        "DtsPNmContr",
        // payroll figures
        "DtsPPersonal",
        "DtsPPersonalsin",
        "DtsPNmAcumu",
        "DtsPNmAcumuSena",
        "DtsPNmAutol",
        "DtsPNmPropa",
        // education, research and training
        "DtsPFdPlcur",
        "DtsPBiDmoda",
        "DtsPFormacion",
        // catalogue lookups
        "DtsPNmCarelDi",
        "DtsPNmCarelAd",
        "DtsPNmCarelMc",
        "DtsPNmCarelCo",
        "DtsPNmCarelPr",
        "DtsPNmCarelOp",
        "DtsPNmTprotSI",
        "DtsPNmTprotSS",
        "DtsPNmTprotSP",
        "DtsPNmTprotSSt",
        "DtsPNmTprotSena",
        "DtsPNmTprotOtro",
        "DtsPNmTprotHrO",
        "DtsPNmTprotHrE",
        "DtsPGnCcost1",
        "DtsPGnCcost2",
        "DtsPBiModac",
        "DtsPBiModacDoc",
        "DtsPBiModacMast",
        "DtsPBiModacEspe",
        // error log rows of one session (has its own statement)
        "DtsPGnDloge",
    };
    return names;
}

AppServer::AppServer(std::shared_ptr<sql::Backend> backend) : backend_(std::move(backend)) {
    // Checked before anything is registered, because the server methods reach the database through
    // backend(), which dereferences this pointer.
    if (!backend_) throw EDatabaseError("Application server without a database");
    for (const auto& name : KnownProviders())
        RegisterProvider(name);
    // The loop above has already entered this name with an empty statement, and this call replaces
    // it. In the opposite order the loop would blank the statement.
    RegisterProvider("DtsPGnDloge",
                     "SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO "
                     "FROM GN_DLOGE WHERE COD_EMPR = :PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP "
                     "ORDER BY RMT_ERRO");
    RegisterDiviPol(*this);
    RegisterBuscarPathProgramaArreglo(*this);
    RegisterEjecutarSQL(*this);
}

void AppServer::SetWriter(WriterFactory factory) {
    writerFactory_ = std::move(factory);
    // Dropping the open writer makes the next Writer call use the new factory; otherwise the old
    // connection would stay in use.
    writer_.reset();
}

sql::Backend& AppServer::Writer() {
    if (!writer_) {
        if (!writerFactory_)
            throw EDatabaseError("Application server: no writing connection configured");
        writer_ = writerFactory_();
        // After a null result writer_ stays empty, so the next call asks the factory again.
        if (!writer_) throw EDatabaseError("Application server: no writing connection");
    }
    return *writer_;
}

bool AppServer::HasProvider(const std::string& name) const {
    return providers_.count(rtl::UpperCase(name)) != 0;
}

// Registering a name again replaces its statement; names that differ only in case share one entry.
void AppServer::RegisterProvider(const std::string& name, const std::string& ownCommandText) {
    providers_[rtl::UpperCase(name)] = ownCommandText;
}

sql::ResultSet AppServer::RunProvider(const std::string& provider, const std::string& commandText,
                                      const std::vector<sql::BoundParam>& params) {
    // Counted before the lookup, so a request for an unknown provider counts too.
    ++requests_;
    auto it = providers_.find(rtl::UpperCase(provider));
    if (it == providers_.end())
        throw EDatabaseError("Application server: unknown provider \"" + provider + "\"");
    // Blank text counts as none: "  " sent to DtsPGnDloge runs its own statement, but sent to
    // DtsPGeneral, whose own text is empty, it ends in the error below.
    const std::string& sql = rtl::Trim(commandText).empty() ? it->second : commandText;
    if (rtl::Trim(sql).empty())
        throw EDatabaseError("Provider \"" + provider + "\": no statement to run");
    try {
        return backend_->Query(sql, params);
    } catch (EDatabaseError& e) {
        // The exception is caught by reference and changed in place, so the bare throw passes on
        // the same object with its type kept.
        e.SetMessage("Provider \"" + provider + "\" (" + backend_->Description() +
                     "): " + e.Message());
        throw;
    }
}

void AppServer::RegisterMethod(const std::string& name, Method method) {
    methods_[rtl::UpperCase(name)] = std::move(method);
}

bool AppServer::HasMethod(const std::string& name) const {
    return methods_.count(rtl::UpperCase(name)) != 0;
}

rtl::Variant AppServer::Call(const std::string& name, std::vector<rtl::Variant>& args) {
    ++requests_;
    auto it = methods_.find(rtl::UpperCase(name));
    if (it == methods_.end())
        throw rtl::Exception("Application server: method \"" + name + "\" not supported");
    // The method works on the caller's own vector, and what it throws leaves here unchanged.
    return it->second(args);
}

} // namespace appserver
