#pragma once
// The server method "EjecutarSQL": one statement with bound values on the
// server's writing connection, which may write the log and counter tables
// only (AppServer::SetWriter).
namespace appserver {

class AppServer;

// Arguments by reference, by position:
// [0] a variant array: the statement text, then the values of its
//     parameters in the order in which their markers first appear;
// [1] passed empty, not read, left as it came;
// [2] receives the database's error text on failure, empty on success.
// The result is the integer 1 on failure (also for a statement that the
// writing connection refuses, a missing value, or no writing connection),
// 0 on success. Values are always bound by the database.
void RegisterEjecutarSQL(AppServer& server);

} // namespace appserver
