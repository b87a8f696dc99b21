/*
 * Gives the application server a late-bound method that runs one writing statement with bound
 * values. Registration stores a closure over the server; a call then pairs the statement's markers
 * with the array's values, executes on the writer and turns runtime exceptions into result 1 with
 * the text in args[2].
 */
#include "platform/appserver/methods_ejecutarsql.h"

#include "platform/appserver/appserver.h"
#include "platform/rtl/exceptions.h"
#include "platform/sql/sqltext.h"

namespace appserver {

namespace {

using rtl::Variant;

Variant EjecutarSQL(AppServer& server, std::vector<Variant>& args) {
    // Thrown outside the try: with fewer than three arguments there is no args[2] to hold the
    // text, so the caller gets the exception itself.
    if (args.size() < 3) throw rtl::Exception("EjecutarSQL: se esperan tres argumentos");
    const Variant& datos = args[0];
    try {
        if (!datos.IsArray() || datos.Count() < 1)
            throw rtl::EDatabaseError("EjecutarSQL: the first argument must be an array whose "
                                      "first element is the statement");
        const std::string texto = datos[0].ToString();
        // The values follow the markers in the order the writer's own
        // database reads them.
        sql::Backend& writer = server.Writer();
        const std::vector<std::string> names =
            sql::ParamNames(texto, sql::DialectOfDriver(writer.DriverId()));
        // Count() is at least 1 here, so the subtraction cannot wrap. Two markers need an array of
        // three; values beyond the markers are ignored.
        if (names.size() > datos.Count() - 1)
            throw rtl::EDatabaseError("EjecutarSQL: the statement has " +
                                      std::to_string(names.size()) + " parameters and " +
                                      std::to_string(datos.Count() - 1) + " values came");
        std::vector<sql::BoundParam> params;
        for (size_t i = 0; i < names.size(); ++i)
            params.push_back({names[i], sql::FieldType::Unknown, datos[i + 1]});
        writer.Execute(texto, params);
    } catch (const rtl::Exception& e) {
        args[2] = Variant(e.Message());
        return Variant(int32_t{1});
    }
    args[2] = Variant(std::string());
    return Variant(int32_t{0});
}

} // namespace

// The closure keeps a bare pointer, so the server must outlive the registered method.
void RegisterEjecutarSQL(AppServer& server) {
    AppServer* s = &server;
    server.RegisterMethod("EjecutarSQL",
                          [s](std::vector<Variant>& args) { return EjecutarSQL(*s, args); });
}

} // namespace appserver
