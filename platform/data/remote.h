#pragma once
// The remote connection to the application server and the remote client
// dataset that sends its statement and parameters to a provider.
#include <memory>
#include <string>
#include <vector>

#include "platform/data/dataset.h"
#include "platform/data/iappserver.h"
#include "platform/data/param.h"
#include "platform/rtl/stringlist.h"

namespace data {

// The form's remote connection ("DCOMCnction"): which application server the
// remote datasets and the late-bound method calls reach.
class SDCOMConnection {
public:
    SDCOMConnection() = default;
    explicit SDCOMConnection(std::shared_ptr<IAppServer> server) : server_(std::move(server)) {}

    std::string Name;
    std::string ServerGUID;
    std::string ServerName;

    bool Connected() const { return server_ != nullptr; }
    void SetServer(std::shared_ptr<IAppServer> server) { server_ = std::move(server); }

    // The rows of a provider (IAppServer::RunProvider). EDatabaseError when
    // no server is set, as for Call.
    sql::ResultSet RunProvider(const std::string& provider, const std::string& commandText,
                               const std::vector<sql::BoundParam>& params) const;
    // Late-bound call of a server method; the arguments go in and come back
    // by reference.
    rtl::Variant Call(const std::string& method, std::vector<rtl::Variant>& args) const;

private:
    IAppServer& Server() const;
    std::shared_ptr<IAppServer> server_;
};

class SClientDataSet : public TDataSet {
public:
    using TDataSet::TDataSet;

    SDCOMConnection* RemoteServer = nullptr;
    std::string ProviderName;
    TParams Params;
    int Company = 0;
    bool SAuditFields = false;
    // The statement as lines; kept equal to CommandText.
    rtl::TStringList SQL;

    const std::string& CommandText() const { return commandText_; }
    void SetCommandText(const std::string& text);
    // Sets the lines and the command text: each line followed by CR LF.
    void SetSQL(const std::vector<std::string>& lines);

protected:
    void DoOpen() override;

private:
    std::string commandText_;
};

} // namespace data
