/*
 * Fetches rows and calls methods through an application server: a client dataset opens by sending
 * its command text and bound parameters to a named provider over its connection, which throws if
 * no server is set.
 */
#include "platform/data/remote.h"

#include "platform/rtl/exceptions.h"

namespace data {

IAppServer& SDCOMConnection::Server() const {
    if (!server_)
        throw rtl::EDatabaseError("Remote connection " + Name +
                                  " is not connected to an application server");
    return *server_;
}

sql::ResultSet SDCOMConnection::RunProvider(const std::string& provider,
                                            const std::string& commandText,
                                            const std::vector<sql::BoundParam>& params) const {
    return Server().RunProvider(provider, commandText, params);
}

rtl::Variant SDCOMConnection::Call(const std::string& method,
                                   std::vector<rtl::Variant>& args) const {
    return Server().Call(method, args);
}

void SClientDataSet::SetCommandText(const std::string& text) {
    // Unlike in SQuery, a new statement neither closes the dataset nor rebuilds Params.
    commandText_ = text;
    SQL.SetText(text);
}

void SClientDataSet::SetSQL(const std::vector<std::string>& lines) {
    SQL.Clear();
    commandText_.clear();
    for (const auto& l : lines) {
        SQL.Add(l);
        // The lines SELECT 1 and FROM T give SELECT 1 CR LF FROM T CR LF; DoOpen sends this string
        // and not SQL.
        commandText_ += l;
        commandText_ += "\r\n";
    }
}

void SClientDataSet::DoOpen() {
    if (!RemoteServer) throw rtl::EDatabaseError(Name + ": Missing remote server");
    if (ProviderName.empty()) throw rtl::EDatabaseError(Name + ": Missing data provider");
    LoadResult(RemoteServer->RunProvider(ProviderName, commandText_, Params.Bound()));
}

} // namespace data
