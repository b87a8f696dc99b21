#include "platform/data/remote.h"

#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"

namespace data {

appserver::AppServer& SDCOMConnection::AppServer() const {
    if (!server_)
        throw rtl::EDatabaseError("Remote connection " + Name +
                                  " is not connected to an application server");
    return *server_;
}

rtl::Variant SDCOMConnection::Call(const std::string& method,
                                   std::vector<rtl::Variant>& args) const {
    return AppServer().Call(method, args);
}

void SClientDataSet::SetCommandText(const std::string& text) {
    commandText_ = text;
    SQL.SetText(text);
}

void SClientDataSet::SetSQL(const std::vector<std::string>& lines) {
    SQL.Clear();
    commandText_.clear();
    for (const auto& l : lines) {
        SQL.Add(l);
        commandText_ += l;
        commandText_ += "\r\n";
    }
}

void SClientDataSet::DoOpen() {
    if (!RemoteServer) throw rtl::EDatabaseError(Name + ": Missing remote server");
    if (ProviderName.empty()) throw rtl::EDatabaseError(Name + ": Missing data provider");
    std::vector<appserver::BoundParam> bound;
    bound.reserve(static_cast<size_t>(Params.Count()));
    for (int i = 0; i < Params.Count(); ++i) {
        const TParam& p = Params[i];
        bound.push_back({p.Name(), p.DataType(), p.Value()});
    }
    LoadResult(RemoteServer->AppServer().RunProvider(ProviderName, commandText_, bound));
}

} // namespace data
