#pragma once
// The server method "BuscarPathProgramaArreglo": the paths of the suite's
// programs, from the program table.
namespace appserver {

class AppServer;

// Arguments by reference, by position:
// [0] a variant array whose element 0 is the comma text of the program
//     codes (each may be double-quoted: "XNmCarel","XNmTprot");
// [1] the session text (user, password, company and user type); it is read
//     by no one and never logged;
// [2] the user type, comes back without surrounding blanks, "U" when blank;
// [3] the user code, comes back without surrounding blanks;
// [4] comes back as a one-element variant array: the comma text of the
//     paths, one per program code in the given order, each double-quoted
//     (a path with a comma or a blank stays one item), empty for a code the
//     table does not hold.
// The codes are bound as parameters of the statement, never written into
// its text. No function result.
void RegisterBuscarPathProgramaArreglo(AppServer& server);

} // namespace appserver
