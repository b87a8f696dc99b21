#pragma once
// What a remote connection needs of an application server: rows from a
// provider found by name, and late-bound server-method calls. The datasets
// own this interface so that they depend on no server; the application server
// (platform/appserver) implements it.
#include <string>
#include <vector>

#include "platform/rtl/variant.h"
#include "platform/sql/backend.h"

namespace data {

class IAppServer {
public:
    virtual ~IAppServer() = default;
    // Runs the provider's statement: the client's command text, or the
    // provider's own when the client sends none. An unknown provider and a
    // statement the database rejects are EDatabaseError naming the provider.
    virtual sql::ResultSet RunProvider(const std::string& provider, const std::string& commandText,
                                       const std::vector<sql::BoundParam>& params) = 0;
    // Server methods, arguments in and out by position.
    virtual rtl::Variant Call(const std::string& name, std::vector<rtl::Variant>& args) = 0;
};

} // namespace data
