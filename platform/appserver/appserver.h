#pragma once
// The application server: providers found by name run the statement the
// client sends (or their own) on a read-only backend and send the rows back;
// server methods are called late-bound by name with by-reference arguments.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/iappserver.h"
#include "platform/sql/backend.h"

namespace appserver {

class AppServer : public data::IAppServer {
public:
    // The backend must be read-only for the providers.
    explicit AppServer(std::shared_ptr<sql::Backend> backend);

    sql::Backend& backend() { return *backend_; }

    // The writing connection of the server method EjecutarSQL, opened by the
    // factory at its first use (a session that never writes opens none); it
    // must be a writer of the log and counter tables only
    // (OpenSqliteWriter, OpenPostgresWriter). EDatabaseError without one.
    using WriterFactory = std::function<std::shared_ptr<sql::Backend>()>;
    void SetWriter(WriterFactory factory);
    sql::Backend& Writer();

    // Providers. The known ones are registered at construction.
    bool HasProvider(const std::string& name) const;
    void RegisterProvider(const std::string& name, const std::string& ownCommandText = {});
    // Runs the provider's statement: the client's command text, or the
    // provider's own when the client sends none. An unknown provider and a
    // statement the database rejects are EDatabaseError naming the provider.
    sql::ResultSet RunProvider(const std::string& provider, const std::string& commandText,
                               const std::vector<sql::BoundParam>& params) override;

    // Server methods, arguments in and out by position.
    using Method = std::function<rtl::Variant(std::vector<rtl::Variant>& args)>;
    void RegisterMethod(const std::string& name, Method method);
    bool HasMethod(const std::string& name) const;
    rtl::Variant Call(const std::string& name, std::vector<rtl::Variant>& args) override;

    // Requests that reached the server (provider runs and method calls).
    uint64_t RequestCount() const { return requests_; }

private:
    std::shared_ptr<sql::Backend> backend_;
    WriterFactory writerFactory_;
    std::shared_ptr<sql::Backend> writer_;
    std::map<std::string, std::string> providers_; // upper-cased name -> own command text
    std::map<std::string, Method> methods_;        // upper-cased name
    uint64_t requests_ = 0;
};

// The provider names of the module's datasets and of the general library.
const std::vector<std::string>& KnownProviders();

} // namespace appserver
